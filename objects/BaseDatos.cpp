#include "objects/BaseDatos.h"

#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "objects/ReaderUser.h"
#include "objects/SqlHandle.h"
#include "objects/UsersDatabase.h"
#include "platform/ibx/IBEngine.h"
#include "platform/vcl/SysUtils.h"

#include <QDir>
#include <exception>

TDataSettings DataSettings;
TModuloDatos* ModuloDatos = nullptr;

namespace {

const QString kErrorCaption = QStringLiteral("Error");

}  // namespace

QString ExpandProgramFolderPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    QString unified = path;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (IsAbsolutePath(path))
        return unified;
    QString folder = ProgramFolder();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir(folder).filePath(unified));
}

bool UsersReadOnlyMode(const TDataSettings& settings) { return settings.DBReadOnly; }

QString GetDataFilePath(const QString& path)
{
    const QString name = ExtractFileName(path);
    const QString folder = ExpandProgramFolderPath(DataSettings.DataFolder);
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString BuildDatabaseName(const QString& srvrName, const QString& fileName, std::int32_t connType)
{
    const bool unchanged = fileName.size() < 2 || IsAbsolutePath(fileName);
    const QString file = unchanged ? fileName : ExpandProgramFolderPath(fileName);
    if (srvrName.isEmpty())
        return file;
    switch (connType) {
    case 0: return srvrName + QLatin1Char(':') + file;
    case 1: return QStringLiteral("\\\\") + srvrName + QLatin1Char('\\') + file;
    case 2: return srvrName + QLatin1Char('@') + file;
    default: return file;
    }
}

QString BuildDatabaseName(const TDatabaseParams& params)
{
    return BuildDatabaseName(params.SrvrName, params.FileName, params.ConnType);
}

void ApplyDatabaseParams(TIBDatabase& database, const TDatabaseParams& params)
{
    if (params.FileName.size() > 2)
        database.SetDatabaseName(BuildDatabaseName(params));
    database.ClearParams();
    database.SetParam(QStringLiteral("user_name"), params.UserName);
    database.SetParam(QStringLiteral("password"), params.Password);
    if (!params.CharSet.isEmpty())
        database.SetParam(QStringLiteral("lc_ctype"), params.CharSet);
}

void ShowErrorBox(const QString& text)
{
    const HWND owner = ModuloDatos ? ModuloDatos->OwnerWindow : nullptr;
    MessageBoxHook(owner, text, kErrorCaption, 0, MB_ICONERROR);
}

namespace {

QString ProcessText(const TLockHolder& holder)
{
    return QStringLiteral("%1, proceso %2")
        .arg(holder.Name.isEmpty() ? QStringLiteral("?") : holder.Name)
        .arg(holder.Pid);
}

QString HolderText(const TLockHolder& holder)
{
    if (holder.Pid <= 0)
        return QStringLiteral("otro programa");
    return QStringLiteral("otro programa (%1)").arg(ProcessText(holder));
}

QString EngineErrorText(const EEngineError& error)
{
    switch (error.Fault) {
    case TEngineFault::LockFolder:
        return QStringLiteral("El motor de bases de datos no puede escribir en su carpeta de bloqueos %1. Dé "
                              "permiso de escritura en ella a este usuario o indique otra carpeta en la variable "
                              "de entorno FIREBIRD_LOCK.")
            .arg(error.Subject);
    case TEngineFault::OwnFolder:
        return QStringLiteral("El motor de bases de datos no tiene una carpeta de bloqueos propia de este usuario: %1. "
                              "Corrija esa carpeta o indique otra en la variable de entorno FIREBIRD_LOCK.")
            .arg(error.Message());
    case TEngineFault::InUse:
        // Another user's program is neither seen nor closed from this session: what lets a class
        // read one book at once is said instead.
        if (error.Holder.OtherUser)
            return QStringLiteral(
                       "La base de datos %1 la está usando otro usuario de este equipo (%2). Para que varios "
                       "usuarios lean el libro a la vez, instálelo en modo de solo lectura (gfix -mode "
                       "read_only %1) o póngalo en un servidor de bases de datos.")
                .arg(error.Subject, ProcessText(error.Holder));
        return QStringLiteral("La base de datos %1 está abierta en %2. Ciérrelo y vuelva a abrir el libro.")
            .arg(error.Subject, HolderText(error.Holder));
    case TEngineFault::Damaged:
        if (error.Subject.isEmpty())
            return QStringLiteral("Un archivo de base de datos está dañado o incompleto y no se puede leer.");
        return QStringLiteral("El archivo de la base de datos %1 está dañado o incompleto y no se puede leer.")
            .arg(error.Subject);
    case TEngineFault::Unwritable:
        return QStringLiteral("Este usuario no puede escribir en la base de datos %1, que no está en modo de solo "
                              "lectura. Para instalar el libro para varios usuarios, póngalo en modo de solo lectura "
                              "(gfix -mode read_only %1); si no, dé a este usuario permiso de escritura en ese "
                              "archivo.")
            .arg(error.Subject);
    case TEngineFault::Refused:
        return QStringLiteral("No se puede abrir la base de datos %1: %2.").arg(error.Subject, error.Message());
    case TEngineFault::NoServer:
    case TEngineFault::Login:
    case TEngineFault::Lost: return error.Message();  // said in the reader's words, naming the server
    case TEngineFault::Conflict: return error.Message();
    case TEngineFault::Busy: break;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(ibx::EngineWait()).count();
    return QStringLiteral("El motor de bases de datos ha esperado más de %1 segundos a %2, que lo tiene ocupado; "
                          "no se ha podido usar la base de datos %3.")
        .arg(seconds)
        .arg(HolderText(error.Holder), error.Subject);
}

}  // namespace

QString DatabaseErrorText(const Exception& error)
{
    if (const auto* engine = dynamic_cast<const EEngineError*>(&error))
        return EngineErrorText(*engine);
    return error.Message();
}

TModuloDatos::TModuloDatos()
{
    IBDatabase1.SetDefaultTransaction(&TransDefault1);
    IBDatabase2.SetDefaultTransaction(&TransDefault2);
    ProcGenerator1.SetDatabase(&IBDatabase1);
    ProcGenerator2.SetDatabase(&IBDatabase2);
    const QString procedure = QStringLiteral("GET_GENERATOR");
    ProcGenerator1.SetStoredProcName(procedure);
    ProcGenerator2.SetStoredProcName(procedure);
    for (TIBSQL* sql : {&SqlMaster, &SqlDetail, &SqlSubdet, &SqlQuery1, &SqlQueryA})
        sql->SetDatabase(&IBDatabase1);
    SqlQuery2.SetDatabase(&IBDatabase2);
    // Readers sharing the users database on a server may write a row at the same time (a page's
    // name): the second waits for the first to finish instead of failing.
    TransDefault2.SetLockWait(kUsersLockWait);
    if (!ModuloDatos)
        ModuloDatos = this;
}

TModuloDatos::~TModuloDatos()
{
    try {
        CloseDatabases();
    } catch (const EEngineError& e) {
        // The reader ends in any case; the user learns why it took so long. A server gone by
        // then takes nothing with it: every write was committed as it was made.
        if (e.Fault != TEngineFault::Lost)
            ShowErrorBox(DatabaseErrorText(e));
    } catch (const std::exception&) {
        // The process is ending; both connections are closed whatever the commit said.
    }
    if (ModuloDatos == this)
        ModuloDatos = nullptr;
}

void TModuloDatos::OpenDatabases()
{
    BookVersion = 0;
    UsersVersion = 0;
    VisitsOrdered.reset();
    try {
        // The engine writes to a file as it opens it: both are judged before either is opened.
        IBDatabase1.CheckFileBeforeOpen();
        if (!ReadOnlyUsers)
            IBDatabase2.CheckFileBeforeOpen();
        // A file cut short opens and fails only at a page it no longer holds: it is found now.
        IBDatabase1.Open();
        IBDatabase1.CheckFileWhole();
        TransDefault1.StartTransaction();
        if (!ReadOnlyUsers) {
            IBDatabase2.Open();
            IBDatabase2.CheckFileWhole();
            TransDefault2.StartTransaction();
        }
    } catch (const Exception& e) {
        ShowErrorBox(DatabaseErrorText(e));
        try {
            CloseDatabases();
        } catch (const Exception&) {
            // Nothing was written yet; the connections are closed either way.
        }
    }
}

void TModuloDatos::CloseDatabases()
{
    const ibx::TEngineDeadline oneWait;
    std::exception_ptr failure;
    auto commit = [&failure](TIBTransaction& transaction) {
        try {
            if (transaction.InTransaction())
                transaction.Commit();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    commit(TransDefault1);
    if (!ReadOnlyUsers)
        commit(TransDefault2);
    for (TIBDatabase* database : {&IBDatabase1, &IBDatabase2}) {
        try {
            database->Close();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool TModuloDatos::IsConnected() const { return IBDatabase1.Connected() && (ReadOnlyUsers || IBDatabase2.Connected()); }

std::int32_t TModuloDatos::ReadVersion(TIBStoredProc& procedure)
{
    procedure.ParamByName(QStringLiteral("Gen")).SetInteger(0);
    procedure.ExecProc();
    return procedure.ParamByName(QStringLiteral("Val")).AsInteger();
}

std::uint32_t TModuloDatos::VersionOrZero(TIBStoredProc& procedure)
{
    try {
        return std::uint32_t(ReadVersion(procedure));
    } catch (const EEngineError& e) {
        // A file cut short may open and fail at its first page read: it is damaged, not of
        // another version. It is named as it was opened, which the engine's text may not do.
        if (e.Fault == TEngineFault::Damaged)
            throw EEngineError(e.Fault, e.Message(), procedure.Database()->DatabaseName());
        return 0;
    } catch (const Exception&) {
        // A database without the version procedure is no database of this program.
        return 0;
    }
}

bool TModuloDatos::CheckVersions()
{
    if (!IsConnected())
        return false;
    BookVersion = VersionOrZero(ProcGenerator1);
    UsersVersion = ReadOnlyUsers ? 0 : VersionOrZero(ProcGenerator2);
    if (BookVersion >= 0x10005 && BookVersion <= 0x10007)
        BookVersion = BookSchemaVersion;
    if (BookVersion != BookSchemaVersion) {
        const QString number = QStringLiteral("%1").arg(BookVersion, 8, 16, QLatin1Char('0')).toUpper();
        ShowErrorBox(QStringLiteral("La versión de la base de datos del libro es incorrecta: ") + number);
    } else if (!ReadOnlyUsers && UsersVersion != UsersSchemaVersion) {
        ShowErrorBox(QStringLiteral("La versión de la base de datos de usuarios es incorrecta"));
    }
    return BookVersion == BookSchemaVersion && (ReadOnlyUsers || UsersVersion == UsersSchemaVersion);
}

namespace {

// Where no database can keep the user's marks the book still opens, without them, and the user
// learns why before placing one.
void ApplyUsersPlace(TModuloDatos& module, const TUsersPlace& place)
{
    if (!place.Fault.isEmpty()) {
        DataSettings.UsersReadOnly = true;
        MessageBoxHook(
            module.OwnerWindow,
            QStringLiteral("Las anotaciones y los puntos de lectura no se podrán guardar: %1.").arg(place.Fault),
            QStringLiteral("Aviso"), 0, MB_ICONWARNING);
        return;
    }
    ApplyDatabaseParams(module.IBDatabase2, place.Params);
    if (!place.Notice.isEmpty())
        MessageBoxHook(module.OwnerWindow, place.Notice, QStringLiteral("Aviso"), 0, MB_ICONINFORMATION);
}

// Where the user cannot be told apart from the other readers of a users database on a server,
// the book opens without marks: never under another reader's number.
void ApplyReaderUser(TModuloDatos& module)
{
    module.ReaderUser = 1;
    if (module.ReadOnlyUsers || !module.IBDatabase2.Connected())
        return;
    QString fault;
    try {
        module.ReaderUser = ReaderUserOf(module.IBDatabase2);
        return;
    } catch (const EEngineError& error) {
        fault = DatabaseErrorText(error);
    } catch (const Exception&) {
        fault = QStringLiteral("la base de datos de usuarios del servidor %1 no está preparada para varios "
                               "lectores (le falta la tabla usuario, o a este usuario el permiso de usarla).")
                    .arg(ibx::ServerOfName(module.IBDatabase2.ConnectionBytes()));
    }
    module.ReaderUser = 0;
    DataSettings.UsersReadOnly = true;
    MessageBoxHook(module.OwnerWindow,
                   QStringLiteral("Las anotaciones y los puntos de lectura no se podrán guardar: %1").arg(fault),
                   QStringLiteral("Aviso"), 0, MB_ICONWARNING);
}

}  // namespace

bool ConnectDatabases(HWND owner)
{
    TModuloDatos* module = ModuloDatos;
    if (!module)
        return false;
    module->OwnerWindow = owner;
    try {
        ApplyDatabaseParams(module->IBDatabase1, DataSettings.Book);
        // A book that cannot open makes no users database of the user's own.
        module->IBDatabase1.CheckFileBeforeOpen();
        DataSettings.UsersReadOnly = UsersReadOnlyMode(DataSettings);
        if (!DataSettings.UsersReadOnly)
            ApplyUsersPlace(*module, ChooseUsersDatabase(DataSettings));
        module->ReadOnlyUsers = DataSettings.UsersReadOnly;
        module->OpenDatabases();
        if (!module->CheckVersions())
            module->CloseDatabases();
        else
            ApplyReaderUser(*module);
    } catch (const Exception& e) {
        MessageBoxHook(owner, DatabaseErrorText(e), kErrorCaption, 0, MB_ICONERROR);
        try {
            module->CloseDatabases();
        } catch (const Exception&) {
        }
    }
    return module->IsConnected();
}

std::int32_t NextGeneratorValue(std::int32_t generator)
{
    if (!ModuloDatos)
        throw EDatabaseError(QStringLiteral("Database not connected"));
    TIBStoredProc& procedure = ModuloDatos->ProcGenerator2;
    return RunReconnecting(ModuloDatos->IBDatabase2, [&procedure, generator] {
        procedure.ParamByName(QStringLiteral("Gen")).SetInteger(generator);
        procedure.ExecProc();
        return procedure.ParamByName(QStringLiteral("Val")).AsInteger();
    });
}
