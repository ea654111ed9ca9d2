// Paragraph markup comes from book blobs: any text must lay out, paint and hit-test without harm
// and end. The first byte picks UTF-16 or UTF-8 and the alignment, the second the width.
#include "tests/fixtures/FakeTextMeasurer.h"
#include "windows/Paragraph.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static kovtest::TFakeTextMeasurer measurer;
    measurer.Draws.clear();
    const uint8_t mode = data[0];
    const int width = 1 + data[1] * 4;
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    const qsizetype length = qsizetype(size - 2);
    const QString markup = (mode & 1) ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes), length / 2)
                                      : QString::fromUtf8(bytes, length);

    QImage surface(64, 64, QImage::Format_ARGB32_Premultiplied);
    Gdiplus::Graphics graphics(&surface);
    TParagraph paragraph;
    paragraph.SetWidth(width);
    paragraph.SetAlignment((mode >> 1) & 3);
    paragraph.LFBreaks = mode & 8;
    paragraph.SetText(markup);
    paragraph.Paint(&graphics, 0, 0);
    for (int y = 0; y < paragraph.GetHeight() && y < 256; y += 7) {
        for (int x = 0; x < width; x += 7) {
            if (TParaNode* node = paragraph.FindNodeAt(x, y)) {
                node->MouseEvent(pmHover);
                node->CreateCommand(pmHover);
                node->CreateCommand(pmRelease);
            }
        }
    }
    return 0;
}
