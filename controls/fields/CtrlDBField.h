#pragma once
// The base of every page control that comes from a book element: one placement row of
// "bloque_elemento" (position, size, flags, links, frame) joined with its "elemento" row (kind,
// name, options, path, description and the property text). It paints the element's frame,
// follows its link by posting a command to its owner window and keeps an optional hosted native
// child window on the zoomed, scrolled position of the control.
#include "controls/base/CtrlObject.h"
#include "windows/CommandCodes.h"
#include "windows/WndCommand.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <memory>

struct TElementRow;
class TCtrlDBMarco;
namespace Gdiplus {
class Bitmap;
}

// Placement flag bits (bloque_elemento.flags).
constexpr int kFlagLocked = 0x1;
constexpr int kFlagVisible = 0x2;
constexpr int kFlagFocus = 0x4;
// Element option bits (elemento.opciones).
constexpr int kOptionUtf8 = 0x10;
constexpr int kOptionCopyright = 0x100;

// A command record that carries its own copy of a text: Text points at it, so the text lives
// exactly as long as the record, whoever frees it and whether or not it is delivered.
struct TWndTextCommand : TWndCommand {
    TWndTextCommand(TBaseObject* sender, int code, const QString& text) : TWndCommand(sender, code), OwnText(text)
    {
        Text = &OwnText;
    }
    QString OwnText;
};

// "Se ha producido un error al crear el elemento "<name>":" and the error's message after a
// blank line: what the reader sees when an element cannot become a working control.
QString CreateElementErrorText(const QString& elementName, const std::exception& error);

class TCtrlDBField : public TCtrlObject {
public:
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }

    explicit TCtrlDBField(int elementType);
    ~TCtrlDBField() override;

    HWND HostedChild = nullptr;
    TCtrlDBMarco* Frame = nullptr;  // borrowed from the frame cache
    QString ElementName;
    int FrameCode = 0;
    int LlamaEle = 0;
    int LlamaBlq = 0;
    int ScrollX = 0, ScrollY = 0;
    int OwnerBlockCode = 0;
    int ElementCode = 0;
    int ElementType = 0;
    int PlacementCode = 0;
    bool FocusOnAttach = false;
    bool Utf8Content = false;
    bool CopyrightNotice = false;
    QString ElementPath;

    // ---- TBaseObject ----
    // The property text, 8-bit text read as UTF-8 when Utf8Content is set. The keys are those of
    // TCtrlObject: element columns are never part of it.
    void LoadFromStream(QIODevice& stream) override;
    void LoadFromFile(const QString& path) override;

    // ---- TCtrlObject ----
    void SetVisible(bool value) override;
    void PlaceChild() override;
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    void Detach() override;
    void Draw(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void DrawSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    RECT GetPaintRect() const override;
    bool ContainsPoint(int x, int y) override;
    bool IntersectsRect(const RECT& clip) const override;
    RECT GetHitRect() const override;
    void GetFrameMargins(POINT& topLeft, POINT& bottomRight) const override;
    void SetViewport(int scrollX, int scrollY, float zoom) override;

    // ---- added ----
    // The hosted child for the host window, owned by this control; none for drawn controls.
    virtual HWND CreateControl(TObject* ownerComponent);
    virtual void Activate();
    // The view's zoom changed while the hosted child exists, before the child takes its new box:
    // a child that shows text in the control's font scales it as the page's own text scales.
    virtual void ZoomChanged();
    virtual void ReadPosition(const TElementRow& row);
    virtual void ReadElement(const TElementRow& row);
    virtual void ReadContent(const TElementRow& row);
    virtual void SetFlags(int flags);
    virtual void SetOptions(int options);

    void SetFrame(int frameCode);
    bool HasLink() const { return LlamaBlq > 0 || LlamaEle > 0; }
    bool FollowLink();
    void PostCommand(int code, std::intptr_t value);
    void PostRunScript(const QString& name);
    std::unique_ptr<Gdiplus::Bitmap> LoadElementImage(int elementCode);
};

// The last control of the control's list (searched backwards) that is a T and whose element
// name equals the name exactly; none when there is none.
TCtrlDBField* FindSiblingByName(const TCtrlObject* control, const QString& name, bool (*isClass)(const TCtrlDBField*));

template <class T>
T* FindSiblingByName(const TCtrlObject* control, const QString& name)
{
    return static_cast<T*>(
        FindSiblingByName(control, name, [](const TCtrlDBField* c) { return dynamic_cast<const T*>(c) != nullptr; }));
}
