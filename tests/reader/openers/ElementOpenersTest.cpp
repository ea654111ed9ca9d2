// Elements of the demo book opened by the book window (command 115), each in its viewer or player
// or with the desktop's application (recorded, never launched); programs refused; sounds that
// play unseen stop when the page changes; help opens its file with the desktop's application.
#include "controls/base/CtrlFactory.h"
#include "controls/dialogs/WndToolImage.h"
#include "media/core/BackgroundAudio.h"
#include "media/players/WndToolAudio.h"
#include "media/viewers/ElementViewers.h"
#include "media/viewers/VisorFlash.h"
#include "media/viewers/VisorWebFile.h"
#include "objects/FileUtils.h"
#include "objects/ListObject.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "platform/webengine/WebContent.h"
#include "tests/controls/dialogs/DialogTestSupport.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/DesktopRecorder.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/reader/ReaderTestSupport.h"
#include "windows/ParaCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The web viewers' engine, in the helper, takes its settings from the environment it inherits.
[[maybe_unused]] const bool kEngineFlagsSet = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

constexpr int kPicture = 1399;          // the puzzle's picture
constexpr int kWebPage = 37001;         // "ladera\ladera.htm"
constexpr int kPdf = 37004;             // "ficha.pdf"
constexpr int kFlash = 37005;           // "avion.flv"
constexpr int kTone = 33000;            // "tono.wav"
constexpr int kUnseenTone = 41000;      // the tone, options 0x40
constexpr int kProgram = 41001;         // "programa.exe"
constexpr int kNoExtension = 41002;     // "LEEME"
constexpr int kCapitals = 41003;        // "docs\LADERA.HTM"
constexpr int kDataFolderPdf = 41004;   // "ficha.pdf" from the data folder
constexpr int kFlashNoScale = 41005;    // the movie, options 0x4
constexpr int kToneCloseAtEnd = 41006;  // the tone, options 0x20

class ElementOpenersTest : public readertest::ReaderFixture {
protected:
    void Configure() override
    {
        TIBDatabase database;
        database.SetDatabaseName(dir.File(QStringLiteral("libro.fdb")));
        database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
        database.Open();
        TIBTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        transaction.StartTransaction();
        TIBSQL sql(&database);
        sql.SetTransaction(&transaction);
        const auto copy = [&](int code, int source, int options, const char* path) {
            sql.SetSQL(
                QStringLiteral("INSERT INTO elemento (codigo, nombre, tipo_elem, opciones, ruta, contenido) "
                               "SELECT :c, nombre, tipo_elem, :o, :r, contenido FROM elemento WHERE codigo = :s"));
            sql.ParamByName(QStringLiteral("c")).SetInteger(code);
            sql.ParamByName(QStringLiteral("o")).SetInteger(options);
            sql.ParamByName(QStringLiteral("r")).SetString(QString::fromUtf8(path));
            sql.ParamByName(QStringLiteral("s")).SetInteger(source);
            sql.ExecQuery();
        };
        copy(kUnseenTone, kTone, 0x40, "tono.wav");
        copy(kProgram, kPdf, 0, "programa.exe");
        copy(kNoExtension, kPdf, 0, "LEEME");
        copy(kCapitals, kWebPage, 0, "docs\\LADERA.HTM");
        copy(kDataFolderPdf, kPdf, 0x2, "otra\\carpeta\\datos.pdf");
        copy(kFlashNoScale, kFlash, 0x4, "avion.flv");
        copy(kToneCloseAtEnd, kTone, 0x20, "sonidos\\tono.wav");
        transaction.Commit();
        database.Close();
        DataSettings.DataFolder = dir.File(QStringLiteral("datos"));
    }
    void Open(int code) { Command(cmOpenElement, code); }
    // The viewer form the last command left in front.
    template <class T>
    T* FrontForm() const
    {
        return kovtest::WindowObject<T>(GetActiveWindow());
    }
    kovtest::DrivenClockScope clock{false};
    kovtest::DesktopRecorder desktop;
    kovtest::ScriptedMessageBox boxes;
};

