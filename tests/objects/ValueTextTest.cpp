/*
 * Tests turning stored text into values and values back into text. Lenient readers return a value
 * for any input, while the strict ones throw EConvertError. It also covers comma-separated
 * geometry held within a coordinate bound, hex data, colours and line-break escapes. Message
 * helpers are tested too: accent folding, digit checks, and the system error box. The fixture sets
 * the default locale to C before and after each test, so a test that switches to Spanish leaves
 * nothing behind.
 */
#include "objects/MsgUtils.h"
#include "objects/ValueText.h"
#include "platform/vcl/SysUtils.h"
#include "tests/fixtures/MessageBoxes.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class ValueText : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(ValueText, LenientIntegerReaders)
{
    struct Case {
        const char16_t* text;
        int value;
    };
    // None of these raise an error. "4294967296" is 2^32 and wraps to 0, and "2147483648" is one
    // past INT32_MAX and wraps to INT32_MIN.
    const Case cases[] = {
        {u"-12", -12},      {u"$FF", 255},
        {u"", 0},           {u"1a", 59},
        {u"$1g", 16},       {u"$ffffffff", -1},
        {u"4294967296", 0}, {u"-", 0},
        {u"$", 0},          {u"2147483648", INT32_MIN},  // wraps as 32-bit arithmetic does
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInteger(QStringView(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(ParseHex(u"1F"), 31);
    EXPECT_TRUE(ParseBool(u"2"));
    EXPECT_FALSE(ParseBool(u""));
    // The result is 15, not 255.
    EXPECT_EQ(ParseFontStyle(u"$000000FF"), 15);
    EXPECT_EQ(ParseCHex(u"0x1A"), 26);
    EXPECT_EQ(ParseCHex(u"0x"), 0);
    // ParseCHex reads only after a "0x" prefix. Without it, or with nothing after it, the result
    // is 0.
    EXPECT_EQ(ParseCHex(u"1A"), 0);
}

TEST_F(ValueText, RealsReadWithPointOrCommaInAnyLocale)
{
    // Both separators are accepted in each locale. "1.000.5" gives 0 rather than being read with a
    // group separator. TextToFloat throws on "abc", where ParseFloat quietly gives 0.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Spanish, QLocale::Spain)}) {
        QLocale::setDefault(locale);
        EXPECT_DOUBLE_EQ(ParseFloat(u"2.5"), 2.5);
        EXPECT_DOUBLE_EQ(ParseFloat(u"2,5"), 2.5);
        EXPECT_DOUBLE_EQ(ParseFloat(u"abc"), 0.0);
        EXPECT_DOUBLE_EQ(ParseFloat(u"1.000.5"), 0.0);
        EXPECT_DOUBLE_EQ(TextToFloat(u" 1'5 "), 1.5);
        EXPECT_DOUBLE_EQ(TextToFloat(u"-"), 0.0);
        EXPECT_DOUBLE_EQ(TextToFloat(u"+"), 0.0);
        EXPECT_DOUBLE_EQ(TextToFloat(u""), 0.0);
        EXPECT_THROW(TextToFloat(u"abc"), EConvertError);
    }
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    // FormatFloat writes four decimals with the default locale's decimal point.
    EXPECT_EQ(FormatFloat(1234.5), "1234,5000");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(FormatFloat(-0.125), "-0.1250");
}

// Plain decimals are read without the locale; every reading, plain or not, is the value the
// locale's own strict reading gives once both separators are the locale's, to the last bit.
TEST_F(ValueText, RealsReadAsTheLocaleReadsThem)
{
    // "9007199254740993" is 2^53+1, which a double cannot hold, so the rounding must match the
    // locale's reading.
    const char16_t* texts[] = {
        u"0",
        u"-0",
        u"12",
        u"-7",
        u"0.1",
        u"2,675",
        u"-0,5",
        u"007",
        u"00.5",
        u".5",
        u"5.",
        u"-.5",
        u"-",
        u"1.2.3",
        u"1,2,3",
        u"+1",
        u"1e3",
        u" 1",
        u"1 ",
        u"0.30000000000000004",
        u"123456789012345678901",
        u"-12345678901234567890.5",
        u"9007199254740993",
        u"1.7976931348623157",
        u"123456789012345678901234",
    };
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Spanish, QLocale::Spain)}) {
        QLocale::setDefault(locale);
        QLocale strict;
        // Rejecting group separators makes the reference refuse "1.000"-style grouping, the same
        // as ParseFloat.
        strict.setNumberOptions(QLocale::RejectGroupSeparator);
        for (const char16_t* text : texts) {
            QString localised = QString::fromUtf16(text);
            // Both '.' and ',' become the locale's decimal point. "1.2.3" thus has two decimal
            // points, strict rejects it, and 0 is expected.
            localised.replace(u'.', locale.decimalPoint()).replace(u',', locale.decimalPoint());
            bool ok = false;
            const double expected = strict.toDouble(localised, &ok);
            const double read = ParseFloat(QStringView(text));
            // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked on its own; "-0"
            // must keep the sign the reference gives.
            EXPECT_EQ(std::signbit(read), std::signbit(ok ? expected : 0.0)) << QString::fromUtf16(text).toStdString();
            EXPECT_EQ(read, ok ? expected : 0.0)
                << QString::fromUtf16(text).toStdString() << " in " << locale.name().toStdString();
        }
    }
}

