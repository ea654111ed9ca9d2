/*
 * Shows the layer's message boxes as Qt message boxes and ties the layer's modal windows to a
 * modal Qt dialog. The low four bits of the MB_* flags choose the buttons and the next four the
 * icon, and the button pressed maps back to an ID* value. JoinQtModality makes a hidden layer
 * window an application-modal dialog over the active Qt modal widget. LeaveQtModality undoes that
 * once the window is hidden, so the two are meant to be called in pairs around the window's modal
 * loop.
 */
#include "platform/win32/WinDialogs.h"

#include "platform/win32/WinState.h"
#include "platform/win32/WinUser.h"

#include <QApplication>
#include <QMessageBox>
#include <QWindow>
#include <cstdio>

namespace {

// The widget of the window's top-level window, when it shows on the screen.
QWidget* ShownTopLevelWidget(HWND hwnd)
{
    // Goes up to the top-level window first, so a child control's handle still finds the window
    // the box should stay over.
    const TWindowRecord* rec = winlayer::Find(winlayer::RootOf(hwnd));
    return rec && rec->widget && rec->widget->isVisible() ? rec->widget.data() : nullptr;
}

// The window manager keeps a window above the one it is transient for.
void SetTransientFor(QWidget& widget, QWidget* below)
{
    // Asking for the id makes Qt create the native window, without which windowHandle() is null
    // and no transient parent could be set.
    widget.winId();
    if (QWindow* window = widget.windowHandle())
        window->setTransientParent(below ? below->windowHandle() : nullptr);
}

void SetWindowType(QWidget& widget, Qt::WindowType type)
{
    // Only the type bits are replaced; the hint flags the widget already has are kept.
    widget.setWindowFlags((widget.windowFlags() & ~Qt::WindowType_Mask) | type);
}

// The answer of a box that nobody can answer: the one that lets nothing go ahead.
int AnswerChangingNothing(UINT flags)
{
    // The button set lives in the low four bits, as in the switch in MessageBox below.
    switch (flags & 0x0Fu) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

}  // namespace

int MessageBox(HWND owner, const QString& text, const QString& caption, UINT flags)
{
    // Once the session has ended no box can be shown, so the text goes to standard error and the
    // caller gets the cautious answer.
    if (SessionEnded()) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return AnswerChangingNothing(flags);
    }
    QMessageBox box;
    box.setText(text);
    box.setWindowTitle(caption);
    QWidget* below = ShownTopLevelWidget(owner);
    // With no shown owner, the box stays over the Qt dialog that is modal now, or over nothing
    // when there is none.
    SetTransientFor(box, below ? below : QApplication::activeModalWidget());
    switch (flags & 0xF0u) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (flags & 0x0Fu) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    // Ok and any other result, the box closed without a choice among them, come back as IDOK.
    default: return IDOK;
    }
}

bool QtWindowIsModal() { return QApplication::activeModalWidget() != nullptr; }

bool JoinQtModality(HWND hwnd)
{
    QWidget* modal = QApplication::activeModalWidget();
    const TWindowRecord* rec = winlayer::Find(hwnd);
    // Only a hidden top-level window of the layer can join, and only while some Qt widget is
    // modal.
    if (!modal || !rec || rec->IsChild() || !rec->widget || rec->widget->isVisible())
        return false;
    QWidget& widget = *rec->widget;
    // A dialog's type is what makes the window manager keep it with the window it belongs to.
    SetWindowType(widget, Qt::Dialog);
    widget.setWindowModality(Qt::ApplicationModal);
    SetTransientFor(widget, modal);
    return true;
}

void LeaveQtModality(HWND hwnd)
{
    // A window that is shown again or already gone is left alone; the modal Qt widget still gets
    // the focus back.
    if (const TWindowRecord* rec = winlayer::Find(hwnd); rec && rec->widget && !rec->widget->isVisible()) {
        QWidget& widget = *rec->widget;
        widget.setWindowModality(Qt::NonModal);
        SetTransientFor(widget, nullptr);
        SetWindowType(widget, Qt::Window);
    }
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->activateWindow();
}
