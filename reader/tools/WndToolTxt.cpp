/*
 * Implements the definition bubble and the dictionary look-up that fills it. SetText lays the
 * marked-up paragraph out at a fixed width and sizes the window to it. PlaceAt then puts the
 * window above the pointer, and Show creates the native window hidden so that showing it does not
 * take the focus. ShowDictionaryPopup runs these steps in that order, because PlaceAt needs the
 * final height. LookupDictionaryWord reads the candidates sharing the word's first letter and
 * compares lowered forms.
 */
#include "reader/tools/WndToolTxt.h"

#include "objects/BookRows.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/Paragraph.h"
#include "windows/TextFont.h"

#include <algorithm>

namespace {

// How a page's word and a stored word are compared: every letter lowered, so that a word
// opening a sentence or written in capitals ("ÑANDÚ") finds its entry.
QString LookupForm(const QString& word) { return word.toLower(); }

TBackInfo ToolTxtBackInfo()
{
    return TBackInfo(SIZE{12, 8}, SIZE{12, 16}, SIZE{12, 8}, SIZE{12, 16}, RECT{8, 4, 8, 12}, RECT{12, 12, 12, 16},
                     RECT{8, 4, 8, 12}, POINT{16, 16});
}

}  // namespace

TWndToolTxt::TWndToolTxt() : DefinitionText(std::make_unique<TParagraph>())
{
    TopMost = true;
    // The height is zero until SetText lays out a text and FitToText sets the real size.
    Height = 0;
    DefinitionText->SetWidth(kToolTxtWidth);
    DefinitionText->SetFont(TTextFont(QStringLiteral("Arial"), 9));
    if (StylePackage)
        BookImage = StylePackage->LoadImage(QStringLiteral("DicLibro.png"));
    Background->SetBackInfo(ToolTxtBackInfo());
    Background->SetImage(StylePackage, QStringLiteral("DialogoC.png"));
    Background->SetBackMode(bmNineGrid);
}

TWndToolTxt::~TWndToolTxt() = default;

QString TWndToolTxt::GetTypeName() const { return QStringLiteral("TWndToolTxt"); }

void TWndToolTxt::SetText(const QString& text)
{
    DefinitionText->SetText(text);
    DefinitionText->LayoutOnScreen();
    FitToText();
}

void TWndToolTxt::FitToText()
{
    const RECT& cl = Background->BackInfo.ClRect;
    // The extra 8 is 4 pixels of padding on each side, matching the 4-pixel offset PaintControls
    // draws the text at.
    SetSize(DefinitionText->GetWidth() + cl.left + cl.right + 8, cl.top + DefinitionText->GetHeight() + cl.bottom + 8);
    Background->SetSize(Width, Height);
    UpdateLayout();
}

void TWndToolTxt::PlaceAt(int x, int y)
{
    // Moved left so its right edge stays on screen; a point left of that limit keeps its own x.
    const int left = std::min(x, GetSystemMetrics(SM_CXSCREEN) - Width);
    // The bubble sits with its bottom at the point; when it would pass the top, it goes to 0
    // instead. For example, y = 50 with Height 80 gives top 0.
    const int top = y - Height > 0 ? y - Height : 0;
    SetPosition(left, top);
}

void TWndToolTxt::PaintControls(Gdiplus::Graphics* graphics)
{
    const RECT& cl = Background->BackInfo.ClRect;
    DefinitionText->Paint(graphics, cl.left + 4, cl.top + 4);
    if (BookImage) {
        const int width = int(BookImage->GetWidth()), height = int(BookImage->GetHeight());
        // The book picture goes in the top-right corner, inside the frame's right and top edges.
        graphics->DrawImage(BookImage.get(), Gdiplus::REAL(Width - Background->BackInfo.StRect.right - width),
                            Gdiplus::REAL(Background->BackInfo.StRect.top), Gdiplus::REAL(width),
                            Gdiplus::REAL(height));
    }
}

void TWndToolTxt::CreateParams(DWORD& style, DWORD& exStyle)
{
    style = WS_POPUP;
    exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
}

// Made hidden first, so that showing it neither activates it nor takes the keyboard focus.
void TWndToolTxt::Show(bool value)
{
    // Only the first show creates the handle; clearing Visible first means the window is created
    // unshown and is then shown by the base class.
    if (value && !Handle) {
        Visible = false;
        GetHandle();
    }
    TWndPopup::Show(value);
}

TWndToolTxt* ShowDictionaryPopup(TWndBase* owner, int x, int y, int, const QString& text)
{
    auto* popup = new TWndToolTxt;
    popup->SetText(text);
    popup->PlaceAt(x, y);
    // ForwardWindow is set even when owner is null; only SetOwner is skipped then.
    popup->ForwardWindow = owner;
    if (owner)
        popup->SetOwner(owner);
    popup->Show(true);
    return popup;
}

QString LookupDictionaryWord(const QString& word)
{
    const QString trimmed = word.trimmed();
    // The key is computed before the emptiness check, so an empty or blank word returns the
    // lowered empty text.
    const QString key = LookupForm(trimmed);
    if (trimmed.isEmpty())
        return key;
    const QString initial = trimmed.left(1);
    // Entries starting with either case of the first letter are read, and the first one whose
    // lowered form equals the key wins. Its stored spelling is used in the heading.
    for (const TDictionaryWord& entry : ReadDictionaryWordsStarting(initial.toLower(), initial.toUpper())) {
        if (LookupForm(entry.Word) != key)
            continue;
        // A missing definition leaves the heading with nothing after the markup.
        return QStringLiteral("<B><U>") + entry.Word + QStringLiteral("<u>:<b><p 6><a t>") +
               ReadDictionaryDefinition(entry.Code).value_or(QString());
    }
    return key;
}
