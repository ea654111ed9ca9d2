/*
 * Builds a page from its own block plus a header and a footer band, each a TBloque, and a
 * background, and passes each list operation on to the bands as well. Loading reads all rows in
 * one query and reuses the kept rows of the last header or footer block when the page names the
 * same block again. The shown flags decide what screen painting, hit tests and mouse events reach,
 * while the printed flags decide what snapshots and ExtendsBelow reach; edit mode paints and
 * measures both bands whatever the flags. Loading, attaching and painting run inside a scope of
 * the page's Budget.
 */
#include "controls/records/Pagina.h"

#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "windows/Background.h"

#include <QScopeGuard>

namespace {

// A new page's footer band starts at this y; PlaceBand overwrites it on each load.
constexpr int kNewFooterY = 640;
// Bits of the page row's header and footer flags, read into the shown and printed fields.
constexpr int kBandShown = 1;
constexpr int kBandPrinted = 2;

// Widens rect to the union of both: {0,0,100,50} with {-10,20,80,90} gives {-10,0,100,90}.
void Grow(RECT& rect, const RECT& other)
{
    rect.left = std::min(rect.left, other.left);
    rect.top = std::min(rect.top, other.top);
    rect.right = std::max(rect.right, other.right);
    rect.bottom = std::max(rect.bottom, other.bottom);
}

}  // namespace

// The bands and the background exist from construction on, so most methods use them unchecked; the
// background has no back mode until a load sets one.
TPagina::TPagina()
    : HeaderBand(std::make_unique<TBloque>()), FooterBand(std::make_unique<TBloque>()),
      PageBackground(std::make_unique<TBackground>())
{
    FooterBand->BandY = kNewFooterY;
    PageBackground->SetBackMode(bmNone);
}

TPagina::~TPagina()
{
    // The bands and the background go before the page's own block.
    HeaderBand.reset();
    FooterBand.reset();
    PageBackground.reset();
    // Calls the list's clear directly, so only the page's own controls are freed here.
    TCtrlList::Clear(true);
}

QString TPagina::GetTypeName() const { return QStringLiteral("TPagina"); }

TBackground* TPagina::GetBackground() { return PageBackground.get(); }

void TPagina::Clear(bool freeChildren)
{
    PageCode = 0;
    SectionCode = 0;
    PageOrder = 0;
    PageAlias.clear();
    // A cleared page shows and prints both bands; a full load overwrites these from the row's
    // flags.
    HeaderShown = HeaderPrinted = FooterShown = FooterPrinted = true;
    if (HeaderBand)
        HeaderBand->Clear(freeChildren);
    if (FooterBand)
        FooterBand->Clear(freeChildren);
    TBloque::Clear(freeChildren);
}

void TPagina::LoadFromDatabase(int pageCode)
{
    Clear(true);  // the old page's controls go before the new one is charged
    // The budget starts afresh for each page and stays in force for the rest of the load through
    // the scope; the guard turns text keeping off again on every return path.
    Budget.Clear();
    const TPageBudget::TScope scope(Budget);
    Budget.KeepTexts(true);
    const auto dropTexts = qScopeGuard([this] { Budget.KeepTexts(false); });
    // The background is reset to solid white before anything is read, so a missing page or a
    // failed read still leaves a white page.
    PageBackground->SetDefaults();
    PageBackground->SetBackMode(bmSolid);
    PageBackground->SetBackColor(0xFFFFFF);
    // No code or no database: the page is cleared again and stays empty with PageCode 0.
    if (pageCode <= 0 || !ModuloDatos) {
        Clear(true);
        return;
    }
    // Every row first, then the controls: building never waits on a query between blocks.
    std::optional<TPageRows> rows = ReadPageRows(pageCode, headerRows_.Code, footerRows_.Code);
    // A failed read leaves the same empty page.
    if (!rows) {
        Clear(true);
        return;
    }
    const TPageRow* row = &rows->Page;
    // An absent body row leaves the body empty with BlockCode 0, while the bands and page fields
    // still load.
    LoadFromRows(row->Block, rows->Body.Block ? &*rows->Body.Block : nullptr, rows->Body.Elements);
    // The rows are moved in; LoadKeptBand keeps them only when they belong to the block the page
    // names.
    LoadKeptBand(*HeaderBand, headerRows_, std::move(rows->Header), row->Header, row->HeaderX, row->HeaderY);
    LoadKeptBand(*FooterBand, footerRows_, std::move(rows->Footer), row->Footer, row->FooterX, row->FooterY);
    HeaderShown = (row->HeaderFlags & kBandShown) != 0;
    HeaderPrinted = (row->HeaderFlags & kBandPrinted) != 0;
    FooterShown = (row->FooterFlags & kBandShown) != 0;
    FooterPrinted = (row->FooterFlags & kBandPrinted) != 0;
    SectionCode = row->Section;
    PageAlias = row->Alias;
    PageOrder = row->Order;
    // Properties, when present, are read into the background over the white defaults.
    if (row->Properties)
        LoadObjectFromBytes(*PageBackground, *row->Properties);
    // Set last, so PageCode stays 0 unless the load got this far.
    PageCode = pageCode;
}

