// The reader program.
#include "platform/webengine/WebContent.h"
#include "reader/Libro.h"

#include <QApplication>

int main(int argc, char** argv)
{
    RegisterWebContentScheme();
    QApplication application(argc, argv);
    try {
        return LibroMain(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    } catch (...) {
        // The last handler: what escapes everything else is reported, never left to abort.
        ShowUncaughtException();
        return 1;
    }
}
