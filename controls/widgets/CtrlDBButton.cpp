/*
 * Defines and registers the button element's control class, whose stored properties are its client
 * rectangle, its action text and its pictures, the last written and read as named buffer blocks.
 * Up to four pictures are kept, each with the buffer it was decoded from. Recalc sizes the button
 * to the largest of them and fills in an unset client rectangle. The mouse methods track a State
 * that picks the picture painted and a Pressed flag, and a release inside the client area after a
 * press carries out the action.
 */
#include "controls/widgets/CtrlDBButton.h"

#include "controls/base/ControlClass.h"
#include "controls/base/SharedResources.h"
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

namespace {

TControlClass Describe()
{
    TControlClass cls = DescribeControl<TCtrlDBButton, TCtrlDBField>("TCtrlDBButton", "TCtrlDBField", {etButton});
    TPropertyList<TCtrlDBButton> p(cls);
    p.Stored<TTextRect>("Client", &TCtrlDBButton::Client, &TCtrlDBButton::Client);
    p.Prop(
        "Action", "string", [](TCtrlDBButton& o) { return o.Action; },
        [](TCtrlDBButton& o, const TScriptValue& v) { o.Action = v.ToString(); }, TPropertyText::Stored);
    p.Custom(
        "Images", [](const TCtrlDBButton& o, TProjectStream& stream) { o.WriteImageBlocks(stream); }, {},
        [](TCtrlDBButton& o, QIODevice& stream, const QString& typeName, const QString& name) {
            return o.ReadImageBlock(stream, typeName, name);
        });
    return cls;
}

// Index 2 gives "ImageFile2", the name ReadImageBlock matches when reading.
QString ImageBlockName(int index) { return QStringLiteral("ImageFile%1").arg(index); }

}  // namespace

const TControlClass TCtrlDBButton::Descriptor = Describe();
// Descriptor is defined above this line in the same file, so it is built before it is registered.
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBButton::Descriptor);

TCtrlDBButton::TCtrlDBButton() : TCtrlDBField(etButton) {}

TCtrlDBButton::~TCtrlDBButton() = default;

void TCtrlDBButton::WriteImageBlocks(TProjectStream& stream) const
{
    // Empty slots write nothing and so stay empty when read back.
    for (int i = 0; i < kDBButtonImages; ++i)
        if (ImageData[i])
            WriteBufferObject(stream, ImageData[i], ImageBlockName(i));
}

bool TCtrlDBButton::ReadImageBlock(QIODevice& stream, const QString& typeName, const QString& name)
{
    int index = -1;
    for (int i = 0; i < kDBButtonImages && typeName == u"TBufferObject"; ++i)
        if (name == ImageBlockName(i))
            index = i;
    if (index < 0)
        return false;
    // The old picture is dropped first, so a block that fails to decode leaves the slot empty
    // rather than stale.
    FreeImage(index);
    std::unique_ptr<QBuffer> data = ReadBufferObject(stream);
    if (data) {
        // The pointer is taken before data is handed over; ImageData keeps it only if decoding
        // gave a picture.
        QIODevice* raw = data.get();
        data->seek(0);
        Images[index] = ImageFromStream(std::move(data));
        ImageData[index] = Images[index] ? raw : nullptr;
    }
    Dirty = true;
    return true;
}

void TCtrlDBButton::FreeImage(int index)
{
    if (index < 0 || index >= kDBButtonImages)
        return;
    Images[index].reset();
    ImageData[index] = nullptr;
}

Gdiplus::Bitmap* TCtrlDBButton::GetImage(int index) const
{
    return Images[(index >= 0 && index < kDBButtonImages) ? index : 0].get();
}

bool TCtrlDBButton::InClient(int x, int y) const
{
    // The right and bottom edges are excluded. Example: Left 100 with Client left 5 and right 45
    // accepts x from 105 to 144.
    return x >= Left + Client.left && x < Left + Client.right && y >= Top + Client.top && y < Top + Client.bottom;
}

void TCtrlDBButton::Recalc(Gdiplus::Graphics* graphics)
{
    // Width and height are maxima over all pictures and may come from different ones: 40 by 20 and
    // 30 by 30 give 40 by 30.
    int width = 0, height = 0;
    for (const auto& image : Images) {
        if (!image)
            continue;
        width = std::max(width, int(image->GetWidth()));
        height = std::max(height, int(image->GetHeight()));
    }
    Width = width;
    Height = height;
    TCtrlDBField::Recalc(graphics);
    // An all-zero client rectangle becomes the whole button; once set, it no longer follows the
    // pictures.
    if (Client.left == 0 && Client.top == 0 && Client.right == 0 && Client.bottom == 0)
        Client = RECT{0, 0, width, height};
}

void TCtrlDBButton::SetSize(int, int) {}

void TCtrlDBButton::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    PaintPicture(graphics, offsetX, offsetY, State);
}

void TCtrlDBButton::PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    PaintPicture(graphics, offsetX, offsetY, 0);
}

void TCtrlDBButton::PaintPicture(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int index)
{
    if (Gdiplus::Bitmap* image = GetImage(index))
        graphics->DrawImage(image, Left - offsetX, Top - offsetY, int(image->GetWidth()), int(image->GetHeight()));
}

bool TCtrlDBButton::ContainsPoint(int x, int y)
{
    // In edit mode the whole control counts as hit, otherwise only the client rectangle.
    return IsEditMode() ? TCtrlObject::ContainsPoint(x, y) : InClient(x, y);
}

bool TCtrlDBButton::MouseMove(int x, int y)
{
    // Inside the client area the pressed picture shows while a press is held, and the hover
    // picture otherwise; the result is true only when State changes.
    const int state = InClient(x, y) ? (Pressed ? 2 : 1) : 0;
    if (state == State)
        return false;
    State = state;
    return true;
}

bool TCtrlDBButton::MouseDown(int x, int y)
{
    if (!InClient(x, y))
        return false;
    State = 2;
    Pressed = true;
    return true;
}

bool TCtrlDBButton::MouseUp(int x, int y)
{
    // Pressed is cleared before the bounds check, so a release outside also ends the press,
    // leaving State as the last move set it.
    const bool pressed = Pressed;
    Pressed = false;
    if (!InClient(x, y))
        return false;
    State = 1;
    // Only a release that ends a press on the button acts: a press on the empty page dragged
    // over the button and let go there does not.
    if (!pressed)
        return true;
    // A code of 0 follows the element's link, a positive code is posted as a command, and a
    // negative one runs Action as a script when Action is not empty.
    const int command = CommandFromActionName(Action);
    if (command == 0)
        FollowLink();
    else if (command > 0)
        PostCommand(command, 0);
    else if (!Action.isEmpty())
        PostRunScript(Action);
    return true;
}

void TCtrlDBButton::ReadElement(const TElementRow& row)
{
    ReadContent(row);
    TCtrlDBField::ReadElement(row);
}
