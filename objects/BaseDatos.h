#pragma once
// The data module: the book and users database connections of the whole process, their
// default transactions, the shared statements every part runs its SQL on, and the generator
// procedures; with the database settings it connects from.
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "platform/ibx/IBStoredProc.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinTypes.h"
#include <QString>
#include <cstdint>
#include <optional>

// Connection settings of one database.
struct TDatabaseParams {
    QString SrvrName;  // empty for a local database (embedded engine)
    QString FileName;  // absolute, or relative to the program folder
    QString UserName = QStringLiteral("SYSDBA");
    // A setting like any other; never logged or shown.
    QString Password = QStringLiteral("quillbent");
    QString CharSet = QStringLiteral("UTF8");
    std::int32_t ConnType = 0;  // 0 TCP/IP, 1 NetBEUI, 2 SPX
};

// The database part of the reader's settings.
struct TDataSettings {
    TDatabaseParams Book;        // keys Database.*
    TDatabaseParams Users;       // keys Usuarios.*
    bool DBReadOnly = false;     // key DBReadOnly: forces read-only mode
    bool UsersReadOnly = false;  // read-only mode of the users database, settled at connection
    QString DataFolder;          // key DataFolder: media files, relative to the program folder
};

// Process-wide; the reader's configuration fills it before the databases are connected.
extern TDataSettings DataSettings;

// Read-only mode: DBReadOnly. A users database file this user cannot write is no reason to keep
// no marks: the user's own takes its place (UsersDatabase.h).
bool UsersReadOnlyMode(const TDataSettings& settings);

// The path made absolute against the program folder (ProgramFolder); "\" and "/" both
// separate, the result uses "/". An absolute path comes back with its separators turned; an
// empty one stays empty.
QString ExpandProgramFolderPath(const QString& path);

// The file-name part of the path inside the configured data folder; the bare file name when
// no data folder is set.
QString GetDataFilePath(const QString& path);

// The name handed to the client library for one database's settings.
QString BuildDatabaseName(const QString& srvrName, const QString& fileName, std::int32_t connType);
QString BuildDatabaseName(const TDatabaseParams& params);
void ApplyDatabaseParams(TIBDatabase& database, const TDatabaseParams& params);

class TModuloDatos {
public:
    // The first module created becomes ModuloDatos until it is destroyed.
    TModuloDatos();
    ~TModuloDatos();
    TModuloDatos(const TModuloDatos&) = delete;
    TModuloDatos& operator=(const TModuloDatos&) = delete;

    TIBDatabase IBDatabase1;
    TIBTransaction TransDefault1;
    TIBStoredProc ProcGenerator1;
    TIBSQL SqlMaster;
    TIBSQL SqlDetail;
    TIBSQL SqlSubdet;
    TIBSQL SqlQuery1;
    TIBSQL SqlQueryA;
    TIBDatabase IBDatabase2;
    TIBTransaction TransDefault2;
    TIBStoredProc ProcGenerator2;
    TIBSQL SqlQuery2;

    bool ReadOnlyUsers = false;
    // The user number of the reader's marks: 1 in a users database of the user's own, the
    // machine login name's in a users database on a server (ReaderUser.h).
    int ReaderUser = 1;
    // Whether the users database orders visits by a number that only grows (UserRows asks once
    // per opening, and adds the number to a database made before it).
    std::optional<bool> VisitsOrdered;
    std::uint32_t BookVersion = 0;
    std::uint32_t UsersVersion = 0;
    // Owner of the error boxes: the window that asked for the connection.
    HWND OwnerWindow = nullptr;

    void OpenDatabases();
    // Commits and disconnects both; a failed commit still disconnects both and then raises.
    void CloseDatabases();
    bool IsConnected() const;
    // False, after saying which, when a database has another version; a database file that
    // cannot be read whole raises EEngineError (Damaged) naming it.
    bool CheckVersions();
    static std::int32_t ReadVersion(TIBStoredProc& procedure);

private:
    std::uint32_t VersionOrZero(TIBStoredProc& procedure);
};

extern TModuloDatos* ModuloDatos;

// Seconds a write of the users database waits for another reader's write of the same row.
constexpr int kUsersLockWait = 10;

constexpr std::uint32_t BookSchemaVersion = 0x10007;
constexpr std::uint32_t UsersSchemaVersion = 0x10005;

// Applies the settings, settles read-only mode and the users database this user's marks go to
// (said in a box when it is the user's own, just made), opens both databases and checks their
// versions; any failure is shown in a box owned by the window and leaves both closed.
bool ConnectDatabases(HWND owner);
// The next value of a users-database generator (203 post-its, 204 reading points).
std::int32_t NextGeneratorValue(std::int32_t generator);
void ShowErrorBox(const QString& text);
// What a database failure tells the user: the engine's reasons that concern this machine rather
// than the book (its lock folder, another program holding the file or the engine) in the
// reader's words, any other failure in the client library's.
QString DatabaseErrorText(const Exception& error);
