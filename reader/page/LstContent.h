#pragma once
// The page view: a native child window that shows one page (a TPagina with its controls) and
// the reader's markers laid over it. It paints the whole window off screen, converts between
// window pixels and page units (zoom, scroll offset, centring), fits the page in four stretch
// modes, routes the mouse to the topmost control with capture and hover hints, animates the
// controls every 40 ms while one of them animates, starts the 25 s visit timer for each shown block and drives the
// magnifier (TPageMagnifier). A view with a reader's session (the book's view) also shows the reader's marks,
// records visits and puts stored answers back; the others leave those operations empty.
#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/vcl/Classes.h"
#include "platform/win32/WinTypes.h"
#include "reader/page/PageTransform.h"
#include "windows/CommandCodes.h"
#include "windows/NativeWindow.h"
#include "windows/OffscreenBuffer.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace Gdiplus {
class Graphics;
}
class TCtrlList;
class TPageFieldHost;
class TCtrlObject;
class TPageMagnifier;
class TPagina;
class TReaderSession;
class TWndBase;

// Window timers of the page view.
constexpr UINT_PTR kVisitTimer = 100;
constexpr UINT kVisitInterval = 25000;
constexpr UINT_PTR kHoverHintTimer = 1000;
constexpr UINT_PTR kAnimTimer = 1001;
constexpr UINT kAnimInterval = 40;

class TLstContent : public TObject, public TPlacedWindow {
public:
    using TPaintEvent = std::function<void(TLstContent* sender, Gdiplus::Graphics* graphics)>;

    explicit TLstContent(TObject* owner = nullptr);
    ~TLstContent() override;

    TPaintEvent OnBeforePaint;
    TPaintEvent OnPaintBitmap;
    TPaintEvent OnAfterPaint;
    std::unique_ptr<TPagina> Pagina;
    const std::unique_ptr<TPageMagnifier> Magnifier;
    UINT_PTR HintTimer = 0;
    std::uint32_t AnimStart = 0;
    bool Animating = false;  // the animation timer runs
    int BitmapWidth = 0, BitmapHeight = 0;
    float ZoomFactor = 1.0f;
    // The picture of the whole view. It is opaque; 32 bits a pixel is the drawing library's own
    // format, which it paints and copies to the window several times faster than 24-bit pixels.
    TOffscreenBuffer Buffer{32};
    std::unique_ptr<TCtrlList> ToolList;
    // The window of the page area that holds the controls' native fields.
    std::unique_ptr<TPageFieldHost> FieldHost;
    TWndBase* OwnerWindow = nullptr;
    TCtrlObject* Hovered = nullptr;
    TCtrlObject* HintControl = nullptr;
    int ScrollX = 0, ScrollY = 0;
    int VertBarLeft = 0, HorzBarTop = 0;
    int PageAreaWidth = 648, PageAreaHeight = 1000;
    RECT Margins{0, 0, 0, 0};
    bool Pressed = false;
    bool Centred = false;
    int InsertMode = 0;
    float Scale = 1.0f;
    int OffsetX = 0, OffsetY = 0;
    int ExtentWidth = 0, ExtentHeight = 0;
    int StretchMode = smNone;

    TObject* Owner = nullptr;
    // The reader's session; none in views that show pages to no reader.
    std::unique_ptr<TReaderSession> Session;
    // The session's reader; 0 without a session.
    int ReaderUser() const;

    // ---- virtual operations of the view ----
    virtual TCtrlObject* GetControl(int index);
    virtual TPagina* GetPagina();
    virtual TCtrlList* GetToolList();
    virtual void TimerTick(UINT_PTR id);
    virtual void LoadReaderMarks(int block);
    virtual void LoadPage(int block);
    virtual std::unique_ptr<TCtrlList> CreateToolList();
    virtual void StartControls();
    virtual void StopControls();
    // Lets the page's controls finish what they load in the background (printing and the exam
    // result picture the page just after), attaching them first when asked. A control may push
    // the wait later, never beyond ControlWaitLimit milliseconds: a control that never gets
    // ready cannot hang the reader.
    void WaitForControls(bool attach);
    static constexpr std::uint32_t ControlWaitLimit = 10000;
    // The animation timer runs only while a shown control animates: an idle page never wakes.
    void UpdateAnimationTimer();
    virtual void AfterShow();
    virtual void PaintBackground(Gdiplus::Graphics* graphics);
    virtual void PaintPageBackground(Gdiplus::Graphics* graphics);
    virtual void PaintPage(Gdiplus::Graphics* graphics);
    virtual void LayoutControls();
    virtual void StoreAnchors(int width, int height);
    virtual void ShowBlock(int block, int viewParam);
    virtual void LoadLanguage(int unused);
    virtual int FindPageByAlias(const QString& alias);
    virtual int FindElementByAlias(const QString& alias);
    virtual void LoadAnswers(const QString& text);
    virtual int FindPreviousVisited();
    virtual void ClearPage();
    virtual void AttachWindow(TWndBase* window);

    // ---- window ----
    // Made once there is a parent window.
    HWND GetHandle() override;
    // Also makes the window.
    void SetParentHandle(HWND parent) override;
    // A place set before the window exists lays the view out at once.
    void SetBounds(int left, int top, int width, int height) override;
    void Show(bool value);
    void Invalidate();
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void PaintWindow(HDC dc);
    virtual void Resize();
    // Paints at once into the window instead of waiting for the next paint message.
    void RepaintNow();

    // ---- placement, zoom and scrolling ----
    void SetPagina(std::unique_ptr<TPagina> page);
    void SetCentred(bool value);
    void SetStretchMode(int mode);
    void SetZoom(float factor);
    void ScrollTo(int x, int y);
    void SetMargins(const RECT& rect);
    void SetScrollBarEdges(int vertBarLeft, int horzBarTop);
    void SetBitmapSize(int width, int height);
    void ComputeScale();
    void UpdateExtent();
    TPageTransform Transform() const;
    POINT ViewToPage(int x, int y) const;
    POINT PageToView(POINT point) const;
    POINT PageToScreen(POINT point);
    // The visible part of the page, in page units.
    RECT VisibleRect() const;

    // ---- controls ----
    TCtrlObject* ControlAt(int x, int y);
    // The newest marker of that type ("TCtrlToolPostit", "TCtrlToolPoint") and code; none
    // when there is none.
    TCtrlObject* FindMarker(const QString& className, int code);
    void RemoveControl(TCtrlObject* control, bool free);
    // cmInsertPostit or cmInsertPoint: the next click places a post-it or a reading point.
    void SetInsertMode(int mode);
    TColor GetBackColor();
    // True when the page's own background is opaque and fills the picture.
    bool PageHidesBackground();
    // The page's mark on the scale of 0 to 10; false when a control is unanswered.
    bool GetMark(double& mark);

    // ---- input (view coordinates) and hints ----
    virtual bool MouseDown(int x, int y);
    virtual bool MouseMove(int x, int y);
    virtual bool MouseUp(int x, int y);
    // The mouse went over another window: the hovered control drops its hover look.
    void MouseLeave();
    void StopHintTimer();
    void ShowHoverHint();

    // The paint that the constructor puts behind OnPaintBitmap.
    void PaintBitmap(Gdiplus::Graphics* graphics);

private:
    HWND FieldHostHandle();
    void PlaceFieldHost();
};
