/*
 * Reports the screen's display mode and, under X with the RandR extension, lists and switches
 * modes. DisplayService hands out one shared service, made on first use: the RandR one when Qt
 * runs on xcb and the extension answers, else a Qt-only one that knows just the current mode.
 * SetDisplayService swaps in another service and hands back the old one. Every RandR call first
 * checks that the server still holds the connection, because Xlib ends the process on a request
 * over a closed one.
 */
#include "platform/win32/WinDisplay.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <vector>

#ifdef KOV_HAVE_XRANDR
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace {

TDisplayMode QtCurrentMode()
{
    TDisplayMode mode;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return mode;
    // Qt's geometry is in logical units; times the ratio gives device pixels, so 1280×720 at a
    // ratio of 1.5 reports 1920×1080.
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    mode.Width = size.width();
    mode.Height = size.height();
    mode.BitsPerPixel = screen->depth();
    // Qt gives the rate as a real number: 59.94 Hz is rounded to 60.
    mode.Frequency = int(std::lround(screen->refreshRate()));
    return mode;
}

// Without a way to switch, the current mode is the only one there is.
class TQtDisplayService : public TDisplayService {
public:
    TDisplayMode Current() override { return QtCurrentMode(); }
    bool EnumMode(int index, TDisplayMode& mode) override
    {
        if (index != 0)
            return false;
        mode = QtCurrentMode();
        return true;
    }
    // Succeeds only when the mode asked for is the current one; nothing is ever switched.
    bool ApplyMode(const TDisplayMode& mode) override { return mode == QtCurrentMode(); }
};

#ifdef KOV_HAVE_XRANDR
// The sizes and rates of the X screen's configuration. The depth of an X screen is fixed: every
// mode has the current depth.
class TXRandrDisplayService : public TDisplayService {
public:
    explicit TXRandrDisplayService(Display* display) : display_(display) {}
    ~TXRandrDisplayService() override
    {
        // A connection the server has closed is not closed here, since any Xlib call on it would
        // end the process.
        if (Alive())
            XCloseDisplay(display_);
    }

    TDisplayMode Current() override
    {
        // Starts from Qt's values, so a dead connection or a failed query still gives an answer.
        TDisplayMode mode = QtCurrentMode();
        if (!Alive())
            return mode;
        Window root = DefaultRootWindow(display_);
        if (XRRScreenConfiguration* config = XRRGetScreenInfo(display_, root)) {
            Rotation rotation;
            int count = 0;
            const SizeID size = XRRConfigCurrentConfiguration(config, &rotation);
            const XRRScreenSize* sizes = XRRConfigSizes(config, &count);
            // The current size index is used only when it falls inside the list of sizes.
            if (size < count) {
                mode.Width = sizes[size].width;
                mode.Height = sizes[size].height;
            }
            mode.Frequency = XRRConfigCurrentRate(config);
            XRRFreeScreenConfigInfo(config);
        }
        mode.BitsPerPixel = DefaultDepth(display_, DefaultScreen(display_));
        return mode;
    }

    bool EnumMode(int index, TDisplayMode& mode) override
    {
        // The list is queried anew on each call, so indices are only stable while the
        // configuration does not change.
        const std::vector<TDisplayMode> modes = Modes();
        if (index < 0 || index >= int(modes.size()))
            return false;
        mode = modes[size_t(index)];
        return true;
    }

    bool ApplyMode(const TDisplayMode& mode) override
    {
        if (!Alive())
            return false;
        Window root = DefaultRootWindow(display_);
        XRRScreenConfiguration* config = XRRGetScreenInfo(display_, root);
        if (!config)
            return false;
        bool done = false;
        int count = 0;
        const XRRScreenSize* sizes = XRRConfigSizes(config, &count);
        // Tries each size with the asked width and height until one accepts the rate; the depth in
        // the mode is not looked at.
        for (int s = 0; s < count && !done; ++s) {
            if (sizes[s].width != mode.Width || sizes[s].height != mode.Height)
                continue;
            Rotation rotation;
            // Keeps the current rotation, so only the size and rate change.
            XRRConfigCurrentConfiguration(config, &rotation);
            done = XRRSetScreenConfigAndRate(display_, config, root, SizeID(s), rotation, short(mode.Frequency),
                                             CurrentTime) == Success;
        }
        XRRFreeScreenConfigInfo(config);
        // Waits for the server to handle the change before the result is returned.
        XSync(display_, False);
        return done;
    }

    static std::unique_ptr<TDisplayService> Open()
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return nullptr;
        int eventBase = 0, errorBase = 0;
        // Without RandR on this display the caller falls back to the Qt-only service.
        if (!XRRQueryExtension(display, &eventBase, &errorBase)) {
            XCloseDisplay(display);
            return nullptr;
        }
        return std::make_unique<TXRandrDisplayService>(display);
    }

private:
    // Whether the X server still holds the connection. Xlib answers any request on a connection
    // the server has closed by ending the process from its error handler, even from inside exit.
    bool Alive() const
    {
        pollfd connection{XConnectionNumber(display_), POLLIN, 0};
        // A zero timeout only looks: a hangup, an error or a bad descriptor counts as gone.
        if (::poll(&connection, 1, 0) < 0 || (connection.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return false;
        char byte;
        // Nothing pending means alive; pending data that a peek cannot read, 0 at the end of the
        // stream or a failure, means the server closed it.
        return !(connection.revents & POLLIN) || ::recv(connection.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    std::vector<TDisplayMode> Modes()
    {
        std::vector<TDisplayMode> modes;
        if (!Alive())
            return modes;
        XRRScreenConfiguration* config = XRRGetScreenInfo(display_, DefaultRootWindow(display_));
        if (!config)
            return modes;
        const int depth = DefaultDepth(display_, DefaultScreen(display_));
        int count = 0;
        const XRRScreenSize* sizes = XRRConfigSizes(config, &count);
        // Size by size, each with all its rates: two sizes of three rates make six entries, and
        // index 4 is the second size at its second rate.
        for (int s = 0; s < count; ++s) {
            int rateCount = 0;
            const short* rates = XRRConfigRates(config, s, &rateCount);
            for (int r = 0; r < rateCount; ++r)
                modes.push_back(TDisplayMode{sizes[s].width, sizes[s].height, depth, rates[r]});
        }
        XRRFreeScreenConfigInfo(config);
        return modes;
    }

    Display* display_;
};
#endif

std::unique_ptr<TDisplayService> MakeDefaultService()
{
#ifdef KOV_HAVE_XRANDR
    // RandR is tried only on Qt's X platform; under any other platform the display would not be
    // the one Qt draws on.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (auto service = TXRandrDisplayService::Open())
            return service;
#endif
    return std::make_unique<TQtDisplayService>();
}

// Never freed at exit: the display may be gone by then, and the system closes the connection.
std::unique_ptr<TDisplayService>& ServiceSlot()
{
    static auto* service = new std::unique_ptr<TDisplayService>;
    return *service;
}

}  // namespace

int ScreenUnits(int pixels)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal scale = screen ? screen->devicePixelRatio() : 1.0;
    // Turns device pixels into logical units: 300 pixels at a ratio of 1.5 give 200; without a
    // screen, or with a ratio that is not positive, the pixels come back unchanged.
    return scale > 0 ? int(std::lround(pixels / scale)) : pixels;
}

TDisplayService& DisplayService()
{
    std::unique_ptr<TDisplayService>& slot = ServiceSlot();
    // Made on first use; setting an empty service makes the next call build the default again.
    if (!slot)
        slot = MakeDefaultService();
    return *slot;
}

std::unique_ptr<TDisplayService> SetDisplayService(std::unique_ptr<TDisplayService> service)
{
    // The caller takes over the previous service, which may be empty if none was made yet.
    std::unique_ptr<TDisplayService> previous = std::move(ServiceSlot());
    ServiceSlot() = std::move(service);
    return previous;
}
