// The built-in "EDIT" class: a text field shown by a QLineEdit, or by a QPlainTextEdit with
// ES_MULTILINE. The widget reads its own keys and mouse and keeps the keys typed into it, except
// those a dialog takes from its fields; the window procedure answers the text, selection and
// limit messages. Changes of the text reach the parent as WM_COMMAND with EN_CHANGE, and the
// parent chooses the field's colours through WM_CTLCOLOREDIT before each paint.
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinState.h"
#include "platform/win32/WinTracking.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>

#include <optional>
#include <type_traits>
#include <utility>

namespace winlayer {
namespace {

// The limit of a field that was given none (and of EM_LIMITTEXT with 0).
constexpr int kDefaultLimit = 32767;
constexpr int kLargestLimit = 0x7FFFFFFE;

QColor ToQColor(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

void Notify(HWND hwnd, WORD code)
{
    const TWindowRecord* rec = Find(hwnd);
    if (!rec || !rec->IsChild() || rec->destroying)
        return;
    const WPARAM wParam = MAKEWPARAM(int(rec->id), code);
    const HWND parent = rec->parent;
    Guarded([&] { SendMessageW(parent, WM_COMMAND, wParam, LPARAM(hwnd)); });
}

// The field's background colour, and its text colour when one is given.
void SetBase(QWidget* widget, TColor base, const TColor* text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, ToQColor(base));
    if (text)
        palette.setColor(QPalette::Text, ToQColor(*text));
    if (palette != widget->palette())
        widget->setPalette(palette);
}

// The parent answers with a brush for the field and may set the text colours on the context;
// a parent that chooses none leaves the field its own background colour, when it has one.
void AskColours(HWND hwnd, QWidget* widget, const std::optional<TColor>& own)
{
    const HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    const HDC dc = GetDC(nullptr);
    LRESULT brush = 0;
    Guarded([&] { brush = SendMessageW(parent, WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(hwnd)); });
    TColor base = 0, background = 0, text = 0;
    const bool painted =
        SolidBrushColor(reinterpret_cast<HGDIOBJ>(brush), &base) && ContextColors(dc, &background, &text);
    ReleaseDC(nullptr, dc);
    if (painted)
        SetBase(widget, base, &text);
    else if (own)
        SetBase(widget, *own, nullptr);
}

// The keys a dialog takes from its fields; none with Ctrl or Alt held.
enum class TDialogKey { None, Cancel, Default, Next, Previous };

TDialogKey DialogKeyOf(const QKeyEvent& e)
{
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return TDialogKey::None;
    switch (e.key()) {
    case Qt::Key_Escape: return TDialogKey::Cancel;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TDialogKey::Default;
    case Qt::Key_Backtab: return TDialogKey::Previous;
    case Qt::Key_Tab: return (e.modifiers() & Qt::ShiftModifier) ? TDialogKey::Previous : TDialogKey::Next;
    default: return TDialogKey::None;
    }
}

// A window that names its default button is a dialog: Escape presses its Cancel, Enter its
// default button and Tab moves its keys on. False when the field sits on no dialog.
bool PassToDialog(HWND field, TDialogKey key)
{
    const HWND parent = GetParent(field);
    LRESULT defaultId = 0;
    Guarded([&] { defaultId = SendMessageW(parent, DM_GETDEFID, 0, 0); });
    if (HIWORD(std::uintptr_t(defaultId)) != DC_HASDEFID)
        return false;
    Guarded([&] {
        if (key == TDialogKey::Next || key == TDialogKey::Previous)
            SendMessageW(parent, WM_NEXTDLGCTL, key == TDialogKey::Previous ? 1 : 0, 0);
        else
            SendMessageW(
                parent, WM_COMMAND,
                MAKEWPARAM(key == TDialogKey::Cancel ? IDCANCEL : LOWORD(std::uintptr_t(defaultId)), BN_CLICKED), 0);
    });
    return true;
}

// A field of lines keeps Enter when it takes it as a line break.
bool TakesReturn(HWND field)
{
    constexpr LONG_PTR kLines = ES_MULTILINE | ES_WANTRETURN;
    return (GetWindowLongPtrW(field, GWL_STYLE) & kLines) == kLines;
}

// What both kinds of field share: the layer's focus follows Qt's, keys typed into the field are
// shown to the application's hook first, then those a dialog takes go to it and the rest never
// travel on to the window behind it, and colours are asked for before painting. Only the field
// with the keys shows what is selected in it, as the platform's fields do: another field's
// selection would seem to be where the next keys go.
template <typename Base>
class TEditWidget : public Base {
public:
    TEditWidget(HWND hwnd, QWidget* parent) : Base(parent), hwnd_(hwnd) {}

