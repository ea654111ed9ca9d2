// Programs that once gave wrong results or did not compile although authors write them so.
#include "ScriptTestSupport.h"
#include <gtest/gtest.h>

using scripttest::C;
using scripttest::P;
using scripttest::TPrintingEngine;
using scripttest::TProgramCase;

namespace {

const TProgramCase kFaults[] = {
    // Add on a sorted list answers where the text went (or where it already was).
    {"PascalSortedAddIndex", P,
     "var L: TStringList;\n"
     "begin\n"
     "  L := TStringList.Create; L.Sorted := True;\n"
     "  Print(L.Add('m')); Print(L.Add('c')); Print(L.Add('x')); Print(L.Add('f')); Print(L.Add('M'));\n"
     "  Print(L.CommaText);\n"
     "end.",
     "0|0|2|1|2|c,f,m,x"},
    {"CppSortedAddIndex", C,
     "{ TStringList L = new TStringList; L.Sorted = true; Print(L.Add(\"b\")); Print(L.Add(\"a\")); Print(L.Add(\"c\")); }",
     "0|0|2"},
    // C++Script keywords keep their case: Delete is a name, delete the keyword.
    {"CppKeywordsHaveCase", C,
     "{\n"
     "  TStringList L = new TStringList;\n"
     "  L.Add(\"a\"); L.Add(\"b\"); L.Delete(0); Print(L[0]);\n"
     "  string s = \"abcdef\"; Delete(s, 3, 2); Print(s);\n"
     "  delete L;\n"
     "  Print(Int(2.5));\n"
     "}",
     "b|abef|2"},
    {"CppUpperCaseKeywordIsAName", C, "{\n  IF (1) Print(1);\n}", "error: ';' expected @ 2:10"},
    {"CppCompoundOperators", C,
     "{\n"
     "  int x = 1;\n"
     "  x <<= 4; Print(x); x >>= 2; Print(x); x ^= 5; Print(x); x += 3; Print(x); x -= 1; Print(x);\n"
     "  x *= 6; Print(x); x /= 4; Print(x); x %= 3; Print(x); x |= 12; Print(x); x &= 6; Print(x);\n"
     "  double d = 1; d /= 4; Print(d);\n"
     "}",
     "16|4|1|4|3|18|4|1|13|4|0.25"},
    // An int divided by an int is integer division; a real stored in an int is truncated.
    {"CppIntegerDivision", C,
     "string Bin(int n) { string s = \"\"; while (n > 0) { s = IntToStr(n % 2) + s; n = n / 2; } return s; }\n"
     "{\n"
     "  Print(Bin(7)); Print(Bin(10));\n"
     "  int t = 7.9; Print(t); t = -7.9; Print(t);\n"
     "  Print(7 / 2); Print(-7 / 2); Print(7.0 / 2); double d = 7; Print(d / 2);\n"
     "  Print(-16 >> 2); Print(-1 >> 40); Print(1 / 0.5);\n"
     "}",
     "111|1010|7|-7|3|-3|3.5|3.5|-4|-1|2"},
    {"CppIntegerDivisionByZero", C, "{\n  int a = 1, b = 0;\n  Print(a / b);\n}", "error: Division by zero @ 3:11"},
    // Integer is 32 bits in both dialects and the narrow types wrap at their size.
    {"PascalIntegerWidths", P,
     "var i: Integer; b: Byte; w: Word; s: SmallInt; k: Int64; c: Cardinal;\n"
     "begin\n"
     "  i := 2147483647; i := i + 1; Print(i); Print(2147483647 + 1);\n"
     "  i := -2147483648; i := i - 1; Print(i); i := 100000; Print(i * i);\n"
     "  b := 255; b := b + 1; Print(b); b := 0; Inc(b, 300); Print(b);\n"
     "  w := 65535; Inc(w); Print(w); s := 32767; s := s + 1; Print(s);\n"
     "  k := 2147483647; k := k + 1; Print(k); c := 0; c := c - 1; Print(c);\n"
     "  Print(-16 shr 2); Print(1 shl 31); i := 7; Print(i / 2); b := 300.4; Print(b);\n"
     "end.",
     "-2147483648|-2147483648|2147483647|1410065408|0|44|0|-32768|2147483648|4294967295|1073741820|-2147483648|3.5|44"},
    {"CppIntegerWidths", C,
     "{\n"
     "  int n = 2147483647; n++; Print(n); Print(2147483647 + 1);\n"
     "  int m = 65536; Print(m * m); byte b = 255; b += 2; Print(b);\n"
     "}",
     "-2147483648|-2147483648|0|1"},
    // Recursion goes a thousand calls deep in every build, not to a small count.
    {"PascalDeepRecursion", P,
     "function SumTo(n: Integer): Integer;\n"
     "begin if n = 0 then Result := 0 else Result := n + SumTo(n - 1); end;\n"
     "begin Print(SumTo(1000)); end.",
     "500500"},
    {"CppDeepRecursion", C,
     "int SumTo(int n) { if (n == 0) return 0; return n + SumTo(n - 1); }\n{ Print(SumTo(1000)); }", "500500"},
};

class ScriptFaults : public ::testing::TestWithParam<TProgramCase> {};

TEST_P(ScriptFaults, PrintWhatIsExpected)
{
    TPrintingEngine e;
    EXPECT_EQ(e.Run(QString::fromUtf8(GetParam().syntax), QString::fromUtf8(GetParam().source)).toStdString(),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
