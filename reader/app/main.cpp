// The reader program.
#include "reader/app/Libro.h"
#include "reader/app/StartupTrace.h"

#include <QApplication>

int main(int argc, char** argv)
{
    MarkStartupStage(kStageMain);
    KeepSessionBusUnlaunched();
    QApplication application(argc, argv);
    MarkStartupStage(kStageQt);
    try {
        return LibroMain(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    } catch (...) {
        // The last handler: what escapes everything else is reported, never left to abort.
        ShowUncaughtException();
        return 1;
    }
}
