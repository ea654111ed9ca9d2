#pragma once
// The built reader run as a process of its own, on a book of one page made for it.
#include "db/DatabaseBuilder.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/EventWait.h"
#include "tests/reader/ReaderTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace readertest {

// One section of one page, the page the reader opens on.
inline void AddTheFirstPage(const kovtest::TempDir& folder)
{
    kovtest::RunScript(folder.File("libro.fdb"),
                       QStringLiteral("INSERT INTO libro (codigo, nombre, orden) VALUES (1, 'Libro', 1);\n"
                                      "INSERT INTO seccion (codigo, libro, seccion, nombre, orden, numerar) "
                                      "VALUES (10, 1, 0, 'Tema', 1, 2);\n"
                                      "INSERT INTO bloque (codigo, nombre) VALUES (1, 'Primera');\n"
                                      "INSERT INTO pagina (codigo, bloque, seccion, orden) VALUES (201, 1, 10, 1);\n"));
}

// The reader loads its media module once its first page shows.
inline bool ModuleMapped(const QProcess& reader)
{
    return FileBytes(QStringLiteral("/proc/%1/maps").arg(reader.processId())).contains("libLibroMedia.so");
}

// Waits, however long a busy machine takes, until the reader shows its first page or ends; whether
// it shows it.
inline bool ShowsItsFirstPage(const QProcess& reader)
{
    kovtest::WaitForEvent([&] { return ModuleMapped(reader) || reader.state() == QProcess::NotRunning; });
    return ModuleMapped(reader);
}

// The built reader copied into the folder, beside both databases and a configuration that names
// them. The reader opens them in its own process: this one only creates them.
inline QString PrepareReader(const kovtest::TempDir& folder, const QStringList& settings)
{
    CreateBookDatabase(folder.File("libro.fdb"), "SYSDBA", "masterkey");
    CreateUsersDatabase(folder.File("usuarios.fdb"), "SYSDBA", "masterkey");
    WriteConfig(folder.File("Libro.cfg"),
                QStringList{"Database.FileName=libro.fdb", "Usuarios.FileName=usuarios.fdb"} + settings);
    return CopyLibro(folder.Path());
}

// Firebird's embedded engine trips the leak checker at exit of any process that attached.
inline QProcessEnvironment ReaderEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    return environment;
}

inline void StartReader(QProcess& reader, const QString& libro)
{
    reader.setProcessEnvironment(ReaderEnvironment());
    reader.start(libro, {});
}

// A session's end request closes the reader in order.
inline void EndReader(QProcess& reader)
{
    reader.terminate();
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
}

}  // namespace readertest
