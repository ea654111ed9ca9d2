// The web engine helper of the reader: shows the reader's web pages in frames it hands back over
// the socket the reader gave it, so that the engine's memory stays out of the reader.
#include "platform/webengine/WebWire.h"
#include "platform/webengine/host/HostProfile.h"
#include "platform/webengine/host/WebHost.h"

#include <QApplication>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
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

// A connection of the helper's own to the display, which nothing reads: it tells whether the
// display has gone. -1 without a display.
int displayWatch = -1;
constexpr std::array<int, 2> kFaults = {SIGSEGV, SIGBUS};
std::array<struct sigaction, kFaults.size()> faultsBefore{};

// The server closes every client's connection at its end, one after another: a fault in the
// moment between the graphics library's connection and this one waits for this one's turn, a
// second at most. Whatever the server sent before its end is read and dropped on the way.
bool DisplayGone()
{
    char sent[256];
    for (pollfd watch{displayWatch, POLLIN, 0}; ::poll(&watch, 1, 1000) == 1;) {
        const ssize_t read = ::recv(displayWatch, sent, sizeof sent, MSG_DONTWAIT);
        if (read == 0 || (read < 0 && errno != EAGAIN && errno != EINTR))
            return true;
    }
    return false;
}

// The graphics library does not see the display's end as an error of its own connection: its next
// call under the engine's drawing reads through a reply it never got, and faults. Such a fault
// ends the helper as the display's end does; any other is left to the handler that was there
// before (a fault happens again once this returns; a signal sent by a process is sent again).
void EndOnAFaultOfTheLostDisplay(int number, siginfo_t* info, void*)
{
    if (displayWatch >= 0 && DisplayGone())
        ::_exit(1);
    for (size_t fault = 0; fault < kFaults.size(); ++fault)
        if (kFaults[fault] == number)
            sigaction(number, &faultsBefore[fault], nullptr);
    if (info->si_code <= 0)
        ::raise(number);
}

void WatchTheDisplay()
{
    Display* watch = XOpenDisplay(nullptr);
    if (!watch)
        return;
    displayWatch = ConnectionNumber(watch);
    struct sigaction handler {};
    handler.sa_sigaction = EndOnAFaultOfTheLostDisplay;
    handler.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&handler.sa_mask);
    for (size_t fault = 0; fault < kFaults.size(); ++fault)
        sigaction(kFaults[fault], &handler, &faultsBefore[fault]);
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
    WatchTheDisplay();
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
