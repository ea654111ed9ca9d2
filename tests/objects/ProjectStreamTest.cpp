/*
 * Tests the text form of project objects: blocks opened by a "[Type:Name]" header, "key=value"
 * property lines and an "[End]" line. Objects write through TProjectStream and read back through
 * their own ReadBlock or through the TLoadObject loader. LoadText, WriteText and WithoutBlock turn
 * text into objects and back, and each test starts with the C locale set by the fixture. The cases
 * cover a fixture round trip, escaping, line splitting, skipping of unknown or failing blocks,
 * byte buffers, caps on indentation and headers, and locale-dependent reals.
 */
#include "objects/ProjectStream.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/objects/TestItem.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class ObjectText : public ::testing::Test {
protected:
    // Reals are written with the default locale's separator, so each test starts from C; the
    // Spanish-locale test switches it and sets it back itself.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    TestFactoryScope factory;
};

// Reads a text into a fresh top-level object through the loader, as a container load does.
std::unique_ptr<TBaseObject> LoadText(const QString& text)
{
    QBuffer buffer;
    buffer.setData(Utf16Bytes(text));
    buffer.open(QIODevice::ReadOnly);
    TLoadObject loader;
    loader.ReadBlock(buffer);
    // Ownership of whatever object the loader made passes to the returned pointer.
    return std::unique_ptr<TBaseObject>(loader.Target);
}

QString WriteText(const TBaseObject& object)
{
    TProjectStream stream;
    object.WriteBlock(stream);
    return stream.Text();
}

// Removes the block whose header line, after any leading spaces, equals header, through its end
// line at the same indentation. The text comes back unchanged when the header is absent. For
// example, "  [X]" gives a two-space indent, so the block ends at the first "  [End]". The loop
// expects that end line to exist.
QString WithoutBlock(const QString& text, const QString& header)
{
    QStringList lines = text.split("\r\n");
    const int start = lines.indexOf(QRegularExpression("^ *" + QRegularExpression::escape(header) + "$"));
    if (start < 0)
        return text;
    // The indent is the column of '[' counted as spaces, so nested "[End]" lines at deeper
    // indentation are passed by.
    const QString indent(lines[start].indexOf('['), ' ');
    int end = start + 1;
    while (lines[end] != indent + "[End]")
        ++end;
    lines.erase(lines.begin() + start, lines.begin() + end + 1);
    return lines.join("\r\n");
}

