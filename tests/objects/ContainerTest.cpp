/*
 * Tests the compressed container that objects and configuration files are saved in, and the
 * loaders that read it back. Containers are also built here by hand: a four-byte magic, a
 * four-byte version word, a little-endian text length, a little-endian packed size, then zlib
 * data. That way each version's length rule and each damaged header can be fed straight to
 * TProjectLoad::CreateForStream or TConfigBase::ReadFromStream. Object tests run inside a
 * TestFactoryScope with a temporary folder, while configuration tests script the message boxes and
 * reset TClockConfig's static counters after each test. Bomb tests measure heap growth around a
 * load to show a refused header allocates nothing of its announced size.
 */
#include "objects/AnsiText.h"
#include "objects/ConfigFile.h"
#include "objects/Container.h"
#include "objects/MsgUtils.h"
#include "objects/PageBudget.h"
#include "platform/vcl/SysUtils.h"
#include "tests/fixtures/MemoryBomb.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/objects/TestItem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace {

QByteArray Zlib(const QByteArray& data)
{
    // compressBound gives the largest size zlib can pack this input into, so one allocation is
    // enough; compress2 then writes the real packed size back into size.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), 9);
    // The array is cut to the packed size, so no padding follows the deflate data.
    out.resize(qsizetype(size));
    return out;
}

QByteArray Unzlib(const QByteArray& data, qsizetype size)
{
    // The caller must pass the unpacked size in bytes; uncompress reports in n how much it wrote,
    // and the result is cut to that.
    QByteArray out(size, '\0');
    uLongf n = uLongf(size);
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.constData()),
                         uLong(data.size())),
              Z_OK);
    out.resize(qsizetype(n));
    return out;
}

// A container made by hand, as another writer would.
QByteArray Container(const char* version, qint32 length, const QByteArray& text)
{
    // The 16-byte header holds the magic, the version's four characters, length and the packed
    // size; length is written as given, so tests can make it disagree with text.
    QByteArray packed = Zlib(text);
    QByteArray file("KOV ");
    file += QByteArray(version, 4);
    char n[4];
    qToLittleEndian<qint32>(length, n);
    file += QByteArray(n, 4);
    qToLittleEndian<qint32>(qint32(packed.size()), n);
    file += QByteArray(n, 4);
    return file + packed;
}

// The buffer is created on the heap and passed with true, while tests that keep their buffer on
// the stack pass false; codePage matters for "2004" text, and limit caps the inflated text
// accepted.
QString LoadedText(const QByteArray& container, int codePage = 0, qint64 limit = kObjectTextLimit)
{
    QBuffer* source = new QBuffer;
    source->setData(container);
    source->open(QIODevice::ReadOnly);
    return TProjectLoad::CreateForStream(source, true, codePage, limit)->Text();
}

// kGiB is 1,073,741,824 and kMiB 1,048,576 bytes, the units the bomb and heap-growth checks are
// stated in.
constexpr qint64 kGiB = qint64(1) << 30;
constexpr qint64 kMiB = qint64(1) << 20;

// Each test runs inside a TestFactoryScope and gets its own temporary folder, whose File() gives
// paths inside it.
class Containers : public ::testing::Test {
protected:
    TestFactoryScope factory;
    kovtest::TempDir dir;
};

TEST_F(Containers, SavedObjectHasHeaderLengthAndPackedSize)
{
    TBaseObject empty;
    const QString path = dir.File("empty.kov");
    empty.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The empty object's text is 22 UTF-16 units: "[TBaseObject]" with CR LF makes 15, "[End]"
    // with CR LF makes 7.
    const QString text = "[TBaseObject]\r\n[End]\r\n";
    ASSERT_GE(bytes.size(), 16);
    EXPECT_EQ(bytes.left(8), QByteArray("KOV 2010"));
    // The length field counts units, 22, not bytes, which is why Unzlib below is asked for
    // text.size() * 2 = 44 bytes; the field at offset 12 equals everything after the header.
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 8), text.size());
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 12), bytes.size() - 16);
    EXPECT_EQ(TextOfUtf16(Unzlib(bytes.mid(16), text.size() * 2)), text);
}

TEST_F(Containers, ObjectRoundTripsThroughFileAndStream)
{
    TTestItem item;
    item.Name = "n";
    // Non-ASCII letters, an embedded CR LF and a 5000-byte picture check that encoding, line
    // structure and binary data all survive the file.
    item.Caption = "áé\r\nz";
    item.Count = 77;
    item.HasPicture = true;
    item.Picture = QByteArray(5000, '\x5a');
    item.SaveToFile(dir.File("item.kov"));
    TTestItem back;
    back.LoadFromFile(dir.File("item.kov"));
    EXPECT_EQ(back.Caption, item.Caption);
    EXPECT_EQ(back.Count, 77);
    EXPECT_EQ(back.Picture, item.Picture);

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    item.SaveToStream(stream);
    // Writing left the buffer's position at its end, so it is rewound before loading from it.
    stream.seek(0);
    TTestItem again;
    again.LoadFromStream(stream);
    EXPECT_EQ(again.Count, 77);
}

