/*
 * Runs the reader two ways and checks that its settings file is written back when it ends. The
 * first test starts a copy of the reader as a separate process on new book and users databases and
 * checks that it stays up. It then ends the process with terminate and reads back the saved
 * configuration. The second test calls LibroMain in this process with a database path that cannot
 * be opened. It expects an error box, ModuloDatos left null and the settings still saved.
 */
#include "db/DatabaseBuilder.h"
#include "objects/BaseDatos.h"
#include "reader/Libro.h"
#include "tests/reader/ReaderTestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

using readertest::ConfigLines;

TEST(DbLibroTest, ReaderRunsUntilAskedToEndThenSaves)
{
    readertest::ScopedRuntimeFolder runtime;
    kovtest::TempDir folder;
    // The reader opens them in its own process: this one only creates them.
    CreateBookDatabase(folder.File("libro.fdb"), "SYSDBA", "masterkey");
    CreateUsersDatabase(folder.File("usuarios.fdb"), "SYSDBA", "masterkey");
    const QString libro = readertest::CopyLibro(folder.Path());
    readertest::WriteConfig(folder.File("Libro.cfg"), {"Database.FileName=libro.fdb", "Usuarios.FileName=usuarios.fdb",
                                                       "MailTo=autor@example.org"});

    QProcess reader;
    // Firebird's embedded engine trips the leak checker at exit of any process that attached.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    reader.setProcessEnvironment(environment);
    reader.start(libro, {});
    ASSERT_TRUE(reader.waitForStarted());
    // The reader keeps running with its book open; a session's end request closes it in order.
    EXPECT_FALSE(reader.waitForFinished(3000));
    // terminate asks the process to end rather than killing it, so a normal exit with code 0 is
    // expected; the long wait leaves time for the save.
    reader.terminate();
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
    // Standard error is printed when the exit code check fails.
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();

    const QStringList saved = ConfigLines(folder.File("Libro.cfg"));
    EXPECT_TRUE(saved.contains("Database.FileName=libro.fdb"));
    EXPECT_TRUE(saved.contains("MailTo=autor@example.org"));
    // The test did not write ShowClock, so finding it shows that the reader rewrote the file.
    EXPECT_TRUE(saved.contains("ShowClock=1"));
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
    // HttpPort was not written either, so the file was saved even after the open failed.
    EXPECT_TRUE(saved.contains("HttpPort=8998"));
}
