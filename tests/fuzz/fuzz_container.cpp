// Containers and configuration files are read from disk and from books.
#include "objects/AnsiText.h"
#include "objects/ConfigFile.h"
#include "objects/Container.h"
#include "platform/vcl/SysUtils.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Objects in the 8-bit code page, element properties in UTF-8: each with its own limit.
    const struct {
        int codePage;
        qint64 limit;
    } uses[] = {{CP_ANSI, kObjectTextLimit}, {CP_UTF8, kPropertiesTextLimit}};
    for (const auto& use : uses) {
        auto* source = new QBuffer;
        source->setData(bytes);
        source->open(QIODevice::ReadOnly);
        try {
            TProjectLoad::CreateForStream(source, true, use.codePage, use.limit);
        } catch (const EZDecompressionError&) {
        }
    }
    QBuffer config;
    config.setData(bytes);
    config.open(QIODevice::ReadOnly);
    TConfigBase list;
    try {
        if (bytes.size() > 8 && bytes.mid(4, 4) != "2010" && bytes.mid(4, 4) != "2009" && bytes.mid(4, 4) != "2004")
            return 0;  // other versions ask the user through a message box
        list.ReadFromStream(config);
    } catch (const EZDecompressionError&) {
    }
    return 0;
}
