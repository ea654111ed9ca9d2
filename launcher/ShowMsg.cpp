#include "launcher/ShowMsg.h"

#include "platform/gdiplus/GdiPlusFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <array>

namespace {

constexpr int FormWidth = 409;
constexpr int FormHeight = 134;
constexpr int PanelHeight = 94;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonTop = 103;
constexpr int ButtonGap = 12;
constexpr int YesAllResult = 10;
constexpr int NoAllResult = 9;

QFont DialogFont(const char* face, bool bold)
{
    QFont font(Gdiplus::SubstituteFontFace(QString::fromLatin1(face)));
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

// Stored messages end lines with CR LF.
QString WithNewLines(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

// The widest word of the text: a run without spaces, such as a folder's path.
int WidestWord(const QString& text, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        for (const QString& word : line.split(u' '))
            widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Lines broken at spaces only, each within the width where its words allow: a path is never
// split at its "/". A word wider than the width alone is shortened in its middle.
QString WrapAtSpaces(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QString line;
        bool first = true;
        for (QString word : paragraph.split(u' ')) {
            if (metrics.horizontalAdvance(word) > width)
                word = metrics.elidedText(word, Qt::ElideMiddle, width);
            if (first || metrics.horizontalAdvance(line + u' ' + word) <= width) {
                line += (first ? QString() : QStringLiteral(" ")) + word;
            } else {
                lines << line;
                line = word;
            }
            first = false;
        }
        lines << line;
    }
    return lines.join(u'\n');
}

}  // namespace

TFormShowMsg::TFormShowMsg(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Error"));
    setFont(DialogFont("Tahoma", false));
    setModal(true);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    Panel1->setGeometry(0, 0, FormWidth, PanelHeight);
    LabelMessage = new QLabel(Panel1);
    LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
    LabelMessage->setFont(DialogFont("MS Sans Serif", true));
    LabelMessage->setTextFormat(Qt::PlainText);
    // The message is broken into lines at its spaces by SetMessage.
    LabelMessage->setWordWrap(false);
    LabelMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LabelMessage->setGeometry(16, 8, 379, 73);
    BtnOk = AddButton(QStringLiteral("&Aceptar"), IDOK, true);
    BtnCancel = AddButton(QStringLiteral("&Cancelar"), IDCANCEL, false);
    BtnYes = AddButton(QStringLiteral("&Sí"), IDYES, false);
    BtnYesAll = AddButton(QStringLiteral("Sí a todo"), YesAllResult, false);
    BtnNo = AddButton(QStringLiteral("&No"), IDNO, false);
    BtnNoAll = AddButton(QStringLiteral("No a todo"), NoAllResult, false);
    BtnOk->move((FormWidth - ButtonWidth) / 2, ButtonTop);
    designedLabelWidth_ = LabelMessage->width();
    designedLabelHeight_ = LabelMessage->height();
    designedFormHeight_ = FormHeight;
    laidOut_ = QSize(FormWidth, FormHeight);
    resize(FormWidth, FormHeight);
}

QPushButton* TFormShowMsg::AddButton(const QString& caption, int result, bool visible)
{
    auto* button = new QPushButton(caption, this);
    button->setGeometry(0, ButtonTop, ButtonWidth, ButtonHeight);
    button->setVisible(visible);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    return button;
}

// The panel and the label follow the width, the buttons the bottom edge; the panel also grows
// with the height, so that a long message is never cut off below it.
void TFormShowMsg::resizeEvent(QResizeEvent* event)
{
    FollowSize();
    QDialog::resizeEvent(event);
}

// A hidden dialog hears of its new size only when shown; the layout follows at once.
void TFormShowMsg::ResizeTo(int width, int height)
{
    resize(width, height);
    FollowSize();
}

void TFormShowMsg::FollowSize()
{
    const QSize now = size();
    const int dw = now.width() - laidOut_.width();
    const int dh = now.height() - laidOut_.height();
    laidOut_ = now;
    Panel1->setGeometry(0, 0, now.width(), now.height() - (FormHeight - PanelHeight));
    LabelMessage->resize(LabelMessage->width() + dw, LabelMessage->height());
    for (QPushButton* button : {BtnOk, BtnCancel, BtnYes, BtnYesAll, BtnNo, BtnNoAll})
        button->move(button->x(), button->y() + dh);
}

void TFormShowMsg::SetButtons(UINT type)
{
    type_ = type;
    const UINT t = type & 0x0Fu;
    BtnOk->hide();
    static constexpr std::array<int, 8> counts = {1, 2, 0, 3, 2, 3, 3, 4};
    const int n = t < counts.size() ? counts[t] : 0;
    const int step = BtnOk->width() + ButtonGap;
    int left = (width() - (n * step - ButtonGap)) / 2;
    auto place = [&](QPushButton* button, bool selected) {
        if (!selected)
            return;
        button->show();
        button->move(left, button->y());
        left += step;
    };
    place(BtnOk, t == 0 || t == 1);
    place(BtnYes, t >= 3 && t <= 7);
    place(BtnNo, t >= 3 && t <= 7);
    place(BtnCancel, t == 1 || t == 3);
    place(BtnYesAll, t == 5 || t == 7);
    place(BtnNoAll, t == 6 || t == 7);
}

void TFormShowMsg::SetMessage(const QString& text)
{
    const QString lines = WithNewLines(text);
    const QFontMetrics metrics(LabelMessage->font());
    // A word wider than the designed label (a long path) widens the dialog, within the screen.
    const int margins = FormWidth - designedLabelWidth_;
    int widest = WidestWord(lines, metrics);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        widest = std::min(widest, screen->availableGeometry().width() - margins);
    const int labelWidth = std::max(designedLabelWidth_, widest);
    if (width() < labelWidth + margins)
        ResizeTo(labelWidth + margins, height());
    LabelMessage->setText(WrapAtSpaces(lines, metrics, labelWidth));
    const int wrapped = LabelMessage->sizeHint().height();
    LabelMessage->resize(labelWidth, std::max(wrapped, designedLabelHeight_));
    if (wrapped > designedLabelHeight_)
        ResizeTo(width(), wrapped + designedFormHeight_ - designedLabelHeight_);
}

int TFormShowMsg::Execute(const QString& text, const QString& caption, int width, UINT type)
{
    if (width > 0)
        ResizeTo(width, height());
    if (!caption.isEmpty())
        setWindowTitle(caption);
    // The message may widen the dialog; the buttons are centred on its width after.
    SetMessage(text);
    SetButtons(type);
    setFixedSize(size());
    CentreOnOwner();
    return exec();
}

void TFormShowMsg::reject() { done(IDCANCEL); }

void TFormShowMsg::CentreOnOwner()
{
    const QWidget* owner = parentWidget();
    QRect area;
    if (owner)
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

int FormMessageBox(HWND, const QString& text, const QString& caption, int width, UINT type)
{
    TFormShowMsg dialog(QApplication::activeWindow());
    return dialog.Execute(text, caption, width, type);
}