TEST_F(Containers, MissingFileRaisesOpenErrorAndUnwritableRaisesCreateError)
{
    TBaseObject object;
    // Both failures raise the platform's file exceptions instead of returning; a folder that does
    // not exist makes the save fail at creation.
    EXPECT_THROW(object.LoadFromFile(dir.File("missing.kov")), EFOpenError);
    EXPECT_THROW(object.SaveToFile(dir.File("no/such/folder/x.kov")), EFCreateError);
}

// A replaced file keeps the permissions the user set on it. A link at the name is replaced by the
// saved file and never written through: the file it points to stays as it was, a missing one is
// not made. Nothing temporary is left beside it.
TEST_F(Containers, SaveKeepsTheFilesPermissionsAndReplacesALinkAtItsName)
{
    // Three starting states for saved: an ordinary file narrowed to rw-r-----, a link to such a
    // file, and a link to a name with no file.
    const struct {
        const char* what;
        bool link;
        bool targetThere;
    } cases[] = {
        {"a file of the user's", false, true},
        {"a link to an existing file", true, true},
        {"a link to no file", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kovtest::TempDir folder;
        const QString saved = folder.File("item.kov"), target = folder.File("other.kov");
        TTestItem item;
        item.Count = 1;
        if (c.targetThere) {
            // The first save writes Count 1 and the permissions are narrowed, so a kept mode can
            // be told from the mode of a new file.
            item.SaveToFile(c.link ? target : saved);
            ASSERT_TRUE(QFile::setPermissions(
                c.link ? target : saved, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        }
        if (c.link)
            ASSERT_TRUE(QFile::link(target, saved));

        item.Count = 2;
        // This second save, with Count 2, must land at saved itself in every case.
        item.SaveToFile(saved);

        EXPECT_FALSE(QFileInfo(saved).isSymLink());
        TTestItem back;
        back.LoadFromFile(saved);
        EXPECT_EQ(back.Count, 2);
        // The owner, group and others bits: rw-r----- kept, rw-r--r-- for a new file.
        EXPECT_EQ(int(QFileInfo(saved).permissions() & 0x0FFF), c.link ? 0x0644 : 0x0640);
        // target exists only when the case created it; saving through a dangling link must not
        // make it appear.
        EXPECT_EQ(QFileInfo::exists(target), c.link && c.targetThere);
        if (c.link && c.targetThere) {
            TTestItem untouched;
            untouched.LoadFromFile(target);
            EXPECT_EQ(untouched.Count, 1);
        }
        // QDir::System also lists broken links, so a leftover link or temporary file would raise
        // the count above saved plus, where it was made, target.
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
                  c.link && c.targetThere ? 2 : 1);
    }
}

TEST_F(Containers, VersionsAndTheirLengths)
{
    // "Cañón" is 7 bytes in UTF-8, ñ and ó taking two each, matching the length of 7 given to the
    // "2004" container below.
    const QString word = QString::fromUtf8("Cañón");
    // wide is 29 UTF-16 units, 58 bytes, so the "2010" length is wide.size() / 2.
    const QByteArray wide = Utf16Bytes("[TTestItem]\r\nCount=3\r\n[End]\r\n");
    // "2010" counts UTF-16 units.
    EXPECT_EQ(LoadedText(Container("2010", qint32(wide.size() / 2), wide)), TextOfUtf16(wide));
    // "2009": a length of 10 bytes gives five units; one counting units still loads whole.
    EXPECT_EQ(LoadedText(Container("2009", 10, Utf16Bytes("abcde"))), "abcde");
    EXPECT_EQ(LoadedText(Container("2009", 5, Utf16Bytes("abcde"))), "abcde");
    // "2004": 8-bit text in the caller's code page.
    EXPECT_EQ(LoadedText(Container("2004", 7, word.toUtf8()), CP_UTF8), word);
    // Each character of "€ ñandú" takes one byte here, so a length of 6 keeps "€ ñand" and drops
    // the last letter: a "2004" length counts bytes and cuts the text.
    EXPECT_EQ(LoadedText(Container("2004", 6, TextToAnsi(u"€ ñandú")), CP_ANSI), QString::fromUtf8("€ ñand"));
    // Unknown versions and foreign magics give nothing, silently.
    EXPECT_TRUE(LoadedText(Container("2011", qint32(wide.size() / 2), wide)).isEmpty());
    QByteArray foreign = Container("2010", qint32(wide.size() / 2), wide);
    // Changing only the first magic byte is enough to have the container refused.
    foreign[0] = 'X';
    EXPECT_TRUE(LoadedText(foreign).isEmpty());
}

TEST_F(Containers, APageLoadingTheSameStoredTextAgainGetsWhatInflatingItGives)
{
    // Each container is followed by bytes of the caller's own, read after the text.
    const QString word = QString::fromUtf8("Cañón");
    const QByteArray wide = Utf16Bytes("[TTestItem]\r\nCount=3\r\n[End]\r\n");
    const QByteArray tail("tail");
    // eightBit is shared by two cases, read once with UTF-8 and once with the ANSI code page.
    const QByteArray eightBit = Container("2004", 7, word.toUtf8()) + tail;
    const struct TCase {
        const char* what;
        QByteArray stored;
        int codePage;
    } cases[] = {
        {"a 2010 text", Container("2010", qint32(wide.size() / 2), wide) + tail, 0},
        {"a 2004 text in UTF-8", eightBit, CP_UTF8},
        {"the same stored 2004 text in the ANSI code page", eightBit, CP_ANSI},
        {"a damaged text", Container("2010", 100, wide) + tail, 0},
    };
    // The expected texts come from loading each container with no page budget active.
    std::vector<QString> inflated;
    for (const TCase& c : cases)
        inflated.push_back(LoadedText(c.stored, c.codePage));
    // The same bytes must give different texts under the two code pages, or the check below could
    // not show a kept text respects the code page.
    ASSERT_NE(inflated[1], inflated[2]);
    TPageBudget budget;
    const TPageBudget::TScope scope(budget);
    // The scope makes budget the active page budget for the loads below, and KeepTexts(true) lets
    // it keep inflated texts, so later loads of the same bytes must still match a fresh inflation.
    budget.KeepTexts(true);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.what);
        for (int load = 0; load < 3; ++load) {
            const qint64 charged = budget.InflatedUsed();
            QByteArray shared = c.stored;  // the row's bytes, shared as a page's rows share them
            QBuffer source(&shared);
            source.open(QIODevice::ReadOnly);
            EXPECT_EQ(TProjectLoad::CreateForStream(&source, false, c.codePage)->Text(), inflated[i]) << load;
            // Only 4 bytes follow the container, so reading exactly "tail" shows the whole packed
            // data was consumed, for the damaged case too and whether or not the text was kept.
            EXPECT_EQ(source.read(16), tail) << load;
            // Every use is charged to the page, kept or not.
            EXPECT_GT(budget.InflatedUsed(), charged) << load;
        }
    }
    // Turned off again before the scope ends.
    budget.KeepTexts(false);
}

