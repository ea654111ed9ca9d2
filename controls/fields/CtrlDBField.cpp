/*
 * Builds page controls from book element rows: ReadPosition takes the placement row, ReadElement
 * the element columns and ReadContent the property text, while Describe registers the class with
 * its two link codes as script properties. On Attach a hosted native child may be created through
 * the CreateControl hook, reparented to the host window and kept on the zoomed, scrolled box by
 * PlaceChild, which SetViewport, Recalc and Attach all call; Detach and the destructor destroy it.
 * Draw recalculates a dirty control before painting its frame and then the control itself. Links
 * are followed by posting commands to OwnerWindow.
 */
#include "controls/fields/CtrlDBField.h"

#include "controls/base/ControlClass.h"
#include "controls/base/CtrlMarco.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/Container.h"
#include "objects/MsgUtils.h"
#include "objects/GdiHelpers.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"
#include "windows/WndBase.h"

#include <QBuffer>
#include <QFile>
#include <cmath>

namespace {

TControlClass Describe()
{
    TControlClass cls = DescribeClass<TCtrlDBField, TCtrlObject>("TCtrlDBField", "TCtrlObject");
    TPropertyList<TCtrlDBField> p(cls);
    p.Direct("LlamaBlq", "Integer", &TCtrlDBField::LlamaBlq);
    p.Direct("LlamaEle", "Integer", &TCtrlDBField::LlamaEle);
    return cls;
}

constexpr UINT kErrorBoxFlags = 16;  // the stop icon

}  // namespace

const TControlClass TCtrlDBField::Descriptor = Describe();
// The registration runs during static initialisation; the bool exists only so that the call is
// made.
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBField::Descriptor);

QString CreateElementErrorText(const QString& elementName, const std::exception& error)
{
    return QStringLiteral("Se ha producido un error al crear el elemento \"") + elementName +
           QStringLiteral("\":\r\n\r\n") + QString::fromUtf8(error.what());
}

TCtrlDBField::TCtrlDBField(int elementType) : ElementType(elementType) {}

// Destroys the child in case Detach was never reached.
TCtrlDBField::~TCtrlDBField()
{
    if (HostedChild)
        DestroyWindow(HostedChild);
    HostedChild = nullptr;
}

void TCtrlDBField::LoadFromStream(QIODevice& stream)
{
    // 65001 is the UTF-8 code page, passed only when Utf8Content is set; the loader's Target makes
    // every property read land on this control.
    auto text = TProjectLoad::CreateForStream(&stream, false, Utf8Content ? 65001 : 0, kPropertiesTextLimit);
    TLoadObject loader;
    loader.Target = this;
    loader.ReadBlock(*text);
}

void TCtrlDBField::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened goes to the base, so the failure is reported the same way
        // as for any object.
        TBaseObject::LoadFromFile(path);  // reports the file as the base does
        return;
    }
    LoadFromStream(file);
}

void TCtrlDBField::SetVisible(bool value)
{
    // The base updates Visible first, and the child follows it; this ignores edit mode, unlike
    // Attach, which shows an invisible control's child while editing.
    TCtrlObject::SetVisible(value);
    if (HostedChild)
        ShowWindow(HostedChild, Visible ? SW_SHOW : SW_HIDE);
}

void TCtrlDBField::PlaceChild()
{
    if (!HostedChild)
        return;
    // A page fitted to the window can be scaled far up: the zoomed box stays a coordinate.
    const auto zoomed = [](double value) { return RoundToCoordinate(std::trunc(value)); };
    // Each side is page units × Zoom − scroll, truncated toward zero: Left 100, Zoom 1.5 and
    // ScrollX 20 give 130.
    const int left = zoomed(double(Left) * Zoom - ScrollX);
    const int top = zoomed(double(Top) * Zoom - ScrollY);
    const int width = zoomed(double(Width) * Zoom);
    const int height = zoomed(double(Height) * Zoom);
    RECT current{};
    // The current box is read in screen coordinates and its corner turned into the parent's client
    // coordinates, so it compares with left and top.
    GetWindowRect(HostedChild, &current);
    POINT origin{current.left, current.top};
    if (HWND parent = GetParent(HostedChild))
        ScreenToClient(parent, &origin);
    // An unchanged box returns early, so a repeated call does no move, invalidate or repaint.
    if (origin.x == left && origin.y == top && current.right - current.left == width &&
        current.bottom - current.top == height)
        return;
    // A real move repaints the child at once instead of waiting for the next paint message.
    MoveWindow(HostedChild, left, top, width, height, 1);
    InvalidateRect(HostedChild, nullptr, 1);
    UpdateWindow(HostedChild);
}

