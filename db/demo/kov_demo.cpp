// kov_demo <folder>: writes the demo book database "libro.fdb" and an empty users database
// "usuarios.fdb" into the folder, with the embedded engine (no server needed).
#include "db/demo/DemoBook.h"
#include "platform/vcl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

// The embedded engine's exit path trips LeakSanitizer in sanitizer builds; the other checks
// stay on. Without a sanitizer nothing reads this.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kov_demo <folder>\n");
        return 2;
    }
    try {
        BuildDemoDatabases(args[1]);
    } catch (const Exception& e) {
        std::fprintf(stderr, "kov_demo: %s\n", qPrintable(e.Message()));
        return 1;
    }
    std::printf("Demo databases written to %s\n", qPrintable(QDir(args[1]).absolutePath()));
    return 0;
}