TEST_F(Containers, ForeignMagicLeavesTheTargetUnchanged)
{
    const QByteArray wide = Utf16Bytes("[TTestItem]\r\nCount=3\r\n[End]\r\n");
    QByteArray bytes = Container("2010", qint32(wide.size() / 2), wide);
    // Only the magic changes, so the refusal rests on it alone.
    bytes.replace(0, 4, "ZIP ");
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TTestItem item;
    item.Count = 9;
    item.LoadFromStream(stream);
    // The item is left as it was and no exception is raised.
    EXPECT_EQ(item.Count, 9);
}

TEST_F(Containers, DamagedContainersAreRefusedCleanly)
{
    // 3000 characters give 6000 bytes of UTF-16 and a length field of 3000.
    const QByteArray wide = Utf16Bytes(QString(3000, 'x'));
    const QByteArray good = Container("2010", qint32(wide.size() / 2), wide);
    // Truncated anywhere: nothing loaded.
    for (int cut : {0, 10, 16, 20, int(good.size()) / 2})
        EXPECT_TRUE(LoadedText(good.left(cut)).isEmpty()) << cut;
    // Absurd or negative lengths: nothing loaded and nothing huge allocated.
    for (qint32 length : {0x7FFFFFFF, 0x40000000, -1, INT32_MIN}) {
        // 0x40000000 units would be 2 GiB of UTF-16 and the negative values must not turn into
        // sizes; each is written over the length at offset 8.
        QByteArray forged = good;
        qToLittleEndian<qint32>(length, forged.data() + 8);
        EXPECT_TRUE(LoadedText(forged).isEmpty()) << length;
    }
    // A length beyond what the data inflates to: the text is incomplete, so nothing.
    QByteArray longer = good;
    // The length becomes 6000, twice the 3000 units the data inflates to.
    qToLittleEndian<qint32>(qint32(wide.size()), longer.data() + 8);
    EXPECT_TRUE(LoadedText(longer).isEmpty());
    // Damaged compressed data raises the decompression error.
    QByteArray corrupt = good;
    // Bytes 16 and 17 hold the zlib header, so filling bytes 18 to 39 with 0xFF breaks the deflate
    // stream itself, which raises EZDecompressionError instead of giving empty text.
    for (int i = 18; i < 40; ++i)
        corrupt[i] = char(0xFF);
    EXPECT_THROW(LoadedText(corrupt), EZDecompressionError);
}

