// kov_demo <folder>: writes the demo book database "libro.fdb" and an empty users database
// "usuarios.fdb" into the folder, with the embedded engine (no server needed).
// kov_demo --reader-config <file> <folder>: writes a reader configuration file that opens the
// demo databases of that folder.
// kov_demo --style <file>: writes the demo's default style package.
// kov_demo --marks <folder>: adds a reader's post-its and reading points to the users database
// of that folder.
// kov_demo --read-only <folder>: as kov_demo <folder>, with the book in the engine's read-only
// mode, as a book installed once for several users must be.
#include "db/demo/DemoBook.h"
#include "db/demo/DemoMarks.h"
#include "db/demo/DemoStyle.h"
#include "objects/BaseDatos.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBEngine.h"
#include "platform/shell/PrivateFolder.h"
#include "platform/vcl/SysUtils.h"

#include <QGuiApplication>
#include <QDir>
#include <cstdio>
#include <unistd.h>

// The embedded engine's exit path trips LeakSanitizer in sanitizer builds; the other checks
// stay on. Without a sanitizer nothing reads this.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// The engine opens a book in its read-only mode from a file its user cannot write.
void SetReadOnlyMode(const QString& book)
{
    TIBDatabase database;
    // The embedded engine checks no password.
    database.SetLogin(QStringLiteral("SYSDBA"), QString());
    database.SetDatabaseName(book);
    database.SetReadOnlyMode(true);
    database.Open();
    database.Close();
}

}  // namespace

int main(int argc, char* argv[])
{
    // Read before the application takes its own options out of argv: it would eat "--style".
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool configOnly = args.size() == 4 && args[1] == u"--reader-config";
    const bool styleOnly = args.size() == 3 && args[1] == u"--style";
    const bool marksOnly = args.size() == 3 && args[1] == u"--marks";
    const bool readOnly = args.size() == 3 && args[1] == u"--read-only";
    // An option it does not know is refused, not taken for the name of a folder to fill.
    const bool databases = (args.size() == 2 && !args[1].startsWith(u'-')) || readOnly;
    if (!databases && !configOnly && !styleOnly && !marksOnly) {
        std::fprintf(stderr, "usage: kov_demo <folder>\n       kov_demo --read-only <folder>\n"
                             "       kov_demo --reader-config <file> <folder>\n"
                             "       kov_demo --style <file>\n       kov_demo --marks <folder>\n");
        return 2;
    }
    // The demo draws its pictures and button captions with fonts, which need a GUI application
    // but no display: the builder never asks for one, whatever the session names, since it runs
    // at build time and from scripts, where there may be none. A command line it refuses needs
    // none either, and its usage comes alone, without what the platform says as it starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt makes a runtime folder under a name in /tmp as it starts, when it is given none.
    const TPrivateFolder runtime = ProvideRuntimeFolder();
    if (runtime.Path.isEmpty()) {
        std::fprintf(stderr, "kov_demo: %s\n", qPrintable(NoRuntimeFolderText(runtime.Fault)));
        return 1;
    }
    // The engine's lock folder is chosen before Qt starts; a FIREBIRD_LOCK passed over is said.
    if ((databases || marksOnly) && !ibx::EngineLockFolderNotice().isEmpty())
        std::fprintf(stderr, "kov_demo: %s\n", qPrintable(ibx::EngineLockFolderNotice()));
    QGuiApplication app(argc, argv);
    const QString folder = args.last();
    try {
        if (styleOnly) {
            BuildDemoStylePackage(args[2]);
            return 0;
        }
        if (marksOnly) {
            // The embedded engine checks no password.
            FillDemoMarksFile(QDir(args[2]).absoluteFilePath(QStringLiteral("usuarios.fdb")), QStringLiteral("SYSDBA"),
                              QString());
            return 0;
        }
        if (configOnly) {
            WriteDemoReaderConfig(args[2], args[3]);
            return 0;
        }
        BuildDemoDatabases(folder);
        if (readOnly)
            SetReadOnlyMode(QDir(folder).absoluteFilePath(QStringLiteral("libro.fdb")));
    } catch (const Exception& e) {
        std::fprintf(stderr, "kov_demo: %s\n", qPrintable(DatabaseErrorText(e)));
        // An engine call still blocked by another program would block the engine's own exit
        // handlers too: what it half wrote is gone already, and the builder leaves at once.
        if (ibx::AbandonedEngineCalls() > 0) {
            std::fflush(nullptr);
            ::_exit(1);
        }
        return 1;
    }
    std::printf("Demo databases written to %s\n", qPrintable(QDir(folder).absolutePath()));
    return 0;
}
