// The equation code: every opcode builds its node and writes itself back, the five messages of
// faulty codes (each shown once), the codes that give no tree silently, numbers beyond 32 bits,
// and nesting far deeper than the parser follows.
#include "tests/equations/EquaTestSupport.h"

#include "windows/ParaParser.h"

#include <typeinfo>

using namespace equatest;

namespace {

// One row of the opcode table: the code handed to the parser, the exact class of the root node it
// must build, and the code that `WriteCode` must give back. Rows whose two codes differ show the
// normalisation: leading zeros dropped ("#007" to "#7"), a bare "#" written as "#0", and "u$5"
// written as "u#5".
struct TOpcodeCase {
    const char* code;
    const std::type_info& node;
    const char* written;  // the code written back (normalised)
};

// "#99999999999" does not fit in 32 bits and comes back as "#2147483647", the largest int. The
// last row nests several opcodes in one code, so node classes are checked beneath the root as
// well.
const TOpcodeCase kOpcodes[] = {
    {"#12", typeid(ECPFinalNumero), "#12"},
    {"#007", typeid(ECPFinalNumero), "#7"},
    {"#", typeid(ECPFinalNumero), "#0"},
    {"'x'", typeid(ECPFinalTexto), "'x'"},
    {"''", typeid(ECPFinalTexto), "''"},
    {"'año ñ'", typeid(ECPFinalTexto), "'año ñ'"},
    {"g'beta'", typeid(ECPFinalSimbolo), "g'beta'"},
    {"gXbeta'", typeid(ECPFinalSimbolo), "g'beta'"},
    {"f'sen''x'", typeid(ECPFuncion), "f'sen''x'"},
    {" 'a''b'", typeid(ECPOperador), " 'a''b'"},
    {"+'a''b'", typeid(ECPOperador), "+'a''b'"},
    {"-'a''b'", typeid(ECPOperador), "-'a''b'"},
    {"*'a''b'", typeid(ECPOperador), "*'a''b'"},
    {"='a''0'", typeid(ECPOperador), "='a''0'"},
    {"d#1'x'", typeid(ECPDivision), "d#1'x'"},
    {"q#3'x'", typeid(ECPRaiz), "q#3'x'"},
    {"r'x'#2'i'", typeid(ECPSupersub), "r'x'#2'i'"},
    {"u#0'v'", typeid(ECPSuper), "u#0'v'"},
    {"u$5'v'", typeid(ECPSuper), "u#5'v'"},
    {"u#9'v'", typeid(ECPSuper), "u#9'v'"},
    {"p'x'", typeid(ECPParentesis), "p'x'"},
    {"c#0'x'", typeid(ECPParentesis), "c#0'x'"},
    {"c#1'x'", typeid(ECPParentesis), "c#1'x'"},
    {"c#2'x'", typeid(ECPParentesis), "c#2'x'"},
    {"l'x''a''f'", typeid(ECPLimite), "l'x''a''f'"},
    {"s'n''i=1'g'alfa'", typeid(ECPSumatorio), "s'n''i=1'g'alfa'"},
    {"i'b''a''f'", typeid(ECPIntegral), "i'b''a''f'"},
    {"m#2#2'a''b''c''d'", typeid(ECPMatriz), "m#2#2'a''b''c''d'"},
    {"m#0#4", typeid(ECPMatriz), "m#0#4"},
    {"m#3#0", typeid(ECPMatriz), "m#3#0"},
    {"#99999999999", typeid(ECPFinalNumero), "#2147483647"},
    {"=s'n''i=1'r'i'#2''d*'n'*p+'n'#1p+*#2'n'#1#6", typeid(ECPOperador), "=s'n''i=1'r'i'#2''d*'n'*p+'n'#1p+*#2'n'#1#6"},
};

// Each code is parsed, its root class and written code are checked, and the written code is then
// parsed by a fresh `TEquaParser`. That second tree must write the same code, hold as many nodes
// and lay out to the same width and height, which shows the normalised form loses nothing.
TEST_F(EquaTest, EveryOpcodeBuildsItsNodeAndWritesItselfBack)
{
    for (const TOpcodeCase& c : kOpcodes) {
        SCOPED_TRACE(c.code);
        parser.SetText(AnsiText(c.code));
        ECPObject* tree = parser.GetTree();
        ASSERT_NE(tree, nullptr);
        // `typeid` of the dereferenced tree gives its dynamic class, so a node of a derived or
        // sibling class fails even where a `dynamic_cast` would succeed.
        EXPECT_EQ(typeid(*tree), c.node);
        const QByteArray written = tree->WriteCode();
        EXPECT_EQ(written, AnsiText(c.written));
        // The written code parses to the same tree: same code again, same layout.
        TEquaParser again;
        again.SetText(written);
        ECPObject* copy = again.GetTree();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->WriteCode(), written);
        EXPECT_EQ(copy->CountNodes(), tree->CountNodes());
        EXPECT_DOUBLE_EQ(copy->Width, tree->Width);
        EXPECT_DOUBLE_EQ(copy->Height, tree->Height);
    }
    // No row, including the clamped number and the empty matrices, may show a message.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(EquaTest, NodesCarryTheOperandsOfTheirOpcodes)
{
    // `Code` on an operator is an integer compared with the number listed for each opcode below;
    // "=" gives 61.
    auto* op = dynamic_cast<ECPOperador*>(Tree("='a''0'"));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->Code, 61);
    EXPECT_EQ(dynamic_cast<ECPFinalTexto*>(op->First)->Text, u"a");
    EXPECT_EQ(dynamic_cast<ECPFinalTexto*>(op->Second)->Text, u"0");
    struct {
        const char* code;
        char operatorCode;
    } operators[] = {{" 'a''b'", 32}, {"+'a''b'", 43}, {"-'a''b'", 45}, {"*'a''b'", 46}, {"='a''b'", 61}};
    for (const auto& c : operators)
        EXPECT_EQ(dynamic_cast<ECPOperador*>(Tree(c.code))->Code, c.operatorCode) << c.code;