TEST_F(ValueText, StrictIntegers)
{
    EXPECT_EQ(ParseIntText(u"  42 "), 42);
    EXPECT_EQ(ParseIntText(u""), 0);
    EXPECT_EQ(ParseIntText(u"$ff"), 255);
    EXPECT_THROW(ParseIntText(u"12a"), EConvertError);
    // Too large for an int, this throws instead of wrapping as ParseInteger does.
    EXPECT_THROW(ParseIntText(u"99999999999"), EConvertError);
}

TEST_F(ValueText, CommaFields)
{
    // Fields left out read as 0.
    const RECT r = ParseRect(u"1,2,3");
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 0);
    const POINT p = ParsePoint(u"7");
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 0);
    const SIZE s = ParseSize(u"-3,40");
    EXPECT_EQ(s.cx, -3);
    EXPECT_EQ(s.cy, 40);
    // A field longer than the format allows is cut, never read past.
    const QString longField = QString(40, '1') + ",5";
    EXPECT_EQ(ParsePoint(longField).y, 5);
    EXPECT_EQ(FormatRect(RECT{-1, 2, 3, 4}), "-1,2,3,4");
}

// Points, sizes and rectangles are geometry from a book or a style: every field is held within
// the coordinate bound, so sums of a few of them stay within the integer range.
TEST_F(ValueText, GeometryFieldsAreHeldWithinTheCoordinateBound)
{
    // Clamping is symmetric: INT32_MIN and -1048577 both become -kMaxCoordinate, not INT32_MIN.
    const RECT r = ParseRect(u"2147483647,-2147483648,1048577,-1048577");
    EXPECT_EQ(r.left, kMaxCoordinate);
    EXPECT_EQ(r.top, -kMaxCoordinate);
    EXPECT_EQ(r.right, kMaxCoordinate);
    EXPECT_EQ(r.bottom, -kMaxCoordinate);
    const POINT p = ParsePoint(u"99999999,-1048576");
    EXPECT_EQ(p.x, kMaxCoordinate);
    EXPECT_EQ(p.y, -kMaxCoordinate);
    const SIZE s = ParseSize(u"2000000000,5");
    EXPECT_EQ(s.cx, kMaxCoordinate);
    EXPECT_EQ(s.cy, 5);
}

