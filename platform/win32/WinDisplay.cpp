#include "platform/win32/WinDisplay.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <vector>

#ifdef KOV_HAVE_XRANDR
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#endif

namespace {

TDisplayMode QtCurrentMode()
{
    TDisplayMode mode;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return mode;
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    mode.Width = size.width();
    mode.Height = size.height();
    mode.BitsPerPixel = screen->depth();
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
    bool ApplyMode(const TDisplayMode& mode) override { return mode == QtCurrentMode(); }
};

#ifdef KOV_HAVE_XRANDR
// The sizes and rates of the X screen's configuration. The depth of an X screen is fixed: every
// mode has the current depth.
class TXRandrDisplayService : public TDisplayService {
public:
    explicit TXRandrDisplayService(Display* display) : display_(display) {}
    ~TXRandrDisplayService() override { XCloseDisplay(display_); }

    TDisplayMode Current() override
    {
        TDisplayMode mode = QtCurrentMode();
        Window root = DefaultRootWindow(display_);
        if (XRRScreenConfiguration* config = XRRGetScreenInfo(display_, root)) {
            Rotation rotation;
            int count = 0;
            const SizeID size = XRRConfigCurrentConfiguration(config, &rotation);
            const XRRScreenSize* sizes = XRRConfigSizes(config, &count);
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
        const std::vector<TDisplayMode> modes = Modes();
        if (index < 0 || index >= int(modes.size()))
            return false;
        mode = modes[size_t(index)];
        return true;
    }

    bool ApplyMode(const TDisplayMode& mode) override
    {
        Window root = DefaultRootWindow(display_);
        XRRScreenConfiguration* config = XRRGetScreenInfo(display_, root);
        if (!config)
            return false;
        bool done = false;
        int count = 0;
        const XRRScreenSize* sizes = XRRConfigSizes(config, &count);
        for (int s = 0; s < count && !done; ++s) {
            if (sizes[s].width != mode.Width || sizes[s].height != mode.Height)
                continue;
            Rotation rotation;
            XRRConfigCurrentConfiguration(config, &rotation);
            done = XRRSetScreenConfigAndRate(display_, config, root, SizeID(s), rotation, short(mode.Frequency),
                                             CurrentTime) == Success;
        }
        XRRFreeScreenConfigInfo(config);
        XSync(display_, False);
        return done;
    }

    static std::unique_ptr<TDisplayService> Open()
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return nullptr;
        int eventBase = 0, errorBase = 0;
        if (!XRRQueryExtension(display, &eventBase, &errorBase)) {
            XCloseDisplay(display);
            return nullptr;
        }
        return std::make_unique<TXRandrDisplayService>(display);
    }

private:
    std::vector<TDisplayMode> Modes()
    {
        std::vector<TDisplayMode> modes;
        XRRScreenConfiguration* config = XRRGetScreenInfo(display_, DefaultRootWindow(display_));
        if (!config)
            return modes;
        const int depth = DefaultDepth(display_, DefaultScreen(display_));
        int count = 0;
        const XRRScreenSize* sizes = XRRConfigSizes(config, &count);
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
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (auto service = TXRandrDisplayService::Open())
            return service;
#endif
    return std::make_unique<TQtDisplayService>();
}

std::unique_ptr<TDisplayService>& ServiceSlot()
{
    static std::unique_ptr<TDisplayService> service;
    return service;
}

}  // namespace

TDisplayService& DisplayService()
{
    std::unique_ptr<TDisplayService>& slot = ServiceSlot();
    if (!slot)
        slot = MakeDefaultService();
    return *slot;
}

std::unique_ptr<TDisplayService> SetDisplayService(std::unique_ptr<TDisplayService> service)
{
    std::unique_ptr<TDisplayService> previous = std::move(ServiceSlot());
    ServiceSlot() = std::move(service);
    return previous;
}
