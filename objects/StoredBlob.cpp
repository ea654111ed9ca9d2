/*
 * Turns stored blob bytes into text, or into an object read from an in-memory buffer.
 */
#include "objects/StoredBlob.h"

#include "objects/ListObject.h"

#include <QBuffer>
#include <QtEndian>

QString BlobText(const QByteArray& bytes)
{
    // Five bytes give two characters; the fifth is left unread.
    const qsizetype count = bytes.size() / 2;
    QString text(count, Qt::Uninitialized);
    qFromLittleEndian<quint16>(bytes.constData(), count, text.data());
    return text;
}

void LoadObjectFromBytes(TBaseObject& object, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    object.LoadFromStream(buffer);
}
