/*
 * Checks Bitmap made from a size and format, from a stream of encoded bytes, and from bytes that
 * cannot be decoded. Also covers GIF frames and delays, the last status, the shared cache of
 * decoded pictures, a page's PictureBudget, the cache of copies scaled to their shown size, and
 * the encoders. Streams come from BufferOf over bytes built with QImage, read from fixtures, or
 * put together by hand, and each Bitmap takes ownership of its stream. The cache counters are
 * global, so the cache tests compare counts taken before and after, and give each picture bytes of
 * its own so earlier tests cannot have left it cached.
 */
#include "platform/gdiplus/GdiPlusCodecs.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "tests/fixtures/Pixels.h"
#include "tests/fixtures/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <utility>

using namespace Gdiplus;

namespace {

std::unique_ptr<QIODevice> BufferOf(const QByteArray& bytes)
{
    // The buffer is opened read-only over the bytes and handed out as a QIODevice for a Bitmap to
    // own.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // EXPECT rather than ASSERT: a missing fixture is reported and yields empty bytes, which the
    // callers then fail to decode.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A BMP header that announces a picture of that size and carries no pixels.
QByteArray BmpHeader(int width, int height)
{
    // 54 zero bytes with the pixel offset set to 54, so the data ends exactly where the pixels
    // would start.
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<quint32>(54, bytes.data() + 10);  // pixel data offset
    qToLittleEndian<quint32>(40, bytes.data() + 14);
    qToLittleEndian<qint32>(width, bytes.data() + 18);
    qToLittleEndian<qint32>(height, bytes.data() + 22);
    qToLittleEndian<quint16>(1, bytes.data() + 26);
    qToLittleEndian<quint16>(24, bytes.data() + 28);
    return bytes;
}

}  // namespace

TEST(GdiPlusBitmap, NewBitmapHasTheSizeAndFormatAskedAndStartsCleared)
{
    struct Case {
        PixelFormat format;
        ARGB firstPixel;
    };
    // Formats with alpha start fully transparent, and those without start opaque black. The far
    // corner (6, 4) is checked.
    for (const Case& c : {Case{PixelFormat32bppARGB, 0x00000000}, Case{PixelFormat32bppPARGB, 0x00000000},
                          Case{PixelFormat24bppRGB, 0xFF000000}, Case{PixelFormat32bppRGB, 0xFF000000}}) {
        Bitmap bitmap(7, 5, c.format);
        EXPECT_EQ(bitmap.GetLastStatus(), Ok);
        EXPECT_EQ(bitmap.GetWidth(), 7u);
        EXPECT_EQ(bitmap.GetHeight(), 5u);
        EXPECT_EQ(bitmap.GetPixelFormat(), c.format);
        Color pixel;
        ASSERT_EQ(bitmap.GetPixel(6, 4, &pixel), Ok);
        EXPECT_EQ(pixel.GetValue(), c.firstPixel) << std::hex << c.format;
    }
}

TEST(GdiPlusBitmap, ImpossibleSizesAndFormatsAreRefused)
{
    struct Case {
        int width;
        int height;
        PixelFormat format;
    };
    // Zero width, negative height, one past MaxImageSide, and an unknown format. Each leaves an
    // empty bitmap whose pixels cannot be read.
    for (const Case& c : {Case{0, 5, PixelFormat32bppARGB}, Case{5, -1, PixelFormat32bppARGB},
                          Case{MaxImageSide + 1, 1, PixelFormat32bppARGB}, Case{5, 5, 0x1234}}) {
        Bitmap bitmap(c.width, c.height, c.format);
        EXPECT_EQ(bitmap.GetLastStatus(), InvalidParameter) << c.width << "x" << c.height;
        EXPECT_EQ(bitmap.GetWidth(), 0u);
        Color pixel;
        EXPECT_EQ(bitmap.GetPixel(0, 0, &pixel), InvalidParameter);
    }
}

TEST(GdiPlusBitmap, LastStatusStaysUntilReadAndThenResets)
{
    Bitmap bitmap(2, 2);
    Color pixel;
    EXPECT_EQ(bitmap.GetPixel(5, 5, &pixel), InvalidParameter);
    // The failure is recorded and this success does not overwrite it. Reading the status once
    // returns it and resets it to Ok.
    EXPECT_EQ(bitmap.GetPixel(0, 0, &pixel), Ok);
    EXPECT_EQ(bitmap.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(bitmap.GetLastStatus(), Ok);
}

TEST(GdiPlusBitmap, AnimatedGifGivesEveryFrameAndItsDelays)
{
    Bitmap gif(BufferOf(FileBytes(kovtest::FixturePath("anim3.gif"))));
    ASSERT_EQ(gif.GetLastStatus(), Ok);
    EXPECT_EQ(gif.GetWidth(), 8u);
    EXPECT_EQ(gif.GetHeight(), 6u);
    // A GIF has one frame dimension, time, holding its 3 frames.
    ASSERT_EQ(gif.GetFrameDimensionsCount(), 1u);
    GUID dimension;
    ASSERT_EQ(gif.GetFrameDimensionsList(&dimension, 1), Ok);
    EXPECT_EQ(dimension, FrameDimensionTime);
    ASSERT_EQ(gif.GetFrameCount(&dimension), 3u);

    // 12 bytes are three 4-byte little-endian delays, one per frame: 10, 20 and 5.
    ASSERT_EQ(gif.GetPropertyItemSize(PropertyTagFrameDelay), 12u);
    PropertyItem delays;
    ASSERT_EQ(gif.GetPropertyItem(PropertyTagFrameDelay, &delays), Ok);
    EXPECT_EQ(delays.type, PropertyTagTypeLong);
    const quint32 expectedDelays[] = {10, 20, 5};
    const ARGB expectedColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(qFromLittleEndian<quint32>(delays.value.constData() + 4 * i), expectedDelays[i]);
        // Each frame is filled with its own colour, so pixel (3, 3) shows which frame is active.
        // Frame 3 is past the last one.
        ASSERT_EQ(gif.SelectActiveFrame(&FrameDimensionTime, i), Ok);
        Color pixel;
        ASSERT_EQ(gif.GetPixel(3, 3, &pixel), Ok);
        EXPECT_EQ(pixel.GetValue(), expectedColours[i]) << "frame " << i;
    }
    EXPECT_EQ(gif.SelectActiveFrame(&FrameDimensionTime, 3), InvalidParameter);
}

TEST(GdiPlusBitmap, StillImageHasOneFrameAndNoDelays)
{
    QImage source(4, 3, QImage::Format_RGB32);
    source.fill(QColor(1, 2, 3));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&png, "PNG"));

    Bitmap still(BufferOf(png.data()));
    ASSERT_EQ(still.GetLastStatus(), Ok);
    EXPECT_EQ(still.GetFrameCount(&FrameDimensionTime), 1u);
    // A still has no delay property, so the size is 0 and the last status says PropertyNotFound.
    // Saved from RGB32, it comes back as 24bppRGB.
    EXPECT_EQ(still.GetPropertyItemSize(PropertyTagFrameDelay), 0u);
    EXPECT_EQ(still.GetLastStatus(), PropertyNotFound);
    EXPECT_EQ(still.GetPixelFormat(), PixelFormat24bppRGB);
}

