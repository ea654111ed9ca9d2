#pragma once
// The page record: the page's own block plus a header and a footer band and the page background,
// with every control-list operation extended to the bands.
#include "controls/records/Bloque.h"
#include "objects/BookRows.h"
#include "objects/PageBudget.h"

#include <memory>
#include <optional>
#include <vector>

class TBackground;

class TPagina : public TBloque {
public:
    TPagina();
    ~TPagina() override;

    std::unique_ptr<TBloque> HeaderBand;
    std::unique_ptr<TBloque> FooterBand;
    std::unique_ptr<TBackground> PageBackground;
    QString PageAlias;
    int PageCode = 0;
    int SectionCode = 0;
    int PageOrder = 0;
    bool HeaderShown = true;
    bool HeaderPrinted = true;
    bool FooterShown = true;
    bool FooterPrinted = true;
    // What the page inflates, decodes and lays out while it loads and paints; a new page
    // starts it afresh.
    TPageBudget Budget;

    QString GetTypeName() const override;
    void Clear(bool freeChildren) override;
    int GetCode() const override { return PageCode; }
    TBackground* GetBackground() override;
    void LoadFromDatabase(int pageCode) override;
    void LoadBand(TBloque& band, int blockCode, int x, int y);

    void SetAreaSize(int width, int height) override;
    void SetOwnerWindow(TWndBase* window) override;
    void SetViewport(int scrollX, int scrollY, float zoom) override;
    void ApplyAnchors(int parentWidth, int parentHeight) override;
    void StoreAnchors(int parentWidth, int parentHeight) override;
    void AttachAll(TObject* ownerComponent, HWND hostWindow) override;
    void DetachAll() override;
    // The answers of the other page's own controls and of its bands.
    void CopyAnswers(const TPagina& from);
    RECT GetExtent() override;
    void PaintLayer(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void PaintLayerRect(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer, const RECT& clip) override;
    bool PaintSnapshotLayer(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer,
                            const RECT& clip) override;
    bool ExtendsBelow(int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseUp(int x, int y) override;
    TCtrlObject* ControlAt(int x, int y) override;

private:
    // Bands are the same blocks on most pages: the rows of the last header and footer block
    // are kept and a page showing the same block builds its band from them without a query.
    // The controls are built afresh, so nothing a reader or a script did to the band on one
    // page shows on the next.
    TBlockRows headerRows_;
    TBlockRows footerRows_;
    // Builds the band from the rows just read, which it keeps, or else from the kept ones.
    void LoadKeptBand(TBloque& band, TBlockRows& kept, TBlockRows&& read, int blockCode, int x, int y);
    static void PlaceBand(TBloque& band, int x, int y);
};
