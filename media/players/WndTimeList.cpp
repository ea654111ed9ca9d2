/*
 * Turns a time-point text into list rows and shows them in a styled dialog. Choosing a row reads
 * the time back from the row's first word and moves the movie window there. TimePoints must be set
 * before the handle is created, because HandleCreated fills the list from it only once. SelectTime
 * does nothing while MovieWindow is null.
 */
#include "media/players/WndTimeList.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlListBox.h"
#include "controls/widgets/CtrlText.h"
#include "media/players/MediaGraph.h"
#include "media/players/MovieWindow.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleWindow.h"

#include <QRegularExpression>

// Fields are taken in pairs, name then time, and each row is written time first.
// "Intro|0:00|End|1:30|" splits into five fields, the last one empty, and gives "0:00 - Intro" and
// "1:30 - End". In "Intro|0:00|End|" the pair End and an empty field reaches the break, so End is
// left out.
QStringList TimePointRows(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char('|'));
    QStringList rows;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        // A last field with no "|" after it counts only as a time.
        if (i + 1 == fields.size() - 1 && fields[i + 1].isEmpty() && text.endsWith(QLatin1Char('|')))
            break;
        rows << fields[i + 1] + QStringLiteral(" - ") + fields[i];
    }
    return rows;
}

// Text the pattern rejects leaves hours and minutes at -1, and the range check turns that into
// EConvertError. "1:05" gives 1 h 5 min 0 s. "24:00" and "1:60" match the pattern but fail the
// range check.
REFERENCE_TIME ParseTimePoint(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    const int hours = match.hasMatch() ? match.captured(1).toInt() : -1;
    const int minutes = match.hasMatch() ? match.captured(2).toInt() : -1;
    const int seconds = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds > 59)
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return MakeMediaTime(hours, minutes, seconds);
}

TWndTimeList::TWndTimeList()
{
    Width = 300;
    Height = 200;
    PlaceCentred(*this);
    CaptionLabel = AddLabel(0, 0);
    TimeList = new TCtrlListBox;
    TimeList->OnChange = [this](int index) { SelectTime(index); };
    TimeList->OnDblClick = [](int) {};
    TimeList->SetOwnerWindow(this);
    CloseButton = AddButton(kTimeListClose, QStringLiteral("DlgCerrar.png"));
    CancelButton = AddButton(kTimeListClose, QStringLiteral("DlgClose.png"));
}

QString TWndTimeList::GetTypeName() const { return QStringLiteral("TWndTimeList"); }

void TWndTimeList::ApplyStyle(const TStyleInputDialog& style)
{
    Background->SetImage(StylePackage, style.BackgImage);
    Background->SetBackMode(bmNineGrid);
    Background->SetBackInfo(style.BackInfo);
    Background->SetSize(Width, Height);
    const RECT& cl = Background->BackInfo.ClRect;
    // The close button sits 8 pixels in from the right edge, at the title's height. With Width 300
    // and a 20-pixel button it lands at x 272.
    CloseButton->MoveTo(Width - CloseButton->Width - 8, style.TitlePos.y);
    CancelButton->MoveTo(CloseButton->Left - CancelButton->Width - 8, Height - cl.bottom + 12);
    CaptionLabel->SetAutoSize(true);
    CaptionLabel->SetSingleLine(true);
    CaptionLabel->SetAntiAlias(true);
    CaptionLabel->SetFont(style.TitleFont);
    CaptionLabel->SetText(LanguageText(QStringLiteral("Points")));
    CaptionLabel->MoveTo(style.TitlePos.x, style.TitlePos.y);
    TimeList->SetBrdSize(1);
    TimeList->SetFont(style.EditFont);
    TimeList->MoveTo(cl.left, cl.top);
    TimeList->SetSize(Width - cl.left - cl.right - 16, Height - cl.top - cl.bottom);
}

void TWndTimeList::HandleCreated()
{
    SetControlText(Handle, CaptionLabel->Text);  // its caption is its name on the desktop
    TWndDialog::HandleCreated();
    // Rows are loaded only here, after the base class has made the window.
    TimeList->SetItems(TimePointRows(TimePoints));
}

void TWndTimeList::HandleCommand(TWndCommand& command)
{
    // Both buttons send kTimeListClose. The code just after it is swallowed here, not passed to
    // the base dialog.
    if (command.Code == kTimeListClose)
        DestroyWindow(Handle);
    else if (command.Code != kTimeListClose + 1)
        TWndDialog::HandleCommand(command);
}

bool TWndTimeList::Cancel()
{
    DestroyWindow(Handle);
    return true;
}

void TWndTimeList::KeyDown(UINT& key)
{
    if (AnswerKey(key))
        return;
    TWndDialog::KeyDown(key);
    // A key the base dialog consumed comes back as zero and causes a repaint.
    if (key == 0)
        Invalidate(false);
}

void TWndTimeList::DblClick(int x, int y) { TimeList->DblClick(x, y); }

// The time is the row's text up to its first blank, since TimePointRows writes the time first. A
// row with no blank, or an index outside the list, does nothing.
void TWndTimeList::SelectTime(int index)
{
    if (index < 0 || !MovieWindow || index >= TimeList->GetItems().size())
        return;
    const QString row = TimeList->GetItems()[index];
    const qsizetype blank = row.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return;
    // A time the conversion refuses is reported; the list stays open.
    try {
        MovieWindow->SetPosition(ParseTimePoint(row.left(blank)));
    } catch (const EConvertError& error) {
        MessageBoxHook(Handle, error.Message(), QStringLiteral("Error"), 0, MB_ICONERROR);
    }
}
