/*
 * Exercises the Gdiplus helpers: colour conversion, encoding and decoding images through Qt I/O
 * devices, encoder lookup, writing images into project object text, and frame selection in
 * animated images. Pattern builds a small bitmap with a known colour per pixel. Encode writes it
 * with SaveImageToStream, ReadableBuffer wraps bytes as a read-only QBuffer at a chosen position,
 * and ExpectSamePixels compares ARGB values pixel by pixel. ImageFromStream takes over the buffer
 * it is given, and QPointer watches show whether that buffer is still alive.
 */
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "platform/gdiplus/GdiPlusCodecs.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "tests/fixtures/Pixels.h"
#include "tests/fixtures/TestSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <gtest/gtest.h>

using namespace Gdiplus;

namespace {

// A 5x4 picture of distinct colours; with alpha, one column is half transparent.
std::unique_ptr<Bitmap> Pattern(bool withAlpha)
{
    // Pixel (x,y) gets red 40x+3, green 60y+7 and blue 11(x+y), so (4,3) is 163, 187, 77 and no
    // value exceeds 255.
    auto bitmap = std::make_unique<Bitmap>(5, 4, withAlpha ? PixelFormat32bppARGB : PixelFormat24bppRGB);
    Graphics g(bitmap.get());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const BYTE alpha = withAlpha && x == 4 ? 128 : 255;
            SolidBrush brush{Color(alpha, BYTE(40 * x + 3), BYTE(60 * y + 7), BYTE(11 * (x + y)))};
            g.FillRectangle(&brush, x, y, 1, 1);
        }
    }
    return bitmap;
}

void ExpectSamePixels(Bitmap& expected, Bitmap& actual, const char* what)
{
    ASSERT_EQ(actual.GetWidth(), expected.GetWidth()) << what;
    ASSERT_EQ(actual.GetHeight(), expected.GetHeight()) << what;
    for (int y = 0; y < int(expected.GetHeight()); ++y) {
        for (int x = 0; x < int(expected.GetWidth()); ++x) {
            Color want, got;
            expected.GetPixel(x, y, &want);
            actual.GetPixel(x, y, &got);
            EXPECT_EQ(got.GetValue(), want.GetValue()) << what << " at " << x << "," << y;
        }
    }
}

QByteArray Encode(Image& image, const QString& mime)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    SaveImageToStream(&image, &out, mime);
    // Success is read from the image's last status.
    EXPECT_EQ(image.GetLastStatus(), Ok) << mime.toStdString();
    return out.data();
}

std::unique_ptr<QBuffer> ReadableBuffer(const QByteArray& bytes, qint64 position = 0)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    // The start position matters because decoding begins at the buffer's current position, not at
    // its first byte.
    buffer->seek(position);
    return buffer;
}

ARGB ActivePixel(Bitmap& image)
{
    Color colour;
    // The animation test reads pixel (1,1) to tell which frame is active.
    image.GetPixel(1, 1, &colour);
    return colour.GetValue();
}

}  // namespace

TEST(GdiHelpers, ColorToGdiColorPutsAlphaOnTopAndSwapsRedAndBlue)
{
    struct Case {
        TColor color;
        int alpha;
        ARGB argb;
    };
    // TColor keeps red in the low byte, so 0x563412 becomes 0xFF123456 with alpha 255. Alpha is
    // clamped to a byte, so 300 gives FF and -5 gives 00.
    const Case cases[] = {
        {0x0000FF, 128, 0x80FF0000},                               // pure red
        {0x00FF00, 255, 0xFF00FF00}, {0xFF0000, 0, 0x000000FF},    // pure blue
        {0x563412, 255, 0xFF123456}, {0x563412, 300, 0xFF123456},  // alpha beyond a byte stays opaque
        {0x563412, -5, 0x00123456},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorToGdiColor(c.color, c.alpha), c.argb) << std::hex << c.color << " " << c.alpha;

    const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    // 0x80000008 must give the palette's WindowText, carrying the alpha passed in.
    const ARGB windowText = ColorToGdiColor(TColor(0x80000008), 200);
    EXPECT_EQ(windowText, Color(200, text.red(), text.green(), text.blue()).GetValue());
    // Both stored forms of a system colour name the same colour.
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    for (const quint32 form : {0x8000000Fu, 0xFF00000Fu})
        EXPECT_EQ(ColorToGdiColor(TColor(form), 255), Color(255, face.red(), face.green(), face.blue()).GetValue())
            << std::hex << form;
}