// Pictures decoded again from the same bytes are taken from what was decoded before: drawing on
// one decoded picture must not show in the next, and other bytes must give their own picture.
TEST(GdiPlusBitmap, DecodingTheSameBytesAgainGivesThePictureTheBytesHold)
{
    auto png = [](QColor colour) {
        QImage source(6, 4, colour.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        source.fill(colour);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_TRUE(source.save(&out, "PNG"));
        return out.data();
    };
    auto pixel = [](Bitmap& bitmap, int x, int y) {
        Color colour;
        EXPECT_EQ(bitmap.GetPixel(x, y, &colour), Ok);
        return colour.GetValue();
    };
    // Half-transparent red, saved with alpha, so it decodes as 32bppARGB and reads back
    // unpremultiplied as 0x80C80000, where 200 is 0xC8.
    const QByteArray red = png(QColor(200, 0, 0, 128));
    {
        Bitmap first(BufferOf(red));
        Graphics graphics(&first);
        SolidBrush blue(Color(255, 0, 0, 255));
        // The blue painted over this decoded picture's left half must stay in this bitmap.
        graphics.FillRectangle(&blue, 0, 0, 3, 4);
        EXPECT_EQ(pixel(first, 1, 1), 0xFF0000FFu);
    }
    Bitmap again(BufferOf(red));
    ASSERT_EQ(again.GetLastStatus(), Ok);
    EXPECT_EQ(again.GetPixelFormat(), PixelFormat32bppARGB);
    // Decoded from the same bytes, again shows the untouched colour both where first was painted
    // and outside it.
    EXPECT_EQ(pixel(again, 1, 1), 0x80C80000u);
    EXPECT_EQ(pixel(again, 5, 3), 0x80C80000u);

    // Same size, one byte of colour apart.
    Bitmap green(BufferOf(png(QColor(0, 200, 0))));
    ASSERT_EQ(green.GetLastStatus(), Ok);
    EXPECT_EQ(green.GetPixelFormat(), PixelFormat24bppRGB);
    EXPECT_EQ(pixel(green, 1, 1), 0xFF00C800u);

    // An animation comes back with every frame and its delays.
    const QByteArray gif = FileBytes(kovtest::FixturePath("anim3.gif"));
    Bitmap firstGif(BufferOf(gif));
    Bitmap secondGif(BufferOf(gif));
    ASSERT_EQ(secondGif.GetFrameCount(&FrameDimensionTime), firstGif.GetFrameCount(&FrameDimensionTime));
    EXPECT_EQ(secondGif.GetPropertyItemSize(PropertyTagFrameDelay),
              firstGif.GetPropertyItemSize(PropertyTagFrameDelay));
    ASSERT_EQ(secondGif.SelectActiveFrame(&FrameDimensionTime, 2), Ok);
    ASSERT_EQ(firstGif.SelectActiveFrame(&FrameDimensionTime, 2), Ok);
    // Two bitmaps from the same GIF bytes agree on frame count, delay size and the last frame's
    // pixels.
    EXPECT_EQ(pixel(secondGif, 0, 0), pixel(firstGif, 0, 0));
}

namespace {

// An opaque PNG of that size in one colour: small to store, large once decoded.
QByteArray PlainPng(int width, int height, QRgb colour)
{
    // Filled in one colour so it stores small while decoding to width * height pixels.
    QImage source(width, height, QImage::Format_RGB32);
    source.fill(colour);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(source.save(&out, "PNG"));
    return out.data();
}

// An animation of two frames on a square screen of that side, each frame one pixel of its own
// colour in the corner: a few bytes that decode to two whole screens.
QByteArray TwoFrameGif(int side)
{
    QByteArray bytes("GIF89a");
    // Appends a 16-bit value low byte first, used for the screen's width and height.
    const auto word = [&bytes](int value) { bytes.append(char(value & 0xFF)).append(char(value >> 8)); };
    word(side);
    word(side);
    bytes.append("\x80\x00\x00", 3);                          // a global table of two colours
    bytes.append("\x00\x00\x00\xFF\xFF\xFF", 6);              // black, white
    for (const char index : {'\x44', '\x4C'}) {               // the one pixel's codes: clear, 0 or 1, end
        bytes.append("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);  // a tenth of a second each
        bytes.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        bytes.append("\x02\x02", 2).append(index).append("\x01\x00", 2);
    }
    return bytes.append('\x3B');
}

}  // namespace

// One picture placed many times on a page costs one decoded copy, however large it is.
TEST(GdiPlusBitmap, APictureShownInManyPlacesIsDecodedOnce)
{
    // 25 million pixels once decoded. Decodes is read first so only this test's decodes count.
    const QByteArray png = PlainPng(5000, 5000, qRgb(12, 34, 56));
    const qint64 before = GetDecodedCacheStats().Decodes;
    std::vector<std::unique_ptr<Bitmap>> placements;
    for (int i = 0; i < 20; ++i) {
        placements.push_back(std::make_unique<Bitmap>(BufferOf(png)));
        ASSERT_EQ(placements.back()->GetLastStatus(), Ok) << i;
        ASSERT_EQ(placements.back()->GetWidth(), 5000u) << i;
    }
    // Twenty bitmaps over the same bytes decode once, and every placement's pixels sit at the same
    // address.
    EXPECT_EQ(GetDecodedCacheStats().Decodes - before, 1);
    const Bitmap& first = *placements.front();
    for (const auto& placement : placements)
        EXPECT_EQ(kovtest::Picture(std::as_const(*placement)).constBits(), kovtest::Picture(first).constBits())
            << "every placement shares the one decoded copy";
    Color colour;
    ASSERT_EQ(placements.back()->GetPixel(4999, 4999, &colour), Ok);
    // qRgb(12, 34, 56) reads back as 0xFF0C2238 at the last pixel.
    EXPECT_EQ(colour.GetValue(), 0xFF0C2238u);
}

// The cache keeps what fits its budget, letting the oldest pictures go first.
TEST(GdiPlusBitmap, TheDecodedPicturesKeptStayWithinTheirBudget)
{
    // Returns the change in Decodes across one construction: 1 when decoded, 0 when taken from the
    // cache.
    const auto decodesOf = [](const QByteArray& bytes) {
        const qint64 before = GetDecodedCacheStats().Decodes;
        Bitmap bitmap(BufferOf(bytes));
        EXPECT_EQ(bitmap.GetLastStatus(), Ok);
        return GetDecodedCacheStats().Decodes - before;
    };
    std::vector<QByteArray> pictures;
    for (int i = 0; i < 12; ++i) {
        // Each picture differs by its green value i, so each is new to the cache and costs 2048 *
        // 2048 = 4,194,304 pixels. After each one the cache must be within DecodedCachePixels.
        pictures.push_back(PlainPng(2048, 2048, qRgb(200, i, 7)));
        EXPECT_EQ(decodesOf(pictures.back()), 1) << i;
        EXPECT_LE(GetDecodedCacheStats().Pixels, DecodedCachePixels) << i;
    }
    // The newest is still cached, while the first was let go to stay within the budget and decodes
    // again.
    EXPECT_EQ(decodesOf(pictures.back()), 0) << "the newest is kept";
    EXPECT_EQ(decodesOf(pictures.front()), 1) << "the oldest went first";

    // Over the whole budget on its own, it is still kept until the next picture comes.
    const QByteArray huge = TwoFrameGif(4100);
    EXPECT_EQ(decodesOf(huge), 1);
    EXPECT_EQ(GetDecodedCacheStats().Entries, 1) << "the rest made room for it";
    EXPECT_GT(GetDecodedCacheStats().Pixels, DecodedCachePixels);
    // Kept alone over the budget, it costs no decode when asked for again.
    EXPECT_EQ(decodesOf(huge), 0);
    // pictures[5] was dropped to make room, so it decodes. Bringing it in pushes the GIF out and
    // brings the cache back within budget, so the GIF decodes once more.
    EXPECT_EQ(decodesOf(pictures[5]), 1);
    EXPECT_LE(GetDecodedCacheStats().Pixels, DecodedCachePixels);
    EXPECT_EQ(decodesOf(huge), 1);
}

// A page's budget holds each picture once; one that would take the page past it is refused
// before its pixels are read, whether the cache holds it or not.
TEST(GdiPlusBitmap, APageBudgetCountsEachPictureOnceAndRefusesWhatIsOverIt)
{
    const QByteArray first = PlainPng(1000, 1000, qRgb(1, 2, 3));
    const QByteArray second = PlainPng(1000, 1000, qRgb(4, 5, 6));
    const QByteArray third = PlainPng(1000, 1000, qRgb(7, 8, 9));
    // Each picture is 1000 * 1000 = 1,000,000 pixels, so the budget takes two distinct pictures
    // but not a third: 3,000,000 is over 2,100,000.
    PictureBudget budget(2'100'000);
    {
        // The budget is in force only while this scope lives.
        const PictureBudget::Scope scope(&budget);
        struct {
            const char* what;
            const QByteArray* bytes;
            bool shown;
        } cases[] = {
            {"the first picture fits", &first, true},
            {"placed again it costs nothing more", &first, true},
            {"the second fits", &second, true},
            {"the third is over the budget", &third, false},
            {"the first, placed once more, is still shown", &first, true},
        };
        for (const auto& c : cases) {
            Bitmap bitmap(BufferOf(*c.bytes));
            // A refused picture leaves a failing status and width 0.
            EXPECT_EQ(bitmap.GetLastStatus() == Ok, c.shown) << c.what;
            EXPECT_EQ(bitmap.GetWidth(), c.shown ? 1000u : 0u) << c.what;
        }
    }
    // Only the third was refused, and the amount used stays within the budget.
    EXPECT_EQ(budget.Refused(), 1);
    EXPECT_LE(budget.Used(), 2'100'000);
    Bitmap outside(BufferOf(third));
    EXPECT_EQ(outside.GetLastStatus(), Ok) << "outside the page no budget is in force";
}

// A large picture shown small is drawn from a copy at the size it takes on the surface, made
// once for as long as that size lasts; it shows the same colours where they are.
TEST(GdiPlusBitmap, ALargePictureShownSmallIsDrawnFromAKeptCopy)
{
    // Left half red, right half blue, so a colour in the drawn box shows which half of the source
    // it came from.
    QImage source(2000, 2000, QImage::Format_RGB32);
    source.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 2000; ++y)
        for (int x = 1000; x < 2000; ++x)
            source.setPixel(x, y, qRgb(0, 0, 255));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&out, "PNG"));
    Bitmap picture(BufferOf(out.data()));
    ASSERT_EQ(picture.GetLastStatus(), Ok);
    // At zoom 2 the same 100 by 100 box covers 200 by 200 surface pixels, so the kept copy is
    // looked up at that size.
    for (const float zoom : {1.0f, 2.0f}) {
        Bitmap surface(400, 300);
        {
            Graphics graphics(&surface);
            graphics.ScaleTransform(zoom, zoom);
            for (int paint = 0; paint < 2; ++paint)
                ASSERT_EQ(graphics.DrawImage(&picture, 10, 10, 100, 100), Ok);
        }
        // After two paints at one size, asking ShownFrame twice for that size and mode must give
        // the same cache key, that is, the same kept copy.
        const qint64 kept =
            Gdiplus::ShownFrame(picture, QSize(qRound(100 * zoom), qRound(100 * zoom)), Qt::FastTransformation)
                .cacheKey();
        EXPECT_EQ(Gdiplus::ShownFrame(picture, QSize(qRound(100 * zoom), qRound(100 * zoom)), Qt::FastTransformation)
                      .cacheKey(),
                  kept);
        Color colour;
        // At zoom 1 the box spans x 10 to 109. x 30 maps to source column (30 - 10) * 20 = 400
        // (red), x 90 to 1600 (blue), and x 120 is outside the box. Zoom 2 doubles each
        // coordinate.
        surface.GetPixel(int(30 * zoom), int(60 * zoom), &colour);
        // The alpha is masked off, so only the colour is compared.
        EXPECT_EQ(colour.GetValue() & 0xFFFFFF, 0xFF0000u) << zoom;
        surface.GetPixel(int(90 * zoom), int(60 * zoom), &colour);
        EXPECT_EQ(colour.GetValue() & 0xFFFFFF, 0x0000FFu) << zoom;
        surface.GetPixel(int(120 * zoom), int(60 * zoom), &colour);
        EXPECT_EQ(colour.GetValue() & 0xFFFFFF, 0u) << "nothing beyond the box" << zoom;
    }
}

