// Style packages of both entry widths, and hostile packages refused without overruns.
#include "tests/windows/WindowsTestSupport.h"

#include "platform/vcl/SysUtils.h"
#include "tests/fixtures/TestSupport.h"
#include "windows/FileListItem.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using kovtest::BuildPackage;
using kovtest::TPackageEntry;

namespace {

// Each call writes a new numbered file, p1.dat, p2.dat and so on, so several packages in one test
// never overwrite each other. QFile closes and flushes when it goes out of scope at return. EXPECT
// is used because gtest's ASSERT macros only work in functions returning void.
class FileListTest : public ::testing::Test {
protected:
    QString Write(const QByteArray& bytes)
    {
        const QString path = dir.File(QStringLiteral("p%1.dat").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    kovtest::TempDir dir;
    int files = 0;
};

// Two names differ only in case; a lookup ignoring case must return the first of them, "primero".
const std::vector<TPackageEntry> entries = {
    {QStringLiteral("Estilos.prj"), QByteArray("texto del estilo")},
    {QStringLiteral("Botón.png"), QByteArray("imagen")},
    {QStringLiteral("doble.bmp"), QByteArray("primero")},
    {QStringLiteral("DOBLE.BMP"), QByteArray("segundo")},
};

// A missing name yields an empty stream rather than a null one, FindEntry false, and a null image.
// An entry that is not a picture also gives a null image. SelectEntry counts from 0, so with four
// entries 3 is the last valid index.
TEST_F(FileListTest, BothWidthsFindEntriesByNameWithoutRegardToCase)
{
    for (quint32 version : {kPackageNarrowVersion, kPackageWideVersion}) {
        TFileList package(Write(BuildPackage(version, entries)));
        ASSERT_EQ(package.Count(), 4) << std::hex << version;
        EXPECT_EQ(package.Entries()[1].Name, QStringLiteral("Botón.png"));
        EXPECT_EQ(package.ExtractStream(QStringLiteral("ESTILOS.PRJ"))->data(), QByteArray("texto del estilo"));
        EXPECT_EQ(package.EntrySize, 16u);
        EXPECT_EQ(package.ExtractStream(QStringLiteral("botón.PNG"))->data(), QByteArray("imagen"));
        EXPECT_EQ(package.ExtractStream(QStringLiteral("Doble.bmp"))->data(), QByteArray("primero"));
        EXPECT_TRUE(package.ExtractStream(QStringLiteral("falta.png"))->data().isEmpty());
        EXPECT_FALSE(package.FindEntry(QStringLiteral("falta.png")));
        EXPECT_EQ(package.LoadImage(QStringLiteral("falta.png")), nullptr);
        EXPECT_EQ(package.LoadImage(QStringLiteral("Estilos.prj")), nullptr);  // not a picture
        EXPECT_FALSE(package.SelectEntry(4));
        EXPECT_TRUE(package.SelectEntry(3));
    }
}

// A 12-byte header: four magic bytes, then version and count as little-endian 32-bit values. A
// count of 2 is written as 02 00 00 00, and the directory starts at offset 12.
QByteArray Header(const char* magic, quint32 version, quint32 count)
{
    QByteArray bytes(magic, 4);
    char raw[8];
    qToLittleEndian(version, raw);
    qToLittleEndian(count, raw + 4);
    bytes.append(raw, 8);
    return bytes;
}

// Overwrites a 32-bit field of the directory entry at the index.
QByteArray Patch(QByteArray bytes, int entrySize, int index, int field, quint32 value)
{
    // The offset is 12 + index × entrySize + field. With an entry size of 0 and a field of -8 it
    // comes to 4, the header's version. Field 0 is the one the "offset past the end" case patches,
    // and field 4 the one the "entry past the end" case patches.
    qToLittleEndian(value, bytes.data() + 12 + index * entrySize + field);
    return bytes;
}

QByteArray FillName(QByteArray bytes, int entrySize, int index)
{
    // The name starts 8 bytes into the entry and runs to its end, 64 bytes for a narrow entry of
    // 72 and 520 for a wide one of 528. Filling it with 'x' leaves no terminator.
    const int start = 12 + index * entrySize + 8;
    for (int i = start; i < start + entrySize - 8; ++i)
        bytes[i] = 'x';
    return bytes;
}

// Faults in the header or directory refuse the whole package, giving a count of 0. A fault in a
// single entry only hides that entry, while the count stays 2. "directory cut short" keeps 12 + 72
// + 10 bytes, so the second entry is incomplete. "huge wide count" claims 0x10000000 entries of
// 528 bytes against only 600 bytes present.
TEST_F(FileListTest, HostilePackagesAreRefusedCleanly)
{
    const QByteArray narrow =
        BuildPackage(kPackageNarrowVersion, {{QStringLiteral("a.png"), "AAAA"}, {QStringLiteral("b.png"), "BBBB"}});
    const QByteArray wide =
        BuildPackage(kPackageWideVersion, {{QStringLiteral("a.png"), "AAAA"}, {QStringLiteral("b.png"), "BBBB"}});
    struct Case {
        const char* what;
        QByteArray bytes;
        int count;
        bool aFound, bFound;
    } cases[] = {
        {"huge count in a bare header", Header("KOV@", kPackageNarrowVersion, 0xFFFFFFFFu), 0, false, false},
        {"huge wide count", Header("KOV@", kPackageWideVersion, 0x10000000u) + QByteArray(600, '\0'), 0, false, false},
        {"short header", QByteArray("KOV@\0\0", 6), 0, false, false},
        {"other magic", QByteArray("KOV!") + narrow.mid(4), 0, false, false},
        {"other version", Patch(narrow, 0, 0, -8, 0x00020000u), 0, false, false},
        {"directory cut short", narrow.left(12 + 72 + 10), 0, false, false},
        {"empty package", Header("KOV@", kPackageWideVersion, 0), 0, false, false},
        {"entry past the end", Patch(narrow, 72, 1, 4, 5), 2, true, false},
        {"offset past the end", Patch(wide, 528, 0, 0, 0xFFFFFFF0u), 2, false, true},
        {"unterminated narrow name", FillName(narrow, 72, 0), 2, false, true},
        {"unterminated wide name", FillName(wide, 528, 1), 2, true, false},
    };
    for (const Case& c : cases) {
        TFileList package(Write(c.bytes));
        EXPECT_EQ(package.Count(), c.count) << c.what;
        EXPECT_EQ(package.FindEntry(QStringLiteral("a.png")), c.aFound) << c.what;
        EXPECT_EQ(package.FindEntry(QStringLiteral("b.png")), c.bFound) << c.what;
        // Contents are checked only for "b.png", the entry each found case keeps intact.
        if (c.bFound) {
            EXPECT_EQ(package.ExtractStream(QStringLiteral("b.png"))->data(), QByteArray("BBBB")) << c.what;
        }
    }
}

TEST_F(FileListTest, AMissingFileRaisesTheOpenError)
{
    // Unlike a damaged package, which gives an empty list, a file that cannot be opened throws
    // EFOpenError from the constructor.
    EXPECT_THROW(TFileList(dir.File(QStringLiteral("no.dat"))), EFOpenError);
}

}  // namespace