    HWND Handle() const { return hwnd_; }

    std::optional<TColor> OwnColour;
    HFONT Font = nullptr;  // as given by WM_SETFONT; the caller owns it

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        Base::focusInEvent(e);
        if (GetFocus() != hwnd_)
            Guarded([&] { SetFocus(hwnd_); });
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!HookTakesFieldKey(hwnd_, *e) && !DialogTakesKey(*e))
            Base::keyPressEvent(e);
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        Base::keyReleaseEvent(e);
        e->accept();
    }
    // The answer is painted at once: the widget's own background was filled before this call.
    void paintEvent(QPaintEvent* e) override
    {
        AskColours(hwnd_, this, OwnColour);
        ShowSelectionWithKeys();
        {
            QPainter painter(PaintTarget());
            painter.fillRect(e->rect(), this->palette().color(QPalette::Base));
        }
        Base::paintEvent(e);
    }

private:
    bool DialogTakesKey(const QKeyEvent& e)
    {
        const TDialogKey key = DialogKeyOf(e);
        if (key == TDialogKey::None || (key == TDialogKey::Default && TakesReturn(hwnd_)))
            return false;
        return PassToDialog(hwnd_, key);
    }
    // Without the keys the selection is drawn in the field's own colours.
    void ShowSelectionWithKeys()
    {
        QPalette palette = this->palette();
        const QPalette shown = QApplication::palette(this);
        const bool keys = GetFocus() == hwnd_;
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight,
                             keys ? shown.color(group, QPalette::Highlight) : palette.color(group, QPalette::Base));
            palette.setColor(group, QPalette::HighlightedText,
                             keys ? shown.color(group, QPalette::HighlightedText)
                                  : palette.color(group, QPalette::Text));
        }
        if (palette != this->palette())
            this->setPalette(palette);
    }
    QWidget* PaintTarget()
    {
        if constexpr (std::is_base_of_v<QAbstractScrollArea, Base>)
            return this->viewport();
        else
            return this;
    }

    HWND hwnd_;
};

class TLineWidget : public TEditWidget<QLineEdit> {
public:
    TLineWidget(HWND hwnd, QWidget* parent, const QString& text) : TEditWidget(hwnd, parent)
    {
        setMaxLength(kDefaultLimit);
        setText(text);
        // Also for WM_SETTEXT, as single-line fields report it.
        connect(this, &QLineEdit::textChanged, this, [hwnd] { Notify(hwnd, EN_CHANGE); });
    }

    // Where the line edit draws its text: inside its frame and text margins, less the fixed gap
    // it keeps on either side of the line.
    QRect TextRect() const
    {
        constexpr int kLineGap = 2;
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
        return contents.marginsRemoved(textMargins()).adjusted(kLineGap, 0, -kLineGap, 0);
    }

protected:
    // A one-line field has no use for Tab: as in a dialog, it asks the window it sits on to move
    // the focus on (backwards with Shift).
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
        if (!tab || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            TEditWidget::keyPressEvent(e);
            return;
        }
        e->accept();
        const bool back = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
        Guarded([&] { SendMessageW(GetParent(Handle()), WM_NEXTDLGCTL, back ? 1 : 0, 0); });
    }
    // A field keeps what is selected while it is without the keys, as a native field does: Qt's
    // line edit clears it when another field takes them, and shortly after its window goes
    // inactive (as a window manager that gives the keyboard to the window under the pointer does
    // when the pointer crosses the book); the next keys would no longer replace the proposed text.
    void focusOutEvent(QFocusEvent* e) override
    {
        kept_.reset();
        if (hasSelectedText())
            kept_ = TKeptSelection{text(), selectionStart(), selectionLength(), cursorPosition()};
        TEditWidget::focusOutEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        TEditWidget::focusInEvent(e);
        const std::optional<TKeptSelection> kept = std::exchange(kept_, std::nullopt);
        if (kept && kept->text == text() && !hasSelectedText()) {
            const bool cursorAtStart = kept->cursor == kept->start;
            setSelection(cursorAtStart ? kept->start + kept->length : kept->start,
                         cursorAtStart ? -kept->length : kept->length);
        }
    }

