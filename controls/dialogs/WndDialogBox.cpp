#include "controls/dialogs/WndDialogBox.h"

#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlText.h"
#include "platform/win32/WinDialogs.h"
#include "platform/win32/WinUser.h"
#include "windows/MainStyleList.h"
#include "windows/TextFont.h"

#include <QScopeGuard>
#include <algorithm>
#include <vector>

namespace {

constexpr int kDefaultWidth = 500;
constexpr int kButtonGap = 8;
// Left alignment, face Verdana, size 11, before the caller's text.
const QString kTextPrefix = QStringLiteral("<a l><F \"Verdana\"><S 11>");

struct TBoxButton {
    int Code;
    const char16_t* Image;
};
constexpr TBoxButton kOk{IDOK, u"DlgAceptar.png"}, kYes{IDYES, u"DlgSi.png"}, kNo{IDNO, u"DlgNo.png"},
    kCancel{IDCANCEL, u"DlgCancelar.png"};

void SetArialFont(TCtrlLabel& label, float size, bool bold, TColor colour)
{
    TTextFont font(QStringLiteral("Arial"), 10);
    font.SetSize(size);
    font.SetBold(bold);
    font.SetColor(colour);
    label.SetFont(font);
}

// Where the box places its caption, text and buttons inside the frame image.
TBackInfo MessageBoxBackInfo()
{
    return TBackInfo(SIZE{12, 32}, SIZE{12, 16}, SIZE{12, 32}, SIZE{12, 16}, RECT{8, 32, 8, 16}, RECT{24, 48, 24, 64},
                     RECT{8, 4, 8, 12}, POINT{16, 32});
}

// The hook is pointed at the styled box only while a style package is loaded.
const bool registered = [] {
    StyledMessageBox = ShowMessageBox;
    return true;
}();

}  // namespace

// ---- The dialog's own buttons and labels ----

TCtrlButton* TWndDialog::AddButton(int code, const QString& imageName)
{
    auto* button = new TCtrlButton;
    button->SetImageName(imageName);
    button->SetAction(code);
    button->SetOwnerWindow(this);
    return button;
}

TCtrlLabel* TWndDialog::AddLabel(int x, int y)
{
    auto* label = new TCtrlLabel;
    label->SetTransparent(true);
    label->SetAutoSize(true);
    label->SetAntiAlias(true);
    label->SetSingleLine(true);
    SetArialFont(*label, 11, false, 0);
    label->MoveTo(x, y);
    label->SetOwnerWindow(this);
    return label;
}

// ---- TWndDialogBox ----

TWndDialogBox::TWndDialogBox() = default;

TWndDialogBox::~TWndDialogBox() = default;

// Bottom buttons in the order they are shown; the result is their total width with the gaps.
int TWndDialogBox::CreateBottomButtons()
{
    const int kind = int(Flags & 7);
    std::vector<TBoxButton> buttons;
    if (kind == MB_OK || kind == MB_OKCANCEL)
        buttons.push_back(kOk);
    if (kind == MB_YESNOCANCEL || kind == MB_YESNO) {
        buttons.push_back(kYes);
        buttons.push_back(kNo);
    }
    if (kind == MB_OKCANCEL || kind == MB_YESNOCANCEL)
        buttons.push_back(kCancel);
    int total = -kButtonGap;
    for (const TBoxButton& b : buttons)
        total += AddButton(b.Code, QString::fromUtf16(b.Image))->Width + kButtonGap;
    return total;
}

void TWndDialogBox::HandleCreated()
{
    const RECT cl = Background->BackInfo.ClRect;
    const int wrapWidth = Width;
    const int buttons = CreateBottomButtons();

    CaptionLabel = std::make_unique<TCtrlLabel>();
    CaptionLabel->SetAutoSize(false);
    CaptionLabel->SetSingleLine(true);
    SetArialFont(*CaptionLabel, 10, true, 0xFFFFFF);
    CaptionLabel->SetText(Caption);
    SetControlText(Handle, Caption);  // the box's name on the desktop
    CaptionLabel->SetAntiAlias(true);
    CaptionLabel->MoveTo(16, 5);

    TextControl = std::make_unique<TCtrlText>();
    TextControl->SetLineBreaks(true);
    TextControl->SetAutoSize(true);
    TextControl->SetText(Text);
    TextControl->MoveTo(cl.left, cl.top);
    TextControl->SetSize(wrapWidth - cl.left - cl.right, 0);
    TextControl->RecalcSize();

    const int width = std::max(TextControl->Width + cl.left + cl.right, cl.left + buttons + cl.right);
    const int height = TextControl->Height + cl.top + cl.bottom;
    SetSize(width, height);
    PlaceCentred(*this);

    int x = (width - buttons) / 2;
    const int y = height - cl.bottom + 16;
    for (int i = 0; Controls && i < Controls->Count(); ++i) {
        auto* button = static_cast<TCtrlObject*>(GetControl(i));
        button->MoveTo(x, y);
        x += button->Width + kButtonGap;
    }
    TCtrlButton* close = AddButton(IDCANCEL, QStringLiteral("DlgCerrar.png"));
    close->MoveTo(width - close->Width - 12, 5);
    CaptionLabel->SetSize(close->Left - CaptionLabel->Left - 4, 16);
}

void TWndDialogBox::PaintControls(Gdiplus::Graphics* graphics)
{
    if (CaptionLabel)
        CaptionLabel->Draw(graphics, 0, 0, kLayerBottom);
    if (TextControl)
        TextControl->Draw(graphics, 0, 0, kLayerBottom);
    TWndDialog::PaintControls(graphics);
}

void TWndDialogBox::HandleCommand(TWndCommand& command) { ModalResult = command.Code; }

// The first bottom button answers Enter; a box with none has only its close button.
int TWndDialogBox::DefaultAnswer() const
{
    switch (Flags & 7) {
    case MB_OK:
    case MB_OKCANCEL: return IDOK;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    default: return IDCANCEL;
    }
}

bool TWndDialogBox::Accept()
{
    SendCommand(DefaultAnswer(), 0);
    return true;
}

bool TWndDialogBox::Cancel()
{
    SendCommand(IDCANCEL, 0);
    return true;
}

int ShowMessageBox(HWND owner, const QString& text, const QString& caption, int width, UINT flags)
{
    // Once the session has ended nobody answers a box: the layer's says it on the error output.
    if (SessionEnded())
        return MessageBox(owner, text, caption, flags);
    auto* box = new TWndDialogBox;
    const std::weak_ptr<const bool> life = box->Liveness();
    // A box whose window went while its loop ran has freed itself already.
    const auto release = qScopeGuard([&] {
        if (IsAlive(life))
            delete box;
    });
    box->Background->SetBackMode(bmNineGrid);
    box->Background->SetImage(StylePackage, QStringLiteral("DialogoA.png"));
    box->Background->SetBackInfo(MessageBoxBackInfo());
    box->Width = width > 0 ? width : kDefaultWidth;
    box->Height = 300;
    box->SetButtons(flags);
    box->SetCaption(caption);
    box->SetText(kTextPrefix + text);
    box->SetParentHandle(owner ? owner : GetActiveWindow());
    return box->ShowModal();
}
