#include "db/DatabaseBuilder.h"
#include "objects/BaseDatos.h"
#include "reader/app/Libro.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/reader/ReaderTestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

using readertest::ConfigLines;

namespace {

// One section of one page, the page the reader opens on.
void AddTheFirstPage(const kovtest::TempDir& folder)
{
    kovtest::RunScript(folder.File("libro.fdb"),
                       QStringLiteral("INSERT INTO libro (codigo, nombre, orden) VALUES (1, 'Libro', 1);\n"
                                      "INSERT INTO seccion (codigo, libro, seccion, nombre, orden, numerar) "
                                      "VALUES (10, 1, 0, 'Tema', 1, 2);\n"
                                      "INSERT INTO bloque (codigo, nombre) VALUES (1, 'Primera');\n"
                                      "INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (201, 1, 10, 1);\n"));
}

// The reader loads its media module once its first page shows.
bool ModuleMapped(const QProcess& reader)
{
    return readertest::FileBytes(QStringLiteral("/proc/%1/maps").arg(reader.processId())).contains("libLibroMedia.so");
}

// The built reader copied into the folder, beside both databases and a configuration that names
// them. The reader opens them in its own process: this one only creates them.
QString PrepareReader(const kovtest::TempDir& folder, const QStringList& settings)
{
    CreateBookDatabase(folder.File("libro.fdb"), "SYSDBA", "masterkey");
    CreateUsersDatabase(folder.File("usuarios.fdb"), "SYSDBA", "masterkey");
    readertest::WriteConfig(folder.File("Libro.cfg"),
                            QStringList{"Database.FileName=libro.fdb", "Usuarios.FileName=usuarios.fdb"} + settings);
    return readertest::CopyLibro(folder.Path());
}

// Firebird's embedded engine trips the leak checker at exit of any process that attached.
void StartReader(QProcess& reader, const QString& libro)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    reader.setProcessEnvironment(environment);
    reader.start(libro, {});
}

// A session's end request closes the reader in order.
void EndReader(QProcess& reader)
{
    reader.terminate();
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
}

}  // namespace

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

TEST(DbLibroTest, DatabaseThatCannotBeOpenedIsReportedAndTheSettingsAreStillSaved)
{
    readertest::ScopedRuntimeFolder runtime;
    readertest::RecordingMessageBox boxes;
    kovtest::TempDir folder;
    readertest::WriteConfig(folder.File("Libro.cfg"), {"Database.FileName=/no/such/libro.fdb", "ClockX=12"});

    EXPECT_EQ(LibroMain(folder.File("Libro"), {"/configx"}), 0);
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().front().caption, "Error");
    EXPECT_EQ(ModuloDatos, nullptr);
    const QStringList saved = ConfigLines(folder.File("Libro.cfg"));
    EXPECT_TRUE(saved.contains("ClockX=12"));
    EXPECT_TRUE(saved.contains("HttpPort=8998"));
}