TEST(GdiHelpers, EncodeThenDecodeKeepsEveryPixelForBmpAndPng)
{
    struct Case {
        const char* mime;
        bool alpha;
    };
    // BMP and PNG are lossless, so every pixel must come back exactly, including PNG's
    // half-transparent column.
    for (const Case& c : {Case{"image/bmp", false}, Case{"image/png", false}, Case{"image/png", true}}) {
        auto original = Pattern(c.alpha);
        auto decoded = ImageFromStream(ReadableBuffer(Encode(*original, c.mime)));
        ASSERT_NE(decoded, nullptr) << c.mime;
        ExpectSamePixels(*original, *decoded, c.mime);
    }
    // JPEG is lossy: the picture comes back with its size.
    auto original = Pattern(false);
    // An empty MIME type selects the JPEG encoder.
    auto jpeg = ImageFromStream(ReadableBuffer(Encode(*original, QString())));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->GetWidth(), 5u);
}

TEST(GdiHelpers, ImageStoredInsideALargerBufferDecodesFromItsPosition)
{
    auto original = Pattern(false);
    const QByteArray png = Encode(*original, "image/png");
    // The PNG follows 100 bytes of padding and is followed by 50 more, and the buffer starts at
    // 100.
    auto buffer = ReadableBuffer(QByteArray(100, 'x') + png + QByteArray(50, 'y'), 100);
    QPointer<QBuffer> watch(buffer.get());
    auto decoded = ImageFromStream(std::move(buffer));
    ASSERT_NE(decoded, nullptr);
    ExpectSamePixels(*original, *decoded, "at offset 100");
    EXPECT_FALSE(watch.isNull());  // the image keeps its stream
    decoded.reset();
    EXPECT_TRUE(watch.isNull());
}

TEST(GdiHelpers, StreamsWithoutAPictureGiveNoneAndAreFreed)
{
    const QByteArray png = Encode(*Pattern(false), "image/png");
    struct Case {
        const char* what;
        QByteArray bytes;
        qint64 position;
    };
    // None of these has a decodable picture at the position; in one, a valid PNG is missed by
    // starting 50 bytes into the padding.
    const Case cases[] = {
        {"garbage", QByteArray(64, '\x5a'), 0},
        {"empty", QByteArray(), 0},
        {"picture missed by the position", QByteArray(100, 'x') + png, 50},
        {"picture cut short", png.left(png.size() / 2), 0},
    };
    for (const Case& c : cases) {
        auto buffer = ReadableBuffer(c.bytes, c.position);
        QPointer<QBuffer> watch(buffer.get());
        EXPECT_EQ(ImageFromStream(std::move(buffer)), nullptr) << c.what;
        // On failure the buffer that was handed over must already be freed.
        EXPECT_TRUE(watch.isNull()) << c.what;
    }
    EXPECT_EQ(ImageFromStream(nullptr), nullptr);
}