private:
    struct TKeptSelection {
        QString text;
        int start, length, cursor;
    };
    std::optional<TKeptSelection> kept_;
};

// Lines are kept with "\n" inside and handed out with "\r\n", as multi-line fields store them.
class TMemoWidget : public TEditWidget<QPlainTextEdit> {
public:
    TMemoWidget(HWND hwnd, QWidget* parent) : TEditWidget(hwnd, parent)
    {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            if (!settingText_)
                Notify(Handle(), EN_CHANGE);
        });
    }

    int Limit = kDefaultLimit;

    // Multi-line fields do not report text set by the program.
    void SetText(const QString& text)
    {
        settingText_ = true;
        setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        settingText_ = false;
    }
    QString Text() const { return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
    // Where the lines are laid out: inside the frame, left of a scroll bar that always shows, less
    // the document's margin. Worked out from the frame, as a field not yet shown has not placed
    // its viewport.
    QRect TextRect() const
    {
        QRect area = contentsRect();
        if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
            area.setRight(area.right() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
        if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
            area.setBottom(area.bottom() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
        const int margin = int(document()->documentMargin());
        return area.adjusted(margin, margin, -margin, -margin);
    }
    // Room left for typing, counting the selection that the typing replaces.
    qsizetype Room() const
    {
        const QTextCursor cursor = textCursor();
        return qsizetype(Limit) - Text().size() + (cursor.selectionEnd() - cursor.selectionStart());
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Ctrl+Tab types a tab, also where Tab moves on to the next field of a dialog.
        if (e->key() == Qt::Key_Tab && e->modifiers() == Qt::ControlModifier) {
            if (!isReadOnly() && Room() > 0)
                insertPlainText(QStringLiteral("\t"));
            e->accept();
            return;
        }
        const bool line = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const qsizetype needed = line ? 2 : (e->text().isEmpty() || !e->text()[0].isPrint() ? 0 : e->text().size());
        if (needed > 0 && needed > Room()) {
            e->accept();
            return;
        }
        TEditWidget::keyPressEvent(e);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        QString text = source->text();
        text.truncate(std::max<qsizetype>(0, Room()));
        insertPlainText(text);
    }

private:
    bool settingText_ = false;
};

TLineWidget* LineOf(const TWindowRecord* rec) { return rec ? dynamic_cast<TLineWidget*>(rec->widget.data()) : nullptr; }

TMemoWidget* MemoOf(const TWindowRecord* rec) { return rec ? dynamic_cast<TMemoWidget*>(rec->widget.data()) : nullptr; }

// The system's rules: a negative start removes the selection (the caller checks it); a negative
// end or one beyond the text selects to the end; the two ends may come in either order.
std::pair<int, int> SelectionRange(WPARAM wParam, LPARAM lParam, int length)
{
    const int start = std::min(int(LONG(wParam)), length);
    int end = int(LONG(lParam));
    if (end < 0 || end > length)
        end = length;
    return {std::min(start, end), std::max(start, end)};
}

LRESULT AnswerSelection(int start, int end, WPARAM wParam, LPARAM lParam)
{
    if (auto* out = reinterpret_cast<DWORD*>(wParam))
        *out = DWORD(start);
    if (auto* out = reinterpret_cast<DWORD*>(lParam))
        *out = DWORD(end);
    return start > 0xFFFF || end > 0xFFFF ? LRESULT(-1) : LRESULT(MAKELPARAM(start, end));
}

// Messages both kinds of field answer alike; false when the message is none of them.
template <typename Widget>
bool CommonFieldMessage(Widget* field, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_SETFONT: {
        QFont font;
        if (FontOf(reinterpret_cast<HGDIOBJ>(wParam), &font)) {
            field->Font = reinterpret_cast<HFONT>(wParam);
            field->setFont(font);
        }
        return true;
    }
    case WM_GETFONT: result = LRESULT(field->Font); return true;
    case EM_GETRECT:
        if (auto* out = reinterpret_cast<RECT*>(lParam)) {
            const QRect r = field->TextRect();
            *out = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        }
        return true;
    // The style keeps ES_READONLY in step, as the system does.
    case EM_SETREADONLY:
        field->setReadOnly(wParam != 0);
        if (TWindowRecord* rec = Find(field->Handle()))
            rec->style = wParam ? (rec->style | ES_READONLY) : (rec->style & ~ES_READONLY);
        result = 1;
        return true;
    case EM_SETBKGNDCOLOR:
        field->OwnColour = wParam ? std::nullopt : std::optional<TColor>(TColor(lParam));
        SetBase(field, field->OwnColour ? *field->OwnColour : GetSysColor(COLOR_WINDOW), nullptr);
        if constexpr (std::is_base_of_v<QAbstractScrollArea, Widget>)
            field->viewport()->update();
        else
            field->update();
        return true;
    default: return false;
    }
}

LRESULT LineWindowProc(QLineEdit* edit, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        edit->setText(lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString());
        return 1;
    case WM_GETTEXTLENGTH: return LRESULT(edit->text().size());
    case WM_GETTEXT: return CopyTextOut(edit->text(), wParam, lParam);
    case EM_SETSEL: {
        if (LONG(wParam) < 0) {
            edit->deselect();
            return 0;
        }
        const auto [from, to] = SelectionRange(wParam, lParam, int(edit->text().size()));
        edit->setSelection(from, to - from);
        return 0;
    }
    case EM_GETSEL: {
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
        return AnswerSelection(start, end, wParam, lParam);
    }
    case EM_LIMITTEXT:
        edit->setMaxLength(wParam == 0 ? kLargestLimit : int(std::min<WPARAM>(wParam, kLargestLimit)));
        return 0;
    case EM_GETLIMITTEXT: return LRESULT(edit->maxLength());
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT MemoWindowProc(TMemoWidget* memo, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        memo->SetText(lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString());
        return 1;
    case WM_GETTEXTLENGTH: return LRESULT(memo->Text().size());
    case WM_GETTEXT: return CopyTextOut(memo->Text(), wParam, lParam);
    case EM_SETSEL: {
        QTextCursor cursor = memo->textCursor();
        if (LONG(wParam) < 0) {
            cursor.clearSelection();
        } else {
            const auto [from, to] = SelectionRange(wParam, lParam, int(memo->document()->characterCount() - 1));
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
        }
        memo->setTextCursor(cursor);
        return 0;
    }
    case EM_GETSEL: {
        const QTextCursor cursor = memo->textCursor();
        return AnswerSelection(cursor.selectionStart(), cursor.selectionEnd(), wParam, lParam);
    }
    case EM_LIMITTEXT:
        memo->Limit = wParam == 0 ? kLargestLimit : int(std::min<WPARAM>(wParam, kLargestLimit));
        return 0;
    case EM_GETLIMITTEXT: return LRESULT(memo->Limit);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const TWindowRecord* rec = Find(hwnd);
    LRESULT result = 0;
    if (TMemoWidget* memo = MemoOf(rec))
        return CommonFieldMessage(memo, message, wParam, lParam, result)
                   ? result
                   : MemoWindowProc(memo, hwnd, message, wParam, lParam);
    if (TLineWidget* edit = LineOf(rec))
        return CommonFieldMessage(edit, message, wParam, lParam, result)
                   ? result
                   : LineWindowProc(edit, hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

std::shared_ptr<const TWindowClass> EditClass()
{
    static const auto cls =
        std::make_shared<const TWindowClass>(TWindowClass{QStringLiteral("EDIT"), EditWindowProc, CS_DBLCLKS,
                                                          LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_IBEAM)), nullptr});
    return cls;
}

namespace {

// A border or a sunken edge: either one frames the field.
bool HasFrame(const TWindowRecord& rec)
{
    return (rec.style & WS_BORDER) != 0 || (rec.exStyle & WS_EX_CLIENTEDGE) != 0;
}

}  // namespace

QWidget* CreateEditWidget(TWindowRecord& rec, QWidget* parent)
{
    QWidget* widget;
    if (rec.style & ES_MULTILINE) {
        auto* memo = new TMemoWidget(rec.handle, parent);
        memo->SetText(rec.text);
        memo->setFrameShape(HasFrame(rec) ? QFrame::StyledPanel : QFrame::NoFrame);
        memo->setVerticalScrollBarPolicy((rec.style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy((rec.style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        memo->setReadOnly((rec.style & ES_READONLY) != 0);
        widget = memo;
    } else {
        auto* edit = new TLineWidget(rec.handle, parent, rec.text);
        edit->setFrame(HasFrame(rec));
        edit->setReadOnly((rec.style & ES_READONLY) != 0);
        widget = edit;
    }
    widget->setEnabled(rec.IsEnabled());
    return widget;
}

}  // namespace winlayer
