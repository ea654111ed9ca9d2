// Object texts come from book blobs and style packages: any bytes must read without harm.
#include "objects/ListObject.h"
#include "objects/ProjectStream.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer stream;
    stream.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    stream.open(QIODevice::ReadOnly);
    TListObject root;
    TLoadObject loader;
    loader.Target = &root;
    loader.ReadBlock(stream);
    stream.seek(0);
    ReadBufferObject(stream);
    TProjectStream out;
    root.WriteBlock(out);
    return 0;
}