TEST_F(ElementOpenersTest, EveryKindOfElementOfTheDemoBookOpensInItsPlace)
{
    // A picture: in its window, over the book, until the reader closes it.
    bool pictureShown = false;
    kovtest::OnModal<TWndToolImage>([&](TWndToolImage& window) {
        pictureShown = window.GetImage() != nullptr && window.Centred;
        window.SetModalResult(1);
    });
    Open(kPicture);
    EXPECT_TRUE(pictureShown);

    // Flash: a maximised Flash viewer form playing the element.
    Open(kFlash);
    auto* flash = FrontForm<TFormVisorFlash>();
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->WindowState, TWindowState::Maximized);
    EXPECT_EQ(flash->ScaleMode, 0);
    EXPECT_TRUE(flash->MovieUrl.contains(u"avion.flv")) << flash->MovieUrl.toStdString();
    flash->Close();
    Open(kFlashNoScale);
    flash = FrontForm<TFormVisorFlash>();
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->ScaleMode, 3);
    flash->Close();

    // Web pages, whatever the case of their extension: the maximised web viewer form.
    for (const int code : {kWebPage, kCapitals}) {
        Open(code);
        auto* web = FrontForm<TFormVisorWebFile>();
        ASSERT_TRUE(web) << code;
        EXPECT_EQ(web->WindowState, TWindowState::Maximized);
        EXPECT_FALSE(web->Address.isEmpty());
        web->Close();
    }
    EXPECT_TRUE(desktop.Opened.isEmpty());

    // A PDF: written to the private folder and handed to the desktop's application.
    Open(kPdf);
    ASSERT_EQ(desktop.Opened.size(), 1);
    const QString file = desktop.Opened.front().toLocalFile();
    EXPECT_EQ(file, PrivateTempFolder() + QStringLiteral("/ficha.pdf"));
    EXPECT_TRUE(readertest::FileBytes(file).startsWith("%PDF"));
    EXPECT_TRUE(TempFiles().contains(file));
    // Again, while the desktop's program may still show the first copy: a new file takes its place.
    Open(kPdf);
    ASSERT_EQ(desktop.Opened.size(), 2);
    EXPECT_EQ(desktop.Opened.back().toLocalFile(), file);

    // A sound: its strip, shown at the pointer and playing.
    SetCursorPos(600, 300);
    Open(kTone);
    auto* strip = kovtest::WindowObject<TWndToolAudio>(WindowFromPoint(POINT{595, 305}));
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->Visible);
    EXPECT_EQ(strip->Name, u"tono.wav");
    EXPECT_FALSE(strip->Player->CloseAtEnd);
    EXPECT_EQ(BackgroundAudioList().Count(), 0);
    strip->Close();
    Open(kToneCloseAtEnd);
    strip = kovtest::WindowObject<TWndToolAudio>(WindowFromPoint(POINT{595, 305}));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->Name, u"tono.wav");
    EXPECT_TRUE(strip->Player->CloseAtEnd);
    strip->Close();
    EXPECT_TRUE(kovtest::ShownBoxes().empty());
}

// An inline button of rich text shows its picture with the right edge at the pointer.
TEST_F(ElementOpenersTest, AnInlineButtonShowsItsPictureAtThePointer)
{
    SetCursorPos(700, 200);
    RECT bounds{};
    bool centred = true;
    kovtest::OnModal<TWndToolImage>([&](TWndToolImage& window) {
        bounds = {window.Left, window.Top, window.Left + window.Width, window.Top + window.Height};
        centred = window.Centred;
        window.SetModalResult(1);
    });
    TWndBase::ExecuteCommand(
        &Book(), std::make_unique<TWndButtonCommand>(nullptr, kPicture, 120, 90, false, RECT{0, 0, 10, 10}));
    TestProcessPosted();
    EXPECT_FALSE(centred);
    EXPECT_EQ(bounds.right, 700);
    EXPECT_EQ(bounds.top, 200);
}

