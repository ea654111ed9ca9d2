// The PDF writer read back by poppler's tools: names in any script are shown and found again
// (characters of the standard face stay in it, others come from embedded subsets), and a number
// that is not finite is refused before anything is written.
#include "platform/pdf/PdfDoc.h"
#include "tests/fixtures/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace kovtest;

namespace {

// Runs a poppler tool with up to 30 seconds to finish. On a timeout or a non-zero exit it returns
// a marker naming the tool, with its standard error, instead of the output. The checks that search
// the text then fail and show why, rather than the test stopping.
QString Poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Writes the document to doc.pdf in the test's directory. A failed open or save is only recorded,
// and the path is still returned, so the poppler call that follows fails with its own message. The
// QFile closes when the function returns, so the bytes are on disk before any tool reads them.
QString Saved(const pdf::TPdfDoc& document, const TempDir& dir)
{
    const QString path = dir.File("doc.pdf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(document.SaveToStream(file));
    return path;
}

// One script case: a label printed with any failure, the name as UTF-8 bytes, and the number of
// "CID TrueType" lines pdffonts should list for it.
struct NameCase {
    const char* what;
    const char* name;
    int embedded;  // fonts embedded for it
};

class PdfNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PdfNames, AreShownAndFoundAgainByPoppler)
{
    const NameCase& c = GetParam();
    TempDir dir;
    pdf::TPdfDoc document;
    document.AddPage();
    pdf::TPdfCanvas& canvas = document.Canvas();
    canvas.SetFont(QStringLiteral("Arial"), 11);
    const QString line = QStringLiteral("Alumno: ") + QString::fromUtf8(c.name);
    // The same band gets the full line at its top-left and the name alone at its bottom-right, so
    // the name is drawn twice.
    canvas.TextRect({56, 828, 567, 800}, line, pdf::TTextAlign::TopLeft);
    canvas.TextRect({56, 828, 567, 800}, QString::fromUtf8(c.name), pdf::TTextAlign::BottomRight);
    const QString path = Saved(document, dir);

    const QString text = Poppler("pdftotext", {path, "-"});
    EXPECT_TRUE(text.contains(line)) << c.what << ": " << text.toStdString();
    const QString fonts = Poppler("pdffonts", {path});
    // The expected count is 0 for the Spanish name, whose accented letters the standard face
    // already has, and 2 for the name that mixes Greek and Chinese.
    EXPECT_EQ(fonts.count(QStringLiteral("CID TrueType")), c.embedded) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("Helvetica"))) << fonts.toStdString();

    // The right-aligned copy ends at the band's right edge: poppler finds its last glyph there.
    const QString box = Poppler("pdftotext", {"-bbox", path, "-"});
    // Captures xMax of each word in poppler's bbox output; the loop keeps the largest, which must
    // lie within 1.5 points of the band's right edge at 567.
    const QRegularExpression word(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\""));
    double rightmost = 0;
    for (const QRegularExpressionMatch& m : word.globalMatch(box))
        rightmost = std::max(rightmost, m.captured(1).toDouble());
    EXPECT_NEAR(rightmost, 567, 1.5) << c.what << box.toStdString();
}

// The last name is written as escaped UTF-8 bytes of a four-byte sequence, so in the QString it
// takes two UTF-16 units rather than one.
INSTANTIATE_TEST_SUITE_P(AnyScript, PdfNames,
                         ::testing::Values(NameCase{"Spanish, in the standard face", "Pérez López, Ana", 0},
                                           NameCase{"Greek", "Παπαδοπούλου, Ελένη", 1},
                                           NameCase{"Chinese", "王小明", 1},
                                           NameCase{"Greek and Chinese with Latin between", "Ωμέγα Müller 李华", 2},
                                           NameCase{"beyond the first 65,536 characters", "Ana \xF0\x9D\x94\xB8", 1}));

// A Chinese name embeds the few glyphs it shows, not the whole face of some megabytes.
TEST(PdfFonts, AnEmbeddedFaceHoldsOnlyTheGlyphsShown)
{
    pdf::TPdfDoc document;
    document.AddPage();
    document.Canvas().TextRect({0, 800, 500, 700}, QStringLiteral("王小明, Ελένη"), pdf::TTextAlign::TopLeft);
    // The bound is on the whole saved document, so a fully embedded face would exceed it.
    EXPECT_LT(document.Save().size(), 400'000);
}

// A character no installed face has is written as "?", as the standard face always did.
TEST(PdfFonts, ACharacterNoFaceHasBecomesAQuestionMark)
{
    TempDir dir;
    pdf::TPdfDoc document;
    document.AddPage();
    document.Canvas().TextRect({0, 800, 500, 700}, QStringLiteral("A\U0010FFFDB"), pdf::TTextAlign::TopLeft);
    // Content is the page's raw content stream. All three characters appear in one string shown by
    // a single Tj, so the "?" replacement stays in the standard face next to A and B.
    EXPECT_TRUE(document.Canvas().Content.contains("(A?B) Tj")) << document.Canvas().Content.toStdString();
    EXPECT_TRUE(Poppler("pdftotext", {Saved(document, dir), "-"}).contains(QStringLiteral("A?B")));
}

TEST(PdfNumbers, ANumberThatIsNotFiniteIsRefusedAndNothingIsWritten)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::function<void(pdf::TPdfCanvas&)> draw;
    } cases[] = {
        {"line width", [](pdf::TPdfCanvas& c) { c.SetLineWidth(nan); }},
        {"move", [](pdf::TPdfCanvas& c) { c.MoveTo(inf, 0); }},
        {"line", [](pdf::TPdfCanvas& c) { c.LineTo(0, -inf); }},
        {"font size", [](pdf::TPdfCanvas& c) { c.SetFont(QStringLiteral("Arial"), nan); }},
        {"text place",
         [](pdf::TPdfCanvas& c) {
             c.TextRect({nan, 10, 100, 0}, QStringLiteral("Nota"), pdf::TTextAlign::TopLeft);
         }},
        {"picture size", [](pdf::TPdfCanvas& c) { c.DrawImage(QStringLiteral("Imagen_1"), 0, 0, inf, 10); }},
    };
    // Each case gets a fresh document whose content already holds one move. A refused call must
    // throw and leave that content byte for byte unchanged. Neither "nan" nor "inf" may appear
    // anywhere in the saved file.
    for (const auto& c : cases) {
        pdf::TPdfDoc document;
        document.AddPage();
        document.Canvas().MoveTo(1, 2);
        EXPECT_THROW(c.draw(document.Canvas()), std::invalid_argument) << c.what;
        EXPECT_EQ(document.Canvas().Content, QByteArray("1 2 m\n")) << c.what;
        EXPECT_FALSE(document.Save().contains("nan")) << c.what;
        EXPECT_FALSE(document.Save().contains("inf")) << c.what;
    }
}

}  // namespace
