// Mixed markup painted with real fonts: the ink stays inside the measured box, the link colour
// shows where the link run is and nowhere else, runs of different sizes share a baseline, and
// bullets draw the current style's pictures.
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/win32/WinTest.h"
#include "windows/MainStyleList.h"
#include "windows/Paragraph.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

struct TInkBox {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    void Add(int x, int y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    bool Empty() const { return right < 0; }
};

class TextPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSetScreenPixelsPerInch(96);
        surface.fill(Qt::white);
    }
    void TearDown() override { TestSetScreenPixelsPerInch(0); }

    TInkBox Ink(QRgb colour = 0, bool exact = false) const
    {
        TInkBox box;
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                const QRgb pixel = surface.pixel(x, y) | 0xFF000000;
                if (exact ? pixel == (colour | 0xFF000000) : pixel != 0xFFFFFFFF)
                    box.Add(x, y);
            }
        }
        return box;
    }

    QImage surface{420, 200, QImage::Format_ARGB32};
};

TEST_F(TextPaint, MixedMarkupStaysInItsBoxAndShowsTheLink)
{
    Gdiplus::Graphics graphics(&surface);
    Gdiplus::SetTextRenderingHint(&graphics, Gdiplus::TextRenderingHintSingleBitPerPixel);
    TParagraph paragraph;
    paragraph.SetWidth(380);
    paragraph.SetAlignment(paLeft);
    paragraph.SetText("Hola <B>mundo</b>, <I>texto</i> <S 16><L 7>enlace<l><s> y x<Y>2<y> H<X>2<x>O "
                      "<C 00A000>verde<c> <G alfa><G raiz> con una línea más larga que se parte en dos.");
    paragraph.Paint(&graphics, 10, 20);

    const TInkBox all = Ink();
    ASSERT_FALSE(all.Empty());
    EXPECT_GE(all.left, 10);
    EXPECT_GE(all.top, 20 - 3);  // raised runs may reach a little above the first line
    EXPECT_LE(all.right, 10 + paragraph.GetUsedWidth() + 1);
    EXPECT_LE(all.bottom, 20 + paragraph.GetHeight());
    EXPECT_GE(paragraph.GetHeight(), 2 * 14);  // two lines

    // The link run and its colour.
    TParaText* link = nullptr;
    for (TParaLine* line = paragraph.GetLines(); line; line = line->Next) {
        for (TParaNode* node = line->First; node; node = node->Next) {
            if (auto* run = dynamic_cast<TParaLinkTxt*>(node))
                link = run;
        }
    }
    ASSERT_NE(link, nullptr);
    const QRgb linkColour = qRgb(TextSettings.ColorLink & 0xFF, (TextSettings.ColorLink >> 8) & 0xFF,
                                 (TextSettings.ColorLink >> 16) & 0xFF);
    const TInkBox linkInk = Ink(linkColour, true);
    ASSERT_FALSE(linkInk.Empty());
    EXPECT_GE(linkInk.left, int(link->PosX));
    EXPECT_LE(linkInk.right, int(link->PosX + link->Width) + 1);
    EXPECT_GE(linkInk.top, int(link->PosY));
    EXPECT_LE(linkInk.bottom, int(link->PosY + link->Height) + 1);
    EXPECT_GT(linkInk.right - linkInk.left, int(link->Width) / 2);
    EXPECT_EQ(paragraph.FindNodeAt(int(link->PosX) + 2, int(link->PosY) + 2), link);

    EXPECT_FALSE(Ink(qRgb(0, 0xA0, 0), true).Empty());
}

TEST_F(TextPaint, BulletsDrawTheCurrentStylesTabPictureLeftOfTheirStop)
{
    Gdiplus::Graphics graphics(&surface);
    // What the style list loads from the current style package: a black 6 x 6 bullet.
    StyleImages.TabImages[7] = std::make_unique<Gdiplus::Bitmap>(6, 6, Gdiplus::PixelFormat24bppRGB);
    const struct {
        int image;
        bool drawn;
    } cases[] = {{7, true}, {8, false}, {49, false}, {-1, false}};
    for (const auto& c : cases) {
        surface.fill(Qt::white);
        TParaTab tab(40, c.image, 0, 1);
        TParaState state;
        state.Origin = 100;
        state.Top = 10;
        state.Height = 20;
        tab.Paint(&graphics, state);
        EXPECT_EQ(state.X, 40) << c.image;
        const TInkBox ink = Ink(qRgb(0, 0, 0), true);
        EXPECT_EQ(ink.Empty(), !c.drawn) << c.image;
        if (c.drawn) {
            // Five pixels left of the stop, centred on the line.
            EXPECT_EQ(ink.left, 100 + 40 - 6 - 5);
            EXPECT_EQ(ink.right, 100 + 40 - 5 - 1);
            EXPECT_EQ(ink.top, 10 + 7);
            EXPECT_EQ(ink.bottom, 10 + 7 + 5);
        }
    }
    StyleImages.TabImages[7].reset();
}

TEST_F(TextPaint, RunsOfMixedSizesSitNearlyOnOneBaseline)
{
    Gdiplus::Graphics graphics(&surface);
    Gdiplus::SetTextRenderingHint(&graphics, Gdiplus::TextRenderingHintSingleBitPerPixel);
    TParagraph paragraph;
    paragraph.SetWidth(400);
    paragraph.SetAlignment(paLeft);
    // Flat-bottomed letters: their lowest ink row is the baseline.
    paragraph.SetText("<F \"Arial\">HHH<S 20><C FF0000>HHH<S 30><C 0000FF>HHH");
    paragraph.Paint(&graphics, 0, 0);
    const int small = Ink(qRgb(0, 0, 0), true).bottom;
    const int middle = Ink(qRgb(255, 0, 0), true).bottom;
    const int large = Ink(qRgb(0, 0, 255), true).bottom;
    // The ascent is taken in points against heights in pixels, so a larger run sits lower by
    // about a tenth of a pixel per point of difference.
    EXPECT_GE(middle, small);
    EXPECT_GE(large, middle);
    EXPECT_LE(large - small, 3);
}

}  // namespace
