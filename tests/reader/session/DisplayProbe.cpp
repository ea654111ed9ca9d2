// Loaded into a program under test (LD_PRELOAD), it holds Qt's connection to the display until
// the test has ended the X server: the display goes between the program's own check of it and
// Qt's connection, as when a session ends while a program starts. Driven through files in the
// folder KOV_DISPLAY_PROBE names: the probe writes "connecting" as Qt connects, connects once the
// test has written "gone", and writes "opened" when the connection is made. Without that variable
// the probe only passes the call on.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <unistd.h>

struct _XDisplay;

namespace {

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Waits as long as the test lets the program run: the test ends it when it gives up.
void WaitForTheTest(const std::string& folder)
{
    while (!Exists(folder + "/gone"))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void Note(const std::string& folder, const char* note)
{
    if (std::FILE* file = std::fopen((folder + '/' + note).c_str(), "w"))
        std::fclose(file);
}

}  // namespace

extern "C" _XDisplay* XOpenDisplay(const char* name)
{
    static const auto next = reinterpret_cast<_XDisplay* (*)(const char*)>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    const char* folder = std::getenv("KOV_DISPLAY_PROBE");
    if (!folder)
        return next(name);
    Note(folder, "connecting");
    WaitForTheTest(folder);
    _XDisplay* display = next(name);
    if (display)
        Note(folder, "opened");
    return display;
}
