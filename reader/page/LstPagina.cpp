#include "reader/page/LstPagina.h"

#include "controls/base/CtrlList.h"
#include "controls/base/SharedResources.h"
#include "controls/records/Pagina.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/MsgUtils.h"
#include "objects/UserRows.h"
#include "platform/win32/WinUser.h"
#include "reader/page/CtrlTools.h"
#include "reader/page/UserMarks.h"
#include "reader/page/WndPostit.h"

TLstPagina::TLstPagina(TObject* owner) : TLstContent(owner)
{
    // The marks of this user alone: a users database on a server keeps every reader's.
    Session = std::make_unique<TReaderSession>(ModuloDatos ? ModuloDatos->ReaderUser : 1, NowDateTime());
    Pagina = std::make_unique<TPagina>();
}

TLstPagina::~TLstPagina() = default;

int TLstPagina::FindPageByAlias(const QString& alias) { return ReadPageByAlias(alias); }

int TLstPagina::FindElementByAlias(const QString& alias) { return ReadElementByAlias(alias); }

// ---- insert mode ----

bool TLstPagina::Inserting() const
{
    return (InsertMode == cmInsertPostit || InsertMode == cmInsertPoint) && UsersWritable();
}

bool TLstPagina::MouseDown(int x, int y) { return Inserting() ? false : TLstContent::MouseDown(x, y); }

bool TLstPagina::MouseMove(int x, int y)
{
    if (!Inserting())
        return TLstContent::MouseMove(x, y);
    SetCursor(InsertMode == cmInsertPoint ? Shared.CrossCursor1 : Shared.CrossCursor2);
    return false;
}

bool TLstPagina::MouseUp(int x, int y)
{
    if (!Inserting())
        return TLstContent::MouseUp(x, y);
    const POINT page = ViewToPage(x, y);
    const int mode = InsertMode;
    // The click that places (or tries to place) a mark ends insert mode; the dialog's own
    // clicks place nothing.
    SetInsertMode(0);
    PlaceMark(mode, std::max<int>(page.x, 0), std::max<int>(page.y, 0));
    return true;
}

void TLstPagina::PlaceMark(int mode, int x, int y)
{
    // The dialog runs its own loop: the reader may close the book, or turn the page, meanwhile.
    const std::weak_ptr<const bool> alive = Liveness();
    const int page = Pagina ? Pagina->GetCode() : 0;
    TCtrlToolBase* marker = nullptr;
    try {
        if (mode == cmInsertPoint)
            marker = InsertReadingPoint(OwnerWindow, ReaderUser(), Pagina.get(), x, y);
        else
            marker = InsertPostit(OwnerWindow, ReaderUser(), Pagina.get(), x, y);
    } catch (const Exception& error) {
        // What the reader wrote is lost (a full disk, say): the reader is told what and why.
        const HWND owner = IsAlive(alive) && OwnerWindow ? OwnerWindow->GetHandle() : nullptr;
        MessageBoxHook(owner,
                       MarkNotStoredText(mode == cmInsertPoint) + QStringLiteral("\r\n\r\n") + DatabaseErrorText(error),
                       QStringLiteral("Error"), 0, MB_ICONERROR);
        return;
    }
    if (!marker)
        return;
    if (!IsAlive(alive)) {
        delete marker;
        return;
    }
    RefreshPostitWindows();
    // Stored on the page it was placed on; another page shown meanwhile does not carry it.
    if (!Pagina || Pagina->GetCode() != page) {
        delete marker;
        return;
    }
    marker->SetViewport(ScrollX - OffsetX, ScrollY - OffsetY, Scale);
    marker->StoreAnchors(Width, Height);
    marker->SetOwnerWindow(OwnerWindow);
    GetToolList()->Add(marker);
    UpdateExtent();
    RepaintNow();
}