TEST_F(ElementOpenersTest, ProgramsAndFilesWithoutATypeAreRefused)
{
    const struct {
        int code;
        const char* name;
    } cases[] = {{kProgram, "programa.exe"}, {kNoExtension, "LEEME"}};
    for (const auto& c : cases) {
        kovtest::ShownBoxes().clear();
        Open(c.code);
        ASSERT_EQ(kovtest::ShownBoxes().size(), 1u) << c.name;
        EXPECT_EQ(kovtest::ShownBoxes()[0].text, RefusedProgramText(QString::fromUtf8(c.name)));
        EXPECT_FALSE(QFileInfo::exists(PrivateTempFolder() + u'/' + QString::fromUtf8(c.name)));
    }
    EXPECT_TRUE(desktop.Opened.isEmpty());
}

TEST_F(ElementOpenersTest, ADataFolderFileOpensFromThereOrTheReaderSaysNoProgramShowsIt)
{
    // Not there: the desktop is not asked, and has nothing to show.
    Open(kDataFolderPdf);
    EXPECT_TRUE(desktop.Opened.isEmpty());
    ASSERT_EQ(kovtest::ShownBoxes().size(), 1u);
    EXPECT_EQ(kovtest::ShownBoxes()[0].text,
              QStringLiteral("No hay instalado en el sistema un visor o un editor para el archivo \"datos.pdf\"."));
    QDir().mkpath(dir.File(QStringLiteral("datos")));
    QFile pdf(dir.File(QStringLiteral("datos/datos.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    Open(kDataFolderPdf);
    ASSERT_EQ(desktop.Opened.size(), 1);
    EXPECT_EQ(desktop.Opened.front().toLocalFile(), dir.File(QStringLiteral("datos/datos.pdf")));
}

TEST_F(ElementOpenersTest, AnUnseenSoundPlaysUntilThePageChanges)
{
    SetCursorPos(600, 300);
    Open(kUnseenTone);
    ASSERT_EQ(BackgroundAudioList().Count(), 1);
    auto* sound = dynamic_cast<TWndToolAudio*>(BackgroundAudioList().GetItem(0));
    ASSERT_TRUE(sound);
    const auto alive = sound->Liveness();
    EXPECT_FALSE(sound->Visible);
    EXPECT_TRUE(sound->Player->CloseAtEnd);
    EXPECT_EQ(sound->Handle, nullptr);  // nothing shown
    EXPECT_EQ(kovtest::WindowObject<TWndToolAudio>(WindowFromPoint(POINT{595, 305})), nullptr);
    Command(cmNextPage);
    EXPECT_EQ(BackgroundAudioList().Count(), 0);
    EXPECT_FALSE(IsAlive(alive));

    // The book window's going ends the sounds too.
    Open(kUnseenTone);
    ASSERT_EQ(BackgroundAudioList().Count(), 1);
    form.reset();
    EXPECT_EQ(BackgroundAudioList().Count(), 0);
}

TEST_F(ElementOpenersTest, HelpOpensTheHelpFileWithTheDesktopsApplication)
{
    SetProgramFolder(dir.File(QStringLiteral("Libro")));
    EXPECT_FALSE(Book().CommandEnabled(cmHelp));
    Key(VK_F1);  // no help file: nothing happens
    EXPECT_TRUE(kovtest::ShownBoxes().empty());
    const QString help = QFileInfo(GetHelpFilePath()).absoluteFilePath();
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ITSF");
    file.close();
    EXPECT_TRUE(Book().CommandEnabled(cmHelp));
    Key(VK_F1);
    QFile::remove(help);
    ASSERT_EQ(desktop.Opened.size(), 1);
    EXPECT_EQ(desktop.Opened.front(), QUrl::fromLocalFile(help));
    SetProgramFolder(QCoreApplication::applicationFilePath());
}

}  // namespace