TEST_F(ValueText, HexadecimalData)
{
    QByteArray bytes;
    // Two digits make one byte. A trailing odd digit is dropped, so five digits give 2 bytes, and
    // the return is the count of bytes added.
    EXPECT_EQ(ParseHexData(u"0aFF7", bytes), 2);
    EXPECT_EQ(bytes, QByteArray("\x0a\xff", 2));
    EXPECT_EQ(ParseHexData(u"7b", bytes), 1);  // appended to what is there
    EXPECT_EQ(bytes, QByteArray("\x0a\xff\x7b", 3));
    // What is no hex digit, also past the ASCII range, counts as 0.
    bytes.clear();
    EXPECT_EQ(ParseHexData(u"g1\u00e1f\u0131\u0130", bytes), 3);
    EXPECT_EQ(bytes, QByteArray("\x01\x0f\x00", 3));
    EXPECT_EQ(FormatHexData(QByteArray("\x00\xab\x10", 3)), "00AB10");
    // A value outside 0..15 gives '0'.
    EXPECT_EQ(HexDigitChar(16), QChar('0'));
    EXPECT_EQ(HexDigitValue(QChar('g')), 0);
    EXPECT_EQ(FormatHex(0xFFu), "$000000FF");
    EXPECT_EQ(FormatHex(quint32(-2)), "$FFFFFFFE");
}

TEST_F(ValueText, ColoursAndEscapes)
{
    // The stored low byte comes first in the text, so 255 is "0xFF0000" and 0x00102030 is
    // "0x302010".
    EXPECT_EQ(FormatColorHex(255), "0xFF0000");
    EXPECT_EQ(FormatColorHex(0x00102030), "0x302010");
    // A system colour resolves the same in both stored forms, never as plain red, green, blue.
    EXPECT_EQ(FormatColorHex(TColor(0xFF000005)), FormatColorHex(TColor(0x80000005)));
    EXPECT_NE(FormatColorHex(TColor(0xFF000005)), "0x050000");
    // Bytes 0 and 2 swap and the top byte is cleared: 0x12345678 becomes 0x00785634.
    EXPECT_EQ(SwapRedBlue(0x12345678u), 0x00785634u);
    // The stored form uses characters 1 and 2 for CR and LF.
    const QString stored = QString("a") + QChar(1) + QChar(2) + "b";
    EXPECT_EQ(UnescapeText(stored), "a\r\nb");
    EXPECT_EQ(EscapeText(u"a\r\nb"), stored);
}

TEST(MsgUtils, AccentFoldingAndDigitStrings)
{
    const struct {
        const char* in;
        const char* out;
    } folds[] = {{"Canción", "Cancion"}, {"Pingüino", "Pingüino"}, {"ÉXITO", "EXITO"}, {"àñ", "àñ"}};
    for (const auto& f : folds) {
        QString text = QString::fromUtf8(f.in);
        FoldAccents(text);
        EXPECT_EQ(text, QString::fromUtf8(f.out));
    }
    // An empty string and a sign both fail the check.
    EXPECT_FALSE(IsDigitString(""));
    EXPECT_TRUE(IsDigitString("0123"));
    EXPECT_FALSE(IsDigitString("12a"));
    EXPECT_FALSE(IsDigitString("-1"));
}

TEST(MsgUtils, SystemErrorGoesThroughTheHook)
{
    // Captures each box instead of showing it, so the caption, text and flags can be read back.
    const kovtest::ScriptedMessageBox boxes;
    errno = ENOENT;
    // A code of 0 makes the message come from errno, here ENOENT's text.
    ShowSystemError(nullptr, 0);
    ASSERT_EQ(kovtest::ShownBoxes().size(), 1u);
    EXPECT_EQ(kovtest::ShownBoxes()[0].caption, "Error");
    EXPECT_EQ(kovtest::ShownBoxes()[0].text, QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(kovtest::ShownBoxes()[0].flags, MB_ICONERROR);
}

}  // namespace
