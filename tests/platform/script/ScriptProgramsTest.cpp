// Small programs in both dialects with what they print or the error they stop with.
#include "ScriptTestSupport.h"
#include <gtest/gtest.h>

using scripttest::TPrintingEngine;
using scripttest::TProgramCase;
using scripttest::P;
using scripttest::C;

namespace {

const TProgramCase kPrograms[] = {
    {"PascalArithmetic", P,
     "begin\n"
     "  Print(1 + 2 * 3); Print((1 + 2) * 3); Print(7 div 2); Print(7 mod 3); Print(7 / 2);\n"
     "  Print(-7 div 2); Print(1 shl 4); Print(256 shr 4); Print($FF and 15); Print(5 xor 3); Print(5 or 2);\n"
     "  Print(10 - 2 - 3); Print(2.5 * 2); Print(1e3 + 0.5); Print(-(3)); Print(Abs(-4)); Print(Sqr(1.5));\n"
     "end.",
     "7|9|3|1|3.5|-3|16|16|15|6|7|5|5|1000.5|-3|4|2.25"},
    {"PascalBooleans", P,
     "begin\n"
     "  Print((1 < 2) and (2 < 3)); Print(not (1 = 1)); Print('abc' < 'abd'); Print(1 <> 1.0);\n"
     "  Print(True xor False); Print(False or (2 >= 2)); Print(nil = nil);\n"
     "end.",
     "True|False|True|False|True|True|True"},
    {"PascalStrings", P,
     "var s: string;\n"
     "begin\n"
     "  Print('It''s' + #33); Print(Length('hola')); Print(Copy('abcdef', 2, 3)); Print(Copy('abc', 2, 99));\n"
     "  Print(Pos('cd', 'abcdef')); Print(Pos('z', 'abc')); Print(UpperCase('ñandú')); Print(LowerCase('ABC'));\n"
     "  Print('[' + Trim('  x  ') + ']'); Print(IntToStr(42) + '!'); Print(FloatToStr(0.1)); Print(StrToInt('$1F'));\n"
     "  Print(StrToFloat('2,5')); Print(StrToIntDef('x', -1)); Print(Format('%d-%s-%.2f', [7, 'a', 1.5]));\n"
     "  Print(Format('%5d|%-3s|%x', [42, 'a', 255])); Print(Chr(65) + IntToStr(Ord('a')));\n"
     "  s := 'gato'; s[1] := 'p'; Print(s + s[4]);\n"
     "  s := 'abcdef'; Delete(s, 2, 3); Insert('XY', s, 2); Print(s);\n"
     "end.",
     "It's!|4|bcd|bc|3|0|ÑANDÚ|abc|[x]|42!|0.1|31|2.5|-1|7-a-1.50|   42|a  |FF|A97|patoo|aXYef"},
    {"PascalMaths", P,
     "begin\n"
     "  Print(Round(2.5)); Print(Round(3.5)); Print(Round(-2.6)); Print(Trunc(-2.6)); Print(Int(2.75));\n"
     "  Print(Frac(2.75)); Print(Sqrt(16)); Print(Power(2, 10)); Print(Max(3, 7)); Print(Min(2.5, 1));\n"
     "  Print(Sin(0) + Cos(0)); Print(Exp(0)); Print(Ln(1)); Print(ArcTan(0)); Print(Pi = 3.141592653589793);\n"
     "  Print((Random(10) >= 0) and (Random(10) < 10)); Print(Tan(0));\n"
     "end.",
     "2|4|-3|-2|2|0.75|4|1024|7|1|1|1|0|0|True|True|0"},
    {"PascalControlFlow", P,
     "var i, s: Integer; t: string;\n"
     "begin\n"
     "  s := 0;\n"
     "  for i := 1 to 10 do s := s + i;\n"
     "  Print(s);\n"
     "  t := '';\n"
     "  for i := 3 downto 1 do t := t + IntToStr(i);\n"
     "  Print(t);\n"
     "  i := 0;\n"
     "  while i < 100 do begin i := i + 7; if i > 20 then break; end;\n"
     "  Print(i);\n"
     "  i := 0; s := 0;\n"
     "  repeat i := i + 1; if i mod 2 = 0 then continue; s := s + i; until i >= 9;\n"
     "  Print(s);\n"
     "  for i := 1 to 0 do Print('never');\n"
     "  case 7 of 1: Print('one'); 5..9: Print('five-nine'); else Print('other'); end;\n"
     "  case 'b' of 'a': Print('A'); 'b', 'c': Print('BC'); end;\n"
     "  case 100 of 1: Print('x'); else Print('else'); Print('twice'); end;\n"
     "  if s > 100 then Print('big') else if s > 20 then Print('medium') else Print('small');\n"
     "end.",
     "55|321|21|25|five-nine|BC|else|twice|medium"},
    {"PascalRoutines", P,
     "var g: Integer;\n"
     "const Base = 10;\n"
     "procedure Swap(var a, b: Integer);\n"
     "var t: Integer;\n"
     "begin t := a; a := b; b := t; end;\n"
     "function Add(a: Integer; b: Integer = Base): Integer;\n"
     "begin Result := a + b; end;\n"
     "function Fact(n: Integer): Integer;\n"
     "begin if n <= 1 then Fact := 1 else Fact := n * Fact(n - 1); end;\n"
     "function FirstNeg(a, b, c: Integer): Integer;\n"
     "begin\n"
     "  Result := 0;\n"
     "  if a < 0 then Exit(a);\n"
     "  if b < 0 then begin Result := b; Exit; end;\n"
     "  Result := c;\n"
     "end;\n"
     "procedure Bump;\n"
     "begin g := g + 1; end;\n"
     "procedure Later; begin Print(Twice(4)); end;\n"
     "function Twice(n: Integer): Integer; begin Result := 2 * n; end;\n"
     "var x, y: Integer;\n"
     "begin\n"
     "  x := 1; y := 2; Swap(x, y); Print(IntToStr(x) + ',' + IntToStr(y));\n"
     "  Print(Add(1)); Print(Add(1, 2)); Print(Fact(10));\n"
     "  Print(FirstNeg(1, -2, 3)); Print(FirstNeg(-5, 0, 0)); Print(FirstNeg(1, 2, 3));\n"
     "  g := 0; Bump; Bump(); Print(g);\n"
     "  Inc(x); Inc(x, 10); Dec(y); Print(x); Print(y);\n"
     "  Later;\n"
     "end.",
     "2,1|11|3|3628800|-2|-5|3|2|13|0|8"},
    {"PascalStringList", P,
     "var L: TStringList;\n"
     "begin\n"
     "  L := TStringList.Create;\n"
     "  L.Add('pera'); L.Add('Manzana'); L.Add('uva');\n"
     "  Print(L.Count); Print(L[1]); Print(L.Strings[2]);\n"
     "  L.Sorted := True;\n"
     "  Print(L.CommaText); Print(L.IndexOf('PERA'));\n"
     "  L.Delete(0);\n"
     "  L.Sorted := False;\n"
     "  L[0] := 'kiwi';\n"
     "  Print(L.Text = 'kiwi'#13#10'uva'#13#10);\n"
     "  L.CommaText := 'a,\"b c\",d';\n"
     "  Print(L.Count); Print(L[1]);\n"
     "  L.Free;\n"
     "end.",
     "3|Manzana|uva|Manzana,pera,uva|1|True|3|b c"},
    {"CppArithmetic", C,
     "{\n"
     "  Print(1 + 2 * 3); Print(7 % 3); Print(7 / 2.0); Print(1 << 4); Print(6 & 3); Print(6 | 1); Print(5 ^ 3);\n"
     "  Print(!(1 == 1)); Print(1 < 2 && 2 < 3); Print(~0); Print(-(2 - 5)); Print(1 != 2 || false);\n"
     "}",
     "7|1|3.5|16|2|7|6|False|True|-1|3|True"},
    {"CppControlFlow", C,
     "int Sum(int n) { int s = 0; for (int i = 1; i <= n; i++) s += i; return s; }\n"
     "void Swap(int &a, int &b) { int t = a; a = b; b = t; }\n"
     "int Scale(int v, int f = 3) { return v * f; }\n"
     "{\n"
     "  Print(Sum(10));\n"
     "  int a = 1, b = 2;\n"
     "  Swap(a, b);\n"
     "  Print(a * 10 + b);\n"
     "  Print(Scale(2)); Print(Scale(2, 5));\n"
     "  int i = 0;\n"
     "  while (true) { i++; if (i == 3) continue; if (i > 5) break; }\n"
     "  Print(i);\n"
     "  int k = 0;\n"
     "  do { k += 2; } while (k < 7);\n"
     "  Print(k);\n"
     "  string s = \"\";\n"
     "  switch (2) { case 1: s += \"a\"; case 2: s += \"b\"; case 3: s += \"c\"; break; default: s += \"d\"; }\n"
     "  Print(s);\n"
     "  switch (9) { case 1: s = \"x\"; break; default: s = \"dflt\"; }\n"
     "  Print(s);\n"
     "  if (k > 10) Print(\"big\"); else if (k > 5) Print(\"mid\"); else Print(\"small\");\n"
     "  for (i = 0, k = 10; i < k; i += 3, k--) ;\n"
     "  Print(i * 100 + k);\n"
     "}",
     "55|21|6|10|6|8|bc|dflt|mid|907"},
    {"CppStringsAndObjects", C,
     "string Greeting = \"hola\";\n"
     "{\n"
     "  TStringList L = new TStringList;\n"
     "  L.Add(\"b\"); L->Add(\"a\");\n"
     "  L.Sorted = true;\n"
     "  Print(L.CommaText); Print(L.Count);\n"
     "  delete L;\n"
     "  Print(Copy(\"abcdef\", 2, 3) + IntToStr(Length(\"xyz\")));\n"
     "  Print(\"q\\\"uote\" + 'x' + Greeting);\n"
     "  Print(L == null);\n"
     "}",
     "a,b|2|bcd3|q\"uotexhola|False"},
    // Compile errors carry the place where reading stopped.
    {"PascalUndeclared", P, "var a: Integer;\nbegin\n  a := b + 1;\nend.", "error: Undeclared identifier: 'b' @ 3:8"},
    {"PascalAssignUndeclared", P, "begin\n  x := 1;\nend.", "error: Undeclared identifier: 'x' @ 2:3"},
    {"PascalMissingSemicolon", P, "begin\n  Print(1)\n  Print(2);\nend.", "error: ';' expected @ 3:3"},
    {"PascalMissingEnd", P, "begin\n  Print(1);\n", "error: 'END' expected @ 3:1"},
    {"PascalEmptyExpression", P, "var R: double; begin  R:= ; end.", "error: Expression expected @ 1:27"},
    {"PascalUnknownType", P, "var a: TNope;\nbegin end.", "error: Unknown type: 'TNope' @ 1:8"},
    {"PascalRedeclared", P, "var a: Integer;\nvar A: string;\nbegin end.", "error: Identifier redeclared: 'A' @ 2:5"},
    {"PascalTooFewArgs", P, "begin\n  Print(Pos('a'));\nend.", "error: Not enough actual parameters @ 2:9"},
    {"PascalVarNeedsVariable", P, "procedure P(var a: Integer); begin end;\nbegin\n  P(1 + 2);\nend.",
     "error: Variable required @ 3:7"},
    {"PascalBreakOutsideLoop", P, "begin\n  break;\nend.", "error: BREAK or CONTINUE outside of loop @ 2:3"},
    {"PascalUnterminatedString", P, "begin\n  Print('abc);\nend.", "error: Unterminated string @ 2:9"},
    {"PascalIllegalCharacter", P, "begin\n  Print(1 ? 2);\nend.", "error: Illegal character '?' @ 2:11"},
    {"PascalForwardWithoutBody", P, "procedure P; forward;\nbegin end.",
     "error: Unsatisfied forward declaration: 'P' @ 1:11"},
    {"CppUndeclared", C, "{\n  int a = 1;\n  a = c;\n}", "error: Undeclared identifier: 'c' @ 3:7"},
    {"CppMissingParen", C, "{\n  if (1 < 2 Print(1);\n}", "error: ')' expected @ 2:13"},
    {"UnknownDialect", "BasicScript", "print 1", "error: Unsupported script language: 'BasicScript' @ "},
    // Run errors carry the place of the operation that failed.
    {"PascalDivisionByZero", P, "var a, b: Integer;\nbegin\n  a := 1; b := 0;\n  Print(a div b);\nend.",
     "error: Division by zero @ 4:11"},
    {"PascalRealDivisionByZero", P, "var b: Double;\nbegin\n  Print(1 / b);\nend.", "error: Division by zero @ 3:11"},
    {"PascalOperandTypes", P, "var s: string;\nbegin\n  s := 'a' + 1;\nend.",
     "error: Operator not applicable to this operand type @ 3:12"},
    {"PascalIncompatibleAssignment", P, "var i: Integer;\nbegin\n  i := 'x';\nend.",
     "error: Incompatible types: 'Integer' and 'String' @ 3:3"},
    {"PascalBadInteger", P, "begin\n  Print(1);\n  Print(StrToInt('x1'));\nend.",
     "error: 'x1' is not a valid integer value @ 3:9"},
    {"PascalNilObject", P, "var L: TStringList;\nbegin\n  L.Add('x');\nend.", "error: Access to a nil object @ 3:4"},
    {"PascalListIndex", P, "var L: TStringList;\nbegin\n  L := TStringList.Create;\n  Print(L[3]);\nend.",
     "error: List index out of bounds (3) @ 4:10"},
    {"PascalUseAfterFree", P, "var L: TStringList;\nbegin\n  L := TStringList.Create;\n  L.Free;\n  L.Add('x');\nend.",
     "error: The object no longer exists @ 5:4"},
    {"PascalSqrtOfNegative", P, "begin\n  Print(Sqrt(-1));\nend.", "error: Invalid floating point operation @ 2:9"},
    {"PascalStringIndex", P, "var s: string;\nbegin\n  s := 'ab';\n  Print(s[3]);\nend.",
     "error: String index out of range (3) @ 4:10"},
    {"CppModuloByZero", C, "{\n  int x = 5 % 0;\n}", "error: Division by zero @ 2:13"},
    {"PascalPrintedBeforeError", P, "begin\n  Print('a');\n  Print(1 div 0);\nend.", "error: Division by zero @ 3:11"},
};

// The fixture is empty and only supplies the parameter type. The PrintTo overload for TProgramCase
// makes gtest show a failing case by its name, not its bytes.
class ScriptPrograms : public ::testing::TestWithParam<TProgramCase> {};

// A single test body runs every row of kPrograms, so adding a program means adding a row, not
// writing a test.
TEST_P(ScriptPrograms, PrintsWhatIsExpected)
{
    const TProgramCase& c = GetParam();
    // Each case gets a new engine, so no program runs on an engine that another program has
    // already used.
    TPrintingEngine e;
    // The literals are UTF-8 (for example 'ñandú'), so fromUtf8 decodes them. toStdString encodes
    // the result back to UTF-8, so "ÑANDÚ" compares byte for byte with the expected text.
    EXPECT_EQ(e.Run(QString::fromUtf8(c.syntax), QString::fromUtf8(c.source)).toStdString(), c.expected);
}

// Test names come from the name field. gtest accepts only letters, digits and underscores here and
// needs each name to be unique, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Table, ScriptPrograms, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

// The parser reads a long source as it goes: names, positions and the end still come out right
// thousands of tokens after the place they were read, in both dialects.
TEST(ScriptLongSources, CompileAndReportAsShortOnes)
{
    // C++ switch fall-through and comma loops are checked above in CppControlFlow. In that loop, i
    // and k step (0,10), (3,9), (6,8), (9,7) before i < k fails, which gives 9*100+7 = 907. Here
    // the count sets how far past the start the faulty line lies.
    constexpr int kStatements = 3000;  // six tokens each
    // Both bodies are built in one loop, so the two dialects get the same statements on the same
    // number of lines.
    QString pascalBody, cppBody;
    for (int n = 0; n < kStatements; ++n) {
        // The added constants cycle through 0 to 6, so the program's result can be computed
        // without running it.
        pascalBody += QStringLiteral("  s := s + %1;\n").arg(n % 7);
        cppBody += QStringLiteral("  s = s + %1;\n").arg(n % 7);
    }
    // Gives the sum the scripts should reach. 3000 = 428*7 + 4; the full cycles give 428*21 = 8988
    // and the remainder 0+1+2+3 adds 6, so Total is 8994 and the runs print "8994|8993".
    int expected = 0;
    for (int n = 0; n < kStatements; ++n)
        expected += n % 7;
    const QString pascal = QStringLiteral("function Total: Integer;\nvar s: Integer;\nbegin\n  s := 0;\n") +
                           pascalBody +
                           QStringLiteral("  Result := s;\nend;\nbegin\n  Print(Total);\n  Print(Total - 1);\nend.");
    // In the C++ form, s is declared with its initial value, so the statements start one line
    // earlier than in the Pascal form. The valid programs only check the printed values, not
    // positions.
    const QString cpp = QStringLiteral("int Total() {\n  int s = 0;\n") + cppBody +
                        QStringLiteral("  return s;\n}\n{\n  Print(Total());\n  Print(Total() - 1);\n}");
    // The line where each faulty source goes wrong, the same in both.
    const int wrong = kStatements + 4;
    const struct {
        const char* syntax;
        QString source;
        // The expected text is kept as a QString so it can be built with arg from the computed sum
        // and line number.
        QString result;
    } cases[] = {
        {P, pascal, QStringLiteral("%1|%2").arg(expected).arg(expected - 1)},
        {C, cpp, QStringLiteral("%1|%2").arg(expected).arg(expected - 1)},
        {P,
         QStringLiteral("var s: Integer;\nbegin\n  s := 0;\n") + pascalBody + QStringLiteral("  s := s + nada;\nend."),
         QStringLiteral("error: Undeclared identifier: 'nada' @ %1:12").arg(wrong)},
        {C, QStringLiteral("{\n  int s = 0;\n") + cppBody + QStringLiteral("  s = s + 1\n  Print(s);\n}"),
         QStringLiteral("error: ';' expected @ %1:3").arg(wrong)},
    };
    for (const auto& c : cases) {
        // A new engine for each source, as in the table test, so no source runs on an engine
        // another source has used.
        TPrintingEngine e;
        // The dialect name streamed after the check labels any failure, since the four cases
        // otherwise share one message.
        EXPECT_EQ(e.Run(QString::fromUtf8(c.syntax), c.source), c.result) << c.syntax;
    }
}

}  // namespace
