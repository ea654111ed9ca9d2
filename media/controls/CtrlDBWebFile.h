#pragma once
// A web-file element on a page: the viewer that suits the file's extension, loading the
// element's address (an "http://" address as it is, a book file through the internal URL
// protocol, or the plain path of a file in the data folder).
#include "media/controls/CtrlDBVisor.h"
#include "media/protocol/ElementUrl.h"

class TCtrlDBWebFile : public TCtrlDBVisor {
public:
    TCtrlDBWebFile();

    bool FromDataFolder = false;

    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    HWND CreateControl(TObject* ownerComponent) override;
    void Activate() override;
    void SetOptions(int options) override;
};
