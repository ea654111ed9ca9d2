// The block record without a database: the maker's notice and the band rules of a page.
#include "tests/controls/CtrlTestSupport.h"

#include "controls/records/Pagina.h"

using namespace kovtest;

namespace {

using BloqueTest = SharedResourcesTest;

TStubField* AddField(TCtrlList& list, bool marked, RECT box = RECT{0, 0, 10, 10})
{
    auto* c = new TStubField;
    c->SetOptions(marked ? kOptionCopyright : 0);
    c->SetLeft(box.left);
    c->SetTop(box.top);
    c->SetWidth(box.right - box.left);
    c->SetHeight(box.bottom - box.top);
    list.Add(c);
    return c;
}

TEST_F(BloqueTest, TheNoticeFollowsTheBlockOptionAndItsMarkedControls)
{
    enum Notice { None, Plain, Modified };
    struct Case {
        const char* what;
        bool option;
        std::vector<bool> marks;
        Notice notice;
    };
    // The notice is Plain only when every counted control is marked and the block option 0x100 is
    // off. An unmarked control beside a marked one, or the option, makes it Modified. With nothing
    // marked and no option there is no notice.
    const Case cases[] = {
        {"option, only unmarked", true, {false, false}, Modified},
        {"no option, all marked", false, {true, true}, Plain},
        {"mixed", false, {true, false}, Modified},
        {"mixed with the option", true, {true, false}, Modified},
        {"no option, nothing marked", false, {false}, None},
        {"empty block", false, {}, None},
    };
    // The first text of each kind is kept, and every later case of that kind must match it
    // exactly.
    QString plain, modified;
    for (const Case& k : cases) {
        TBloque block;
        block.BlockOptions = k.option ? 0x100 : 0;
        for (bool mark : k.marks)
            AddField(block, mark);
        block.Add(new TStubCtrl(QStringLiteral("plain")));  // no element: not counted
        // Flags are updated after all controls are added and before the text is read.
        block.UpdateCopyrightFlags();
        const QString text = block.CopyrightText();
        if (k.notice == None) {
            EXPECT_TRUE(text.isEmpty()) << k.what;
            continue;
        }
        QString& same = k.notice == Plain ? plain : modified;
        if (same.isEmpty())
            same = text;
        EXPECT_EQ(text, same) << k.what;
        EXPECT_FALSE(text.isEmpty()) << k.what;
    }
    // The plain and modified notices are different texts.
    EXPECT_NE(plain, modified);
}

TEST_F(BloqueTest, TheNoticeIsABoxAboveTheBottomLine)
{
    TBloque block;
    AddField(block, true);
    block.UpdateCopyrightFlags();
    // An opaque black canvas, so white at low alpha shows as a dark grey that can be measured.
    TCanvas canvas(400, 100, 0xFF000000);
    block.PaintCopyright(canvas.Graphics.get(), 100);
    // White at alpha 32 over black: a faint grey box from x = 16, ending 2 pixels above the line.
    EXPECT_NEAR(int(canvas.Pixel(17, 96) & 0xFF), 32, 2);
    EXPECT_EQ(canvas.Pixel(15, 96), 0x000000u);
    EXPECT_EQ(canvas.Pixel(17, 98), 0x000000u);
    // A block without marked controls paints no notice.
    TBloque bare;
    TCanvas untouched(400, 100, 0xFF000000);
    bare.PaintCopyright(untouched.Graphics.get(), 100);
    EXPECT_EQ(untouched.Pixel(17, 96), 0x000000u);
}

TEST_F(BloqueTest, BandsLieBeneathThePageAndFollowTheirShownFlags)
{
    TCanvas canvas;
    TPagina page;
    // Each log entry is a control's name and a number. The header control, given two layers, is
    // logged twice: once with the bands before the page's controls, and again after them.
    page.HeaderBand->Add(new TStubCtrl(QStringLiteral("header"), RECT{0, 0, 10, 10}, kLayerMiddle | kLayerTop));
    page.FooterBand->Add(new TStubCtrl(QStringLiteral("footer"), RECT{0, 20, 10, 30}));
    page.Add(new TStubCtrl(QStringLiteral("page"), RECT{0, 0, 10, 10}));
    page.Paint(canvas.Graphics.get(), 0, 0);
    EXPECT_EQ(PaintLog(), (QStringList{"header:2", "footer:2", "page:2", "header:4"}));
    EXPECT_EQ(page.ControlAt(5, 5)->Name, u"page");  // the page's own controls are hit first
    EXPECT_EQ(page.ControlAt(5, 25)->Name, u"footer");

    PaintLog().clear();
    // The Shown and Printed flags are separate: hiding the footer on screen is not the same as
    // leaving the header out of print.
    page.FooterShown = false;
    page.HeaderPrinted = false;
    // A hidden footer is neither painted, hit nor measured, so the extent ends at the page
    // control's bottom, 10.
    page.Paint(canvas.Graphics.get(), 0, 0);
    EXPECT_EQ(PaintLog(), (QStringList{"header:2", "page:2", "header:4"}));
    EXPECT_EQ(page.ControlAt(5, 25), nullptr);
    EXPECT_EQ(page.GetExtent().bottom, 10);
    PaintLog().clear();
    // A snapshot follows the Printed flags instead: the hidden footer is painted and the header,
    // which is not printed, is left out.
    EXPECT_TRUE(page.PaintSnapshot(canvas.Graphics.get(), 0, 0, RECT{0, 0, 100, 100}));
    EXPECT_EQ(PaintLog(), (QStringList{"footer:2", "page:2"}));
    EXPECT_TRUE(page.ExtendsBelow(25));  // the printed footer reaches below

    // In edit mode every band is painted and measured.
    PaintLog().clear();
    page.HeaderShown = false;
    // Edit mode overrides HeaderShown, and the extent reaches the footer's bottom at 30.
    page.SetEditMode(true);
    page.Paint(canvas.Graphics.get(), 0, 0);
    EXPECT_EQ(PaintLog(), (QStringList{"header:2", "footer:2", "page:2", "header:4"}));
    EXPECT_EQ(page.GetExtent().bottom, 30);

    // Clearing frees the bands' controls too and sets the flags back.
    PaintLog().clear();
    page.Clear(true);
    EXPECT_TRUE(page.HeaderShown && page.FooterShown && page.HeaderPrinted && page.FooterPrinted);
    EXPECT_EQ(page.HeaderBand->Count() + page.FooterBand->Count() + page.Count(), 0);
}

}  // namespace