bool TCtrlDBField::Attach(TObject* ownerComponent, HWND hostWindow)
{
    // If the base refuses, no child is created and the caller sees false.
    if (!TCtrlObject::Attach(ownerComponent, hostWindow))
        return false;
    bool created = false;
    // A child is created only once, and only when there is an owner component to create it for.
    if (!HostedChild && ownerComponent) {
        try {
            HostedChild = CreateControl(ownerComponent);
        } catch (const std::exception& error) {
            // A failed creation is shown to the reader, and the control stays attached without a
            // child; Attach still returns true.
            HostedChild = nullptr;
            MessageBoxHook(hostWindow, CreateElementErrorText(ElementName, error), QStringLiteral("Error"), 0,
                           kErrorBoxFlags);
        }
        if (HostedChild) {
            created = true;
            // It is kept hidden until PlaceChild has moved it onto its box and the visibility rule
            // below decides.
            ShowWindow(HostedChild, SW_HIDE);
            SetParent(HostedChild, hostWindow);
            // The child takes input only outside edit mode.
            EnableWindow(HostedChild, !IsEditMode());
        }
    }
    // Activate runs on every attach, also when the child already existed.
    Activate();
    PlaceChild();
    if (HostedChild) {
        const bool shown = Visible || IsEditMode();
        ShowWindow(HostedChild, shown ? SW_SHOW : SW_HIDE);
        // Focus goes only to a child created in this call, and only when it is shown.
        if (FocusOnAttach && created && shown)
            SetFocus(HostedChild);
    }
    return true;
}

void TCtrlDBField::Detach()
{
    TCtrlObject::Detach();
    if (!HostedChild)
        return;
    // Media is stopped while the child still exists, then the child is hidden and destroyed.
    StopMedia();
    ShowWindow(HostedChild, SW_HIDE);
    DestroyWindow(HostedChild);
    HostedChild = nullptr;
}

void TCtrlDBField::Draw(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    // Layout is refreshed lazily, with the same graphics it will be painted on, just before the
    // first draw after a change.
    if (Dirty) {
        Recalc(graphics);
        Dirty = false;
    }
    // The frame is painted before the control, so the control paints over any overlap.
    if (Frame)
        Frame->PaintAround(graphics, Left - offsetX, Top - offsetY, Width, Height, layer);
    Paint(graphics, offsetX, offsetY, layer);
}

void TCtrlDBField::DrawSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    if (Dirty) {
        Recalc(graphics);
        Dirty = false;
    }
    if (Frame)
        Frame->PaintAroundSnapshot(graphics, Left - offsetX, Top - offsetY, Width, Height, layer);
    PaintSnapshot(graphics, offsetX, offsetY, layer);
}

void TCtrlDBField::Recalc(Gdiplus::Graphics* graphics)
{
    TCtrlObject::Recalc(graphics);
    // After the base recalculates, the child is moved to the possibly new box.
    PlaceChild();
}

RECT TCtrlDBField::GetPaintRect() const
{
    RECT r = GetControlRect();
    // The frame may grow the box, so repainting and hit testing cover the border drawn around the
    // control.
    if (Frame)
        Frame->ExpandRect(r);
    return r;
}

RECT TCtrlDBField::GetHitRect() const { return GetPaintRect(); }

bool TCtrlDBField::ContainsPoint(int x, int y)
{
    // A control with nothing to do with the mouse lets the point fall through to those beneath.
    if (!HasLink() && !GetShowHint() && !IsEditMode())
        return false;
    return TCtrlObject::ContainsPoint(x, y);
}

bool TCtrlDBField::IntersectsRect(const RECT& clip) const
{
    const RECT r = GetPaintRect();
    // Strict comparisons: boxes that only share an edge, such as right 10 and clip.left 10, do not
    // intersect, and an empty box never does.
    return std::max(r.left, clip.left) < std::min(r.right, clip.right) &&
           std::max(r.top, clip.top) < std::min(r.bottom, clip.bottom);
}

void TCtrlDBField::GetFrameMargins(POINT& topLeft, POINT& bottomRight) const
{
    TCtrlObject::GetFrameMargins(topLeft, bottomRight);
    if (Frame)
        Frame->AddMargins(topLeft, bottomRight);
}

