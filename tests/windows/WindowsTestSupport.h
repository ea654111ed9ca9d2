#pragma once
// Shared pieces of the window framework tests: a drawn control whose answers the tests set and
// whose calls they read, and a style package written from a table of entries.
#include "windows/WndBase.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace kovtest {

class TFakeControl : public TWndControl {
public:
    explicit TFakeControl(RECT box = RECT{0, 0, 20, 20}) : Box(box) {}

    RECT Box;
    bool Visible = true;
    bool EditMode = false;
    int LayerMask = 2;
    QString Hint;
    unsigned WaitHint = 500;
    bool ConsumeKeys = false;
    QColor Fill = Qt::black;

    std::vector<int> DrawnLayers;
    std::vector<WORD> KeysDown;
    QString Typed;
    int MouseMoves = 0, MouseDowns = 0, MouseUps = 0, Enters = 0, Exits = 0;
    std::function<void()> OnMouseUp;

    bool GetVisible() const override { return Visible; }
    int GetLayerMask() const override { return LayerMask; }
    bool IsEditMode() const override { return EditMode; }
    QString GetHint() const override { return Hint; }
    bool GetShowHint() const override { return !Hint.isEmpty(); }
    unsigned GetWaitHint() const override { return WaitHint; }
    void Draw(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    RECT GetControlRect() const override { return Box; }
    bool HitTest(int x, int y) override
    {
        return Visible && x >= Box.left && x < Box.right && y >= Box.top && y < Box.bottom;
    }
    bool MouseMove(int, int) override
    {
        ++MouseMoves;
        return false;
    }
    bool MouseDown(int, int) override
    {
        ++MouseDowns;
        return true;
    }
    bool MouseUp(int, int) override
    {
        ++MouseUps;
        if (OnMouseUp)
            OnMouseUp();
        return true;
    }
    void KeyDown(WORD& key) override
    {
        KeysDown.push_back(key);
        if (ConsumeKeys)
            key = 0;
    }
    void KeyPress(QChar ch) override { Typed += ch; }
    void DoEnter() override { ++Enters; }
    void DoExit() override { ++Exits; }
};

struct TPackageEntry {
    QString name;
    QByteArray data;
};

// A style package file of the given version with the entries' data after the directory.
QByteArray BuildPackage(quint32 version, const std::vector<TPackageEntry>& entries);
QByteArray EncodePng(const QImage& image);
// A 30 × 30 frame image: 10-pixel corners, edges and centre, each in its own colour.
QImage NineGridImage();
// A style project ("Estilos.prj") whose one setting is the colour of the pages.
QByteArray StyleProject(TColor pages);

}  // namespace kovtest
