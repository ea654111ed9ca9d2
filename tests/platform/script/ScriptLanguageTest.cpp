// The constructs book authors use, in both dialects where both have them: arrays, exceptions,
// sets, with, casts, the conditional operator, is, constants and increments inside expressions.
#include "ScriptTestSupport.h"
#include <gtest/gtest.h>

using scripttest::C;
using scripttest::P;
using scripttest::TPrintingEngine;
using scripttest::TProgramCase;

namespace {

// Runs table-driven programs in both script dialects and checks each one's whole printed output
// against an expected string. Each TProgramCase row gives a test name, a dialect (P or C), the
// source and the expected text, in which printed values are joined by '|' and a failure reads
// 'error: message @ line:col'. kLanguage covers arrays, exceptions, sets, with, casts, constants
// and increments, and kAuthors covers as, nested routines, records and library helpers. Both
// tables feed parameterised suites whose single test builds its own TPrintingEngine for every row.
const TProgramCase kLanguage[] = {
    {"PascalArrays", P,
     "type TVec = array[1..3] of Double;\n"
     "var a: array[1..5] of Integer; m: array[0..2, 0..3] of Integer; d: array of string;\n"
     "    g: array of array of Integer; v: TVec; i, j, s: Integer;\n"
     "begin\n"
     "  for i := 1 to 5 do a[i] := i * i;\n"
     "  s := 0; for i := Low(a) to High(a) do s := s + a[i];\n"
     "  Print(s); Print(Low(a)); Print(High(a)); Print(Length(a));\n"
     "  for i := 0 to 2 do for j := 0 to 3 do m[i, j] := i * 10 + j;\n"
     "  Print(m[2, 3]); Print(m[1][2]); Print(Length(m)); Print(Length(m[0]));\n"
     "  SetLength(d, 3); d[0] := 'x'; d[2] := 'z'; Print(Length(d)); Print(d[0] + d[1] + d[2]); Print(High(d));\n"
     "  SetLength(d, 4); Print(d[2] + IntToStr(Length(d)));\n"
     "  SetLength(g, 2, 3); g[1][2] := 7; Print(g[1, 2] + Length(g[1]));\n"
     "  v[1] := 1.5; v[3] := 2; Print(v[1] + v[2] + v[3]);\n"
     "  d := nil; Print(Length(d));\n"
     "end.",
     "55|1|5|5|23|12|3|4|3|xz|2|z4|10|3.5|0"},
    {"PascalArrayBounds", P, "var a: array[1..3] of Integer;\nbegin\n  a[3] := 1;\n  a[4] := 2;\nend.",
     "error: Array index out of bounds (4) @ 4:4"},
    {"PascalEmptiedArray", P, "var d: array of string;\nbegin\n  SetLength(d, 1); d := nil; Print(d[0]);\nend.",
     "error: Array index out of bounds (0) @ 3:37"},
    {"PascalArraysAreValues", P,
     "procedure Swap(var x, y: Integer); var t: Integer; begin t := x; x := y; y := t; end;\n"
     "procedure Fill(var arr: array of Integer; n: Integer);\n"
     "var i: Integer; begin SetLength(arr, n); for i := 0 to n - 1 do arr[i] := n - i; end;\n"
     "function Sum(arr: array of Integer): Integer;\n"
     "var i: Integer; begin Result := 0; for i := 0 to High(arr) do Result := Result + arr[i]; end;\n"
     "var a, b: array of Integer; i, j: Integer; s: string;\n"
     "begin\n"
     "  Fill(a, 5);\n"
     "  for i := 0 to High(a) - 1 do for j := 0 to High(a) - 1 - i do if a[j] > a[j + 1] then Swap(a[j], a[j + 1]);\n"
     "  s := ''; for i := 0 to High(a) do s := s + IntToStr(a[i]); Print(s);\n"
     "  b := a; b[0] := 99; Print(a[0]); Print(Sum(b));\n"
     "  Inc(a[1], 10); Print(a[1]);\n"
     "end.",
     "12345|1|113|12"},
    {"CppArrays", C,
     "int Sum(int v[]) { int s = 0; for (int i = 0; i < Length(v); i++) s += v[i]; return s; }\n"
     "{\n"
     "  int a[4]; for (int i = 0; i < 4; i++) a[i] = i + 1;\n"
     "  Print(Sum(a)); Print(Length(a)); Print(High(a));\n"
     "  double m[2][3]; m[1][2] = 2.5; Print(m[1][2] * 2); Print(Length(m[1]));\n"
     "  string d[]; SetLength(d, 2); d[1] = \"b\"; Print(d[0] + d[1] + IntToStr(Length(d)));\n"
     "}",
     "10|4|3|5|3|b2"},
    {"CppArrayBounds", C, "{\n  int a[4];\n  a[4] = 0;\n}", "error: Array index out of bounds (4) @ 3:4"},
    {"PascalExceptions", P,
     "var L: TStringList; n: Integer;\n"
     "procedure Check(x: Integer); begin if x < 0 then raise Exception.Create('negativo: ' + IntToStr(x)); end;\n"
     "begin\n"
     "  try Print(1 div n); except Print('caught'); end;\n"
     "  try Check(-3); except on E: Exception do Print(E.Message); end;\n"
     "  try try Check(-1); finally Print('finally'); end; except on E: Exception do Print('outer ' + E.Message); end;\n"
     "  try StrToInt('x'); except on E: Exception do Print(E.Message); end;\n"
     "  L := TStringList.Create;\n"
     "  try L.Add('a'); Print(L[5]); except Print('index'); end;\n"
     "  try\n"
     "    try Check(-2); except Print('inner'); raise; end;\n"
     "  except on E: Exception do Print('re ' + E.Message + ' ' + IntToStr(Ord(E is Exception))); end;\n"
     "  n := 0;\n"
     "  try n := 1; finally n := n + 10; end; Print(n);\n"
     "  try Check(1); Print('no error'); except Print('never'); end;\n"
     "end.",
     "caught|negativo: -3|finally|outer negativo: -1|'x' is not a valid integer value|index|inner|re negativo: -2 1|11|no error"},
    {"PascalRaiseEscapes", P,
     "procedure Check(x: Integer); begin if x < 0 then raise Exception.Create('negativo'); end;\n"
     "begin\n  Print(1);\n  Check(-9);\nend.",
     "error: negativo @ 1:50"},
    {"PascalReraiseOutsideHandler", P, "begin\n  raise;\nend.",
     "error: Re-raising outside of an exception handler @ 2:3"},
    {"CppExceptions", C,
     "void Check(int x) { if (x < 0) throw new Exception(\"negativo\"); }\n"
     "{\n"
     "  int z = 0;\n"
     "  try { Print(1 / z); } catch { Print(\"caught\"); }\n"
     "  try { Check(-1); } catch (Exception e) { Print(e.Message); }\n"
     "  try { try { Check(-2); } finally { Print(\"fin\"); } } catch (Exception e) { Print(\"after \" + e.Message); }\n"
     "  try { try { Check(-3); } catch (...) { Print(\"inner\"); throw; } } catch (Exception e) { Print(\"re \" + e.Message); }\n"
     "}",
     "caught|negativo|fin|after negativo|inner|re negativo"},
    {"CppThrowEscapes", C, "{\n  Print(1);\n  throw new Exception(\"sin manejar\");\n}", "error: sin manejar @ 3:3"},
    {"PascalSets", P,
     "var s: set of Char; digits: set of Byte;\n"
     "begin\n"
     "  Print(5 in [1, 3..6]); Print(2 in [1, 3..6]); Print('q' in ['a'..'z']); Print('Q' in ['a'..'z', '0'..'9']);\n"
     "  s := ['a', 'b']; s := s + ['c'] - ['a']; Print('a' in s); Print('c' in s);\n"
     "  Include(s, 'z'); Exclude(s, 'b'); Print(('z' in s) and not ('b' in s));\n"
     "  digits := [1, 2, 3] * [2, 3, 4]; Print((2 in digits) and (3 in digits) and not (1 in digits));\n"
     "  Print(Length(digits));\n"
     "end.",
     "True|False|True|False|False|True|True|True|2"},
    {"PascalWith", P,
     "var L: TStringList;\n"
     "begin\n"
     "  L := TStringList.Create;\n"
     "  with L do begin Add('uno'); Add('dos'); Sorted := True; Print(Count); Print(Strings[0]); end;\n"
     "  with TStringList.Create do begin CommaText := 'a,b,c'; Print(Count); Free; end;\n"
     "  Print(L.Count);\n"
     "end.",
     "2|dos|3|2"},
    {"PascalCasts", P,
     "begin\n"
     "  Print(Integer(True)); Print(Char(65)); Print(Integer('A')); Print(Byte(300)); Print(Boolean(0));\n"
     "  Print(Integer(3.9)); Print(Ord(Char(66))); Print(Char(Ord('a') + 1));\n"
     "end.",
     "1|A|65|44|False|3|66|b"},
    {"CppCastsAndConditional", C,
     "{\n"
     "  Print((int)3.9); Print((int)-3.9); Print((double)7 / 2); Print((char)66); Print(int(2.5) + 1);\n"
     "  Print((bool)0); Print((int)true);\n"
     "  int a = 5; Print(a > 3 ? \"big\" : \"small\"); Print(a < 3 ? 1 : a < 6 ? 2 : 3);\n"
     "}",
     "3|-3|3.5|B|3|False|1|big|2"},
    {"PascalIs", P,
     "var L: TStringList; o: TObject;\n"
     "begin\n"
     "  L := TStringList.Create; o := L;\n"
     "  Print(o is TStringList); Print(o is TStrings); Print(o is Exception); o := nil; Print(o is TObject);\n"
     "end.",
     "True|True|False|False"},
    {"PascalConstants", P,
     "const Max = 3; Names: array[1..3] of string = ('uno', 'dos', 'tres');\n"
     "  Grid: array[0..1, 0..1] of Integer = ((1, 2), (3, 4)); Ratio: Double = 1;\n"
     "procedure P; const Local = 'L'; begin Print(Local); end;\n"
     "var i: Integer;\n"
     "begin for i := 1 to Max do Print(Names[i]); Print(Grid[1, 0]); Print(Ratio / 4); P; end.",
     "uno|dos|tres|3|0.25|L"},
    {"PascalConstantCountMismatch", P, "const A: array[1..3] of Integer = (1, 2);\nbegin end.",
     "error: Number of elements differs from declaration @ 1:35"},
    {"CppConstants", C,
     "const int N = 4;\n"
     "const double Half = 0.5;\n"
     "{\n"
     "  int a[N]; for (int i = 0; i < N; i++) a[i] = i * i;\n"
     "  Print(a[3]); Print(N * Half); const string S = \"x\"; Print(S);\n"
     "}",
     "9|2|x"},
    {"CppIncrementInsideExpressions", C,
     "{\n"
     "  int i = 0; int a[5]; a[i++] = 10; a[i++] = 20; Print(i); Print(a[0] + a[1]);\n"
     "  int j = i++ + ++i; Print(j); Print(i); int k = 5; Print(k--); Print(--k);\n"
     "}",
     "2|30|6|4|5|3"},
    // Words that became reserved still name members after a dot.
    {"PascalReservedWordAsMember", P, "var E: Exception;\nbegin\n  E := Exception.Create('x');\n  E.Type := 1;\nend.",
     "error: Unknown property: 'Exception.Type' @ 4:4"},
    {"PascalHugeArray", P, "var a: array[0..99999999] of Integer;\nbegin end.", "error: Array too large @ 1:8"},
    // Bounds at the ends of the integers are refused, not overflowed.
    {"PascalExtremeBounds", P, "var a: array[-9223372036854775807..9223372036854775807] of Integer;\nbegin end.",
     "error: Array too large @ 1:8"},
    {"PascalExtremeIndex", P, "var a: array[1..2] of Integer;\nbegin\n  Print(a[-9223372036854775807 - 1]);\nend.",
     "error: Array index out of bounds (-9223372036854775808) @ 3:10"},
    {"PascalExtremeSetRange", P, "begin\n  Print(0 in [-9223372036854775807 - 1..9223372036854775807]);\nend.",
     "error: Sets may have at most 256 elements @ 2:36"},
    {"PascalExtremeSetLength", P,
     "var g: array of array of Integer;\nbegin\n  SetLength(g, 2, 9223372036854775807);\nend.",
     "error: Invalid length (9223372036854775807) @ 3:3"},
};

// What book authors write besides: "as", nested routines, records, the ordinal and conversion
// functions, High and Low of integers, ShowMessage, Copy to the end, and C++ assignments inside
// conditions.
const TProgramCase kAuthors[] = {
    {"PascalAs", P,
     "var o: TObject; l: TStringList;\n"
     "begin\n"
     "  o := TStringList.Create;\n"
     "  l := o as TStringList; l.Add('a');\n"
     "  Print((o as TStrings).Count + l.Count);\n"
     "  o := nil; Print(o as TStringList);\n"
     "end.",
     "2|nil"},
    {"PascalAsWrongClass", P,
     "var o: TObject;\nbegin\n  o := Exception.Create('x');\n  (o as TStringList).Add('a');\nend.",
     "error: Invalid class typecast @ 4:6"},
    {"PascalAsNeedsAClass", P, "var i: Integer;\nbegin\n  Print(i as Integer);\nend.",
     "error: Class type expected @ 3:11"},
    {"PascalNestedRoutines", P,
     "function Total(n: Integer): Integer;\n"
     "var acc: Integer;\n"
     "  procedure Add(k: Integer);\n"
     "  begin\n"
     "    acc := acc + k;\n"
     "  end;\n"
     "  function Twice(k: Integer): Integer;\n"
     "    function Inner: Integer; begin Inner := k * 2; end;\n"
     "  begin\n"
     "    Result := Inner;\n"
     "    if k = n then Add(1000);\n"
     "  end;\n"
     "var i: Integer;\n"
     "begin\n"
     "  acc := 0;\n"
     "  for i := 1 to n do Add(Twice(i));\n"
     "  Result := acc;\n"
     "end;\n"
     "begin\n"
     "  Print(Total(3));\n"
     "end.",
     "1012"},
    // Each call of a nested routine reaches the variables of the call of its parent that it
    // belongs to, also when the parent recurses.
    {"PascalNestedRoutinesInRecursion", P,
     "function Fact(n: Integer): Integer;\n"
     "  function Below: Integer;\n"
     "  begin\n"
     "    if n <= 1 then Below := 1 else Below := Fact(n - 1);\n"
     "  end;\n"
     "begin\n"
     "  Result := n * Below;\n"
     "end;\n"
     "procedure Count;\n"
     "var depth: Integer;\n"
     "  procedure Down(k: Integer); begin depth := depth + 1; if k > 0 then Down(k - 1); end;\n"
     "begin\n"
     "  Down(4); Print(depth);\n"
     "end;\n"
     "begin\n"
     "  Print(Fact(5)); Count;\n"
     "end.",
     "120|5"},
    {"PascalNestedRoutineIsLocal", P,
     "procedure Outer;\n  procedure Hidden; begin end;\nbegin Hidden; end;\nbegin\n  Outer; Hidden;\nend.",
     "error: Undeclared identifier: 'Hidden' @ 5:10"},
    {"PascalRecords", P,
     "type TPunto = record x, y: Integer; nombre: string; end;\n"
     "  TLinea = record a, b: TPunto; end;\n"
     "var p, q: TPunto; l: TLinea; v: array[1..2] of TPunto;\n"
     "procedure Mover(var r: TPunto; dx: Integer); begin r.x := r.x + dx; end;\n"
     "function Suma(r: TPunto): Integer; begin r.x := 100; Result := r.x + r.y; end;\n"
     "begin\n"
     "  p.x := 1; p.y := 2; p.nombre := 'P';\n"
     "  q := p; q.x := 10;\n"
     "  Print(p.x); Print(q.x); Print(q.nombre);\n"
     "  l.a := p; l.b.y := 7; Print(l.a.y + l.b.y);\n"
     "  v[2].x := 5; Mover(v[2], 3); Print(v[2].x); Print(v[1].x);\n"
     "  Mover(p, 4); Print(p.x);\n"
     "  Print(Suma(p)); Print(p.x);\n"
     "  p.y := 2.6; Print(p.y);\n"
     "end.",
     "1|10|P|9|8|0|5|102|5|3"},
    {"PascalRecordUnknownField", P, "type R = record a: Integer; end;\nvar r: R;\nbegin\n  r.b := 1;\nend.",
     "error: Unknown field: 'b' @ 4:4"},
    {"PascalRecordsAreNotNumbers", P, "type R = record a: Integer; end;\nvar r: R; i: Integer;\nbegin\n  i := r;\nend.",
     "error: Incompatible types: 'Integer' and 'Array' @ 4:3"},
    {"PascalOrdinals", P,
     "var c: string;\n"
     "begin\n"
     "  Print(Odd(3)); Print(Odd(-4)); Print(Odd(0));\n"
     "  Print(Succ(9)); Print(Pred(0)); c := Succ('a'); Print(c + Pred('b'));\n"
     "end.",
     "True|False|False|10|-1|ba"},
    {"PascalStrings", P,
     "begin\n"
     "  Print('[' + StringOfChar('*', 3) + ']'); Print('[' + StringOfChar('*', 0) + StringOfChar('-', -2) + ']');\n"
     "  Print(BoolToStr(True)); Print(BoolToStr(False)); Print(BoolToStr(1 < 2, True)); Print(BoolToStr(False, True));\n"
     "  Print(VarToStr(12)); Print('[' + VarToStr(nil) + ']'); Print(VarToStr(1.5)); Print(VarToStr('x')); Print(VarToStr(True));\n"
     "  Print(Copy('abcdef', 3)); Print('[' + Copy('abc', 4) + ']'); Print(Copy('abcdef', 2, 2));\n"
     "end.",
     "[***]|[]|-1|0|True|False|12|[]|1.5|x|True|cdef|[]|bc"},
    {"PascalHighLowOfIntegers", P,
     "var i: Integer; b: Byte; w: Word; s: SmallInt; n: Int64; c: Cardinal;\n"
     "begin\n"
     "  Print(High(i)); Print(Low(i)); Print(High(b)); Print(Low(b)); Print(High(w)); Print(Low(s));\n"
     "  Print(High(n)); Print(Low(n)); Print(High(c));\n"
     "  i := High(i); i := i + 1; Print(i = Low(i));\n"
     "end.",
     "2147483647|-2147483648|255|0|65535|-32768|9223372036854775807|-9223372036854775808|4294967295|True"},
    {"PascalShowMessage", P, "begin\n  ShowMessage('Hola ' + IntToStr(3));\n  Print('after');\nend.",
     "box:Hola 3|after"},
    {"CppShowMessageAndOrdinals", C, "{\n  ShowMessage(\"Hola\");\n  Print(Odd(7));\n  Print(Succ(1) + Pred(1));\n}",
     "box:Hola|True|2"},
    {"CppAssignmentInCondition", C,
     "int n = 0;\nstring s;\n{\n"
     "  while ((n = n + 1) < 3) Print(n);\n"
     "  Print(n);\n"
     "  if ((s = \"x\") == \"x\") Print(s + s);\n"
     "  int a, b;\n"
     "  a = (b = 4) + 1; Print(a * 10 + b);\n"
     "}",
     "1|2|3|xx|54"},
    {"CppAssignmentNeedsAVariable", C, "{\n  if ((1 = 2)) Print(1);\n}",
     "error: Left side cannot be assigned to @ 2:10"},
};

// Parameterised fixture over kAuthors; it adds nothing to TestWithParam, so every row runs the
// same body below with its own TProgramCase as the parameter.
class ScriptAuthors : public ::testing::TestWithParam<TProgramCase> {};

// Passes only when the run's text matches the row's expected string exactly, so separators, the
// spelling of True/False and the line:col of an error all count. In PascalNestedRoutines, Twice(i)
// returns 2i through Inner, which reads Twice's own k, and Add adds to Total's acc: 2 + 4 + 6 =
// 12, plus 1000 when k reaches n = 3, which gives 1012.
TEST_P(ScriptAuthors, PrintsWhatIsExpected)
{
    // Constructed inside the test, so each row gets its own engine. In PascalRecords, records copy
    // on assignment and into value parameters: q := p then q.x := 10 leaves p.x at 1, Suma sets
    // its copy's x to 100 and returns 100 + 2 = 102 while p.x stays 5, and only Mover's var
    // parameter writes back (v[2].x becomes 5 + 3 = 8).
    TPrintingEngine e;
    // The dialect name and the source are UTF-8 literals turned into QString, and the result is
    // compared as std::string so gtest prints both sides on a mismatch. In
    // CppAssignmentInCondition the while condition assigns before comparing: n becomes 1 and 2 and
    // each is printed, then 3 fails the test and is printed after the loop; a = (b = 4) + 1 gives
    // a = 5 and b = 4, so 5 * 10 + 4 = 54.
    EXPECT_EQ(e.Run(QString::fromUtf8(GetParam().syntax), QString::fromUtf8(GetParam().source)).toStdString(),
              GetParam().expected);
}

// Names each generated test after the row's name field, so names must be unique within a table and
// made only of letters, digits and underscores, as gtest requires. PascalHighLowOfIntegers in this
// table expects High(i) + 1 to wrap to Low(i), which prints True.
INSTANTIATE_TEST_SUITE_P(Table, ScriptAuthors, ::testing::ValuesIn(kAuthors),
                         [](const auto& info) { return std::string(info.param.name); });

// Same shape as ScriptAuthors, kept separate so kLanguage rows report under their own suite. In
// PascalExceptions the inner finally prints before the outer handler runs, which is why 'finally'
// comes before 'outer negativo: -1', and n := 1 followed by the finally's n + 10 prints 11.
class ScriptLanguage : public ::testing::TestWithParam<TProgramCase> {};

// Worked case from PascalArrays: a[i] := i * i over 1..5 sums to 1 + 4 + 9 + 16 + 25 = 55; m[i, j]
// := i * 10 + j gives m[2, 3] = 23 and m[1][2] = 12, so both index forms reach the same cell;
// SetLength(d, 4) keeps d[2] = 'z', printing z4; and the unset v[2] counts as 0 in 1.5 + 0 + 2 =
// 3.5.
TEST_P(ScriptLanguage, PrintsWhatIsExpected)
{
    // In PascalArraysAreValues, Fill gives 5,4,3,2,1 and the bubble sort swaps through var
    // parameters into 12345; b := a copies, so b[0] := 99 leaves a[0] at 1 and Sum(b) is 99 + 2 +
    // 3 + 4 + 5 = 113, then Inc(a[1], 10) turns 2 into 12.
    TPrintingEngine e;
    // CppIncrementInsideExpressions pins the order of side effects: two a[i++] stores go to 0 and
    // 1 and leave i = 2; i++ + ++i reads 2, then i becomes 3 and is raised to 4 before being read,
    // giving 6 with i = 4; k-- prints 5 and --k takes 4 to 3. In PascalCasts, Byte(300) wraps to
    // 300 - 256 = 44.
    EXPECT_EQ(e.Run(QString::fromUtf8(GetParam().syntax), QString::fromUtf8(GetParam().source)).toStdString(),
              GetParam().expected);
}

// Registers kLanguage under the prefix Table with the same naming rule as the kAuthors suite. Its
// extreme-bound rows expect refusals such as 'Array too large', an out-of-bounds index or 'Invalid
// length' reported at the declaration or call, rather than a wrapped size.
INSTANTIATE_TEST_SUITE_P(Table, ScriptLanguage, ::testing::ValuesIn(kLanguage),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
