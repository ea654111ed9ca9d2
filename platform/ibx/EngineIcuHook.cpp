// The program's own dlopen. The executable's definition goes before the C library's, so every
// dlopen of the process comes here; all but the engine's ICU look-ups (EngineIcu.h) go on in a
// tail call, so that the loader still sees the real caller, whose own library path it searches.
// The loader's header stays out: its declaration of dlopen cannot be tail-called through.
#include "platform/ibx/EngineIcu.h"

void ibx::UseLoadedIcuForEngine() { detail::AnswerEngineIcu(); }

extern "C" void* dlopen(const char* file, int mode)
{
    if (const ibx::detail::TOpened opened = ibx::detail::OpenOtherIcu(file, mode); opened.Handled)
        return opened.Library;
#if defined(__clang__)
    [[clang::musttail]]
#endif
    return ibx::detail::NextDlopen()(file, mode);
}
