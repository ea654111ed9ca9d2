// The reader program.
#include "reader/Libro.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return LibroMain(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
}