// A large picture placed many times on a page, painted again and again, and shown at another
// size now and then (the magnifier, a zoom), is scaled once per size it is shown at: not once
// per placement, nor on every paint. Each case has a picture of its own.
TEST(GdiPlusBitmap, ALargePictureIsScaledOncePerShownSize)
{
    struct Case {
        const char* what;
        int placements;
        std::vector<int> sides;  // each paint shows every placement at each of these sizes
        qint64 scalings;
    };
    const Case cases[] = {
        {"placed 20 times", 20, {200}, 1},
        {"placed once, shown at two sizes in turn", 1, {200, 300}, 2},
        {"placed 20 times, shown at two sizes in turn", 20, {150, 250}, 2},
    };
    int shade = 0;
    for (const Case& c : cases) {
        // ++shade gives each case different bytes, so no case finds a scaled copy left by an
        // earlier one.
        const QByteArray png = PlainPng(1100, 1100, qRgb(200, 40, ++shade));
        std::vector<std::unique_ptr<Bitmap>> placements;
        for (int i = 0; i < c.placements; ++i)
            placements.push_back(std::make_unique<Bitmap>(BufferOf(png)));
        // Scalings counted from here cover three paints of every placement at each side.
        const qint64 before = GetShownCacheStats().Scalings;
        Bitmap surface(400, 400);
        for (int paint = 0; paint < 3; ++paint) {
            Graphics graphics(&surface);
            graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
            for (const int side : c.sides)
                for (const auto& placement : placements)
                    ASSERT_EQ(graphics.DrawImage(placement.get(), 0, 0, side, side), Ok) << c.what;
        }
        // One scaling per distinct side, however many placements or paints.
        EXPECT_EQ(GetShownCacheStats().Scalings - before, c.scalings) << c.what;
        Color colour;
        surface.GetPixel(100, 100, &colour);
        // (100, 100) lies inside every box (the smallest is 150) and shows the case's colour.
        EXPECT_EQ(colour.GetValue() & 0xFFFFFF, (200u << 16) | (40u << 8) | unsigned(shade)) << c.what;
    }
    EXPECT_LE(GetShownCacheStats().Pixels, kShownCachePixels);
}

