// Paragraph markup comes from book blobs: any text must lay out, paint and hit-test without harm
// and end. The first byte picks UTF-16 or UTF-8, the alignment and line-feed breaks. The text is
// laid out at one fixed width and inputs are capped: laying out costs more with every character
// while the markup's paths are all reached by short texts, so the runs go to variety instead.
#include "tests/fixtures/FakeTextMeasurer.h"
#include "windows/Paragraph.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>

namespace {

constexpr size_t kMaxInput = 1024;
constexpr int kWidth = 120;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kMaxInput)
        return 0;
    static kovtest::TFakeTextMeasurer measurer;
    measurer.Draws.clear();
    const uint8_t mode = data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    const QString markup = (mode & 1) ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes), length / 2)
                                      : QString::fromUtf8(bytes, length);

    static QImage surface(64, 64, QImage::Format_ARGB32_Premultiplied);
    Gdiplus::Graphics graphics(&surface);
    TParagraph paragraph;
    paragraph.SetWidth(kWidth);
    paragraph.SetAlignment((mode >> 1) & 3);
    paragraph.LFBreaks = mode & 8;
    paragraph.SetText(markup);
    paragraph.Paint(&graphics, 0, 0);
    for (int y = 0; y < paragraph.GetHeight() && y < 256; y += 7) {
        for (int x = 0; x < kWidth; x += 7) {
            if (TParaNode* node = paragraph.FindNodeAt(x, y)) {
                node->MouseEvent(pmHover);
                node->CreateCommand(pmHover);
                node->CreateCommand(pmRelease);
            }
        }
    }
    return 0;
}