    auto* symbol = dynamic_cast<ECPFinalSimbolo*>(Tree("g'beta'"));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->Code, 0x62);
    EXPECT_EQ(symbol->Font->GetFace(), u"Symbol");
    // Leading zeros do not change the value: "#0012" holds 12.
    EXPECT_EQ(dynamic_cast<ECPFinalNumero*>(Tree("#0012"))->Value, 12);

    // Each digit after "c#" gives that digit plus one: "c#0" has `Kind` 1 and "c#2" has `Kind` 3.
    // That leaves 0 for "p", checked just after the loop.
    for (int kind = 0; kind < 3; ++kind) {
        const QByteArray code = "c#" + QByteArray::number(kind) + "'x'";
        EXPECT_EQ(dynamic_cast<ECPParentesis*>(Tree(code.constData()))->Kind, kind + 1);
    }
    EXPECT_EQ(dynamic_cast<ECPParentesis*>(Tree("p'x'"))->Kind, 0);

    // The base of a script is written first and stored last.
    auto* scripts = dynamic_cast<ECPSupersub*>(Tree("r'x'#2'i'"));
    ASSERT_NE(scripts, nullptr);
    EXPECT_EQ(dynamic_cast<ECPFinalTexto*>(scripts->Third)->Text, u"x");
    // The number after the base lands in `First` and the last operand in `Second`.
    EXPECT_EQ(dynamic_cast<ECPFinalNumero*>(scripts->First)->Value, 2);
    EXPECT_EQ(dynamic_cast<ECPFinalTexto*>(scripts->Second)->Text, u"i");

    // The first number after "m" is the column count and the second the row count. Cells are kept
    // in code order, so `Children[2]` is the third operand, "c".
    auto* matrix = dynamic_cast<ECPMatriz*>(Tree("m#2#2'a''b''c''d'"));
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->Columns, 2);
    EXPECT_EQ(matrix->Rows, 2);
    ASSERT_EQ(matrix->Children.size(), 4u);
    EXPECT_EQ(dynamic_cast<ECPFinalTexto*>(matrix->Children[2])->Text, u"c");
    // "m#0#4" has no cells (0 × 4), so no operand is read and `Children` stays empty.
    EXPECT_TRUE(dynamic_cast<ECPMatriz*>(Tree("m#0#4"))->Children.empty());
}

