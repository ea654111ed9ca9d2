// Plays a reader that shows an office document where the system gives the office suite no /tmp of
// its own: converts the file given the way the reader does, on the conversion's worker thread, and
// prints the PDF file or the failure once the conversion ends.
// Usage: office_probe <document>
#include "media/viewers/OfficeDocuments.h"
#include "objects/FileUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    QFile document(QString::fromLocal8Bit(argv[1]));
    if (!document.open(QIODevice::ReadOnly))
        return 2;
    TOfficeConverter converter = OfficeConverter();
    converter.OwnTmp = false;
    SetOfficeConverter(converter);
    const QFileInfo name(document.fileName());
    ConvertOfficeDocument(document.readAll(), QLatin1Char('.') + name.suffix(), name.fileName(),
                          [](const QString& pdf, const QString& error) {
                              std::printf("%s\n", qPrintable(pdf.isEmpty() ? error : pdf));
                              QCoreApplication::quit();
                          });
    const int status = application.exec();
    RemovePrivateTempFolder();
    return status;
}