TEST(GdiPlusBitmap, UndecodableStreamsGiveNoPicture)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The header cases are a width over MaxImageSide, a 20000 square, and a 16000 square that
    // carries no pixels after its header.
    const Case cases[] = {
        {"garbage", QByteArray("this is not a picture at all, only text", 39)},
        {"empty", QByteArray()},
        {"truncated gif", FileBytes(kovtest::FixturePath("anim3.gif")).left(20)},
        {"header far too wide", BmpHeader(MaxImageSide + 1, 1)},
        {"header far too large", BmpHeader(20000, 20000)},
        {"header within the sides but without pixels", BmpHeader(16000, 16000)},
    };
    for (const Case& c : cases) {
        Bitmap bitmap(BufferOf(c.bytes));
        EXPECT_NE(bitmap.GetLastStatus(), Ok) << c.what;
        EXPECT_EQ(bitmap.GetWidth(), 0u) << c.what;
        // A failed decode leaves no frames either.
        EXPECT_EQ(bitmap.GetFrameCount(&FrameDimensionTime), 0u) << c.what;
    }
    // No stream at all is InvalidParameter.
    Bitmap none(nullptr);
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
}

TEST(GdiPlusCodecs, EncodersAreFoundByTheirMimeTypeAndWrite)
{
    const std::vector<ImageCodecInfo>& encoders = GetImageEncoders();
    for (const char* mime : {"image/bmp", "image/jpeg", "image/png"}) {
        // Encoders are matched by MIME type. Each one found must have a non-null CLSID that
        // EncoderFormat turns into a non-empty format.
        const auto found = std::find_if(encoders.begin(), encoders.end(),
                                        [&](const ImageCodecInfo& e) { return e.MimeType == QLatin1String(mime); });
        ASSERT_NE(found, encoders.end()) << mime;
        EXPECT_FALSE(found->Clsid.isNull());
        EXPECT_FALSE(EncoderFormat(found->Clsid).isEmpty());

        Bitmap bitmap(3, 3, PixelFormat24bppRGB);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // Saving a 3 by 3 bitmap must write some bytes to the buffer.
        EXPECT_EQ(bitmap.Save(&out, &found->Clsid), Ok) << mime;
        EXPECT_GT(out.size(), 0) << mime;
    }
}

TEST(GdiPlusCodecs, SaveFailuresAreRecorded)
{
    Bitmap bitmap(3, 3);
    const CLSID unknown;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The default-constructed CLSID finds no encoder: FileNotFound is returned and also kept as
    // the last status.
    EXPECT_EQ(bitmap.Save(&out, &unknown), FileNotFound);
    EXPECT_EQ(bitmap.GetLastStatus(), FileNotFound);

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A stream opened read-only cannot be written, which gives Win32Error. A null stream is
    // InvalidParameter.
    EXPECT_EQ(bitmap.Save(&readOnly, &GetImageEncoders().front().Clsid), Win32Error);
    EXPECT_EQ(bitmap.Save(nullptr, &GetImageEncoders().front().Clsid), InvalidParameter);
}
