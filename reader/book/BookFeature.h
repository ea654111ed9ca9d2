#pragma once
// A feature of the book window (marks, dictionary, tools, marking, printing, inline buttons):
// one object that adds its commands, tools and element openers to the book window's tables and
// owns the windows it opens. It reaches the book window only through the narrow host below.
#include "platform/win32/WinTypes.h"
#include "windows/WndCommand.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TFlashToolHolder;
class TLstPagina;
class TWndBase;
class TWndContent;
class TWndIndexer;
class TWndPopup;
class TWndToolButton;
class TIndexRow;

class TBookHost {
public:
    using TCommandHandler = std::function<void(TWndCommand&)>;
    // Whether the buttons that send a command are enabled.
    using TCommandState = std::function<bool()>;
    // How an element of one type opens; given the element's code (never negative) and the command.
    using TElementOpener = std::function<void(std::int32_t, TWndCommand&)>;

    // A code without a handler goes on to the window's base; one without a state is always enabled.
    virtual void RegisterCommand(int code, TCommandHandler handler, TCommandState enabled = {}) = 0;
    // A bar button's drop-down: the command makes it, enables its buttons and shows it under the
    // button that sent the command.
    virtual void RegisterTool(int code, std::function<TWndToolButton*()> create) = 0;
    // Element types without an opener open nothing.
    virtual void RegisterOpener(int elementType, TElementOpener opener) = 0;
    // The window is handed every cmBlockShown after the panes, for as long as it lives.
    virtual void FollowShownPage(TWndBase* window) = 0;

    // The book window: commands go to it and tool windows stand over it.
    virtual TWndBase* HostWindow() = 0;
    // The main form's native window, under which modal forms run.
    virtual HWND FormHandle() const = 0;
    virtual TWndContent* ContentWindow() const = 0;
    virtual TLstPagina* PageView() const = 0;
    // The pane that command shows and hides; none when the book window has no such pane.
    virtual TWndIndexer* Pane(int toggleCode) const = 0;
    // The book's own row in the subjects index; none without one.
    virtual const TIndexRow* BookRow() const = 0;
    virtual void UpdateTopicBar() = 0;
    virtual void PlayClick() = 0;
    virtual bool OpenElement(TWndCommand& command) = 0;

    // ---- Pop-ups over the page: one at a time ----
    // A pop-up over the page is open.
    virtual bool PopupOpen() const = 0;
    // The pop-up becomes the current one, open while the mouse stays inside the screen rectangle.
    virtual void ShowPopup(TWndPopup* popup, const RECT& screenRect) = 0;
    // Both corners of a rectangle of the shown page on the screen.
    virtual RECT PageRectToScreen(const RECT& pageRect) = 0;
    // The open Flash form of an inline button, which the media module hands its new form; the
    // form is forgotten when it closes, and the host closes it when the page changes.
    virtual TFlashToolHolder& FlashTool() = 0;

protected:
    ~TBookHost() = default;
};

class TBookFeature {
public:
    virtual ~TBookFeature() = default;
    // Adds the feature's entries to the host's tables; the host outlives the feature.
    virtual void Register(TBookHost& host) = 0;
};

// The book window's features, in the order they register: a new feature is one line there.
std::vector<std::unique_ptr<TBookFeature>> MakeBookFeatures();