void TCtrlDBField::SetViewport(int scrollX, int scrollY, float zoom)
{
    // Compared before storing, so ZoomChanged runs with the new Zoom while the child still has its
    // old box; PlaceChild then applies the new box.
    const bool rezoomed = zoom != Zoom;
    ScrollX = scrollX;
    ScrollY = scrollY;
    Zoom = zoom;
    if (rezoomed && HostedChild)
        ZoomChanged();
    PlaceChild();
}

// By default a control has no hosted child and these hooks do nothing.
HWND TCtrlDBField::CreateControl(TObject*) { return nullptr; }

void TCtrlDBField::Activate() {}

void TCtrlDBField::ZoomChanged() {}

void TCtrlDBField::ReadPosition(const TElementRow& row)
{
    // The placement row's LlamaPag becomes the block link.
    LlamaBlq = row.LlamaPag;
    LlamaEle = row.LlamaEle;
    SetFrame(row.Frame);
    // Each value is clamped, then kept in PosLT and Dimen as well as passed to its setter.
    const int x = ClampCoordinate(row.X);
    const int y = ClampCoordinate(row.Y);
    const int width = ClampCoordinate(row.Width);
    const int height = ClampCoordinate(row.Height);
    PosLT.x = x;
    SetLeft(x);
    PosLT.y = y;
    SetTop(y);
    Dimen.cx = width;
    SetWidth(width);
    Dimen.cy = height;
    SetHeight(height);
    // Flags come last, and SetFlags may change visibility through SetVisible.
    SetFlags(row.Flags);
}

void TCtrlDBField::ReadElement(const TElementRow& row)
{
    // ElementName is what FindSiblingByName compares against.
    ElementName = row.Name;
    SetName(ElementName);
    ElementPath = row.Path;
    SetHint(row.Description);
    SetOptions(row.Options);
}

void TCtrlDBField::ReadContent(const TElementRow& row) { LoadObjectFromBytes(*this, row.Content); }

void TCtrlDBField::SetFlags(int flags)
{
    Locked = (flags & kFlagLocked) != 0;
    // Going through SetVisible lets a hosted child follow the flag.
    SetVisible((flags & kFlagVisible) != 0);
    FocusOnAttach = (flags & kFlagFocus) != 0;
}

void TCtrlDBField::SetOptions(int options)
{
    const int bits = options & 0xFFFF;
    Utf8Content = (bits & kOptionUtf8) != 0;
    CopyrightNotice = (bits & kOptionCopyright) != 0;
}

void TCtrlDBField::SetFrame(int frameCode)
{
    FrameCode = frameCode;
    Frame = FindDBMarco(frameCode);
}

bool TCtrlDBField::FollowLink()
{
    if (!OwnerWindow)
        return false;
    // A block link wins over an element link; with both codes at 0 nothing is posted and the
    // result is false.
    if (LlamaBlq > 0) {
        PostCommand(cmGoToBlock, LlamaBlq);
        return true;
    }
    if (LlamaEle > 0) {
        PostCommand(cmOpenElement, LlamaEle);
        return true;
    }
    return false;
}

void TCtrlDBField::PostCommand(int code, std::intptr_t value)
{
    // The command record is handed to the owner window and is dropped when there is none.
    if (OwnerWindow)
        TWndBase::PostCommand(OwnerWindow, std::make_unique<TWndCommand>(this, code, value));
}

void TCtrlDBField::PostRunScript(const QString& name)
{
    // The name travels as the record's own copy of the text.
    if (OwnerWindow)
        TWndBase::PostCommand(OwnerWindow, std::make_unique<TWndTextCommand>(this, cmRunScript, name));
}

std::unique_ptr<Gdiplus::Bitmap> TCtrlDBField::LoadElementImage(int elementCode)
{
    const std::optional<QByteArray> content = ReadImageContent(elementCode);
    // A missing content gives no image; otherwise the buffer's ownership passes to
    // ImageFromStream.
    if (!content)
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(*content);
    buffer->open(QIODevice::ReadOnly);
    return ImageFromStream(std::move(buffer));
}

TCtrlDBField* FindSiblingByName(const TCtrlObject* control, const QString& name, bool (*isClass)(const TCtrlDBField*))
{
    const TListObject* list = control ? control->Owner() : nullptr;
    if (!list)
        return nullptr;
    // The search runs backwards so the last match in the list wins; items that are not fields are
    // skipped.
    for (int i = list->Count() - 1; i >= 0; --i) {
        auto* field = dynamic_cast<TCtrlDBField*>(list->GetItem(i));
        if (field && isClass(field) && field->ElementName == name)
            return field;
    }
    return nullptr;
}