TEST_F(Containers, GibibyteBombIsRefusedBeforeAnythingIsInflated)
{
    for (const char* version : {"2010", "2009", "2004"}) {
        // A gibibyte of inflated text packed into under 2 MiB of container, once for each version.
        const QByteArray bomb = kovtest::ZeroBombContainer(version, kGiB);
        EXPECT_LT(bomb.size(), 2 * kMiB) << version;
        for (qint64 limit : {kObjectTextLimit, kPropertiesTextLimit}) {
            for (int codePage : {CP_ANSI, CP_UTF8}) {
                QString text = "unchanged";
                // text starts as "unchanged" so an empty result proves the load returned
                // something; PeakHeapGrowth records the most the heap grew during the call.
                const qint64 peak = kovtest::PeakHeapGrowth([&] { text = LoadedText(bomb, codePage, limit); });
                EXPECT_TRUE(text.isEmpty()) << version;
                EXPECT_GE(peak, 0);
                // Staying under 4 MiB shows the header was refused, for both limits and both code
                // pages, before the announced size was allocated.
                EXPECT_LT(peak, 4 * kMiB) << version << " " << limit;
            }
        }
    }
}

TEST_F(Containers, TextAtTheLimitLoadsWithOneConvertedCopy)
{
    // A "2004" text of 4 MiB becomes 8 MiB of UTF-16, the most this limit allows: the loader
    // holds the 8-bit bytes and the converted text, nothing more.
    const qint64 limit = 8 * kMiB;
    const qint64 bytes = limit / 2;
    const QByteArray atLimit = kovtest::ZeroBombContainer("2004", bytes);
    for (int codePage : {CP_ANSI, CP_UTF8}) {
        qint64 size = 0;
        const qint64 peak = kovtest::PeakHeapGrowth([&] {
            QBuffer source;
            source.setData(atLimit);
            source.open(QIODevice::ReadOnly);
            size = TProjectLoad::CreateForStream(&source, false, codePage, limit)->size();
        });
        EXPECT_EQ(size, limit) << codePage;
        // 4 MiB of 8-bit bytes plus 8 MiB of converted text make 12 MiB, so 13 MiB leaves a
        // mebibyte of slack and no room for a second copy.
        EXPECT_LT(peak, 3 * bytes + kMiB) << codePage;
    }
    // One byte more than the limit allows: refused from the header alone.
    const QByteArray over = kovtest::ZeroBombContainer("2004", bytes + 1);
    // 4 MiB + 1 bytes convert to 8 MiB + 2 bytes, one character over; twice the limit lets the
    // same container load its 4,194,305 characters.
    EXPECT_TRUE(LoadedText(over, CP_ANSI, limit).isEmpty());
    EXPECT_EQ(LoadedText(over, CP_ANSI, 2 * limit).size(), bytes + 1);
}

TEST_F(Containers, SaveRemovesWhatAnInterruptedSaveLeftAndNothingElse)
{
    TTestItem item;
    item.Count = 4;
    const QString target = dir.File("item.kov");
    item.SaveToFile(dir.File("complete.kov"));
    // A save killed between writing its temporary file and renaming it leaves a complete
    // container under the target's name, the save marker and six random letters.
    ASSERT_TRUE(QFile::copy(dir.File("complete.kov"), target + ".~sav-q7RtZb"));
    // The user's own copies stay, even complete containers with six letters after a full stop.
    ASSERT_TRUE(QFile::copy(dir.File("complete.kov"), target + ".bak"));
    ASSERT_TRUE(QFile::copy(dir.File("complete.kov"), target + ".backup"));
    // ".q7RtZb" has the six letters but no marker, and the other.kov copy has the marker under
    // another target's name.
    ASSERT_TRUE(QFile::copy(dir.File("complete.kov"), target + ".q7RtZb"));
    ASSERT_TRUE(QFile::copy(dir.File("complete.kov"), dir.File("other.kov.~sav-q7RtZb")));
    // Notes1 has the marker and six characters but holds no container, and Lnk123 is a link to a
    // complete one; both must stay.
    QFile notes(target + ".~sav-Notes1");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a container");
    notes.close();
    ASSERT_TRUE(QFile::link(dir.File("complete.kov"), target + ".~sav-Lnk123"));

    item.SaveToFile(target);

    EXPECT_FALSE(QFile::exists(target + ".~sav-q7RtZb"));
    // exists() follows links, so isSymLink also accepts a link entry whatever it points to.
    for (const QString& kept :
         {target + ".bak", target + ".backup", target + ".q7RtZb", dir.File("other.kov.~sav-q7RtZb"),
          target + ".~sav-Notes1", target + ".~sav-Lnk123", dir.File("complete.kov")})
        EXPECT_TRUE(QFileInfo(kept).exists() || QFileInfo(kept).isSymLink()) << kept.toStdString();
    TTestItem back;
    back.LoadFromFile(target);
    // The new save is itself complete and loads.
    EXPECT_EQ(back.Count, 4);
}

