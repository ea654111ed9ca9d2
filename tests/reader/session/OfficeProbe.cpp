// Plays a reader that shows an office document where the system gives the office suite no /tmp of
// its own: converts the file given the way the reader does, on the conversion's worker thread, and
// prints the PDF file or the failure once the conversion ends. With --free, it first takes all
// but that many of the descriptors its limit allows, as a reader that reached its limit has.
// Usage: office_probe [--free <count>] <document>
#include "media/viewers/OfficeDocuments.h"
#include "objects/FileUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Opens descriptors until the limit refuses one, then gives back the count given.
void TakeDescriptors(int free)
{
    std::vector<int> taken;
    for (int descriptor; (descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.push_back(descriptor);
    for (int i = 0; i < free && !taken.empty(); ++i) {
        ::close(taken.back());
        taken.pop_back();
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool taking = arguments.size() == 3 && arguments[0] == u"--free";
    if (arguments.size() != (taking ? 3 : 1))
        return 2;
    QFile document(arguments.constLast());
    if (!document.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray content = document.readAll();
    if (taking)
        TakeDescriptors(arguments[1].toInt());
    TOfficeConverter converter = OfficeConverter();
    converter.OwnTmp = false;
    SetOfficeConverter(converter);
    const QFileInfo name(document.fileName());
    ConvertOfficeDocument(content, QLatin1Char('.') + name.suffix(), name.fileName(),
                          [](const QString& pdf, const QString& error) {
                              std::printf("%s\n", qPrintable(pdf.isEmpty() ? error : pdf));
                              QCoreApplication::quit();
                          });
    const int status = application.exec();
    RemovePrivateTempFolder();
    return status;
}
