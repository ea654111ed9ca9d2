// Style packages come beside the reader and inside books: any bytes must be refused or read
// within the file, the style text included.
#include "platform/vcl/SysUtils.h"
#include "windows/FileListItem.h"
#include "windows/StyleList.h"

#include <QGuiApplication>
#include <QTemporaryFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_style_package";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);  // pictures decode through Qt's image plugins
    static QTemporaryFile file;
    if (!file.isOpen() && !file.open())
        return 0;
    file.resize(0);
    file.seek(0);
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.flush();
    try {
        TFileList package(file.fileName());
        for (const TFileListEntry& entry : package.Entries()) {
            package.ExtractStream(entry.Name);
            package.LoadImage(entry.Name);
        }
        package.FindEntry(QStringLiteral("Estilos.prj"));
        TStyleList style;
        style.LoadFromFileList(&package, QStringLiteral("Estilos.prj"));
    } catch (const Exception&) {
    }
    return 0;
}
