#pragma once
// The VRML viewer: a world (".wrl", or ".wrz" compressed with gzip) drawn by the X3D browser the
// program ships, in a web view of the program's own content. The viewer writes a page that
// loads the browser's script and the world from internal addresses; like a book's web page it
// reaches nothing else. The browser draws with WebGL: where the machine offers none, the page
// says so instead of drawing.
#include "platform/activex/OleControl.h"

#include <functional>

class TWebView;

enum class TWorldState { Empty, Loading, Loaded, Failed, NoGraphics };

class TblaxxunCC3D : public TOleControlEx {
public:
    // playerScript: the internal address of the browser's script.
    TblaxxunCC3D(HWND parent, QString playerScript);
    QString ClassName() const override { return QStringLiteral("TblaxxunCC3D"); }

    QString Src() const { return src_; }
    // Loads the world at an internal address (the source property).
    void SetSrc(const QString& url);
    TWorldState State() const { return state_; }
    // Raised when the world has loaded, failed to load or parse, or cannot be drawn here.
    std::function<void(TWorldState state)> OnWorldState;

private:
    TWebView* View() const;
    void PageTitleChanged(const QString& title);
    QString src_;
    QString playerScript_;
    TWorldState state_ = TWorldState::Empty;
};

// The page that shows a world: the browser's script, the world, and the texts shown in place of
// the world when it fails or cannot be drawn. Addresses and the name are escaped for the
// attributes they go into.
QString VrmlWorldPage(const QString& playerScript, const QString& worldUrl);