void TPagina::LoadKeptBand(TBloque& band, TBlockRows& kept, TBlockRows&& read, int blockCode, int x, int y)
{
    // A code of 0 or less goes through LoadFromDatabase, which leaves the band empty, and the kept
    // rows are not touched.
    if (blockCode <= 0) {
        LoadBand(band, blockCode, x, y);
        return;
    }
    // Rows just read replace the kept ones only when their code is this block's; otherwise the
    // kept rows are used as they are. Kept header 12 and read rows of code 12: replaced; read rows
    // of another code: the kept ones build the band.
    if (read.Code == blockCode)
        kept = std::move(read);
    band.LoadFromRows(blockCode, kept.Block ? &*kept.Block : nullptr, kept.Elements);
    PlaceBand(band, x, y);
}

void TPagina::LoadBand(TBloque& band, int blockCode, int x, int y)
{
    band.LoadFromDatabase(blockCode);
    PlaceBand(band, x, y);
}

void TPagina::PlaceBand(TBloque& band, int x, int y)
{
    band.BandX = x;
    band.BandY = y;
    // BandX and BandY are stored either way; anchors are shifted only for a nonzero offset.
    if (x != 0 || y != 0)
        band.OffsetAnchors(x, y);
}

void TPagina::SetAreaSize(int width, int height)
{
    TBloque::SetAreaSize(width, height);
    // The background takes the same size as the page area.
    PageBackground->SetSize(width, height);
}

void TPagina::SetOwnerWindow(TWndBase* window)
{
    // This and the forwarding methods below go to the header, then the footer, then the page's own
    // list.
    HeaderBand->SetOwnerWindow(window);
    FooterBand->SetOwnerWindow(window);
    TBloque::SetOwnerWindow(window);
}

void TPagina::SetViewport(int scrollX, int scrollY, float zoom)
{
    HeaderBand->SetViewport(scrollX, scrollY, zoom);
    FooterBand->SetViewport(scrollX, scrollY, zoom);
    TBloque::SetViewport(scrollX, scrollY, zoom);
}

void TPagina::ApplyAnchors(int parentWidth, int parentHeight)
{
    HeaderBand->ApplyAnchors(parentWidth, parentHeight);
    FooterBand->ApplyAnchors(parentWidth, parentHeight);
    TBloque::ApplyAnchors(parentWidth, parentHeight);
}

void TPagina::StoreAnchors(int parentWidth, int parentHeight)
{
    HeaderBand->StoreAnchors(parentWidth, parentHeight);
    FooterBand->StoreAnchors(parentWidth, parentHeight);
    TBloque::StoreAnchors(parentWidth, parentHeight);
}

void TPagina::AttachAll(TObject* ownerComponent, HWND hostWindow)
{
    // Controls attach inside the budget scope, as during loading and painting.
    const TPageBudget::TScope scope(Budget);
    HeaderBand->AttachAll(ownerComponent, hostWindow);
    FooterBand->AttachAll(ownerComponent, hostWindow);
    TBloque::AttachAll(ownerComponent, hostWindow);
}

void TPagina::DetachAll()
{
    // Runs in the reverse order of AttachAll: own list first, then footer, then header.
    TBloque::DetachAll();
    if (FooterBand)
        FooterBand->DetachAll();
    if (HeaderBand)
        HeaderBand->DetachAll();
}

