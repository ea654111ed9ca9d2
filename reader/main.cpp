// The reader program.
#include "media/MediaModule.h"
#include "reader/Libro.h"
#include "reader/StartupTrace.h"

#include <QApplication>

int main(int argc, char** argv)
{
    MarkStartupStage(kStageMain);
    KeepSessionBusUnlaunched();
    PrepareWebViews();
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
