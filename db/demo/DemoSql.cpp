/*
 * Binds and runs the demo builders' statements, and packs object texts in the container layout
 * books store.
 */
#include "db/demo/DemoSql.h"

#include "platform/ibx/IBSQL.h"

#include <QtEndian>

void RunDemoStatement(TIBSQL& sql, const QString& text, std::initializer_list<QVariant> values)
{
    sql.SetSQL(text);
    int k = 0;
    for (const QVariant& value : values) {
        // The k-th value goes to :pk. An empty QString is still a string, while a bool or a null
        // variant falls to SetInteger as 1 or 0.
        TIBXSQLVAR& param = sql.ParamByName(QStringLiteral("p%1").arg(k++));
        if (value.typeId() == QMetaType::QString)
            param.SetString(value.toString());
        else if (value.typeId() == QMetaType::QByteArray)
            param.SetBlobData(value.toByteArray());
        else
            param.SetInteger(value.toInt());
    }
    sql.ExecQuery();
}

QByteArray DemoContainer(const QString& text)
{
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // Qt's prefix is the 4-byte big-endian uncompressed size; dropping it leaves the bare zlib
    // stream.
    const QByteArray packed = qCompress(utf16, 9).mid(4);  // without Qt's own length prefix
    QByteArray bytes("KOV 2010", 8);
    char number[4];
    // The length counts UTF-16 units: "Año" gives 3.
    qToLittleEndian<qint32>(qint32(text.size()), number);
    bytes.append(number, 4);
    qToLittleEndian<qint32>(qint32(packed.size()), number);
    bytes.append(number, 4);
    return bytes + packed;
}
