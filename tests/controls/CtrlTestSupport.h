#pragma once
// Shared pieces of the page-control tests: stand-in controls of each base whose calls the tests
// read, a canvas to paint into and probe, and the shared drawing resources for a test's life.
#include "controls/base/CtrlList.h"
#include "controls/base/SharedResources.h"
#include "controls/fields/CtrlDBLinkObj.h"
#include "controls/fields/CtrlDBTestObj.h"
#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace kovtest {

// Every paint call of the stand-ins, as "name:layer".
inline QStringList& PaintLog()
{
    static QStringList log;
    return log;
}

// A plain control that records what the list asks of it.
class TStubCtrl : public TCtrlObject {
public:
    explicit TStubCtrl(const QString& name, RECT box = RECT{0, 0, 10, 10}, std::uint16_t layers = kLayerMiddle)
    {
        SetName(name);
        Left = box.left;
        Top = box.top;
        Width = box.right - box.left;
        Height = box.bottom - box.top;
        LayerMask = layers;
    }
    ~TStubCtrl() override { PaintLog() << Name + QStringLiteral(":free"); }

    bool MoveResult = false;
    bool AnimateResult = false;
    int Moves = 0, Downs = 0, Ups = 0, Attaches = 0, Detaches = 0;

    void Paint(Gdiplus::Graphics*, int, int, int layer) override { PaintLog() << Name + u':' + QString::number(layer); }
    bool MouseMove(int, int) override
    {
        ++Moves;
        PaintLog() << Name + QStringLiteral(":move");
        return MoveResult;
    }
    bool MouseDown(int, int) override
    {
        ++Downs;
        return true;
    }
    bool MouseUp(int, int) override
    {
        ++Ups;
        return true;
    }
    bool Attach(TObject* owner, HWND host) override
    {
        ++Attaches;
        return TCtrlObject::Attach(owner, host);
    }
    void Detach() override
    {
        ++Detaches;
        PaintLog() << Name + QStringLiteral(":detach");
    }
    bool Animate(std::uint32_t) override { return AnimateResult; }
};

// An element-bound display control that fills its box with its background colour, so pages of
// such controls can be probed by pixel.
class TStubField : public TCtrlDBLinkObj {
public:
    explicit TStubField(int elementType = 1) : TCtrlDBLinkObj(elementType) {}
    QString GetTypeName() const override { return QStringLiteral("TStubField"); }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override
    {
        Gdiplus::SolidBrush fill(Gdiplus::Color(ColorToGdiColor(Background, 255)));
        graphics->FillRectangle(&fill, Left - offsetX, Top - offsetY, Width, Height);
        TCtrlDBLinkObj::Paint(graphics, offsetX, offsetY, layer);
    }
};

// An answerable control with a set answer: unanswered, right or wrong.
class TStubAnswer : public TCtrlDBTestObj {
public:
    enum State { Unanswered, Right, Wrong };
    explicit TStubAnswer(State state = Right, double success = 1.0, double failed = 0.0)
        : TCtrlDBTestObj(13), Answer(state)
    {
        SuccessVal = success;
        FailedVal = failed;
    }
    State Answer;
    QString Restored;
    bool EvaluateAnswer(double& maximum, double& obtained) override
    {
        if (Answer == Unanswered)
            return false;
        maximum += SuccessVal;
        obtained += Answer == Right ? SuccessVal : -FailedVal;
        return true;
    }
    void SetAnswer(const QString& answer) override { Restored = answer; }
};

// A surface filled with one colour, painted through the drawing layer.
struct TCanvas {
    explicit TCanvas(int width = 200, int height = 150, Gdiplus::ARGB fill = 0xFFFFFFFF)
        : Bitmap(width, height), Graphics(std::make_unique<Gdiplus::Graphics>(&Bitmap))
    {
        Graphics->Clear(Gdiplus::Color(fill));
    }
    // RGB of a pixel (alpha dropped); painting ends first.
    quint32 Pixel(int x, int y)
    {
        Graphics.reset();
        Gdiplus::Color c;
        Bitmap.GetPixel(x, y, &c);
        return c.GetValue() & 0xFFFFFFu;
    }
    Gdiplus::Bitmap Bitmap;
    std::unique_ptr<Gdiplus::Graphics> Graphics;
};

// The shared drawing resources for the life of a test.
class SharedResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PaintLog().clear();
        CreateSharedResources();
    }
    void TearDown() override { FreeSharedResources(); }
};

}  // namespace kovtest
