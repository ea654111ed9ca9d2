// The picture windows: the viewer's fitting table (requested sizes, aspect, the screen's room,
// centred or right-aligned at a point), its close button and copyright notice, the pop-up's
// placement above or below its point, and animated pictures that step on their own timer.
#include "tests/controls/dialogs/DialogTestSupport.h"

#include "controls/dialogs/WndToolImage.h"
#include "controls/records/Bloque.h"
#include "controls/widgets/CtrlButton.h"

#include <QColor>
#include <QImage>
#include <QScopeGuard>

using namespace kovtest;

namespace {

// The window forces its centre opaque, which may move a colour by one step.
bool Near(QColor a, QColor b)
{
    // Each of red, green and blue may differ by up to 2; alpha is not compared.
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

class ToolImageTest : public DialogTest {
protected:
    // A still picture of one colour, decoded the way book pictures are.
    std::unique_ptr<Gdiplus::Image> Picture(int width, int height, QColor colour = QColor(200, 30, 160))
    {
        // Each picture is written as ARGB32 PNG and read back through ImageFromFile. The counter
        // gives each one its own file name.
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = dir.File(QStringLiteral("picture%1.png").arg(++pictures));
        EXPECT_TRUE(image.save(path));
        return ImageFromFile(path);
    }
    // The fixture GIF's frames are red, green and blue, as the animation test below expects.
    std::unique_ptr<Gdiplus::Image> Animated() { return ImageFromFile(QString(FixturePath("anim3.gif"))); }
    int pictures = 0;
};

TEST_F(ToolImageTest, TheViewerFitsItsPictureToTheRequestAndTheScreen)
{
    // The frame's margins are 8 left, 4 top, 8 right and 12 bottom; the screen 1024 × 768
    // leaves 944 × 708 for the viewer.
    struct Case {
        const char* says;
        SIZE image, request;
        bool centred;
        POINT at;
        RECT expected;  // left, top, width, height
    };
    // Worked examples. "own size": 200 + 8 + 8 = 216 and 100 + 4 + 12 = 116, centred at (1024 −
    // 216) / 2 = 404 and (768 − 116) / 2 = 326. "too wide": 944 wide and half that, 472, at 40 and
    // 148. "right edge at the point": 300 − 216 = 84. "kept above the bottom": 768 − 116 = 652.
    const Case cases[] = {
        {"own size", {200, 100}, {0, 0}, true, {0, 0}, {404, 326, 216, 116}},
        {"width kept in aspect", {200, 100}, {100, 0}, true, {0, 0}, {454, 351, 116, 66}},
        {"height kept in aspect", {200, 100}, {0, 50}, true, {0, 0}, {454, 351, 116, 66}},
        {"both sides distort", {200, 100}, {300, 50}, true, {0, 0}, {354, 351, 316, 66}},
        {"too wide: scaled to the room's width", {2000, 1000}, {0, 0}, true, {0, 0}, {40, 148, 944, 472}},
        {"too tall: scaled to the room's height", {500, 1500}, {0, 0}, true, {0, 0}, {394, 30, 236, 708}},
        {"a request larger than the room", {200, 100}, {1800, 0}, true, {0, 0}, {40, 148, 944, 472}},
        {"right edge at the point", {200, 100}, {0, 0}, false, {300, 200}, {84, 200, 216, 116}},
        {"kept off the left edge", {200, 100}, {0, 0}, false, {100, 200}, {0, 200, 216, 116}},
        {"kept above the bottom", {200, 100}, {0, 0}, false, {600, 700}, {384, 652, 216, 116}},
    };
    for (const Case& c : cases) {
        // A fresh viewer for each case. SetImage comes last, because the sizes checked are the
        // ones it computes from the settings made before it.
        TWndToolImage viewer;
        viewer.Centred = c.centred;
        viewer.SetPosition(c.at.x, c.at.y);
        viewer.RequestWidth = c.request.cx;
        viewer.RequestHeight = c.request.cy;
        viewer.SetImage(Picture(c.image.cx, c.image.cy));
        EXPECT_EQ(viewer.Left, c.expected.left) << c.says;
        EXPECT_EQ(viewer.Top, c.expected.top) << c.says;
        EXPECT_EQ(viewer.Width, c.expected.right) << c.says;
        EXPECT_EQ(viewer.Height, c.expected.bottom) << c.says;
        // In every case the close button sits 12 pixels from the right edge and 5 from the top.
        EXPECT_EQ(viewer.CloseButton->Left, viewer.Width - viewer.CloseButton->Width - 12) << c.says;
        EXPECT_EQ(viewer.CloseButton->Top, 5) << c.says;
    }
}

TEST_F(ToolImageTest, TheViewerShowsThePictureInItsFrameAndClosesWithItsButtonOrEscape)
{
    auto* viewer = new TWndToolImage;
    viewer->Copyright = true;
    viewer->SetImage(Picture(300, 200, QColor(200, 30, 160)));
    // The handler given to OnModal acts on the viewer while ShowModal runs. Clicking the close
    // button ends the loop with kToolImageClose.
    OnModal<TWndToolImage>([&](TWndToolImage& v) {
        const QImage picture = TestWindowPicture(v.Handle);
        SavePicture(picture, QStringLiteral("tool-image.png"));
        EXPECT_TRUE(Near(picture.pixelColor(150, 60), QColor(200, 30, 160)));
        // Width − 9 is the last content column, just inside the 8-pixel right margin.
        EXPECT_TRUE(Near(picture.pixelColor(v.Width - 9, 100), QColor(200, 30, 160)))
            << "stretched to the content's right";
        // The notice's box sits at the content's bottom left, over the picture.
        EXPECT_FALSE(Near(picture.pixelColor(8 + 8 + 2, v.Height - 12 - 4 - 2), QColor(200, 30, 160)));
        EXPECT_TRUE(TestTimers(v.Handle).empty()) << "a still picture starts no timer";
        Click(v.Handle, v.CloseButton->Left + 4, v.CloseButton->Top + 4);
    });
    EXPECT_EQ(viewer->ShowModal(), kToolImageClose);
    // Escape closes it as the button does.
    OnModal<TWndToolImage>([](TWndToolImage& v) {
        TestKey(VK_ESCAPE, true);
        EXPECT_EQ(v.ModalResult, kToolImageClose) << "Escape did not close the picture";
        // The result is set here as well, so the modal loop ends even when Escape failed and the
        // check above reports it.
        v.SetModalResult(kToolImageClose);
    });
    EXPECT_EQ(viewer->ShowModal(), kToolImageClose);
    delete viewer;
}

TEST_F(ToolImageTest, WithoutTheCopyrightFlagThePictureIsUncovered)
{
    auto* viewer = new TWndToolImage;
    viewer->SetImage(Picture(300, 200, QColor(200, 30, 160)));
    OnModal<TWndToolImage>([&](TWndToolImage& v) {
        const QImage picture = TestWindowPicture(v.Handle);
        // With the flag off, the same point shows the picture's own colour.
        EXPECT_TRUE(Near(picture.pixelColor(8 + 8 + 2, v.Height - 12 - 4 - 2), QColor(200, 30, 160)));
        v.SetModalResult(kToolImageClose);
    });
    viewer->ShowModal();
    delete viewer;
}

// Counts repaint requests, to see that a tick without a new frame asks for none.
class TCountingImg : public TWndToolImg {
public:
    // Each repaint request is counted and still passed to the base class, so drawing is unchanged.
    void Invalidate(bool updateNow) override
    {
        ++Repaints;
        TWndToolImg::Invalidate(updateNow);
    }
    int Repaints = 0;
};

TEST_F(ToolImageTest, AnAnimatedPictureStepsOnItsTimerAndRepaintsOnlyOnANewFrame)
{
    // Only the steps move the clock: a busy machine's own time would show a later frame.
    TestFreezeClock(true);
    // The guard thaws the clock on every exit from the test, including a failed ASSERT.
    const auto thaw = qScopeGuard([] { TestFreezeClock(false); });
    auto* owner = new TRecordingWindow;
    owner->SetBounds(0, 0, 300, 300);
    owner->Show(true);
    auto* popup = new TCountingImg;
    popup->RequestWidth = 80;
    popup->RequestHeight = 60;
    popup->SetImage(Animated());
    popup->PlaceAt(200, 300);
    popup->ForwardWindow = owner;
    popup->SetOwner(owner);
    popup->Show(true);
    const std::vector<TTimerInfo> timers = TestTimers(popup->Handle);
    // The animation timer is found by id among all the timers the popup started.
    const auto animation =
        std::find_if(timers.begin(), timers.end(), [](const TTimerInfo& t) { return t.id == kImageAnimationTimer; });
    ASSERT_NE(animation, timers.end());
    EXPECT_EQ(animation->interval, kImageAnimationTick);
    // At time zero the first frame, red, is shown.
    EXPECT_EQ(TestWindowPicture(popup->Handle).pixelColor(40, 30), QColor(255, 0, 0));
    // Frames end at 100, 300 and 350 ms.
    const struct {
        int advance;
        QColor colour;
        bool repaint;
    } steps[] = {{50, QColor(255, 0, 0), false},
                 {60, QColor(0, 255, 0), true},
                 {40, QColor(0, 255, 0), false},
                 {180, QColor(0, 0, 255), true}};
    for (const auto& s : steps) {
        const int before = popup->Repaints;
        TestAdvanceClock(s.advance);
        // The timer is fired directly, so each step runs one tick at the frozen time.
        ASSERT_TRUE(TestFireTimer(popup->Handle, kImageAnimationTimer));
        EXPECT_EQ(popup->Repaints > before, s.repaint);
        EXPECT_EQ(TestWindowPicture(popup->Handle).pixelColor(40, 30), s.colour);
    }
    delete owner;
}

TEST_F(ToolImageTest, ThePopupStandsAboveItsPointOrBelowItNearTheTop)
{
    struct Case {
        const char* says;
        POINT at;
        POINT expected;
    };
    // The popup is 80 × 60. "above": 300 − 60 = 240. "near the top": 20 − 60 would be negative, so
    // it goes below, at 20. "right edge": 1024 − 80 = 944. "bottom": 767 − 60 = 707.
    const Case cases[] = {
        {"above the point", {100, 300}, {100, 240}},
        {"below the point near the top", {100, 20}, {100, 20}},
        {"kept inside the right edge", {1000, 300}, {944, 240}},
        {"kept above the bottom", {100, 767}, {100, 707}},
    };
    for (const Case& c : cases) {
        TWndToolImg popup;
        popup.RequestWidth = 80;
        popup.SetImage(Picture(40, 30));
        // Requesting width 80 for a 40 × 30 picture gives height 30 × 80 / 40 = 60.
        EXPECT_EQ(popup.Height, 60) << "the width's aspect";
        popup.PlaceAt(c.at.x, c.at.y);
        EXPECT_EQ(popup.Left, c.expected.x) << c.says;
        EXPECT_EQ(popup.Top, c.expected.y) << c.says;
    }
    // A new picture keeps the bottom edge where it was.
    TWndToolImg popup;
    popup.SetImage(Picture(40, 30));
    popup.PlaceAt(100, 300);
    EXPECT_EQ(popup.Top + popup.Height, 300);
    popup.SetImage(Picture(50, 90));
    // With no request, the new 50 × 90 picture is 90 high, so the top moves to 300 − 90 = 210.
    EXPECT_EQ(popup.Top, 210);
    EXPECT_EQ(popup.Height, 90);
    EXPECT_EQ(popup.Left, 100);
}

TEST_F(ToolImageTest, ShowImagePopupShowsThePictureOverItsOwnTransparency)
{
    auto* owner = new TRecordingWindow;
    owner->SetBounds(0, 0, 300, 300);
    owner->Show(true);
    // Requests of 0 keep the picture's own 40 × 30, so the top is 250 − 30 = 220. The colour
    // carries alpha 128.
    TWndToolImg* popup = ShowImagePopup(owner, 150, 250, Picture(40, 30, QColor(10, 120, 240, 128)), 0, 0);
    EXPECT_EQ(popup->Owner, owner);
    EXPECT_EQ(popup->ForwardWindow, owner);
    EXPECT_EQ(popup->Top, 220);
    const QImage picture = TestWindowPicture(popup->Handle);
    EXPECT_EQ(picture.size(), QSize(40, 30));
    // The half-transparent centre survives, unlike in the viewer, whose centre is forced opaque.
    EXPECT_NEAR(picture.pixelColor(20, 15).alpha(), 128, 2) << "no opaque centre";
    // At most one timer runs for a still picture.
    EXPECT_TRUE(TestTimers(popup->Handle).size() <= 1u) << "only the close timer";
    delete owner;
}

TEST(ToolImageSizeTest, ContentSizeKeepsTheAspectOfOneRequestedSide)
{
    // With no request the picture's own width is kept. Requesting width 50 gives height 100 × 50 /
    // 200 = 25.
    EXPECT_EQ(ToolImageContentSize(200, 100, 0, 0).cx, 200);
    EXPECT_EQ(ToolImageContentSize(200, 100, 50, 0).cy, 25);
    // Requesting height 25 gives width 200 × 25 / 100 = 50.
    EXPECT_EQ(ToolImageContentSize(200, 100, 0, 25).cx, 50);
    // A picture without pixels has no aspect to keep and no division by zero.
    EXPECT_EQ(ToolImageContentSize(0, 0, 50, 0).cy, 0);
    EXPECT_EQ(ToolImageContentSize(0, 0, 0, 50).cx, 0);
}

}  // namespace