void TPagina::CopyAnswers(const TPagina& from)
{
    TBloque::CopyAnswers(from);
    // Each band copies only from the other page's matching band, header to header and footer to
    // footer.
    if (HeaderBand && from.HeaderBand)
        HeaderBand->CopyAnswers(*from.HeaderBand);
    if (FooterBand && from.FooterBand)
        FooterBand->CopyAnswers(*from.FooterBand);
}

RECT TPagina::GetExtent()
{
    RECT rect = TBloque::GetExtent();
    // A band widens the extent only while shown or in edit mode.
    if (EditMode || HeaderShown)
        Grow(rect, HeaderBand->GetExtent());
    if (EditMode || FooterShown)
        Grow(rect, FooterBand->GetExtent());
    return rect;
}

void TPagina::PaintLayer(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    const TPageBudget::TScope scope(Budget);
    // The bands paint before the page's own controls, so within each layer the page's controls are
    // drawn over them.
    if (EditMode || HeaderShown)
        HeaderBand->PaintLayer(graphics, offsetX, offsetY, layer);
    if (EditMode || FooterShown)
        FooterBand->PaintLayer(graphics, offsetX, offsetY, layer);
    TBloque::PaintLayer(graphics, offsetX, offsetY, layer);
}

void TPagina::PaintLayerRect(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer, const RECT& clip)
{
    const TPageBudget::TScope scope(Budget);
    if (EditMode || HeaderShown)
        HeaderBand->PaintLayerRect(graphics, offsetX, offsetY, layer, clip);
    if (EditMode || FooterShown)
        FooterBand->PaintLayerRect(graphics, offsetX, offsetY, layer, clip);
    TBloque::PaintLayerRect(graphics, offsetX, offsetY, layer, clip);
}

bool TPagina::PaintSnapshotLayer(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer, const RECT& clip)
{
    const TPageBudget::TScope scope(Budget);
    bool painted = false;
    // The call comes before || painted, so every printed band paints even after an earlier one
    // already has; the result is true if any of the three painted.
    if (HeaderPrinted)
        painted = HeaderBand->PaintSnapshotLayer(graphics, offsetX, offsetY, layer, clip) || painted;
    if (FooterPrinted)
        painted = FooterBand->PaintSnapshotLayer(graphics, offsetX, offsetY, layer, clip) || painted;
    return TBloque::PaintSnapshotLayer(graphics, offsetX, offsetY, layer, clip) || painted;
}

bool TPagina::ExtendsBelow(int y)
{
    bool below = false;
    // Uses the printed flags only, as snapshots do, and each printed band is asked even after one
    // said yes.
    if (HeaderPrinted)
        below = HeaderBand->ExtendsBelow(y) || below;
    if (FooterPrinted)
        below = FooterBand->ExtendsBelow(y) || below;
    return TBloque::ExtendsBelow(y) || below;
}

bool TPagina::MouseDown(int x, int y)
{
    // Each shown band and then the own list always receive the event; edit mode does not matter
    // here, and the result is true if any handled it.
    bool result = false;
    if (HeaderShown)
        result = HeaderBand->MouseDown(x, y) || result;
    if (FooterShown)
        result = FooterBand->MouseDown(x, y) || result;
    return TBloque::MouseDown(x, y) || result;
}

bool TPagina::MouseMove(int x, int y)
{
    bool result = false;
    if (HeaderShown)
        result = HeaderBand->MouseMove(x, y) || result;
    if (FooterShown)
        result = FooterBand->MouseMove(x, y) || result;
    return TBloque::MouseMove(x, y) || result;
}

bool TPagina::MouseUp(int x, int y)
{
    bool result = false;
    if (HeaderShown)
        result = HeaderBand->MouseUp(x, y) || result;
    if (FooterShown)
        result = FooterBand->MouseUp(x, y) || result;
    return TBloque::MouseUp(x, y) || result;
}

TCtrlObject* TPagina::ControlAt(int x, int y)
{
    // The page's own controls win over the bands, and the header wins over the footer.
    if (TCtrlObject* control = TBloque::ControlAt(x, y))
        return control;
    if (HeaderShown)
        if (TCtrlObject* control = HeaderBand->ControlAt(x, y))
            return control;
    // A hidden band is never hit, even in edit mode.
    if (FooterShown)
        return FooterBand->ControlAt(x, y);
    return nullptr;
}
