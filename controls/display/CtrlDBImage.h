#pragma once
// A picture stored in the book. Plain, it may carry a link. With CanModify it is an image viewer
// inside the page: a column of buttons at its top-right corner goes back, prints the picture,
// shows it whole or unscaled, turns it by 90° and chooses the mouse tool that pans, zooms or
// zooms into a region.
#include "controls/fields/CtrlDBLinkObj.h"
#include "controls/widgets/CtrlButtonBar.h"
#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusTypes.h"
#include "windows/CommandCodes.h"

#include <memory>

// Placement flag bits of images (bloque_elemento.flags).
constexpr int kImageFlagNaturalSize = 1 << 16;
constexpr int kImageFlagProportional = 1 << 17;
constexpr int kImageFlagCanModify = 1 << 19;
constexpr int kImageInterpolationShift = 24;

// Mouse tools of the viewer.
constexpr int kToolMove = 1;
constexpr int kToolZoom = 2;
constexpr int kToolRegion = 3;

// Tool bar commands.
constexpr int kImageBack = 100;
constexpr int kImagePrint = 101;
constexpr int kImageShowAll = 102;
constexpr int kImageNoScale = 103;
constexpr int kImageRotate = 104;
constexpr int kImageMove = 105;
constexpr int kImageZoom = 106;
constexpr int kImageRegion = 107;

// The region tool's rubber band, from the control's top-left corner.
struct TImageRegion {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

class TCtrlDBImage : public TCtrlDBLinkObj {
public:
    TCtrlDBImage();
    ~TCtrlDBImage() override;

    int Tool = kToolZoom;
    int SavedHeight = 0;  // Height before the picture was turned
    bool Dragging = false;
    POINT DragStart{0, 0};
    Gdiplus::RectF View;      // the part of the current picture shown, in its pixels
    Gdiplus::RectF DragView;  // the view when the drag began
    TImageRegion Region;
    bool Stretch = true;
    bool Proportional = true;
    bool CanModify = false;
    int Interpolation = 0;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    QString GetHint() const override;
    bool GetShowHint() const override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    // The whole picture in the box, without the tool bar.
    void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    void Detach() override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    // In edit mode a proportional picture keeps its aspect ratio.
    void SetSize(int width, int height) override;
    // The viewer takes every point of its box and of its tool bar.
    bool ContainsPoint(int x, int y) override;
    // Keeps the tool bar at the top of the visible part of the picture.
    void SetViewport(int scrollX, int scrollY, float zoom) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;
    bool Animate(std::uint32_t milliseconds) override;
    bool IsAnimated() const override;

    // ---- TCtrlDBField ----
    void Activate() override;
    // The element columns, then the picture decoded from the content.
    void ReadElement(const TElementRow& row) override;
    void SetFlags(int flags) override;

    // ---- published ----
    void SetStretch(bool value);
    void SetProportional(bool value);
    void SetCanModify(bool value);

    // A decoded copy of the bytes becomes the picture; bytes that hold none leave no picture.
    void SetPictureData(const QByteArray& bytes);
    // The picture shown: the turned one while turned, else the stored one; none without.
    Gdiplus::Image* CurrentPicture() const;
    TCtrlButtonBar* GetToolBar() const { return ToolBar.get(); }
    void ResetView();
    void ToolCommand(TCtrlObject* sender, int code, std::intptr_t value1, std::intptr_t value2);
    // The view on one page of a printer the reader chooses, under a heading taken from the hint.
    void PrintImage();

private:
    bool HasPicture() const;
    bool InBox(int x, int y) const;
    bool OnToolBar(int x, int y) const;
    HCURSOR ToolCursor() const;
    void DragTo(int x, int y);
    void EndDrag();
    void ShowUnscaled();
    void Turn();
    void ReleasePictures();

    std::unique_ptr<TCtrlButtonBar> ToolBar;
    std::unique_ptr<Gdiplus::Bitmap> Rotated;
    std::unique_ptr<Gdiplus::Bitmap> Picture;
    std::unique_ptr<TImageAnimation> Animation;
};

// The heading of a printed picture, from the lines of its description: "NUMERO=", "TITULO=" and
// "FECHA=" lines give the number, title and date (the text after the key); the other lines are
// printed over the picture.
struct TPrintHeading {
    QString Number, Title, Date;
    QStringList Lines;
};
TPrintHeading ParsePrintHeading(const QString& hint);
