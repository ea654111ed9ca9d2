// The equation page control: the formula a = 0 it starts with, the size it takes, its object
// text written and read back, faulty codes shown once, scripts changing the code, and painting
// from its corner at the view's scroll.
#include "tests/equations/EquaTestSupport.h"

#include "controls/base/ControlClass.h"
#include "controls/base/CtrlList.h"
#include "equations/CtrlDBEquation.h"
#include "objects/BookRows.h"
#include "objects/Container.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"

#include <QBuffer>
#include <QImage>

using namespace equatest;

namespace {

class CtrlDBEquationTest : public EquaTest {
protected:
    void Recalc(TCtrlDBEquation& control)
    {
        Gdiplus::Graphics graphics(&canvas);
        control.Recalc(&graphics);
    }
    // The control's object text as a stored element keeps it.
    static QByteArray PropertyText(const TCtrlDBEquation& control)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        auto save = TProjectSave::CreateForStream(&buffer, false);
        save->WriteObjectBlock(control);
        save->Save();
        return buffer.data();
    }
    QImage canvas{200, 120, QImage::Format_ARGB32_Premultiplied};
};

TEST_F(CtrlDBEquationTest, ANewControlShowsAEqualsZeroAtItsSize)
{
    TCtrlDBEquation control;
    EXPECT_EQ(control.GetText(), u"='a''0'");
    EXPECT_EQ(control.GetFont().GetFace(), u"Arial");
    EXPECT_EQ(control.GetFont().GetSize(), 10.0f);
    EXPECT_EQ(control.GetTypeName(), u"TCtrlDBEquation");
    EXPECT_EQ(control.ElementType, etEquation);
    Recalc(control);
    EXPECT_EQ(control.Width, 16);
    EXPECT_EQ(control.Height, 12);
    ASSERT_EQ(control.Visor->Symbols.Count(), 3);  // "=", "a", "0"
    // A width of 16.3 is rounded to 16, one of 24.33 high to 24.
    control.SetText(QStringLiteral("='a'd'b''c'"));
    Recalc(control);
    EXPECT_EQ(control.Width, 16);
    EXPECT_EQ(control.Height, 24);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CtrlDBEquationTest, TheFactoryAndScriptsKnowTheClass)
{
    const TControlClass* cls = FindControlClassForElement(etEquation);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Name, u"TCtrlDBEquation");
    EXPECT_FALSE(cls->Pending);
    std::unique_ptr<TCtrlObject> made(cls->Create());
    auto* control = dynamic_cast<TCtrlDBEquation*>(made.get());
    ASSERT_NE(control, nullptr);
    // A script's new code lays the formula out again at the next paint.
    for (const TPublishedProperty& p : cls->Properties)
        if (p.Name == u"Text")
            p.Set(*control, TScriptValue(QStringLiteral("d#1'x'")));
    EXPECT_TRUE(control->Dirty);
    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    Gdiplus::Graphics graphics(&canvas);
    control->Draw(&graphics, 0, 0, kLayerMiddle);
    EXPECT_EQ(control->Width, 6);    // 1.1 × the number's 5, rounded
    EXPECT_EQ(control->Height, 25);  // 12 + 12 + 0.55, rounded
}

TEST_F(CtrlDBEquationTest, TheObjectTextKeepsCodeAndFont)
{
    TCtrlDBEquation written;
    written.SetText(QStringLiteral("s'n''i=1'r'ñ'#2''"));
    TTextFont font(QStringLiteral("Times New Roman"), 14);
    font.SetColor(0x602000);
    written.SetFont(font);
    const QByteArray text = PropertyText(written);

    TCtrlDBEquation read;
    LoadObjectFromBytes(read, text);
    EXPECT_EQ(read.GetText(), u"s'n''i=1'r'ñ'#2''");
    EXPECT_EQ(read.GetFont().GetFace(), u"Times New Roman");
    EXPECT_EQ(read.GetFont().GetSize(), 14.0f);
    EXPECT_EQ(read.GetFont().GetColor(), TColor(0x602000));

    // Without a "Text" key the formula stays a = 0; other blocks are skipped.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    auto save = TProjectSave::CreateForStream(&buffer, false);
    save->WriteHeader(QStringLiteral("TCtrlDBEquation"), QString());
    save->IncIndent();
    save->WriteHeader(QStringLiteral("TOtra"), QString());
    save->WriteLine(u"[End]");
    save->Unindent();
    save->WriteLine(u"[End]");
    save->Save();
    TCtrlDBEquation plain;
    LoadObjectFromBytes(plain, buffer.data());
    EXPECT_EQ(plain.GetText(), u"='a''0'");
}

TEST_F(CtrlDBEquationTest, AFaultyCodeIsShownOnceAndKeepsTheSize)
{
    TCtrlDBEquation control;
    Recalc(control);
    control.SetText(QStringLiteral("d'a'"));
    for (int pass = 0; pass < 3; ++pass)
        Recalc(control);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, u"Caracter no esperado");
    EXPECT_EQ(control.Width, 16);
    EXPECT_EQ(control.Height, 12);
    EXPECT_EQ(control.Visor->Symbols.Count(), 0);
}

TEST_F(CtrlDBEquationTest, ItPaintsFromItsCornerAtTheScrollAndRestoresTheTextHint)
{
    TCtrlDBEquation control;
    control.SetLeft(100);
    control.SetTop(50);
    Recalc(control);
    canvas.fill(Qt::white);
    Gdiplus::Graphics graphics(&canvas);
    Gdiplus::SetTextRenderingHint(&graphics, Gdiplus::TextRenderingHintSingleBitPerPixel);
    control.Paint(&graphics, 10, 20, kLayerMiddle);
    EXPECT_EQ(Gdiplus::GetTextRenderingHint(&graphics), Gdiplus::TextRenderingHintSingleBitPerPixel);
    ASSERT_EQ(measurer.Draws.size(), 3u);
    const auto& a = measurer.Draws[1];
    EXPECT_EQ(a.Text, u"a");
    EXPECT_FLOAT_EQ(a.X, 89.0f);  // its ink centred on the leaf, which is 2 narrower than measured
    EXPECT_FLOAT_EQ(a.Y, 30.0f);
    EXPECT_EQ(a.Face, u"Arial");
}

}  // namespace
