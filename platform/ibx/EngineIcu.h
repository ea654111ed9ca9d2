#pragma once
// The embedded engine finds ICU by trying every version name it knows (a few hundred, from 3.0
// up) in every library folder, and each failed try makes the dynamic loader map and unmap its
// cache: a first attach spent most of its time there. The process already holds the ICU the
// system ships (Qt links it), so once asked, the engine's look-ups of "libicuuc.so.<version>"
// and "libicui18n.so.<version>" are answered from that ICU: its own version is the library
// already loaded, and any other version is looked for only in its folder, failing at one file
// look-up, with the loader's own error.
#include <string>

namespace ibx {

// Answers the engine's ICU look-ups from the ICU loaded in the process from now on; nothing
// changes when the process holds no ICU.
void UseLoadedIcuForEngine();

// The path the dynamic loader gets in place of a requested library name: the name in the loaded
// ICU's folder for an ICU library of another version; empty when the name goes on unchanged
// (other libraries, paths, the loaded version, or no loaded ICU, that is an empty folder).
std::string EngineIcuPath(const char* name, const std::string& folder, const std::string& version);

// The folder and version ("/usr/lib/x86_64-linux-gnu", "72") of the ICU loaded in the process;
// empty when it holds none.
const std::string& LoadedIcuFolder();
const std::string& LoadedIcuVersion();

}  // namespace ibx

// The program's dlopen (EngineIcuHook.cpp, with UseLoadedIcuForEngine, so that whoever asks for
// the answers links it) is written apart from the loader's header, whose declaration it could
// not tail-call through; these are its parts.
namespace ibx::detail {
using TDlopen = void* (*)(const char*, int);
// Starts answering the engine's ICU look-ups from the loaded ICU, when there is one.
void AnswerEngineIcu();
// The C library's dlopen.
TDlopen NextDlopen();
struct TOpened {
    void* Library = nullptr;
    bool Handled = false;  // false: the name goes on to the C library's dlopen as it is
};
// Opens the path of an ICU library of another version, or leaves the name alone.
TOpened OpenOtherIcu(const char* file, int mode) noexcept;
}  // namespace ibx::detail
