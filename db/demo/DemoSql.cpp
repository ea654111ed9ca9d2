#include "db/demo/DemoSql.h"

#include "platform/ibx/IBSQL.h"

void RunDemoStatement(TIBSQL& sql, const QString& text, std::initializer_list<QVariant> values)
{
    sql.SetSQL(text);
    int k = 0;
    for (const QVariant& value : values) {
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
