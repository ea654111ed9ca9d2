#include "controls/records/Bloque.h"

#include "controls/base/CtrlFactory.h"
#include "controls/base/SharedResources.h"
#include "controls/fields/CtrlDBTestObj.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/MsgUtils.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/vcl/SysUtils.h"
#include "windows/TextFont.h"

#include <unordered_map>

namespace {

constexpr UINT kErrorBoxFlags = 16;  // the stop icon

// The maker's notice, plain and for a block whose elements were changed by someone else.
const QString kCopyrightPlain = QStringLiteral("© Contenido original del editor");
const QString kCopyrightModified = QStringLiteral("© Contenido original del editor, modificado");

}  // namespace

const QString& CopyrightNotice() { return kCopyrightPlain; }

TBloque::TBloque() = default;

TBloque::~TBloque() = default;

QString TBloque::GetTypeName() const { return QStringLiteral("TBloque"); }

void TBloque::Clear(bool freeChildren)
{
    // The block's own fields are reset first, then the base list clears its controls with the same
    // flag.
    BlockCode = 0;
    BlockOptions = 0;
    BlockType = 0;
    BlockName.clear();
    BlockDescription.clear();
    TCtrlList::Clear(freeChildren);
}

void TBloque::LoadFromDatabase(int blockCode)
{
    // Clearing first means a missing or skipped block leaves an empty list with BlockCode 0, not
    // the previous content.
    Clear(true);
    // A code of 0 or less, or a code with no block row, loads no controls; the flags are still
    // recounted and then both end false.
    if (blockCode > 0) {
        if (const std::optional<TBlockRow> row = ReadBlockRow(blockCode)) {
            SetBlockRow(blockCode, *row);
            LoadControls(blockCode);
        }
    }
    UpdateCopyrightFlags();
}

void TBloque::LoadFromRows(int blockCode, const TBlockRow* row, const std::vector<TElementRow>& elements)
{
    Clear(true);
    // A null row means no such block: any element rows passed along are ignored.
    if (blockCode > 0 && row) {
        SetBlockRow(blockCode, *row);
        // Elements that yield no control are skipped; the rest keep the rows' order.
        for (const TElementRow& element : elements)
            if (TCtrlObject* control = CreateControl(element))
                Add(control);
    }
    UpdateCopyrightFlags();
}

void TBloque::SetBlockRow(int blockCode, const TBlockRow& row)
{
    BlockCode = blockCode;
    BlockName = row.Name;
    BlockDescription = row.Description;
    BlockType = row.Type;
    BlockOptions = row.Options;
}

void TBloque::LoadControls(int blockCode)
{
    for (const TElementRow& row : ReadElementRows(blockCode))
        if (TCtrlObject* control = CreateControl(row))
            Add(control);
}

TCtrlObject* TBloque::CreateControl(const TElementRow& row)
{
    // The element type picks a class name and the factory makes the control; an unknown name gives
    // no control and the row is skipped.
    const QString className = ElementTypeClassName(row.Type);
    // Owned here until the row has been read, so each early return or thrown error frees it;
    // release hands it to the caller only on success.
    std::unique_ptr<TCtrlObject> control(CreateCtrlByClassName(className));
    if (!control)
        return nullptr;
    auto* field = dynamic_cast<TCtrlDBField*>(control.get());
    if (!field)
        return nullptr;  // window controls have no element to read
    try {
        // The block the row belongs to, for a page's own controls as for a band's.
        field->OwnerBlockCode = BlockCode;
        // The codes are set before ReadElement and ReadPosition run, so both already see them.
        field->ElementCode = row.Element;
        field->PlacementCode = row.Placement;
        field->ReadElement(row);
        field->ReadPosition(row);
    } catch (const EDatabaseError&) {
        throw;  // the database itself failed: the page cannot load
    } catch (const std::exception& error) {
        MessageBoxHook(nullptr, CreateElementErrorText(row.Name, error), QStringLiteral("Error"), 0, kErrorBoxFlags);
        return nullptr;
    }
    return control.release();
}

void TBloque::CopyAnswers(const TBloque& from)
{
    // Keyed by placement code: when two source controls share one, the later one in list order
    // wins.
    std::unordered_map<int, const TCtrlDBTestObj*> answers;
    for (int i = 0; i < from.Count(); ++i) {
        const auto* control = dynamic_cast<const TCtrlDBTestObj*>(from.GetItem(i));
        // Controls with a placement code of 0 or less are never matched, on either side.
        if (control && control->PlacementCode > 0)
            answers[control->PlacementCode] = control;
    }
    for (int i = 0; i < Count(); ++i) {
        auto* control = dynamic_cast<TCtrlDBTestObj*>(GetItem(i));
        if (!control || control->PlacementCode <= 0)
            continue;
        const auto source = answers.find(control->PlacementCode);
        // The same placement code is not enough: owner block and class descriptor, compared by
        // address, must also agree, or the control keeps its own answer.
        if (source != answers.end() && source->second->OwnerBlockCode == control->OwnerBlockCode &&
            &source->second->Class() == &control->Class())
            control->CopyAnswer(*source->second);
    }
}

void TBloque::UpdateCopyrightFlags()
{
    HasMarkedControls = false;
    HasUnmarkedControls = false;
    for (int i = 0; i < Count(); ++i) {
        if (auto* field = dynamic_cast<TCtrlDBField*>(GetItem(i))) {
            if (field->CopyrightNotice)
                HasMarkedControls = true;
            else
                HasUnmarkedControls = true;
        }
    }
}

// The option bit or at least one marked field makes a notice; any unmarked field then makes it the
// modified one. Bit clear, one marked and one unmarked field: modified text. Bit clear and nothing
// marked: empty.
QString TBloque::CopyrightText() const
{
    if (HasCopyrightOption())
        return HasUnmarkedControls ? kCopyrightModified : kCopyrightPlain;
    if (HasMarkedControls)
        return HasUnmarkedControls ? kCopyrightModified : kCopyrightPlain;
    return QString();
}

void TBloque::PaintCopyright(Gdiplus::Graphics* graphics, int bottomY) const
{
    const QString text = CopyrightText();
    // Nothing is drawn without a notice or without the shared caption font.
    if (text.isEmpty() || !Shared.CaptionFont)
        return;
    Gdiplus::Font* font = Shared.CaptionFont->GetFont();
    Gdiplus::RectF box;
    // Measured at the origin only for its size; the box is placed by hand below.
    Gdiplus::MeasureString(graphics, text, font, Gdiplus::PointF(0, 0), nullptr, &box);
    // The box is the text height plus 8 and ends 2 above bottomY: a 14-high text at bottomY 600
    // gives y = 600 - 22 - 2 = 576.
    const float y = float(bottomY) - (box.Height + 8) - 2;
    // The box starts at x 16 and the text at 20 and y + 4, so the text sits 4 in from the box's
    // left and top edges.
    graphics->FillRectangle(Shared.CaptionBoxBrush, 16.0f, y, box.Width + 8, box.Height + 8);
    // The caller's rendering hint is saved and put back, so only the notice is drawn anti-aliased.
    const Gdiplus::TextRenderingHint previous = Gdiplus::GetTextRenderingHint(graphics);
    Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::DrawString(graphics, text, font, Gdiplus::PointF(20, y + 4), nullptr, Shared.CaptionTextBrush);
    Gdiplus::SetTextRenderingHint(graphics, previous);
}