TEST_F(ObjectText, FixtureLoadsAndWritesBackTheSameTextWithoutTheUnknownBlock)
{
    QFile file(kovtest::FixturePath("objects/sample-text.utf16"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString fixture = TextOfUtf16(file.readAll());
    QFile bytesFile(kovtest::FixturePath("objects/sample-bytes.bin"));
    ASSERT_TRUE(bytesFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = bytesFile.readAll();

    auto root = LoadText(fixture);
    ASSERT_NE(root, nullptr);
    auto* list = dynamic_cast<TListObject*>(root.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Name, "Root");
    ASSERT_EQ(list->Count(), 2);

    auto* first = dynamic_cast<TTestItem*>(list->GetItem(0));
    ASSERT_NE(first, nullptr);
    // An equals sign and a bracket inside a value start neither a new property nor a header.
    EXPECT_EQ(first->Caption, "Hola\r\nmundo = [no header]");
    EXPECT_EQ(first->Count, -12);
    EXPECT_DOUBLE_EQ(first->Ratio, 2.5);
    EXPECT_EQ(first->Color, 0xFF);
    EXPECT_TRUE(first->Visible);
    EXPECT_EQ(first->Bounds.bottom, 4);
    EXPECT_EQ(first->Font.Name, "Liberation Sans");
    EXPECT_EQ(first->Font.Size, 12);
    EXPECT_EQ(first->Font.Pitch, 2);
    EXPECT_EQ(first->Font.Style, fsBold | fsItalic);
    EXPECT_EQ(first->Font.Color, 0xFF0000);
    // A list keeps an element holding CR LF and a trailing empty element.
    EXPECT_EQ(first->Lines, (QStringList{"uno", "dos\r\ntres", ""}));
    EXPECT_EQ(first->Picture, bytes);

    auto* nested = dynamic_cast<TListObject*>(list->GetItem(1));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->Name, "Nested");
    auto* second = dynamic_cast<TTestItem*>(nested->GetItem(0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Caption, QString::fromUtf8("ñandú €"));
    EXPECT_EQ(second->Color, TColor(0x80000005));

    // The writer gives back everything that was read except the unknown block, which the loader
    // dropped.
    EXPECT_EQ(WriteText(*root), WithoutBlock(fixture, "[TUnknownThing:Ghost]"));
}

TEST_F(ObjectText, HeaderOfAnUnnamedListHoldsTheTypeNameAlone)
{
    TListObject list;
    // With no name, the header carries no colon.
    EXPECT_EQ(WriteText(list), "[TListObject]\r\n[End]\r\n");
    auto loaded = LoadText(WriteText(list));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->Name.isEmpty());
}

TEST_F(ObjectText, LineBreaksInValuesAreEscapedOnOneLine)
{
    TTestItem item;
    item.Caption = "a\r\nb";
    const QString text = WriteText(item);
    // Each CR LF inside a value is written as characters 1 and 2, and a property of a top-level
    // block is indented by three spaces.
    EXPECT_TRUE(text.contains(QString("   Caption=a") + QChar(1) + QChar(2) + "b\r\n"));
    auto loaded = LoadText(text);
    EXPECT_EQ(static_cast<TTestItem*>(loaded.get())->Caption, "a\r\nb");
}

// Records every property it is handed.
class Recorder : public TBaseObject {
public:
    QList<QPair<QString, QString>> Seen;
    // The views are copied into owned strings before they are stored.
    void ReadProperty(QStringView key, QStringView value) override { Seen.append({key.toString(), value.toString()}); }
};

void ReadInto(TBaseObject& object, const QString& text)
{
    QBuffer buffer;
    buffer.setData(Utf16Bytes(text));
    buffer.open(QIODevice::ReadOnly);
    object.ReadBlock(buffer);
}

TEST_F(ObjectText, PropertyLinesSplitAtTheFirstEquals)
{
    Recorder r;
    // Leading tabs and spaces are stripped from the key, a bare key has an empty value, blank
    // lines are ignored, and a space before '=' stays in the key. Reading stops at [End], so
    // "After" is never seen.
    ReadInto(r, "\t  Caption\r\nA=B=C\r\n\r\nKey =x\r\n[End]\r\nAfter=1\r\n");
    ASSERT_EQ(r.Seen.size(), 3);
    EXPECT_EQ(r.Seen[0], qMakePair(QString("Caption"), QString()));
    EXPECT_EQ(r.Seen[1], qMakePair(QString("A"), QString("B=C")));
    EXPECT_EQ(r.Seen[2], qMakePair(QString("Key "), QString("x")));
}

// Lines read from memory, where they are scanned in place, and from any other stream: the
// same lines, every carriage return dropped wherever it stands.
TEST_F(ObjectText, LinesReadTheSameFromMemoryAndFromOtherStreams)
{
    // The input has a lone CR before '=', a CR CR LF pair, a line longer than 3000 characters and
    // a last line with no terminator.
    const QString text =
        QStringLiteral("Uno=1\r\n\r\nDos\r=2\r\r\n") + QString(3000, u'A') + QStringLiteral("\nFinal sin salto");
    const QStringList expected = {"Uno=1", "", "Dos=2", QString(3000, u'A'), "Final sin salto"};
    QBuffer memory;
    memory.setData(Utf16Bytes(text));
    memory.open(QIODevice::ReadOnly);
    kovtest::TempDir folder;
    QFile file(folder.File(QStringLiteral("lineas.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Utf16Bytes(text));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The same loop runs over an in-memory buffer and a real file, and both must yield the
    // expected lines.
    for (QIODevice* stream : {static_cast<QIODevice*>(&memory), static_cast<QIODevice*>(&file)}) {
        QStringList lines;
        QString line;
        while (ReadTextLine(*stream, line))
            lines << line;
        // The message names the stream that failed.
        EXPECT_EQ(lines, expected) << (stream == &memory ? "memory" : "file");
    }
}

TEST_F(ObjectText, EndLinesAndSkippedBlocks)
{
    // A blank after [End] still ends a block for the block reader...
    Recorder r;
    ReadInto(r, "   [End] \r\nLate=1\r\n");
    EXPECT_TRUE(r.Seen.isEmpty());
    // ...an [End:Name] too...
    Recorder named;
    ReadInto(named, "[End:x]\r\nLate=1\r\n");
    EXPECT_TRUE(named.Seen.isEmpty());
    // ...while the skipping reader counts "[End] " as one more header.
    Recorder parent;
    // The skip is traced by depth: [TUnknown] opens 1, [A] opens 2, and "[End] " counts as a
    // header for 3. The three [End] lines then close back to 0, so the parent reads After.
    ReadInto(parent, "[TUnknown]\r\n[A]\r\n[End] \r\n[End]\r\n[End]\r\n[End]\r\nAfter=1\r\n[End]\r\n");
    ASSERT_EQ(parent.Seen.size(), 1);
    EXPECT_EQ(parent.Seen[0].first, "After");
    Recorder plain;
    // Trace: [TUnknown:u] 1, [A] 2, [B] 3, [End] 2, [End] 1. X=1 is skipped, the next [End] closes
    // to 0, and After=2 belongs to the parent.
    ReadInto(plain, "[TUnknown:u]\r\n [A]\r\n  [B]\r\n  [End]\r\n [End]\r\nX=1\r\n[End]\r\nAfter=2\r\n[End]\r\n");
    ASSERT_EQ(plain.Seen.size(), 1);
    EXPECT_EQ(plain.Seen[0].first, "After");
}

TEST_F(ObjectText, BufferIsWrittenInLinesOf1024Bytes)
{
    QByteArray bytes(3000, 'x');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TProjectStream stream;
    WriteBufferObject(stream, &buffer, "B");
    const QStringList lines = stream.Text().split("\r\n", Qt::SkipEmptyParts);
    // Six lines result: header, Size, three Data lines and [End], because 3000 bytes split as 1024
    // + 1024 + 952.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[1], "   Size=3000");
    // Each line is three indent spaces, "Data=" (5 characters), then two hex digits per byte.
    EXPECT_EQ(lines[2].size(), 3 + 5 + 2048);
    EXPECT_EQ(lines[3].size(), 3 + 5 + 2048);
    EXPECT_EQ(lines[4].size(), 3 + 5 + 2 * 952);
}

TEST_F(ObjectText, BufferBlocksWhoseSizeTheTextCannotHoldAreRefused)
{
    // Each case declares a size that disagrees with the data lines or is negative, and each must
    // yield no buffer.
    const QString cases[] = {
        "Size=2000000000\r\nData=00\r\n[End]\r\n",  // far more than the text describes
        "Size=-5\r\n[End]\r\n",
        "Size=2\r\nData=AABBCC\r\n[End]\r\n",  // data past the declared size
        "Size=4\r\nData=AABB\r\nData=CCDDEE\r\n[End]\r\n",
    };
    for (const QString& text : cases) {
        QBuffer source;
        source.setData(Utf16Bytes(text));
        source.open(QIODevice::ReadOnly);
        EXPECT_EQ(ReadBufferObject(source), nullptr) << text.toStdString();
    }
    QBuffer good;
    good.setData(Utf16Bytes("Size=3\r\nData=0aFF7\r\nData=1\r\n[End]\r\n"));
    good.open(QIODevice::ReadOnly);
    auto bytes = ReadBufferObject(good);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->data(), QByteArray("\x0a\xff\x00", 3));
}

TEST_F(ObjectText, AFailingChildKeepsWhatItReadAndTheParentReadsOnNormally)
{
    // A child whose property raises ends its own block there; the rest of that block is passed
    // over and never applied to the parent.
    class Breaking : public TTestItem {
    public:
        // The item raises while reading its Count property.
        Breaking() { ThrowOnKey = "Count"; }
    };
    TListObject parent;
    parent.Name = "Root";
    auto* broken = new Breaking;
    QBuffer source;
    source.setData(Utf16Bytes("Caption=kept\r\nCount=5\r\nName=NotTheParent\r\n[TFontObject:Font]\r\n[End]\r\n[End]\r\n"
                              "Name=Parent\r\n[TTestItem:Next]\r\n[End]\r\n[End]\r\n"));
    source.open(QIODevice::ReadOnly);
    // The child keeps Caption, raises at Count, and passes over the rest of its block: Name, the
    // font sub-block and its own [End]. The stream then stands at "Name=Parent".
    broken->ReadBlock(source);
    parent.Add(broken);
    parent.ReadBlock(source);
    EXPECT_EQ(broken->Caption, "kept");
    EXPECT_TRUE(broken->Name.isEmpty());
    EXPECT_EQ(parent.Name, "Parent");
    ASSERT_EQ(parent.Count(), 2);
    // Index 0 is the broken child added before reading, and index 1 is the block read from the
    // text.
    EXPECT_EQ(parent.GetItem(1)->Name, "Next");
}

// A child the factory cannot make, deep inside nested blocks: its whole block goes (its name,
// its own children, its end line) and every enclosing block reads on with its own lines.
TBaseObject* BreakingFactory(const QString& typeName)
{
    // This factory raises for TBroken, makes TListObject, and returns null for any other type.
    if (typeName == u"TBroken")
        throw std::runtime_error("no such class here");
    return typeName == u"TListObject" ? new TListObject : nullptr;
}

TEST_F(ObjectText, AChildTheFactoryCannotMakeIsPassedOverWhole)
{
    // Registered for this test only and removed at its end.
    RegisterObjectFactory(kStyleFactoryRank, &BreakingFactory);
    const QString text = "[TListObject:Outer]\r\n"
                         " [TListObject:Inner]\r\n"
                         "  [TBroken:Evil]\r\n"
                         "   Name=Renamed\r\n"
                         "   [TTestItem:InsideBroken]\r\n"
                         "   [End]\r\n"
                         "  [End]\r\n"
                         "  [TTestItem:AfterBroken]\r\n"
                         "  [End]\r\n"
                         " [End]\r\n"
                         " [TTestItem:Last]\r\n"
                         " [End]\r\n"
                         "[End]\r\n";
    auto check = [](TListObject& outer) {
        ASSERT_EQ(outer.Count(), 2);
        auto* inner = dynamic_cast<TListObject*>(outer.GetItem(0));
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->Name, "Inner");
        ASSERT_EQ(inner->Count(), 1);
        EXPECT_EQ(inner->GetItem(0)->Name, "AfterBroken");
        EXPECT_EQ(outer.GetItem(1)->Name, "Last");
    };
    TListObject read;  // the outer block's own lines, read by the object itself
    // Dropping the header line hands the list its body, as if its header had already been
    // consumed.
    ReadInto(read, text.section("\r\n", 1));
    check(read);
    // Here the outer list itself is made by the factory from its header.
    const std::unique_ptr<TBaseObject> loaded = LoadText(text);  // made by the factory
    auto* outer = dynamic_cast<TListObject*>(loaded.get());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->Name, "Outer");
    check(*outer);
    UnregisterObjectFactory(&BreakingFactory);
}

TEST_F(ObjectText, DeepIndentationIsCappedAndReadBack)
{
    TProjectStream stream;
    for (int i = 0; i < 100; ++i)
        stream.IncIndent();
    stream.WriteInteger(u"Count", 3);
    const QString line = stream.Text();
    // A hundred increments stop at 256 spaces of indentation, and the reader still strips them
    // all.
    EXPECT_EQ(line, QString(256, ' ') + "Count=3\r\n");
    TTestItem item;
    ReadInto(item, line + "[End]\r\n");
    EXPECT_EQ(item.Count, 3);
}

TEST_F(ObjectText, LongHeadersAreCutAndUnclosedHeadersReadToTheLineEnd)
{
    TProjectStream stream;
    stream.WriteHeader(QString(2000, 'T'), "name");
    const QString header = stream.Text().chopped(2);
    // The header is cut to 1023 characters, a bracket and 1022 type characters, losing the colon,
    // the name and the closing bracket.
    EXPECT_EQ(header.size(), 1023);
    EXPECT_EQ(header, "[" + QString(1022, 'T'));

    // A header with no closing bracket takes its name up to the line end.
    auto loaded = LoadText("[TTestItem:Open\r\nCount=4\r\n[End]\r\n");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Name, "Open");
    EXPECT_EQ(static_cast<TTestItem*>(loaded.get())->Count, 4);
}

TEST_F(ObjectText, LoaderTakesEveryBlockOfTheTargetsTypeAndSkipsOthers)
{
    TTestItem target;
    target.Name = "Keep";
    QBuffer buffer;
    buffer.setData(Utf16Bytes("Stray=1\r\n[TTestItem:Other]\r\nCount=1\r\n[End]\r\n"
                              "[TListObject]\r\nCount=9\r\n[End]\r\n"
                              "[TTestItem]\r\nCaption=two\r\n[End]\r\n"));
    buffer.open(QIODevice::ReadOnly);
    TLoadObject loader;
    // With Target set, the loader reads every block of the target's type into that one object,
    // named or not. It skips the stray line and the TListObject block.
    loader.Target = &target;
    loader.ReadBlock(buffer);
    // The names in the block headers do not rename the target.
    EXPECT_EQ(target.Name, "Keep");
    // Count comes from the first TTestItem block and Caption from the third, so both blocks are
    // applied.
    EXPECT_EQ(target.Count, 1);
    EXPECT_EQ(target.Caption, "two");
}

TEST_F(ObjectText, RealsUseTheLocaleSeparatorAndReadEither)
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    TTestItem item;
    item.Ratio = 1234.5;
    const QString text = WriteText(item);
    // The Spanish locale writes a comma and four decimals.
    EXPECT_TRUE(text.contains("Ratio=1234,5000\r\n")) << text.toStdString();
    TTestItem back;
    ReadInto(back, "Ratio=1234,5\r\n[End]\r\n");
    EXPECT_DOUBLE_EQ(back.Ratio, 1234.5);
    // A dot is still accepted under a comma locale.
    ReadInto(back, "Ratio=2.25\r\n[End]\r\n");
    EXPECT_DOUBLE_EQ(back.Ratio, 2.25);
    QLocale::setDefault(QLocale::c());
}

}  // namespace
