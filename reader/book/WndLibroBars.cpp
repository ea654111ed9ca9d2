/*
 * Builds the book window's two bars from the current style. BuildTopPanel closes the open tool and
 * forgets the topic bar and history buttons. It then clears both bars, restyles the page and the
 * index panes, and calls BuildRightBar and then BuildBottomBar. Last it adds the topic bar and the
 * page buttons. Each control joins a bar through SetOwnerWindow, so the order of creation is the
 * order of the bar's control list, and PlacePageButtons moves its frame panel within that list.
 * Buttons come from style records through AddStyleButton.
 */
#include "reader/book/WndLibro.h"

#include "controls/dialogs/WndToolBar.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlImage.h"
#include "controls/widgets/CtrlPanel.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/book/CtrlContent.h"
#include "reader/indexes/BookPanes.h"
#include "reader/indexes/WndIdxMateria.h"
#include "reader/page/WndContent.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndPanel.h"

namespace {

// A fixed picture of the style package on a bar, drawn at its own size.
void AddBaseImage(TWndBase* bar, int x, int y, const QString& image)
{
    auto* panel = new TCtrlPanel;
    panel->SetBrdSize(0);
    panel->SetShadowSize(0);
    panel->SetFillMode(kFillImage);
    panel->SetStretch(false);
    panel->LoadImage(StylePackage, image);
    panel->MoveTo(x, y);
    panel->SetOwnerWindow(bar);
    panel->RecalcNow();
}

}  // namespace

// A button of the style, enabled by the state of its command.
TCtrlButton* TWndLibro::AddStyleButton(const TStyleButton& style, TWndBase* bar)
{
    TCtrlButton* button = style.CreateButton(bar);
    button->RecalcNow();
    // The enabled state is read once, from the command's own test, at the moment the button is
    // made.
    button->SetEnabled(CommandEnabled(button->Action));
    return button;
}

void TWndLibro::BuildTopPanel()
{
    // Without a current style nothing is torn down, and the old bars stay as they are.
    if (!CurrentStyle)
        return;
    // Read before topicBar_ is cleared, so the rebuilt topic bar opens or stays closed as the old
    // one did.
    const bool topicOpen = topicBar_ && topicBar_->Expanded;
    // The tool is closed only while its alive token says it still exists; the pointer is dropped
    // either way.
    if (IsAlive(CurrentToolAlive))
        currentTool_->Close();
    currentTool_ = nullptr;
    topicBar_ = nullptr;
    // These members point at controls of the bars; they are cleared before ClearControls removes
    // those controls.
    historyBackButton_ = historyForwardButton_ = nullptr;
    bottomBar_->ClearControls();
    rightBar_->ClearControls();
    contentWindow_->ApplyStyle(CurrentStyle->PageContent);
    for (const TPane& pane : Panes)
        pane.Window->ApplyStyle(pane.Class->Style(*CurrentStyle));
    // The right bar goes first because BuildRightBar sets the bottom bar's height and the right
    // bar's width, which BuildBottomBar reads for its base panel and its logo position.
    BuildRightBar();
    BuildBottomBar();
    // The topic bar comes after the bottom bar's own controls; PlacePageButtons later sizes it and
    // puts it beside the page frame.
    if (ReaderSettings.ShowBrowser) {
        auto* topic = new TCtrlContent;
        topic->BarBackground->SetImage(StylePackage, QStringLiteral("CtrlTopic.png"));
        topic->BarBackground->SetBackInfo(TopicBarBackInfo());
        topic->SetExpanded(topicOpen);
        topic->PreviousButton->SetVisible(topicOpen);
        topic->NextButton->SetVisible(topicOpen);
        topic->SetOwnerWindow(bottomBar_);
        topicBar_ = topic;
    }
    // The page buttons are added last, with next right after previous, which PlacePageButtons
    // relies on when it moves its frame in the list.
    TCtrlButton* previous = AddStyleButton(CurrentStyle->MainPanel.BtnPagePrev, bottomBar_);
    TCtrlButton* next = AddStyleButton(CurrentStyle->MainPanel.BtnPageNext, bottomBar_);
    // Top 10 and height Height - 20 match the base panel of BuildBottomBar, so the frame is
    // centred in the same area.
    PlacePageButtons(previous, next, 10, bottomBar_->Height - 20);
    Invalidate(false);
    AlignChildren();
}

