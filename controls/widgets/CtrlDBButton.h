#pragma once
// The book's button element: four state pictures kept in its property text, a mouse-sensitive
// client area and an action name that follows the element's link, asks for the page's marks or
// runs a book script by name.
#include "controls/fields/CtrlDBField.h"

#include <QBuffer>
#include <array>
#include <memory>

constexpr int kDBButtonImages = 4;

class TCtrlDBButton : public TCtrlDBField {
public:
    TCtrlDBButton();
    ~TCtrlDBButton() override;

    int State = 0;  // 0 normal, 1 hover, 2 pressed: the picture drawn
    bool Pressed = false;
    RECT Client{0, 0, 0, 0};  // relative to Left and Top; all zero means the largest picture
    QString Action;

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    // A picture of the page (printed, in a result document, magnified) shows the button at rest,
    // not lit by the pointer that is over it on screen.
    void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    // The pictures size the button.
    void SetSize(int width, int height) override;
    bool ContainsPoint(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;

    // ---- TCtrlDBField ----
    // The property text first, then the element's columns and options.
    void ReadElement(const TElementRow& row) override;

    void FreeImage(int index);
    // The pictures as buffer blocks named by their index, and one of them read back (false for
    // other blocks).
    void WriteImageBlocks(TProjectStream& stream) const;
    bool ReadImageBlock(QIODevice& stream, const QString& typeName, const QString& name);
    // Index outside 0 to 3 gives picture 0.
    Gdiplus::Bitmap* GetImage(int index) const;
    bool InClient(int x, int y) const;

private:
    void PaintPicture(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int index);

    // Each picture keeps the bytes it was decoded from, to write them back unchanged.
    std::array<std::unique_ptr<Gdiplus::Bitmap>, kDBButtonImages> Images;
    std::array<QIODevice*, kDBButtonImages> ImageData{};
};
