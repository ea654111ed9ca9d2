#pragma once
// The page record: the page's own block plus a header and a footer band and the page background,
// with every control-list operation extended to the bands.
#include "controls/records/Bloque.h"

#include <memory>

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
    RECT GetExtent() override;
    void PaintLayer(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void PaintLayerRect(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer, const RECT& clip) override;
    bool PaintSnapshotLayer(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer, const RECT& clip) override;
    bool ExtendsBelow(int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseUp(int x, int y) override;
    TCtrlObject* ControlAt(int x, int y) override;

private:
    // Bands are the same blocks on most pages: the bands of the page cleared last are kept
    // aside and taken again, controls and all, by a page that shows the same block at the same
    // place.
    std::unique_ptr<TBloque> spareHeader_;
    std::unique_ptr<TBloque> spareFooter_;
    void KeepBand(std::unique_ptr<TBloque>& band, std::unique_ptr<TBloque>& spare);
    void TakeBand(std::unique_ptr<TBloque>& band, std::unique_ptr<TBloque>& spare, int blockCode, int x, int y);
};
