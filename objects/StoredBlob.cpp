#include "objects/StoredBlob.h"

#include "objects/ListObject.h"

#include <QBuffer>
#include <QtEndian>

QString BlobText(const QByteArray& bytes)
{
    const qsizetype count = bytes.size() / 2;
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return text;
}

void LoadObjectFromBytes(TBaseObject& object, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    object.LoadFromStream(buffer);
}