TEST(GdiHelpers, ImageFromFileReadsTheWholeFileIntoMemory)
{
    QBuffer* memory = nullptr;
    // The path uses backslashes. The whole file is read into a memory buffer returned through the
    // out parameter, so that buffer's size equals the file's size.
    auto gif = ImageFromFile(QString(kovtest::FixturePath("anim3.gif")).replace('/', '\\'), &memory);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->GetFrameCount(&FrameDimensionTime), 3u);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->size(), QFileInfo(kovtest::FixturePath("anim3.gif")).size());

    kovtest::TempDir temp;
    QFile garbage(temp.File("garbage.png"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();
    for (const QString& path : {temp.File("garbage.png"), temp.File("missing.png"), temp.Path()}) {
        // Presetting the out pointer to a non-null value shows that each failure writes nullptr to
        // it.
        memory = reinterpret_cast<QBuffer*>(1);
        EXPECT_EQ(ImageFromFile(path, &memory), nullptr) << path.toStdString();
        EXPECT_EQ(memory, nullptr);
    }
    QIODevice* resource = reinterpret_cast<QIODevice*>(1);
    // A resource lookup that yields no picture also returns nullptr and clears the out pointer.
    EXPECT_EQ(ImageFromResource("2004", "RCDATA", &resource), nullptr);
    EXPECT_EQ(resource, nullptr);
}

TEST(GdiHelpers, EncodersAreLookedUpByTheExactMimeType)
{
    struct Case {
        QString mime;
        bool found;
    };
    const Case cases[] = {
        {"image/bmp", true},  {"image/png", true},  {"image/jpeg", true}, {"", true},
        {"IMAGE/BMP", false}, {"image/Bmp", false}, {"image/gif", false}, {"text/plain", false},
    };
    for (const Case& c : cases) {
        // Starting from a random CLSID shows that the lookup overwrites it on a match and clears
        // it otherwise.
        CLSID clsid = QUuid::createUuid();
        const int index = GetEncoderClsid(c.mime, &clsid);
        // Matching is exact and case-sensitive, an empty type is found, and the returned index
        // points at the same CLSID in GetImageEncoders.
        EXPECT_EQ(index >= 0, c.found) << c.mime.toStdString();
        EXPECT_EQ(!clsid.isNull(), c.found) << c.mime.toStdString();
        if (c.found) {
            EXPECT_EQ(GetImageEncoders()[size_t(index)].Clsid, clsid);
        }
    }
    CLSID jpeg, none;
    // Empty and image/jpeg must resolve to the same encoder index.
    EXPECT_EQ(GetEncoderClsid("", &jpeg), GetEncoderClsid("image/jpeg", &none));
}

TEST(GdiHelpers, SaveImageToStreamWritesAtThePositionAndRecordsFailures)
{
    auto image = Pattern(false);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    out.write("0123456789");
    SaveImageToStream(image.get(), &out, "image/bmp");
    EXPECT_EQ(image->GetLastStatus(), Ok);
    // Writing starts where the buffer stands, so the BMP signature BM follows the ten bytes
    // already there.
    EXPECT_EQ(out.data().left(12), QByteArray("0123456789BM"));

    SaveImageToStream(image.get(), &out, "image/gif");  // no such encoder
    EXPECT_NE(image->GetLastStatus(), Ok);
    SaveImageToStream(image.get(), nullptr, "image/bmp");
    EXPECT_NE(image->GetLastStatus(), Ok);
    SaveImageToStream(nullptr, &out, "image/bmp");  // nothing to do
}

TEST(GdiHelpers, WriteImageObjectRoundTripsThroughTheObjectText)
{
    auto original = Pattern(false);
    TProjectStream writer;
    WriteImageObject(writer, original.get(), "ImageFile");
    WriteImageObject(writer, nullptr, "Nothing");
    // A non-null image is written under a [TBufferObject:name] header; a null image writes
    // nothing, not even its name.
    EXPECT_TRUE(writer.Text().startsWith("[TBufferObject:ImageFile]"));
    EXPECT_FALSE(writer.Text().contains("Nothing"));

    QBuffer text;
    text.setData(writer.data());
    text.open(QIODevice::ReadOnly);
    QString header;
    ASSERT_TRUE(ReadTextLine(text, header));
    auto bytes = ReadBufferObject(text);
    ASSERT_NE(bytes, nullptr);
    // The buffer is rewound because decoding starts at the current position.
    bytes->seek(0);
    auto decoded = ImageFromStream(std::move(bytes));
    ASSERT_NE(decoded, nullptr);
    ExpectSamePixels(*original, *decoded, "object text");
}

TEST(GdiHelpers, AnimationShowsTheFrameOfEachTime)
{
    auto gif = ImageFromFile(kovtest::FixturePath("anim3.gif"));
    ASSERT_NE(gif, nullptr);
    TImageAnimation animation(gif.get());
    EXPECT_EQ(animation.FrameCount, 3);
    // End times are cumulative: the frames last 100, 200 and 50, for 350 in all.
    EXPECT_EQ(animation.EndTimes, (std::vector<std::uint32_t>{100, 300, 350}));
    EXPECT_EQ(animation.TotalDuration, 350u);

    const ARGB colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    struct Step {
        std::uint64_t time;
        int frame;
        bool changed;
    };
    // Time wraps modulo 350, and a frame lasts up to and including its end time. So 101 is frame
    // 1, 350 and 1050 wrap to frame 0, 451 wraps to 101 and frame 1, and 7000000001 wraps to 1.
    // Changed is true only when the frame differs from the previous step.
    const Step steps[] = {
        {0, 0, false},  {100, 0, false}, {101, 1, true},  {300, 1, false}, {301, 2, true},  {349, 2, false},
        {350, 0, true}, {360, 0, false}, {401, 0, false}, {451, 1, true},  {1050, 0, true}, {7000000001, 0, false},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(animation.SelectFrameAtTime(s.time), s.changed) << s.time;
        EXPECT_EQ(animation.CurrentFrame, s.frame) << s.time;
        EXPECT_EQ(ActivePixel(*gif), colours[s.frame]) << s.time;
    }

    animation.SelectFrame(2);
    EXPECT_EQ(ActivePixel(*gif), colours[2]);
    animation.SelectFrame(3);
    // Out-of-range indexes are ignored, so frame 2 stays selected.
    animation.SelectFrame(-1);
    EXPECT_EQ(animation.CurrentFrame, 2);
}

TEST(GdiHelpers, StillOrMissingImagesDoNotAnimate)
{
    auto still = Pattern(false);
    TImageAnimation stillAnimation(still.get());
    EXPECT_EQ(stillAnimation.FrameCount, 1);
    // A still image has one frame and no end times, a null image has none, and neither ever
    // reports a frame change.
    EXPECT_TRUE(stillAnimation.EndTimes.empty());
    TImageAnimation none(nullptr);
    EXPECT_EQ(none.FrameCount, 0);
    for (const std::uint64_t time : {0, 1, 100, 1000}) {
        EXPECT_FALSE(stillAnimation.SelectFrameAtTime(time));
        EXPECT_FALSE(none.SelectFrameAtTime(time));
    }
}
