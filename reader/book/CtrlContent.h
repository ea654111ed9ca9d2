#pragma once
// The topic bar on the book window's bottom bar: open, three cells show the previous, current
// and next topic of the subjects index with buttons to step between topics, a caption and the
// page number; closed, it slides right until a narrow strip with a view button and the number
// is left. Its buttons only send commands (cmNextTopic, cmPreviousTopic, cmOpenTopicBar,
// cmCloseTopicBar) to the bar's window; the book window carries them out.
#include "controls/base/CtrlObject.h"
#include "windows/Background.h"

#include <QTimer>
#include <memory>
#include <optional>

class TCtrlButton;
class TCtrlLabel;
class TParagraph;
namespace Gdiplus {
class Font;
class StringFormat;
}

constexpr int kTopicSlideStep = 32;
constexpr int kTopicSlideInterval = 25;

// The nine-grid of the bar's picture "CtrlTopic.png", which the book window gives it.
TBackInfo TopicBarBackInfo();

class TCtrlContent : public TCtrlObject {
public:
    TCtrlContent();
    ~TCtrlContent() override;

    std::unique_ptr<TParagraph> PreviousText, NextText, CurrentText;
    std::unique_ptr<TCtrlLabel> CaptionLabel;
    std::unique_ptr<TCtrlButton> NextButton, PreviousButton, ViewButton, CloseButton;
    std::unique_ptr<TBackground> BarBackground;
    TCtrlButton* HotButton = nullptr;
    QTimer SlideTimer;
    std::optional<RECT> PreviousRegion, NextRegion, CurrentRegion, BarRegion;
    bool Pressed = false;
    bool Opening = false;
    int SlideOffset = 0;
    int MinWidth = 0;
    int ClientLeft = 0, PrevCentre = 0, NextCentre = 0, ClientRight = 0;
    int BandTop = 0, BandBottom = 0;
    int PageNumber = 0;
    bool Expanded = false;
    QString NumberText;
    std::unique_ptr<Gdiplus::Font> NumberFont;
    std::unique_ptr<Gdiplus::StringFormat> NumberFormat;

    QString GetTypeName() const override;
    void SetOwnerWindow(TWndBase* window) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    void MoveTo(int x, int y) override;
    void SetSize(int width, int height) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;

    void SetExpanded(bool value);
    void SetNumber(int value);
    void SetTopics(const QString& previous, const QString& next, const QString& current, int number);
    void Expand();
    void Collapse();
    void SlideStep();
    TCtrlButton* ButtonAt(int x, int y) const;
    // The button at the point, or the previous or next button when the point is in that text
    // cell (the point is then moved onto the button and a press handed to it at once).
    TCtrlButton* TargetAt(int& x, int& y, bool press);
    void FreeRegions();

private:
    void Layout();
    void PaintTexts(Gdiplus::Graphics* graphics);
    void PaintBrackets(Gdiplus::Graphics* graphics);
};