void TWndLibro::BuildRightBar()
{
    // References into the style, so the Action set below stays in CurrentStyle for later rebuilds.
    TStyleToolPanel& tools = CurrentStyle->ToolPanel;
    TStyleMainPanel& main = CurrentStyle->MainPanel;
    AddBaseImage(rightBar_, 0, 160, QStringLiteral("ImgBaseHerr.png"));
    // With Pomerant on and an image set for it, the auto-evaluation button sends cmResultPlugin
    // instead of its own action.
    if (ReaderSettings.Pomerant && !main.BtnBookAutoEva.ImageFile.isEmpty())
        main.BtnBookAutoEva.Action = cmResultPlugin;
    // Sizes come from the style before any control is placed on the bars.
    bottomBar_->SetHeight(main.Height);
    rightBar_->SetWidth(tools.Width);
    AddStyleButton(tools.BtnFind, rightBar_);
    AddStyleButton(tools.BtnInsert, rightBar_);
    AddStyleButton(tools.BtnZoom, rightBar_);
    AddStyleButton(tools.BtnHelp, rightBar_);
    AddBaseImage(rightBar_, 0, 400, QStringLiteral("ImgBaseUtils.png"));
    AddStyleButton(tools.BtnHome, rightBar_);
    AddStyleButton(tools.BtnSound, rightBar_);
    AddStyleButton(tools.BtnMail, rightBar_);
    AddStyleButton(tools.BtnMinim, rightBar_);
    AddStyleButton(tools.BtnClose, rightBar_);
    // The clock button exists only while the setting is on; a change takes effect at the next
    // rebuild.
    if (ReaderSettings.ShowClock)
        AddStyleButton(tools.BtnClock, rightBar_);
}

void TWndLibro::BuildBottomBar()
{
    TStyleMainPanel& main = CurrentStyle->MainPanel;
    // The solid base panel below is shown only for a style without a background image.
    const bool plain = !CurrentStyle->BackgroundImage;
    auto* base = new TCtrlPanel;
    base->SetShadowSize(0);
    base->SetBrdSize(0);
    base->SetFillMode(kFillSolid);
    base->SetBackground(CurrentStyle->ColorTools);
    base->MoveTo(10, 10);
    base->SetSize(Width - 20, bottomBar_->Height - 20);
    base->SetVisible(plain);
    base->SetOwnerWindow(bottomBar_);
    // A pane gets a button when its class has no ButtonShown test or the test passes; Button is a
    // pointer to the member of MainPanel that holds that button's style.
    for (const TPane& pane : Panes)
        if (!pane.Class->ButtonShown || pane.Class->ButtonShown())
            AddStyleButton(main.*pane.Class->Button, bottomBar_);
    if (ReaderSettings.ShowHistory) {
        // Kept in members so the history buttons can be reached later; BuildTopPanel clears them
        // on each rebuild.
        historyBackButton_ = AddStyleButton(main.BtnHistPrev, bottomBar_);
        historyForwardButton_ = AddStyleButton(main.BtnHistNext, bottomBar_);
    }
    // Without a logo name, a style package or a loadable image, the bar simply has no logo.
    if (main.Logotype.isEmpty() || !StylePackage)
        return;
    std::unique_ptr<Gdiplus::Bitmap> picture = StylePackage->GetImage(main.Logotype);
    if (!picture)
        return;
    auto* logo = new TCtrlImage;
    logo->SetStretch(false);
    logo->SetBrdSize(0);
    logo->SetImage(std::move(picture));
    logo->RecalcNow();
    // Centred between the index pane's right edge (140 without it) and the right bar: with Width
    // 1024, right bar 80 and logo 200, x = 140 + (944 - 140 - 200) / 2 = 442.
    const int left = subjectsIndex_ ? subjectsIndex_->Width : 140;
    const int right = Width - rightBar_->Width;
    logo->MoveTo(left + (right - left - logo->Width) / 2, (bottomBar_->Height - logo->Height) / 2);
    logo->SetOwnerWindow(bottomBar_);
}

void TWndLibro::PlacePageButtons(TCtrlButton* previous, TCtrlButton* next, int baseTop, int baseHeight)
{
    constexpr int border = 4;
    auto* panel = new TCtrlPanel;
    panel->SetBrdSize(border);
    panel->SetShadowSize(0);
    panel->SetBackground(255);
    panel->SetFillMode(2);
    panel->SetBorderColor(CurrentStyle->ColorPages);
    panel->SetVisible(!CurrentStyle->BackgroundImage);
    // The frame fits both buttons side by side plus a border on each side: buttons of 40x30 and
    // 40x32 give 88x40.
    const int width = previous->Width + next->Width + 2 * border;
    const int height = std::max(previous->Height, next->Height) + 2 * border;
    panel->SetSize(width, height);
    // The frame's right edge sits 10 pixels from the window's edge, centred vertically in the
    // given area.
    panel->MoveTo(Width - 10 - width, baseTop + (baseHeight - height) / 2);
    // Behind the buttons: the panel goes first in the bar's list.
    panel->SetOwnerWindow(bottomBar_);
    // The panel was just added and so is last; moving it to previous's index puts it ahead of both
    // buttons.
    bottomBar_->Controls->Move(bottomBar_->Controls->IndexOf(panel), bottomBar_->Controls->IndexOf(previous));
    // Both buttons sit inside the border, next touching previous's right edge.
    previous->MoveTo(panel->Left + border, panel->Top + border);
    next->MoveTo(previous->Left + previous->Width, panel->Top + border);
    if (topicBar_) {
        // The topic bar is narrower when history buttons share the bar, and ends where the page
        // frame begins.
        topicBar_->SetSize(ReaderSettings.ShowHistory ? 512 : 650, topicBar_->Height);
        topicBar_->MoveTo(panel->Left - topicBar_->Width, (bottomBar_->Height - topicBar_->Height) / 2);
    }
}
