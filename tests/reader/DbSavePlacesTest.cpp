// Every place the running reader saves a file into a folder that the user or a configuration
// names (the exam result, a print to a file, a saved selection), on the demo book, against what
// another user of the machine can leave in such a folder: a link under the name the save uses,
// pointing at a file of the user's that is not there yet or that is; a subfolder of another
// user's; a folder everyone may write, sticky or not.
#include "controls/records/Pagina.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinPrint.h"
#include "reader/forms/BookPrint.h"
#include "reader/forms/SelectContent.h"
#include "reader/page/ExamPdf.h"
#include "reader/page/ExamResult.h"
#include "reader/page/LstPagina.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestAccounts.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/reader/ReaderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using readertest::ReaderFixture;

namespace {

constexpr int kExercisePage = 300;
const QDateTime kMoment(QDate(2026, 12, 13), QTime(9, 5, 3));
const QString kStudent = QStringLiteral("Pérez López, Ana");

enum class TPlace { ExamResult, PrintToFile, Selection };
enum class TLayout { DanglingLink, LinkToFile, OtherUsersFolder, OtherUsersLink, OpenFolder, StickyFolder };
struct TLayoutCase {
    const char* what;
    TLayout layout;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool MakeFolder(const QString& path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

QString LoginName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

class SavePlacesTest : public ReaderFixture {
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        TestSetNow(kMoment);
        Command(cmGoToBlock, kExercisePage);
        ASSERT_EQ(Book().PageView()->GetPagina()->GetCode(), kExercisePage);
    }
    void TearDown() override
    {
        TestSetNow(QDateTime());
        ReaderFixture::TearDown();
    }

    // The file the place saves in the folder: the one the user names, or the one the reader
    // names for a result.
    QString PlainName(TPlace place, const QString& folder) const
    {
        switch (place) {
        case TPlace::ExamResult:
            return folder + u'/' + ExamPdfFolderName(QStringLiteral("Ciencias")) + u'/' +
                   ExamPdfBaseName(Book().PageView()->GetPagina()->BlockName, kStudent, kMoment) +
                   QStringLiteral(".pdf");
        case TPlace::PrintToFile: return folder + QStringLiteral("/impreso.pdf");
        case TPlace::Selection: return folder + QStringLiteral("/seleccion.idx");
        }
        return {};
    }

    // Saves through the place into the folder: the file written, or none and the message the
    // reader gave.
    QString Save(TPlace place, const QString& folder, QString& refusal)
    {
        const QString plain = PlainName(place, folder);
        try {
            switch (place) {
            case TPlace::ExamResult:
                return TExamResult(*Book().PageView()).Write(QStringLiteral("Ciencias"), kStudent, 7.5, folder);
            case TPlace::PrintToFile: {
                kovtest::ScriptedMessageBox boxes;
                const TPrintDialogHook previous = SetPrintDialogHook([&] { return plain; });
                TFormBookPrinting printing;
                printing.Pages = {{kExercisePage, 4}};
                const int result = printing.Print();
                SetPrintDialogHook(previous);
                if (result == 1)
                    return plain;
                refusal = boxes.Boxes().empty() ? QStringLiteral("<no message>") : boxes.Boxes().front().text;
                return {};
            }
            case TPlace::Selection: return TFormSelectContent().SaveSelection(plain);
            }
        } catch (const Exception& error) {
            refusal = error.Message();
        }
        return {};
    }

    // Every place saves into every layout of its folder: nothing of the user's is reached through a
    // link, nothing is written in another user's folder, and the result is saved where it may be
    // or refused with a message.
    void CheckEveryPlace(const std::vector<TLayoutCase>& layouts)
    {
        const struct {
            const char* what;
            TPlace place;
        } places[] = {
            {"the exam result", TPlace::ExamResult},
            {"a print to a file", TPlace::PrintToFile},
            {"a saved selection", TPlace::Selection},
        };
        const std::vector<kovtest::TAccount> accounts = kovtest::TestAccounts();
        for (const auto& p : places)
            for (const auto& l : layouts) {
                SCOPED_TRACE(std::string(p.what) + ", " + l.what);
                const bool another = l.layout == TLayout::OtherUsersFolder || l.layout == TLayout::OtherUsersLink;
                kovtest::TempDir base;
                const QString victim = base.File(QStringLiteral("victima"));
                if (l.layout == TLayout::LinkToFile) {
                    QFile file(victim);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    file.write("del usuario");
                }
                // The folder the save is told, and the folder of another user's in it.
                QString folder = base.File(QStringLiteral("carpeta")), others;
                switch (l.layout) {
                case TLayout::DanglingLink:
                case TLayout::LinkToFile: ASSERT_TRUE(MakeFolder(folder, 0700)); break;
                case TLayout::OpenFolder: ASSERT_TRUE(MakeFolder(folder, 0777)); break;
                case TLayout::StickyFolder: ASSERT_TRUE(MakeFolder(folder, 01777)); break;
                case TLayout::OtherUsersFolder:
                case TLayout::OtherUsersLink:
                    ASSERT_TRUE(MakeFolder(folder, 01777));
                    // A classmate made the result's folder first, or the user chose a folder of his; or
                    // that is the classmate's link to a folder of the user's.
                    if (p.place == TPlace::ExamResult) {
                        others = QFileInfo(PlainName(p.place, folder)).absolutePath();
                    } else {
                        others = folder + QStringLiteral("/otro");
                        folder = others;
                    }
                    if (l.layout == TLayout::OtherUsersFolder) {
                        ASSERT_TRUE(MakeFolder(others, 0777));
                    } else {
                        ASSERT_TRUE(MakeFolder(base.File(QStringLiteral("casa")), 0700));
                        ASSERT_TRUE(QFile::link(base.File(QStringLiteral("casa")), others));
                        ASSERT_EQ(::lchown(QFile::encodeName(others).constData(), accounts[1].Uid, accounts[1].Gid), 0);
                    }
                    break;
                }
                // The result's folder, as the class left it where everyone writes.
                const QString plain = PlainName(p.place, folder);
                const QString inside = QFileInfo(plain).absolutePath();
                if (inside != folder && inside != others)
                    ASSERT_TRUE(MakeFolder(inside, l.layout == TLayout::OpenFolder     ? 0777
                                                   : l.layout == TLayout::StickyFolder ? 01777
                                                                                       : 0755));
                if (l.layout == TLayout::OtherUsersFolder)
                    ASSERT_TRUE(kovtest::GiveTo(others, accounts[1]));
                ASSERT_TRUE(QFile::link(victim, plain));
                const QString othersReal = others.isEmpty() ? QString() : QFileInfo(others).canonicalFilePath();
                const QStringList othersBefore = others.isEmpty() ? QStringList() : kovtest::TreeOf(othersReal);

                QString refusal;
                const QString written = Save(p.place, folder, refusal);

                EXPECT_EQ(QFileInfo::exists(victim), l.layout == TLayout::LinkToFile);
                if (l.layout == TLayout::LinkToFile)
                    EXPECT_EQ(ReadAll(victim), QByteArray("del usuario"));
                if (!others.isEmpty())
                    EXPECT_EQ(kovtest::TreeOf(othersReal), othersBefore)
                        << "nothing written through another user's folder";
                const bool readerNames = p.place == TPlace::ExamResult;
                if (another && !readerNames) {
                    EXPECT_TRUE(written.isEmpty());
                    EXPECT_TRUE(refusal.contains(QStringLiteral("es de otro usuario"))) << refusal.toStdString();
                    continue;
                }
                ASSERT_FALSE(written.isEmpty()) << refusal.toStdString();
                EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
                const QFileInfo result(written);
                EXPECT_TRUE(result.isFile() && !result.isSymLink() && result.size() > 0) << written.toStdString();
                EXPECT_TRUE(ReadAll(written).startsWith(p.place == TPlace::Selection ? QByteArray("\xD4\xC3\xB2\xA1")
                                                                                     : QByteArray("%PDF-")));
                if (!readerNames) {
                    // The name the user chose now holds the saved file in place of the link.
                    EXPECT_EQ(written, plain);
                    continue;
                }
                EXPECT_TRUE(QFileInfo(plain).isSymLink()) << "the link is left as it was";
                if (another) {
                    // A folder of the user's own beside the classmate's.
                    EXPECT_EQ(result.absolutePath(), folder + QStringLiteral("/Ciencias (%1)").arg(LoginName()));
                    continue;
                }
                const QString stem = QFileInfo(plain).completeBaseName();
                switch (l.layout) {
                case TLayout::DanglingLink:
                case TLayout::LinkToFile:
                    // Where only the user writes, the next plain name.
                    EXPECT_EQ(result.fileName(), stem + QStringLiteral(" (2).pdf"));
                    break;
                case TLayout::OpenFolder:
                case TLayout::StickyFolder:
                    // Where others write, a name nobody could lay a link at beforehand.
                    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(stem) +
                                                   QStringLiteral(" [A-Za-z0-9]{8}\\.pdf$"))
                                    .match(result.fileName())
                                    .hasMatch())
                        << result.fileName().toStdString();
                    break;
                default: break;
                }
            }
    }
};

TEST_F(SavePlacesTest, NoLinkAtTheNameSendsASaveElsewhere)
{
    CheckEveryPlace({
        {"a link to no file at the name", TLayout::DanglingLink},
        {"a link to a file of the user's at the name", TLayout::LinkToFile},
        {"a folder everyone writes, a link at the name", TLayout::OpenFolder},
        {"a sticky folder everyone writes, a link at the name", TLayout::StickyFolder},
    });
}

TEST_F(SavePlacesTest, AnotherUsersFolderOrLinkWhereEveryoneWritesIsNotUsed)
{
    if (!kovtest::RunningAsRoot() || kovtest::TestAccounts().size() != 2)
        GTEST_SKIP() << "another user's folder is made by root for one of the test users: " << kovtest::kNoTestAccounts;
    CheckEveryPlace({
        {"another user's folder where everyone writes", TLayout::OtherUsersFolder},
        {"another user's link to a folder of the user's, where everyone writes", TLayout::OtherUsersLink},
    });
}

}  // namespace
