// The web engine helper of the reader: shows the reader's web pages in frames it hands back over
// the socket the reader gave it, so that the engine's memory stays out of the reader.
#include "platform/webengine/WebWire.h"
#include "platform/webengine/host/HostProfile.h"
#include "platform/webengine/host/WebHost.h"

#include <QApplication>
#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>
#include <X11/Xlib.h>

// The engine's own library frees some of its objects through a base of another size, which
// AddressSanitizer reports as a type mismatch, and keeps objects to the end of the process:
// in a build with it, those two checks are off here, every other check stays on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:new_delete_type_mismatch=0"; }

namespace {

std::atomic<bool> running{false};

// The engine draws WebGL through the X display where there is one. When that display goes away (a
// logout ends the server), the helper ends at once, as its library would with exit(1), before the
// graphics library's own reaction to the lost connection, which crashes under the engine's drawing.
int EndOnLostDisplay(Display*)
{
    std::fflush(nullptr);
    ::_exit(1);
}

}  // namespace

// Stands in front of the C library's exit for every library of the process (the program exports
// it). A library that ends the running helper with exit() from one of the engine's threads (the
// display's connection lost, say) must not run the process's destructors under the engine's
// other threads, which still use what they destroy: the helper keeps nothing to save, and ends at
// once; its pages' processes end with it.
extern "C" void exit(int status) noexcept
{
    if (running.load()) {
        std::fflush(nullptr);
        ::_exit(status);
    }
    static const auto next = reinterpret_cast<void (*)(int)>(dlsym(RTLD_NEXT, "exit"));
    next(status);
    __builtin_unreachable();
}

int main(int argc, char** argv)
{
    XSetIOErrorHandler(EndOnLostDisplay);
    PrepareWebEngine();
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    TWebHost host(kWebHelperSocket);
    if (!host.Connected())
        return 1;
    running.store(true);
    const int status = application.exec();
    running.store(false);
    return status;
}