// ---- configuration files ----

// A program's configuration with one key, ClockX: loads note it and count, saves write 42.
struct TClockConfig : TConfigFile {
    // Static, because LoadConfigFile and SaveConfigFile take only the type and the test has no
    // instance to ask; TearDown resets both.
    static inline int Clock = 0;
    static inline int Loads = 0;
    void AfterLoad() override
    {
        ++Loads;
        // ReadInteger leaves Clock alone when the key is absent, so a load without ClockX keeps 0.
        ReadInteger(u"ClockX", Clock);
    }
    // Adds ClockX before saving, so a later load sets Clock to 42; a configuration handed to
    // SaveConfigFile does not get this key.
    void BeforeSave() override { WriteInteger(u"ClockX", 42); }
};

class ConfigFiles : public ::testing::Test {
protected:
    // Statics outlive a test, so without this reset Loads and Clock would carry into the next one.
    void TearDown() override
    {
        TClockConfig::Clock = 0;
        TClockConfig::Loads = 0;
    }
    // ShownBoxes() records each box shown with its text, caption and flags.
    kovtest::ScriptedMessageBox boxes;
    kovtest::TempDir dir;
};

TEST_F(ConfigFiles, TypedAccessors)
{
    TConfigBase c;
    c.WriteString(u"Title", "Libro");
    c.WriteInteger(u"ClockX", 5);
    c.WriteBool(u"Sound", true);
    // WriteHex writes "$" and the value in 8 hex digits, as the expected line shows.
    c.WriteHex(u"Color", 0xFF, 8);
    EXPECT_EQ(c.Lines, (QStringList{"Title=Libro", "ClockX=5", "Sound=1", "Color=$000000FF"}));
    int n = -1;
    // Keys match without regard to case: "clockx" finds ClockX.
    EXPECT_TRUE(c.ReadInteger(u"clockx", n));
    EXPECT_EQ(n, 5);
    // Writing an empty string, under the key in other case, makes the later read fail and leave s
    // unchanged.
    c.WriteString(u"title", "");
    QString s = "kept";
    EXPECT_FALSE(c.ReadString(u"Title", s));
    EXPECT_EQ(s, "kept");

    // "$" marks hex and "$FFFFFFFF" wraps to -1 in 32 bits; trailing letters, an empty value, a
    // lone "$" and values past the int range fail.
    const struct {
        const char* value;
        bool ok;
        int n;
    } ints[] = {{"$1F", true, 31},       {"12a", false, 0},         {"", false, 0},  {"-7", true, -7}, {"$", false, 0},
                {"$FFFFFFFF", true, -1}, {"99999999999", false, 0}, {"4x", false, 0}};
    for (const auto& t : ints) {
        TConfigBase cfg;
        cfg.Lines = QStringList{QString("K=") + t.value};
        int v = 1234;
        EXPECT_EQ(cfg.ReadInteger(u"K", v), t.ok) << t.value;
        // On failure the target keeps its 1234.
        EXPECT_EQ(v, t.ok ? t.n : 1234) << t.value;
    }
    n = 3;
    EXPECT_FALSE(c.ReadInteger(u"Absent", n));
    EXPECT_EQ(n, 3);
    bool b = false;
    // ReadBool reads the "1" WriteBool stored, with the key in upper case.
    EXPECT_TRUE(c.ReadBool(u"SOUND", b));
    EXPECT_TRUE(b);
}

TEST_F(ConfigFiles, TextSplitsAtEveryKindOfLineBreak)
{
    TConfigList list;
    // CR LF, lone LF and lone CR each end a line, and the last line needs no break.
    list.SetText(u"a=1\r\nb=2\nc=3\rd=4");
    EXPECT_EQ(list.Lines, (QStringList{"a=1", "b=2", "c=3", "d=4"}));
    // Text() rejoins with CR LF after every line, the last included.
    EXPECT_EQ(list.Text(), "a=1\r\nb=2\r\nc=3\r\nd=4\r\n");
}

