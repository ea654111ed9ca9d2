#pragma once
// Frames: a painter of an offset drop shadow, an interior fill (solid colour, linear gradient or
// nine-piece image) and a border line around or behind a rectangle. Stored frames come from the
// book's table "marco" through a process-wide cache that reads each code once and shares it.
#include "objects/ListObject.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/gdiplus/GdiPlusPen.h"
#include "platform/win32/WinTypes.h"

#include <QBuffer>
#include <memory>

namespace Gdiplus {
class Graphics;
}

// Frame types; the snapshot value is used only inside PaintFrameSnapshot.
constexpr int kFrameSolid = 0;
constexpr int kFrameGradient = 1;
constexpr int kFrameBorder = 2;
constexpr int kFrameImage = 3;
constexpr int kFrameImageSnapshot = -1;

class TCtrlMarco : public TBaseObject {
public:
    TCtrlMarco();
    ~TCtrlMarco() override;

    QString GetTypeName() const override;
    void WriteProperties(TProjectStream& stream) const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;
    void Assign(const TBaseObject& other) override;

    // x, y, width, height: the outer rectangle, shadow excluded. Only layer 2 paints.
    void PaintFrame(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int layer);
    void PaintFrameSnapshot(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int layer);
    // x, y, width, height: the client box the frame goes around.
    void PaintAround(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int layer);
    void PaintAroundSnapshot(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int layer);
    // Grows a control's box to the frame's outer rectangle (the shadow not included).
    void ExpandRect(RECT& rect) const;
    void AddMargins(POINT& topLeft, POINT& bottomRight) const;
    int GetMinWidth() const;
    int GetMinHeight() const;
    void WriteFrameProperties(TProjectStream& stream) const;
    bool ReadFrameProperty(QStringView key, QStringView value);
    // The frame's nested blocks (its picture); false for others.
    bool ReadImageChild(QIODevice& stream, const QString& typeName, const QString& name);
    // The picture's bytes from a buffer block whose header was just read.
    void ReadImageFile(QIODevice& stream);
    void UpdateBrushes();
    // A copy of the whole stream, decoded at once; none drops the image.
    void SetImageStream(QIODevice* stream);

    void SetType(int value);
    void SetBorderSize(int value);
    void SetShadowSize(int value) { ShadowSize = ClampCoordinate(value); }
    void SetClientRect(const RECT& value)
    {
        ClientRect = RECT{ClampCoordinate(value.left), ClampCoordinate(value.top), ClampCoordinate(value.right),
                          ClampCoordinate(value.bottom)};
    }
    void SetClientColor(TColor value);
    void SetBorderColor(TColor value);
    void SetShadowColor(TColor value);
    void SetGradColor1(TColor value);
    void SetGradColor2(TColor value);
    void SetGradDirect(int value) { GradDirect = value; }
    void SetGradAlpha1(int value);
    void SetGradAlpha2(int value);
    void SetBorderAlpha(int value);
    void SetShadowAlpha(int value);
    void SetPaintClient(bool value) { PaintClient = value; }
    void SetStretch(bool value) { Stretch = value; }
    void SetAntiAlias(bool value) { AntiAlias = value; }
    void SetGammaCorrect(bool value) { GammaCorrect = value; }

    int GetType() const { return Type; }
    bool IsDirty() const { return dirty_; }
    Gdiplus::Image* GetImage() const { return image_.get(); }
    QIODevice* GetImageData() const { return imageData_; }

    int Type = kFrameSolid;
    int BorderSize = 2;
    int ShadowSize = 0;
    RECT ClientRect{8, 8, 8, 8};
    TColor ClientColor;
    TColor BorderColor;
    TColor ShadowColor;
    TColor GradColor1;
    TColor GradColor2;
    int GradDirect = 0;
    int GradAlpha1 = 255;
    int GradAlpha2 = 255;
    int BorderAlpha = 255;
    int ShadowAlpha = 128;
    bool PaintClient = false;
    bool Stretch = false;
    bool AntiAlias = false;
    bool GammaCorrect = false;
    QString ImageName;

private:
    void DisposeImage();
    void Mark() { dirty_ = true; }
    void PaintFill(Gdiplus::Graphics* graphics, int x, int y, int width, int height, int border);
    void PaintImage(Gdiplus::Graphics* graphics, int x, int y, int width, int height, bool composed);
    void PaintNinePieces(Gdiplus::Graphics* graphics, float x, float y, float width, float height);

    Gdiplus::SolidBrush shadowBrush_;
    Gdiplus::SolidBrush clientBrush_;
    Gdiplus::SolidBrush borderBrush_;  // the border is a ring of fills, exactly inside the outer rectangle
    Gdiplus::ARGB gradColor1_ = 0, gradColor2_ = 0;
    bool dirty_ = true;
    std::unique_ptr<Gdiplus::Bitmap> image_;
    QIODevice* imageData_ = nullptr;  // belongs to the image
};

// A frame read from the book database; its type name stays "TCtrlMarco".
class TCtrlDBMarco : public TCtrlMarco {
public:
    int Code = 0;
};

// The cached frame of a code: read once from the book database on the data module's
// SqlQuery1. A code without a row is remembered as absent; code 0 asks nothing. Database errors
// raise to the caller.
TCtrlDBMarco* FindDBMarco(int code);
// Creates the cache when missing, else empties it (freeing the frames and what was remembered).
void ResetDBMarcoCache();
void FreeDBMarcoCache();
