// Containers and configuration files are read from disk and from books.
#include "objects/ConfigFile.h"
#include "objects/Container.h"
#include "platform/vcl/SysUtils.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int codePage : {0, 65001}) {
        auto* source = new QBuffer;
        source->setData(bytes);
        source->open(QIODevice::ReadOnly);
        try {
            TProjectLoad::CreateForStream(source, true, codePage);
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
