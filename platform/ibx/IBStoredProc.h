#pragma once
// A stored procedure called by name: its input parameters are found in the database's
// metadata, its output parameters are read after ExecProc, both through ParamByName.
#include "platform/ibx/IBSQL.h"

class TIBStoredProc {
public:
    TIBStoredProc();

    void SetDatabase(TIBDatabase* database);
    void SetTransaction(TIBTransaction* transaction);
    TIBDatabase* Database() const { return sql_.Database(); }

    const QString& StoredProcName() const { return name_; }
    // A plain identifier of the program; anything else is refused when the call is built.
    void SetStoredProcName(const QString& name);

    // An input parameter, or after ExecProc an output parameter.
    TIBXSQLVAR& ParamByName(const QString& name);
    // Starts the transaction when it is not active, then runs the procedure.
    void ExecProc();

private:
    void Prepare();

    TIBSQL sql_;
    QString name_;
};
