// The standard library that book authors call, with the locale pinned where texts depend on it.
#include "ScriptTestSupport.h"
#include "platform/vcl/SysUtils.h"
#include <QLocale>
#include <gtest/gtest.h>

using scripttest::C;
using scripttest::P;
using scripttest::TPrintingEngine;
using scripttest::TProgramCase;

namespace {

// Runs standard-library calls from scripts and compares their printed output with expected text,
// setting the default QLocale per case because number and date formatting follow it. Each
// TLocaleCase pairs a TProgramCase with the language to make default; the ScriptLibrary fixture
// installs that locale in SetUp, the test runs the program on its own TPrintingEngine, and
// TearDown restores the system locale. A separate test holds the wall clock with TestSetNow so
// that Now, Date and Time give known values, and lets go of it after the run.
struct TLocaleCase {
    TProgramCase program;
    QLocale::Language language;  // the default locale while the program runs
};

// Lets gtest name a failing case by its program name instead of dumping the struct's bytes.
void PrintTo(const TLocaleCase& c, std::ostream* os) { *os << c.program.name; }

// Short names for the two locales the table uses; any case marked kEs also gets the Spain
// territory in SetUp.
constexpr QLocale::Language kC = QLocale::C;
constexpr QLocale::Language kEs = QLocale::Spanish;

// Worked values: IntToHex(-1, 8) prints the 32-bit pattern FFFFFFFF, and 4294967296 is 2^32,
// 100000000 in hex, growing past the requested single digit; EncodeTime(14, 7, 9, 250) prints h *
// 10000 + n * 100 + s = 140709 with ms 250; DayOfWeek gives 3 for a Tuesday, counting Sunday as 1.
const TLocaleCase kLibrary[] = {
    {{"PascalStrings", P,
      "begin\n"
      "  Print(StringReplace('a-b-c', '-', '+', [rfReplaceAll])); Print(StringReplace('a-b-c', '-', '+', []));\n"
      "  Print(StringReplace('Hola hola', 'HOLA', 'adiós', [rfReplaceAll, rfIgnoreCase]));\n"
      "  Print('[' + TrimLeft('  x  ') + ']'); Print('[' + TrimRight(#9'  x  ') + ']');\n"
      "  Print(CompareText('abc', 'ABD')); Print(CompareStr('b', 'a')); Print(CompareText('X', 'x'));\n"
      "  Print(QuotedStr('It''s')); Print(IntToHex(255, 4)); Print(IntToHex(-1, 8)); Print(IntToHex(4294967296, 1));\n"
      "end.",
      "a+b+c|a+b-c|adiós adiós|[x  ]|[\t  x]|-1|1|0|'It''s'|00FF|FFFFFFFF|100000000"},
     kC},
    {{"CppStrings", C,
      "{\n"
      "  Print(StringReplace(\"a-b-a\", \"a\", \"o\", rfReplaceAll)); Print(CompareText(\"b\", \"A\"));\n"
      "  Print(QuotedStr(\"x\")); Print(TrimRight(\"y \") + \"|\");\n"
      "}",
      "o-b-o|1|'x'|y|"},
     kC},
    {{"PascalFormatFloat", P,
      "begin\n"
      "  Print(FormatFloat('0.00', 3.14159)); Print(FormatFloat('#,##0.0', 1234567.89)); Print(FormatFloat('0.###', 2.5));\n"
      "  Print(FormatFloat('000', 7)); Print(FormatFloat('0.00E+00', 12345)); Print(FormatFloat('0.0;(0.0);cero', -2.26));\n"
      "  Print(FormatFloat('0.0;(0.0);cero', 0)); Print(FormatFloat('#.##', 0.5)); Print(FormatFloat('\"Total: \"0', 41.7));\n"
      "  Print(FormatFloat('0', -0.2)); Print(FormatFloat('0.0E-0', 0.00012));\n"
      "end.",
      "3.14|1,234,567.9|2.5|007|1.23E+04|(2.3)|cero|.5|Total: 42|0|1.2E-4"},
     kC},
    {{"PascalMaths", P,
      "begin\n"
      "  Print(Floor(-2.5)); Print(Ceil(2.1)); Print(Round(ArcSin(1) * 2 / Pi * 1000)); Print(ArcCos(1));\n"
      "  Print(ArcTan2(1, 1) * 4 = Pi); Print(Log10(1000)); Print(Round(Ln(Exp(2)) * 1000)); Print(Power(2, -1));\n"
      "  Print(Sinh(0) + Cosh(0) + Tanh(0)); Print(Round(ArcTanh(Tanh(0.5)) * 10)); Print(ArcSinh(0) + ArcCosh(1));\n"
      "  Print(Log2(8)); Randomize; Print((Random(6) >= 0) and (Random(6) < 6) and (Random < 1));\n"
      "end.",
      "-3|3|1000|0|True|3|2000|0.5|1|5|0|3|True"},
     kC},
    {{"CppMaths", C, "{\n  Print(Floor(-0.5) + Ceil(0.5)); Print(Log10(0.01)); Print(ArcTan2(0, -1) == Pi);\n}",
      "0|-2|True"},
     kC},
    {{"PascalLogOfZero", P, "begin\n  Print(Log10(0));\nend.", "error: Invalid floating point operation @ 2:9"}, kC},
    {{"PascalDates", P,
      "var d: TDateTime; y, m, dd, h, n, s, ms: Word;\n"
      "begin\n"
      "  d := EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 250);\n"
      "  DecodeDate(d, y, m, dd); Print(IntToStr(y) + '-' + IntToStr(m) + '-' + IntToStr(dd));\n"
      "  DecodeTime(d, h, n, s, ms); Print(h * 10000 + n * 100 + s); Print(ms);\n"
      "  Print(FormatDateTime('dd/mm/yyyy hh:nn:ss.zzz', d)); Print(FormatDateTime('d/m/yy h:mm am/pm', d));\n"
      "  Print(DayOfWeek(d)); Print(Trunc(EncodeDate(1900, 1, 1))); Print(DateToStr(d)); Print(TimeToStr(d));\n"
      "  Print(DateTimeToStr(EncodeDate(1999, 12, 31))); Print(IsLeapYear(2024)); Print(IsLeapYear(1900));\n"
      "  Print((Now >= Date) and (Date > 45000) and (Time < 1));\n"
      "end.",
      "2024-3-5|140709|250|05/03/2024 14:07:09.250|5/3/24 2:07 pm|3|2|05/03/2024|14:07:09|31/12/1999 00:00:00|True|False|True"},
     kC},
    {{"PascalBadDate", P, "begin\n  Print(EncodeDate(2023, 2, 29));\nend.",
      "error: Invalid argument to date encode @ 2:9"},
     kC},
    {{"CppDates", C, "{\n  double d = EncodeDate(2000, 1, 1);\n  Print(FormatDateTime(\"yyyy-mm-dd\", d + 31));\n}",
      "2000-02-01"},
     kC},
    // Real numbers are written with the locale's decimal separator and read with a point or a comma.
    {{"PascalSpanishLocale", P,
      "begin\n"
      "  Print(FloatToStr(2.5)); Print(StrToFloat('2,5') + StrToFloat('1.5')); Print(0.5);\n"
      "  Print(FormatFloat('#,##0.00', 1234.5)); Print(FormatDateTime('dddd d \"de\" mmmm', EncodeDate(2024, 3, 5)));\n"
      "end.",
      "2,5|4|0,5|1.234,50|martes 5 de marzo"},
     kEs},
    {{"PascalStringListMore", P,
      "var L: TStringList; i: Integer;\n"
      "begin\n"
      "  L := TStringList.Create;\n"
      "  L.Add('nombre=Ana'); L.Add('edad=30');\n"
      "  Print(L.Values['edad']); Print(L.Names[0]); Print(L.IndexOfName('EDAD'));\n"
      "  L.Values['ciudad'] := 'Lima'; L.Values['nombre'] := 'Eva'; Print(L.CommaText);\n"
      "  L.Values['edad'] := ''; Print(L.Count);\n"
      "  L.Exchange(0, 1); Print(L[0]);\n"
      "  L.Clear; L.Delimiter := ';'; L.DelimitedText := 'a;b c;\"d;e\"'; Print(L.Count); Print(L[2]);\n"
      "  L.Delimiter := '|'; Print(L.DelimitedText);\n"
      "  L.CommaText := 'pera,uva,kiwi'; L.Sort; Print(L.CommaText);\n"
      "  L.Sorted := True; Print(L.Find('uva', i)); Print(i); Print(L.Find('mango', i)); Print(i);\n"
      "  Print(L.IndexOf('KIWI'));\n"
      "end.",
      "30|nombre|1|nombre=Eva,edad=30,ciudad=Lima|2|ciudad=Lima|4|c|a|b|c|d;e|kiwi,pera,uva|True|2|False|1|0"},
     kC},
    {{"CppStringListMore", C,
      "{\n"
      "  TStringList L = new TStringList;\n"
      "  L.Values[\"a\"] = \"1\"; Print(L.Values[\"a\"]); L.Add(\"z\"); L.Exchange(0, 1); Print(L.CommaText);\n"
      "  int i = -1; L.Sort(); Print(L.Find(\"z\", i)); Print(i);\n"
      "}",
      "1|z,a=1|True|1"},
     kC},
    {{"PascalExchangeOutOfRange", P,
      "var L: TStringList;\nbegin\n  L := TStringList.Create;\n  L.Add('a');\n  L.Exchange(0, 1);\nend.",
      "error: List index out of bounds (1) @ 5:4"},
     kC},
};

class ScriptLibrary : public ::testing::TestWithParam<TLocaleCase> {
protected:
    void SetUp() override
    {
        // Spanish is paired with Spain so that comma decimals and dot grouping apply:
        // StrToFloat('2,5') + StrToFloat('1.5') = 4, and 1234.5 formats as 1.234,50. C uses
        // AnyTerritory.
        QLocale::setDefault(
            QLocale(GetParam().language, GetParam().language == kEs ? QLocale::Spain : QLocale::AnyTerritory));
    }
    // Restores the system default so that a failed case cannot leave later tests formatting with
    // Spanish or C conventions.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// FormatFloat sections split on ';' are chosen by sign: -2.26 uses '(0.0)' and rounds to (2.3),
// while 0 uses the third section, 'cero'.
TEST_P(ScriptLibrary, PrintsWhatIsExpected)
{
    const TProgramCase& c = GetParam().program;
    TPrintingEngine e;
    // The locale is already in place from SetUp when Run formats numbers and dates.
    EXPECT_EQ(e.Run(QString::fromUtf8(c.syntax), QString::fromUtf8(c.source)).toStdString(), c.expected);
}

// Scripts read the same wall clock as the reader, so a test that holds it holds theirs too.
TEST(ScriptClock, NowDateAndTimeFollowTheHeldClock)
{
    // 18:00 is three quarters of a day, which is why Time prints 0.75.
    TestSetNow(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
    TPrintingEngine e;
    const QString printed = e.Run(
        QString::fromUtf8(P),
        QStringLiteral(
            "begin\n  Print(FormatDateTime('yyyy-mm-dd hh:nn', Now)); Print(Date = EncodeDate(2024, 3, 5)); Print(Time);\nend."));
    // Passes a null QDateTime right after the run, before the comparison, so later tests read the
    // real clock.
    TestSetNow(QDateTime());
    EXPECT_EQ(printed.toStdString(), "2024-03-05 18:00|True|0.75");
}

// Tests are named after program.name, so those names must stay unique and identifier-like.
INSTANTIATE_TEST_SUITE_P(Table, ScriptLibrary, ::testing::ValuesIn(kLibrary),
                         [](const auto& info) { return std::string(info.param.program.name); });

}  // namespace
