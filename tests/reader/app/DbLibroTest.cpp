#include "objects/BaseDatos.h"
#include "reader/app/Libro.h"
#include "tests/fixtures/DemoDatabases.h"
#include "tests/fixtures/IsqlSession.h"
#include "tests/reader/app/ReaderProcess.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using readertest::AddTheFirstPage;
using readertest::ConfigLines;
using readertest::EndReader;
using readertest::ModuleMapped;
using readertest::PrepareReader;
using readertest::StartReader;

TEST(DbLibroTest, ReaderRunsUntilAskedToEndThenSaves)
{
    readertest::ScopedRuntimeFolder runtime;
    kovtest::TempDir folder;
    const QString libro = PrepareReader(folder, {"MailTo=autor@example.org"});
    AddTheFirstPage(folder);

    QProcess reader;
    StartReader(reader, libro);
    ASSERT_TRUE(reader.waitForStarted());
    // The request to end comes once the book is open (the module loads after the first page),
    // however long a loaded machine takes to get there; then the reader keeps running.
    const auto moduleMapped = [&] { return ModuleMapped(reader); };
    ASSERT_TRUE(readertest::WaitFor(moduleMapped, 120000)) << reader.readAllStandardError().toStdString();
    EXPECT_FALSE(reader.waitForFinished(500));
    EndReader(reader);

    const QStringList saved = ConfigLines(folder.File("Libro.cfg"));
    EXPECT_TRUE(saved.contains("Database.FileName=libro.fdb"));
    EXPECT_TRUE(saved.contains("MailTo=autor@example.org"));
    EXPECT_TRUE(saved.contains("ShowClock=1"));
}

// The players and viewers are a module of the program's own (libLibroMedia.so beside it): the
// reader loads it, with everything it needs of the program, once the first page shows.
TEST(DbLibroTest, TheMediaModuleLoadsOnceTheFirstPageShows)
{
    readertest::ScopedRuntimeFolder runtime;
    kovtest::TempDir folder;
    const QString libro = PrepareReader(folder, {});
    AddTheFirstPage(folder);

    QProcess reader;
    StartReader(reader, libro);
    ASSERT_TRUE(reader.waitForStarted());
    const auto moduleMapped = [&] { return ModuleMapped(reader); };
    EXPECT_TRUE(readertest::WaitFor(moduleMapped, 120000));
    EXPECT_EQ(reader.state(), QProcess::Running) << reader.readAllStandardError().toStdString();
    EndReader(reader);
    // The module loads after the application was made, with no complaint that something it
    // needs was asked for late.
    const QByteArray errors = reader.readAllStandardError();
    EXPECT_FALSE(errors.contains("AA_ShareOpenGLContexts")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("initialized from a plugin")) << errors.toStdString();
}

// The first page painted is also the start-up trace's last stage, marked once after the others.
TEST(DbLibroTest, TheStartupTraceMarksTheFirstPageOnceAfterTheOtherStages)
{
    readertest::ScopedRuntimeFolder runtime;
    kovtest::TempDir folder;
    const QString libro = PrepareReader(folder, {});
    AddTheFirstPage(folder);
    const QString trace = folder.File(QStringLiteral("trace.txt"));
    kovtest::ScopedEnv traced("LIBRO_STARTUP_TRACE", trace);

    QProcess reader;
    StartReader(reader, libro);
    ASSERT_TRUE(reader.waitForStarted());
    EXPECT_TRUE(readertest::WaitFor([&] { return readertest::FileBytes(trace).contains("page "); }, 120000));
    EndReader(reader);
    QList<QByteArray> stages;
    for (const QByteArray& line : readertest::FileBytes(trace).split('\n'))
        if (!line.isEmpty())
            stages << line.split(' ').first();
    EXPECT_EQ(stages.size(), 7) << readertest::FileBytes(trace).toStdString();
    EXPECT_EQ(stages.count("page"), 1);
    EXPECT_EQ(stages.value(stages.size() - 1), "page");
}

// A reader that never opens its book says why, saves nothing and ends with a failure: another
// reader that has the book may have saved its own settings meanwhile, and they stay.
TEST(DbLibroTest, AReaderThatCannotOpenItsBookSaysWhyAndLeavesTheSettingsAlone)
{
    readertest::ScopedRuntimeFolder runtime;
    kovtest::TempDir missing, held;
    readertest::WriteConfig(missing.File("Libro.cfg"), {"Database.FileName=/no/such/libro.fdb", "ClockX=12"});
    PrepareReader(held, {"ClockX=12"});
    kovtest::TIsqlSession other(held.File("libro.fdb"));
    ASSERT_TRUE(other.Answers()) << other.Output().toStdString();
    const struct {
        const char* Case;
        const kovtest::TempDir& Folder;
        const char* Says;
    } cases[] = {
        {"a book that is not there", missing, "/no/such/libro.fdb"},
        {"a book open in another program", held, "está abierta en otro programa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        readertest::RecordingMessageBox boxes;
        const QByteArray before = readertest::FileBytes(c.Folder.File("Libro.cfg"));

        EXPECT_EQ(LibroMain(c.Folder.File("Libro"), {}), 1);
        ASSERT_FALSE(boxes.Boxes().empty());
        EXPECT_EQ(boxes.Boxes().front().caption, "Error");
        EXPECT_TRUE(boxes.Boxes().front().text.contains(QString::fromUtf8(c.Says)))
            << boxes.Boxes().front().text.toStdString();
        EXPECT_EQ(ModuloDatos, nullptr);
        EXPECT_EQ(readertest::FileBytes(c.Folder.File("Libro.cfg")), before);
    }
}

// A book or users database cut short, as a copy that stopped half-way leaves it, is named and said
// to be damaged or incomplete, not of another version; the reader ends and leaves its settings
// alone.
TEST(DbLibroTest, ADatabaseCutShortIsNamedAsDamagedAndTheReaderEnds)
{
    readertest::ScopedRuntimeFolder runtime;
    const struct {
        const char* Case;
        const char* File;
        double Kept;  // the share of the file left
    } cases[] = {
        {"the book cut to half", "libro.fdb", 0.5},
        {"the book emptied", "libro.fdb", 0},
        {"the book cut to four fifths", "libro.fdb", 0.8},
        {"the users database cut to half", "usuarios.fdb", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        kovtest::TempDir folder;
        kovtest::LayDemoDatabases(folder.Path());
        readertest::WriteConfig(folder.File("Libro.cfg"),
                                {"Database.FileName=libro.fdb", "Usuarios.FileName=usuarios.fdb"});
        const QString cut = folder.File(QString::fromUtf8(c.File));
        ASSERT_TRUE(QFile::resize(cut, qint64(QFileInfo(cut).size() * c.Kept)));
        const QByteArray before = readertest::FileBytes(folder.File("Libro.cfg"));
        readertest::RecordingMessageBox boxes;

        EXPECT_EQ(LibroMain(folder.File("Libro"), {}), 1);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
        EXPECT_EQ(
            boxes.Boxes()[0].text,
            QStringLiteral("El archivo de la base de datos %1 está dañado o incompleto y no se puede leer.").arg(cut));
        EXPECT_EQ(ModuloDatos, nullptr);
        EXPECT_EQ(readertest::FileBytes(folder.File("Libro.cfg")), before);
    }
}