TEST_F(ConfigFiles, EachVersionRoundTrips)
{
    for (const char* version : {"2010", "2009", "2004"}) {
        TConfigBase out;
        out.Version = version;
        out.WriteString(u"Database.FileName", QString::fromUtf8("C:\\Libros\\año.fdb"));
        out.WriteInteger(u"ClockX", -20);
        // The same path is overwritten for each version, so each round trip reads the file just
        // saved.
        out.SaveFile(dir.File("v.cfg"));
        TConfigBase in;
        ASSERT_TRUE(in.LoadFile(dir.File("v.cfg"))) << version;
        // The version word is read back from the file into Version.
        EXPECT_EQ(in.Version, QByteArray(version));
        EXPECT_EQ(in.Lines, out.Lines) << version;
    }
    // No version set off the wrong-version box.
    EXPECT_TRUE(kovtest::ShownBoxes().empty());
}

TEST_F(ConfigFiles, SavedFileIsAContainerOthersCanReadAndOnlyTheOwnerCanRead)
{
    struct TPasswordConfig : TConfigFile {
        // A local subclass whose BeforeSave adds one key, so the saved text is exactly that line.
        void BeforeSave() override { WriteString(u"Database.Password", "s3cret"); }
    };
    SaveConfigFile<TPasswordConfig>(dir.File("libro.cfg"));
    QFile file(dir.File("libro.cfg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.left(8), QByteArray("KOV 2010"));
    // The saved file uses the "2010" layout, its length in units, hence the doubled size handed to
    // Unzlib.
    const qint32 length = qFromLittleEndian<qint32>(bytes.constData() + 8);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 12), bytes.size() - 16);
    EXPECT_EQ(TextOfUtf16(Unzlib(bytes.mid(16), length * 2)), "Database.Password=s3cret\r\n");
    // No group or others read or write bit is set on the saved file.
    EXPECT_EQ(QFileInfo(file).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(ConfigFiles, TheProgramsOwnClassCarriesTheSettings)
{
    // A missing file returns false, shows no box and never calls AfterLoad.
    EXPECT_FALSE(LoadConfigFile<TClockConfig>(dir.File("none.cfg")));
    EXPECT_TRUE(kovtest::ShownBoxes().empty());
    EXPECT_EQ(TClockConfig::Loads, 0);
    // A configuration handed over is saved as it is: it writes no key of its own.
    SaveConfigFile<TClockConfig>(dir.File("given.cfg"), new TConfigFile);
    EXPECT_TRUE(LoadConfigFile<TClockConfig>(dir.File("given.cfg")));
    // The load succeeds but finds no ClockX, so Clock keeps 0.
    EXPECT_EQ(TClockConfig::Clock, 0);
    SaveConfigFile<TClockConfig>(dir.File("a.cfg"));
    EXPECT_TRUE(LoadConfigFile<TClockConfig>(dir.File("a.cfg")));
    EXPECT_EQ(TClockConfig::Clock, 42);
    // A folder that does not exist raises the same EFCreateError as object saves.
    EXPECT_THROW(SaveConfigFile<TClockConfig>(dir.File("missing/dir/a.cfg")), EFCreateError);
}

TEST_F(ConfigFiles, OtherVersionShowsTheMessageAndAppliesNothing)
{
    QFile file(dir.File("new.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Container("2011", 5, Utf16Bytes("Clock=1")));
    file.close();
    // An unknown version fails the load before AfterLoad runs and shows one box, with the text and
    // caption checked below.
    EXPECT_FALSE(LoadConfigFile<TClockConfig>(dir.File("new.cfg")));
    EXPECT_EQ(TClockConfig::Loads, 0);
    ASSERT_EQ(kovtest::ShownBoxes().size(), 1u);
    EXPECT_EQ(kovtest::ShownBoxes()[0].text, QString::fromUtf8("Versión incorrecta del archivo de configuración."));
    EXPECT_EQ(kovtest::ShownBoxes()[0].caption, "Error");
}

TEST_F(ConfigFiles, A2009FileWhoseLengthCountsBytesLoadsWhole)
{
    // 10 units, 20 bytes; the "2009" header carries the byte count, 20, and both lines still load.
    const QByteArray text = Utf16Bytes("A=1\r\nB=2\r\n");
    TConfigBase c;
    QBuffer bytes;
    bytes.setData(Container("2009", qint32(text.size()), text));
    bytes.open(QIODevice::ReadOnly);
    // ReadFromStream reads an open stream directly, without LoadFile.
    ASSERT_TRUE(c.ReadFromStream(bytes));
    EXPECT_EQ(c.Lines, (QStringList{"A=1", "B=2"}));
}

TEST_F(ConfigFiles, GibibyteBombIsRefusedBeforeAnythingIsInflated)
{
    for (const char* version : {"2010", "2009", "2004"}) {
        const QString path = dir.File(QStringLiteral("bomb%1.cfg").arg(version));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kovtest::ZeroBombContainer(version, kGiB));
        file.close();
        bool loaded = true;
        TClockConfig config;
        // LoadFile returns false, leaves Lines empty, and the heap grows by under 4 MiB.
        const qint64 peak = kovtest::PeakHeapGrowth([&] { loaded = config.LoadFile(path); });
        EXPECT_FALSE(loaded) << version;
        EXPECT_TRUE(config.Lines.isEmpty());
        EXPECT_GE(peak, 0);
        EXPECT_LT(peak, 4 * kMiB) << version;
    }
    // No AfterLoad ran and no box was shown for any of the bombs, so these refusals are silent.
    EXPECT_EQ(TClockConfig::Loads, 0);
    EXPECT_TRUE(kovtest::ShownBoxes().empty());
}

TEST_F(ConfigFiles, TextUpToTheLimitLoads)
{
    // Half a mebibyte of 8-bit text is the most: a mebibyte once converted. A file past the limit
    // is too large when its bytes can hold what it announces, and damaged when they cannot (this
    // "2009" file counts bytes, but is read as counting units).
    const struct {
        const char* version;
        qint64 inflated;
        bool loads;
        bool tooLarge;
    } cases[] = {
        {"2004", kConfigTextLimit / 2, true, false},      {"2004", kConfigTextLimit / 2 + 1, false, true},
        {"2010", kConfigTextLimit, true, false},          {"2010", kConfigTextLimit + 2, false, true},
        {"2009", kConfigTextLimit / 2 + 1, false, false},
    };
    // As in the object tests, the second argument of ZeroBombContainer is the inflated size in
    // bytes: "2010" may hold kConfigTextLimit bytes of UTF-16 and kConfigTextLimit + 2 is one
    // character over.
    for (const auto& c : cases) {
        QBuffer bytes;
        bytes.setData(kovtest::ZeroBombContainer(c.version, c.inflated));
        bytes.open(QIODevice::ReadOnly);
        TConfigBase config;
        EXPECT_EQ(config.ReadFromStream(bytes), c.loads) << c.version << " " << c.inflated;
        // TooLarge and Damaged are separate reasons for a refusal, and neither is set on success.
        EXPECT_EQ(config.TooLarge, c.tooLarge) << c.version << " " << c.inflated;
        EXPECT_EQ(config.Damaged, !c.loads && !c.tooLarge) << c.version << " " << c.inflated;
    }
}

// What the program saves it can load: text over the load limit is refused when saving, and
// the file saved before stays as it was.
TEST_F(ConfigFiles, SavingRefusesWhatLoadingWould)
{
    const QString path = dir.File("Libro.cfg");
    TConfigBase small;
    // This first file, with ClockX 5, must survive the refused saves.
    small.WriteInteger(u"ClockX", 5);
    small.SaveFile(path);
    const struct {
        const char* version;
        int lines;
        bool saves;
    } cases[] = {
        {"2010", 5200, false},  // 5,200 lines of 100 characters and CR LF: over a mebibyte as text
        {"2010", 5000, true},
        {"2004", 5200, false},  // the 8-bit file is read into the same text
        {"2004", 5000, true},
    };
    for (const auto& c : cases) {
        TConfigBase config;
        config.Version = c.version;
        // Each line is "K", a five-digit number, "=" and 93 letters, 100 characters; with CR LF
        // that is 204 bytes of UTF-16, so 5,200 lines make 1,060,800 bytes, past a mebibyte, and
        // 5,000 make 1,020,000; as 8-bit text, 530,400 against 510,000 bytes.
        for (int i = 0; i < c.lines; ++i)
            config.WriteString(QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')), QString(93, QLatin1Char('v')));
        const QString target = dir.File(QStringLiteral("big%1%2.cfg").arg(QLatin1String(c.version)).arg(c.lines));
        if (c.saves) {
            config.SaveFile(target);
            TConfigBase back;
            EXPECT_TRUE(back.LoadFile(target)) << c.version << " " << c.lines;
            EXPECT_EQ(back.Lines.size(), c.lines);
            continue;
        }
        try {
            // The refused save aims at path, the existing small file, so its survival shows a
            // refusal leaves the old file in place.
            config.SaveFile(path);
            ADD_FAILURE() << c.version << " " << c.lines << " saved";
        } catch (const EFCreateError& e) {
            // The refusal comes as EFCreateError whose message contains "demasiado grande".
            EXPECT_TRUE(e.Message().contains(QStringLiteral("demasiado grande"))) << e.Message().toStdString();
        }
        TConfigBase back;
        ASSERT_TRUE(back.LoadFile(path));
        int clock = 0;
        EXPECT_TRUE(back.ReadInteger(u"ClockX", clock));
        EXPECT_EQ(clock, 5);
    }
}

TEST_F(ConfigFiles, SaveRemovesWhatAnInterruptedSaveLeft)
{
    const QString path = dir.File("Libro.cfg");
    TConfigBase config;
    config.WriteInteger(u"ClockX", 5);
    config.SaveFile(dir.File("old.cfg"));
    // A leftover of an interrupted save of path, marker and six letters, and a user's backup
    // beside it.
    ASSERT_TRUE(QFile::copy(dir.File("old.cfg"), path + ".~sav-AbCdEf"));
    ASSERT_TRUE(QFile::copy(dir.File("old.cfg"), path + ".backup"));

    config.WriteInteger(u"ClockX", 6);
    config.SaveFile(path);

    EXPECT_FALSE(QFile::exists(path + ".~sav-AbCdEf"));
    EXPECT_TRUE(QFile::exists(path + ".backup"));
    // Exactly old.cfg, the backup and the new Libro.cfg remain: the leftover is gone and no
    // temporary file stays.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files).size(), 3);
    TConfigBase back;
    ASSERT_TRUE(back.LoadFile(path));
    int clock = 0;
    EXPECT_TRUE(back.ReadInteger(u"ClockX", clock));
    EXPECT_EQ(clock, 6);
}

TEST_F(ConfigFiles, DamagedFilesAreRefusedCleanly)
{
    // 300 lines of 11 units, 3300 units or 6600 bytes.
    const QByteArray text = Utf16Bytes(QString("Key=Value\r\n").repeated(300));
    const QByteArray good = Container("2010", qint32(text.size() / 2), text);
    auto read = [](const QByteArray& data, TConfigBase& c) {
        QBuffer b;
        b.setData(data);
        b.open(QIODevice::ReadOnly);
        return c.ReadFromStream(b);
    };
    // Cuts inside the header, just past it and in mid-data all refuse, leave Lines empty and set
    // Damaged.
    for (int cut : {0, 15, 17, int(good.size()) / 2}) {
        TConfigBase c;
        EXPECT_FALSE(read(good.left(cut), c)) << cut;
        EXPECT_TRUE(c.Lines.isEmpty());
        EXPECT_TRUE(c.Damaged) << cut;
    }
    for (qint32 length : {0x7FFFFFFF, -1}) {
        QByteArray forged = good;
        qToLittleEndian<qint32>(length, forged.data() + 8);
        TConfigBase c;
        EXPECT_FALSE(read(forged, c)) << length;
        EXPECT_TRUE(c.Damaged) << length;
        EXPECT_FALSE(c.TooLarge) << length;  // the bytes there cannot hold that much
    }
    QByteArray foreign = good;
    foreign.replace(0, 4, "ZIP ");
    TConfigBase f;
    // For configuration, unlike the object loader's silent empty text, a foreign magic counts as
    // damage.
    EXPECT_FALSE(read(foreign, f));
    EXPECT_TRUE(f.Damaged);
    QByteArray corrupt = good;
    for (int i = 20; i < 30; ++i)
        corrupt[i] = 0;
    TConfigBase c;
    EXPECT_THROW(read(corrupt, c), EZDecompressionError);
    EXPECT_TRUE(c.Damaged);
    // None of these refusals showed a box.
    EXPECT_TRUE(kovtest::ShownBoxes().empty());
    // A whole file, and one of another version, which says so itself, are not damaged; nor is a
    // file that is not there.
    TConfigBase whole;
    EXPECT_TRUE(read(good, whole));
    EXPECT_FALSE(whole.Damaged);
    QByteArray newer = good;
    newer.replace(4, 4, "2011");
    TConfigBase other;
    // Set beforehand, so the test shows the read clears Damaged and does not merely leave it
    // unset.
    other.Damaged = true;
    EXPECT_FALSE(read(newer, other));
    EXPECT_FALSE(other.Damaged);
    TConfigBase none;
    // Likewise set first, to show LoadFile clears it when the file is absent.
    none.Damaged = true;
    EXPECT_FALSE(none.LoadFile(dir.File("none.cfg")));
    EXPECT_FALSE(none.Damaged);
}

}  // namespace