// Each name in `NamedSymbols` must parse as g'name', carry the table's code for that name and
// write back under that same name.
TEST_F(EquaTest, EverySymbolOfTheTableWritesBackByItsName)
{
    for (const TNamedSymbol& row : NamedSymbols) {
        const QByteArray code = QByteArray("g'") + row.Name + '\'';
        ECPObject* tree = Tree(code.constData());
        ASSERT_NE(tree, nullptr) << row.Name;
        EXPECT_EQ(dynamic_cast<ECPFinalSimbolo*>(tree)->Code, row.Code) << row.Name;
        EXPECT_EQ(tree->WriteCode(), code);
    }
}

// A null `message` means the code gives no tree and shows no message at all.
struct TFaultCase {
    const char* code;
    const char* message;  // none: no tree and no message
};

// "c#99999999999" is reported as an unknown brace kind, not as an unexpected character. In the
// silent rows a complete item is followed by more text ("'a'x", "#1#2", or the stray cell after
// "m#0#4"), or the code is empty.
const TFaultCase kFaults[] = {
    {"d'a'", "Caracter no esperado"},
    {"x", "Caracter no esperado"},
    {"+'a'", "Caracter no esperado"},
    {"'abc", "Caracter no esperado"},  // the quote runs into the end of the code
    {"g'alfa", "Caracter no esperado"},
    {"f'sen", "Caracter no esperado"},
    {"g", "Caracter no esperado"},
    {"m#2#2'a''b''c'", "Caracter no esperado"},
    {"m#99999999999#99999999999'a'", "Caracter no esperado"},
    {"g'Beta'", "Simbolo desconocido."},
    {"g''", "Simbolo desconocido."},
    {"f(x)", "Se esperaba una cadena."},
    {"f", "Se esperaba una cadena."},
    {"c#3'a'", "Tipo de llave desconocido"},
    {"c#99999999999'a'", "Tipo de llave desconocido"},
    {"c", "Caracter no esperado"},  // no digits: kind 0, whose item is missing
    {"", nullptr},
    {"'a'x", nullptr},
    {"m#0#4'a'", nullptr},
    {"#1#2", nullptr},
};

// Captured boxes are cleared for each row. The tree is asked for twice, and `HasTree` is checked,
// so a failure must not be stored as a tree and its message must not be shown again on the second
// request.
TEST_F(EquaTest, FaultyCodesShowTheirMessageOnceAndGiveNoTree)
{
    for (const TFaultCase& c : kFaults) {
        SCOPED_TRACE(c.code);
        Boxes().clear();
        parser.SetText(QByteArray(c.code));
        EXPECT_EQ(parser.GetTree(), nullptr);
        EXPECT_EQ(parser.GetTree(), nullptr);
        EXPECT_FALSE(parser.HasTree());
        if (!c.message) {
            EXPECT_TRUE(Boxes().empty());
            continue;
        }
        ASSERT_EQ(Boxes().size(), 1u) << "shown once, however often the tree is asked for";
        EXPECT_EQ(Boxes()[0].text, QString::fromLatin1(c.message));
    }
}

// The same faulty code given again, even with a new font, shows no second message (still 1 box).
// After a good code comes between, the same fault counts as new and is shown again (2 boxes).
TEST_F(EquaTest, AFaultIsShownAgainOnlyForAnotherCode)
{
    parser.SetText("d'a'");
    parser.GetTree();
    parser.SetText("d'a'");
    parser.SetFont(TTextFont(QStringLiteral("Arial"), 14));
    EXPECT_EQ(parser.GetTree(), nullptr);
    EXPECT_EQ(Boxes().size(), 1u);
    parser.SetText("d'a''b'");
    EXPECT_NE(parser.GetTree(), nullptr);
    parser.SetText("d'a'");
    EXPECT_EQ(parser.GetTree(), nullptr);
    EXPECT_EQ(Boxes().size(), 2u);
}

// While text and font stay the same, `GetTree` returns the stored tree: the same pointer, with
// `MeasureCount` unchanged. `SetFont` drops that tree.
TEST_F(EquaTest, ATreeIsParsedOnceAndDroppedByTextAndFont)
{
    ECPObject* first = Tree("d#1'x'");
    ASSERT_NE(first, nullptr);
    const long measured = measurer.MeasureCount;
    EXPECT_EQ(parser.GetTree(), first);
    EXPECT_EQ(measurer.MeasureCount, measured);
    // A new font lays the same code out again in its size.
    parser.SetFont(TTextFont(QStringLiteral("Arial"), 20));
    EXPECT_FALSE(parser.HasTree());
    ECPObject* bigger = parser.GetTree();
    ASSERT_NE(bigger, nullptr);
    EXPECT_DOUBLE_EQ(bigger->Width, 11.0);  // 1.1 × the wider of "1" (10) and "x" (10 − 2)
    EXPECT_EQ(parser.Font.GetSize(), 20.0f);
}

// Each opening repeated 10,000 times nests every copy in the open operand of the one before, far
// past `kMaxEquationDepth`. The parser must give no tree and show "Error de Parser." once.
TEST_F(EquaTest, NestingDeeperThanTheParserFollowsFailsCleanly)
{
    for (const char* opening : {"p", "q''", "+'a'", "r'x'''", "s''''", "c#0", "u#0"}) {
        SCOPED_TRACE(opening);
        Boxes().clear();
        QByteArray code;
        for (int i = 0; i < 10000; ++i)
            code += opening;
        code += "'x'";
        parser.SetText(code);
        EXPECT_EQ(parser.GetTree(), nullptr);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, u"Error de Parser.");
    }
    // As deep as the parser follows still works.
    QByteArray deepest;
    // Builds kMaxEquationDepth − 1 operators, each holding the next as its second operand, ending
    // in 'x'. With a depth of 3 this would be "+'a'+'a''x'".
    for (int i = 1; i < kMaxEquationDepth; ++i)
        deepest += "+'a'";
    deepest += "'x'";
    parser.SetText(deepest);
    ASSERT_NE(parser.GetTree(), nullptr);
    EXPECT_EQ(parser.GetTree()->WriteCode(), deepest);
}

// A book is outside input: a formula of more nodes than a page can show is refused before it is
// built, however its code makes them, and the author is told it is too large, not that its code
// is wrong.
TEST_F(EquaTest, CodesOfMoreNodesThanAPageShowsFailCleanly)
{
    // Builds columns × rows cells of "#7", one node each, plus the matrix node.
    const auto matrix = [](int columns, int rows) {
        return "m#" + QByteArray::number(columns) + '#' + QByteArray::number(rows) +
               QByteArray("#7").repeated(columns * rows);
    };
    // The chain has operands / 2 cells in one row, each "='a''b'" being three nodes. chain(12000)
    // gives 18,000 cell nodes plus the matrix, all only two levels below the root.
    const auto chain = [](int operands) {  // a row of a=b, nested only as deep as a matrix cell
        return "m#" + QByteArray::number(operands / 2) + "#1" + QByteArray("='a''b'").repeated(operands / 2);
    };
    struct TCase {
        QByteArray code;
        bool parsed;
    };
    // 128 × 128 gives 16,384 cells + 1 = 16,385 nodes and is refused, while 127 × 129 gives 16,383
    // + 1 = 16,384 and is built. The parenthesised 100 × 100 matrix has 10,002 nodes.
    const TCase cases[] = {
        {matrix(1000, 1000), false},    {matrix(128, 128), false},  // one node more than the budget: the matrix itself
        {matrix(127, 129), true},                                   // 16,383 cells and the matrix
        {matrix(16384, 1), false},      {chain(12000), false},      // 6,000 operators and 12,000 texts
        {"p" + matrix(100, 100), true},
    };
    for (const TCase& c : cases) {
        // Only the first 16 characters are traced, since these codes run to tens of thousands of
        // characters.
        SCOPED_TRACE(c.code.left(16).toStdString());
        Boxes().clear();
        parser.SetText(c.code);
        if (!c.parsed) {
            EXPECT_EQ(parser.GetTree(), nullptr);
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text, u"La fórmula es demasiado grande.");
            continue;
        }
        ASSERT_NE(parser.GetTree(), nullptr);
        // A code that is accepted must give a tree within the node budget, with no message shown.
        EXPECT_LE(parser.GetTree()->CountNodes(), kMaxEquationNodes);
        EXPECT_TRUE(Boxes().empty());
    }
}

}  // namespace
