#include "platform/ibx/IBEngine.h"

#include "platform/ibx/DatabaseFile.h"
#include "platform/ibx/EngineRoom.h"
#include "platform/ibx/EngineRoot.h"
#include "platform/ibx/IBError.h"
#include "platform/ibx/WriterHold.h"
#include "platform/shell/MachineRefusal.h"
#include "platform/shell/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <thread>
#include <vector>
#include <system_error>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

EEngineError::EEngineError(TEngineFault fault, const QString& message, const QString& subject,
                           const TLockHolder& holder)
    : EDatabaseError(message), Fault(fault), Subject(subject), Holder(holder)
{
}

namespace {

// The files the engine shares between its processes: the init lock, the lock and event tables,
// the trace and monitoring files.
bool IsEngineFile(const QString& name)
{
    static const QStringList prefixes = {QStringLiteral("fb_init"),   QStringLiteral("fb_lock_"),
                                         QStringLiteral("fb_event_"), QStringLiteral("fb12_"),
                                         QStringLiteral("fb_trace"),  QStringLiteral("fb_snap")};
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const QString& p) { return name.startsWith(p); });
}

// The engine opens the database and its lock files without close-on-exec: a program started after
// an attach (the web helper, the office suite, a document's viewer) would keep them open, and the
// database's lock with them, for as long as it runs, long after this process closed the book.
// No regular file of this process is meant for the programs it starts.
void KeepFilesFromChildren()
{
    QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int fd = name.toInt(&number);
        struct stat info;
        if (!number || fd <= STDERR_FILENO || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

bool Accessible(const QString& path, int mode) { return ::access(QFile::encodeName(path).constData(), mode) == 0; }

// The engine files already in the folder are all open to this user. A file that is gone by the
// time it is looked at (another process's, which its engine removes as it ends) is no fault.
bool EngineFilesOpen(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return std::all_of(names.begin(), names.end(), [&](const QString& name) {
        return !IsEngineFile(name) || Accessible(folder + QLatin1Char('/') + name, R_OK | W_OK) || errno == ENOENT;
    });
}

// The engine's trace files are removed by its own end: a process of this user that was killed
// leaves them in the user's own folder for good. Nobody's engine uses them while nobody holds the
// trace table, and none can start to while this process holds the table and the init lock.
void RemoveLeftTraceFiles(const QString& folder)
{
    const auto open = [&](const char* name, int flags) {
        return ::open(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(name)).constData(),
                      O_RDWR | O_NOFOLLOW | O_CLOEXEC | flags, 0660);
    };
    const int init = open("fb_init", 0);
    const int table = init >= 0 ? open("fb12_trace", O_CREAT) : -1;
    if (init >= 0 && table >= 0 && ::flock(init, LOCK_EX | LOCK_NB) == 0 && ::flock(table, LOCK_EX | LOCK_NB) == 0) {
        QDir files(folder);
        for (const QString& name : files.entryList({QStringLiteral("fb_trace_*")}, QDir::Files | QDir::Hidden))
            files.remove(name);
    }
    for (const int fd : {init, table})
        if (fd >= 0)
            ::close(fd);
}

struct TLockFolderChoice {
    QString Folder;
    QString Fault;
    QString Notice;
};

// The folder FIREBIRD_LOCK names, when the engine may keep its locks there: a folder of the user's
// own, the whole way to it closed to other users, or the machine-wide folder as the server left it,
// the one folder shared with other users that is allowed. Another user who can make names in the
// folder could lay the engine's files there as links to the user's files, which the engine would
// overwrite.
TPrivateFolder SetLockFolder(const QString& set)
{
    if (QDir::cleanPath(set) != ibx::MachineLockFolder)
        return NamedPrivateFolder(set);
    if (ibx::MachineFolderUsable(ibx::MachineLockFolder))
        return {ibx::MachineLockFolder, QString()};
    return {QString(), QStringLiteral("la carpeta %1 no está como la deja el servidor de bases de datos para este "
                                      "usuario")
                           .arg(ibx::MachineLockFolder)};
}

TLockFolderChoice DefaultLockFolder()
{
    if (ibx::MachineFolderUsable(ibx::MachineLockFolder))
        return {ibx::MachineLockFolder, QString(), QString()};
    const TPrivateFolder own = PrivateSubfolder(UserRuntimeFolder(), QStringLiteral("firebird"));
    if (!own.Path.isEmpty()) {
        RemoveLeftTraceFiles(own.Path);
        return {own.Path, QString(), QString()};
    }
    // No folder of the user's own: the engine still gets one that no user can make, so that it
    // never falls back on its default in /tmp, and every local database is refused with the
    // fault before the engine is asked.
    return {QStringLiteral("/nonexistent/firebird"), own.Fault, QString()};
}

// A FIREBIRD_LOCK that cannot be used safely gives way to the folder the engine would take
// without it: a book's file is locked by the engine itself whatever the lock folder, so a reader
// whose profile names a shared folder still reads its book, and says what it did instead.
TLockFolderChoice ChooseLockFolder()
{
    const QString set = qEnvironmentVariable("FIREBIRD_LOCK");
    if (set.isEmpty())
        return DefaultLockFolder();
    const TPrivateFolder named = SetLockFolder(set);
    if (!named.Path.isEmpty())
        return {named.Path, QString(), QString()};
    TLockFolderChoice chosen = DefaultLockFolder();
    if (chosen.Fault.isEmpty())
        chosen.Notice = QStringLiteral("La variable de entorno FIREBIRD_LOCK no se usa: %1. El motor de bases de datos "
                                       "guarda sus bloqueos en la carpeta %2.")
                            .arg(named.Fault, chosen.Folder);
    else
        chosen.Fault =
            QStringLiteral("la variable de entorno FIREBIRD_LOCK no se usa (%1); %2").arg(named.Fault, chosen.Fault);
    return chosen;
}

// A book in read-only mode is read by every user of the machine at once: the engine shares
// database files when it has a root folder of this user's own. Without one it opens each for one
// process, and a book another process reads is refused, naming who reads it.
void ShareDatabaseFiles()
{
    const TPrivateFolder own = PrivateSubfolder(UserRuntimeFolder(), QStringLiteral("firebird-config"));
    if (!own.Path.isEmpty())
        ibx::UseOwnEngineRoot(own.Path, ibx::MachineEngineRoot());
}

const TLockFolderChoice& LockFolderChoice()
{
    static const TLockFolderChoice choice = [] {
        TLockFolderChoice chosen = ChooseLockFolder();
        qputenv("FIREBIRD_LOCK", QFile::encodeName(chosen.Folder));
        if (chosen.Fault.isEmpty())
            ShareDatabaseFiles();
        return chosen;
    }();
    return choice;
}

std::chrono::milliseconds& WaitSetting()
{
    static std::chrono::milliseconds wait{30000};
    return wait;
}

std::atomic<int> abandonedCalls{0};

thread_local std::optional<std::chrono::steady_clock::time_point> sharedDeadline;

std::chrono::steady_clock::time_point CallDeadline()
{
    const auto own = std::chrono::steady_clock::now() + ibx::EngineWait();
    return sharedDeadline ? std::min(own, *sharedDeadline) : own;
}

QString ProcessName(pid_t pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

bool OtherUsers(pid_t pid)
{
    struct stat info;
    return ::stat(QFile::encodeName(QStringLiteral("/proc/%1").arg(pid)).constData(), &info) == 0 &&
           info.st_uid != ::getuid();
}

// A local name is the embedded engine's alone. The client library otherwise tries a local name
// again through the Firebird server on this machine's loopback when the engine fails to open it
// (a missing or damaged file), handing that server the login.
std::string EmbeddedOnly(const std::string& dpb)
{
    static const std::string providers = "Providers=Engine12";
    std::string restricted = dpb.empty() ? std::string(1, char(isc_dpb_version1)) : dpb;
    restricted += char(isc_dpb_config);
    restricted += char(providers.size());
    restricted += providers;
    return restricted;
}

}  // namespace

namespace ibx {

bool IsLocalName(const std::string& name)
{
    const size_t colon = name.find(':');
    if (colon == std::string::npos || colon == 1)
        return true;
    // A slash before the colon is a local path's, unless it gives the server's port in digits.
    const size_t slash = name.find('/');
    if (slash == std::string::npos || slash > colon)
        return false;
    const std::string port = name.substr(slash + 1, colon - slash - 1);
    return slash == 0 || port.empty() || port.find_first_not_of("0123456789") != std::string::npos;
}

QString ServerOfName(const std::string& name)
{
    return IsLocalName(name) ? QString() : QString::fromStdString(name.substr(0, name.find(':')));
}

EEngineError LostConnection(const std::string& name)
{
    const QString server = ServerOfName(name);
    return EEngineError(TEngineFault::Lost,
                        QStringLiteral("Se perdió la conexión con el servidor de bases de datos %1. El lector "
                                       "volverá a conectarse cuando el servidor responda.")
                            .arg(server),
                        server);
}

std::optional<EEngineError> ServerFault(const ISC_STATUS* status, const std::string& name)
{
    if (IsLocalName(name) || status[0] != 1 || status[1] == 0)
        return std::nullopt;
    bool lost = false, noServer = false, login = false;
    for (const ISC_STATUS* item = status; *item != isc_arg_end; item += 2) {
        if (item[0] == isc_arg_cstring) {
            ++item;  // length, pointer
            continue;
        }
        if (item[0] != isc_arg_gds)
            continue;
        switch (item[1]) {
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_conn_lost:
        case isc_lost_db_connection:
        case isc_shutdown:
        case isc_shutinprog:
        case isc_att_shutdown: lost = true; break;
        case isc_network_error:
        case isc_net_connect_err:
        case isc_net_connect_listen_err:
        case isc_unavailable: noServer = true; break;
        case isc_login: login = true; break;
        default: break;
        }
    }
    const QString server = ServerOfName(name);
    if (login)
        return EEngineError(TEngineFault::Login,
                            QStringLiteral("El servidor de bases de datos %1 no acepta el usuario y la contraseña "
                                           "de la configuración del lector.")
                                .arg(server),
                            server);
    if (lost)
        return LostConnection(name);
    if (noServer)
        return EEngineError(TEngineFault::NoServer,
                            QStringLiteral("No se puede conectar con el servidor de bases de datos %1: no responde "
                                           "o no está en marcha.")
                                .arg(server),
                            server);
    return std::nullopt;
}

QString EngineLockFolder() { return LockFolderChoice().Folder; }

QString EngineLockFolderFault() { return LockFolderChoice().Fault; }

QString EngineLockFolderNotice() { return LockFolderChoice().Notice; }

bool MachineFolderUsable(const QString& folder)
{
    struct stat info;
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    const passwd* engine = ::getpwnam("firebird");
    const bool trusted = info.st_uid == 0 || (engine && info.st_uid == engine->pw_uid);
    if (!trusted || (info.st_mode & S_IWOTH) != 0)
        return false;
    return Accessible(folder, R_OK | W_OK | X_OK) && EngineFilesOpen(folder);
}

bool EngineFolderWritable(const QString& folder)
{
    struct stat info;
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return errno == ENOENT && Accessible(QFileInfo(folder).absolutePath(), W_OK | X_OK);
    return S_ISDIR(info.st_mode) && Accessible(folder, R_OK | W_OK | X_OK) && EngineFilesOpen(folder);
}

QList<TLockHolder> LockHolders(const QString& file)
{
    QList<TLockHolder> holders;
    struct stat info;
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return holders;
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:01:5678 0 EOF"; a waiting lock has "->" after the number.
    const QString device = QStringLiteral("%1:%2:%3")
                               .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(quint64(info.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return holders;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 6 || fields[1] == QLatin1String("->") || fields[5] != device)
            continue;
        const pid_t pid = fields[4].toInt();
        if (pid <= 0 || pid == ::getpid())
            continue;
        if (std::none_of(holders.begin(), holders.end(), [pid](const TLockHolder& h) { return h.Pid == pid; }))
            holders.append(TLockHolder{pid, ProcessName(pid), OtherUsers(pid)});
    }
    return holders;
}

std::chrono::milliseconds EngineWait() { return WaitSetting(); }

void SetEngineWait(std::chrono::milliseconds wait) { WaitSetting() = wait; }

int AbandonedEngineCalls() { return abandonedCalls.load(); }

void EndEngine()
{
    if (AbandonedEngineCalls() == 0)
        fb_shutdown(unsigned(EngineWait().count()), fb_shutrsn_exit_called);
}

TEngineDeadline::TEngineDeadline() : outer_(!sharedDeadline)
{
    if (outer_)
        sharedDeadline = std::chrono::steady_clock::now() + EngineWait();
}

TEngineDeadline::~TEngineDeadline()
{
    if (outer_)
        sharedDeadline.reset();
}

}  // namespace ibx

namespace ibx::detail {

namespace {

// A thread of the engine and the few more it starts with it.
constexpr int kEngineThreadTasks = 4;

// What a call on the engine's thread leaves for its caller, kept alive by whichever of the two
// ends last. The engine's texts are read on its thread, where its status strings live.
struct TCallState {
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    bool Abandoned = false;
    std::string Path, Dpb;
    isc_db_handle Handle = 0;
    bool Failed = false;
    std::vector<ISC_STATUS> Codes;
    QString Text;
    TFileDamage Damage;
    std::optional<QString> NoRoom;
    std::optional<EEngineError> Server;
};

void RunCall(TEngineCall kind, TCallState& state)
{
    ISC_STATUS_ARRAY status{};
    const short pathSize = short(state.Path.size()), dpbSize = short(state.Dpb.size());
    switch (kind) {
    case TEngineCall::Attach:
        isc_attach_database(status, pathSize, state.Path.c_str(), &state.Handle, dpbSize, state.Dpb.data());
        break;
    case TEngineCall::Create:
        isc_create_database(status, pathSize, state.Path.c_str(), &state.Handle, dpbSize, state.Dpb.data(), 0);
        break;
    case TEngineCall::Detach: isc_detach_database(status, &state.Handle); break;
    }
    state.Failed = status[0] == 1 && status[1] != 0;
    if (!state.Failed)
        return;
    for (const ISC_STATUS* item = status; *item != isc_arg_end; item += 2) {
        if (item[0] == isc_arg_gds)
            state.Codes.push_back(item[1]);
        else if (item[0] == isc_arg_cstring)
            ++item;  // length, pointer
    }
    state.Text = StatusText(status);
    state.Server = ServerFault(status, state.Path);
    state.Damage = FileDamage(status);
    state.NoRoom = NoRoomFolder(status);
    state.Handle = 0;
}

void RunOnOwnThread(TEngineCall kind, const std::shared_ptr<TCallState>& state)
{
    RunCall(kind, *state);
    KeepFilesFromChildren();
    std::unique_lock lock(state->Mutex);
    state->Finished = true;
    if (!state->Abandoned) {
        state->Done.notify_all();
        return;
    }
    lock.unlock();
    // Nobody owns what an attach opened after its caller gave up on it.
    if (kind != TEngineCall::Detach && state->Handle) {
        ISC_STATUS_ARRAY status;
        isc_detach_database(status, &state->Handle);
    }
    abandonedCalls.fetch_sub(1);
}

TLockHolder FirstHolder(const QStringList& files)
{
    for (const QString& file : files) {
        const QList<TLockHolder> holders = LockHolders(file);
        if (!holders.isEmpty())
            return holders.first();
    }
    return {};
}

// The embedded engine puts handlers of its own for SIGINT and SIGTERM in place as it first
// attaches or creates a database; at a request to end they shut the engine down under the
// program, whose next attach then fails. A program that hears those signals itself (the reader
// closes its books in order, also while a box of its start is open) has its handlers back after
// each call; one that left them to the system keeps the engine's.
class TProgramSignals {
public:
    TProgramSignals()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], nullptr, &saved_[i]);
    }
    ~TProgramSignals()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            struct sigaction now {};
            if (Own(saved_[i]) && ::sigaction(kSignals[i], nullptr, &now) == 0 &&
                now.sa_handler != saved_[i].sa_handler)
                ::sigaction(kSignals[i], &saved_[i], nullptr);
        }
    }
    TProgramSignals(const TProgramSignals&) = delete;
    TProgramSignals& operator=(const TProgramSignals&) = delete;

private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    static bool Own(const struct sigaction& action)
    {
        return (action.sa_flags & SA_SIGINFO) || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
    }
    std::array<struct sigaction, 3> saved_{};
};

[[noreturn]] void RaiseFailure(const TCallState& state, const QString& file, bool local)
{
    const auto has = [&](ISC_STATUS code) {
        return std::find(state.Codes.begin(), state.Codes.end(), code) != state.Codes.end();
    };
    if (state.Server)
        throw *state.Server;
    if (local && has(isc_already_opened))
        throw EEngineError(TEngineFault::InUse, state.Text, file, FirstHolder({file}));
    if (state.Damage.Damaged)
        throw EEngineError(TEngineFault::Damaged, state.Text, file);
    if (state.NoRoom)
        throw ENoRoomError(*state.NoRoom);
    const QString folder = EngineLockFolder();
    if (local && !EngineFolderWritable(folder))
        throw EEngineError(TEngineFault::LockFolder, state.Text, folder);
    // The engine reports a thread or memory it could not get as a failed internal check, which
    // reads like a damaged book: the machine's refusal is said in its place. A thread it could not
    // start ("cannot start ... thread") has freed its place by now: the limit is said if near.
    if (has(isc_bug_check)) {
        const bool thread =
            state.Text.contains(QLatin1String("cannot start")) && state.Text.contains(QLatin1String("thread"));
        if (const QString refusal = thread ? StartRefusal(kEngineThreadTasks) : RefusalNow(); !refusal.isEmpty())
            throw EEngineError(TEngineFault::Refused, refusal, file);
    }
    Fail(state.Text);
}

// Whether the engine has the attached database in read-only mode; a file whose mode was changed
// between the look at its header and the attach is judged as the engine opened it.
bool AttachedReadOnly(isc_db_handle handle)
{
    const char items[] = {isc_info_db_read_only, isc_info_end};
    char result[16] = {};
    ISC_STATUS_ARRAY status;
    if (isc_database_info(status, &handle, short(sizeof items), items, short(sizeof result), result) != 0 ||
        result[0] != isc_info_db_read_only)
        return false;
    const short length = short(isc_vax_integer(result + 1, 2));
    return length > 0 && length <= 4 && isc_vax_integer(result + 3, length) != 0;
}

// A database this process may write is refused while another process holds it (WriterHold.h).
[[noreturn]] void RaiseHeld(const QString& file)
{
    throw EEngineError(TEngineFault::InUse, QStringLiteral("Another process has the database open for writing"), file,
                       FirstHolder({file}));
}

}  // namespace

void CallEngine(TEngineCall kind, const std::string& path, const std::string& dpb, isc_db_handle& handle)
{
    const bool local = IsLocalName(path);
    EngineLockFolder();  // before the client library first reads it, whatever it connects to
    if (local && !EngineLockFolderFault().isEmpty())
        throw EEngineError(TEngineFault::OwnFolder, EngineLockFolderFault(), EngineLockFolder());
    const QString file = QString::fromStdString(path);
    std::optional<TWriterHold> hold;
    if (local && kind == TEngineCall::Attach && !ReadDatabaseFile(file).ReadOnlyMode) {
        hold.emplace(file);
        if (hold->Refused())
            RaiseHeld(file);
    }
    const isc_db_handle detached = kind == TEngineCall::Detach ? handle : 0;
    TEngineRoom room(kind, local ? EngineLockFolder() : QString(), path);
    const TProgramSignals programSignals;
    auto state = std::make_shared<TCallState>();
    state->Path = path;
    state->Dpb = local && kind != TEngineCall::Detach ? EmbeddedOnly(dpb) : dpb;
    state->Handle = handle;
    try {
        std::thread(RunOnOwnThread, kind, state).detach();
    } catch (const std::system_error& error) {
        QString refusal = StartRefusal(kEngineThreadTasks);
        if (refusal.isEmpty())
            refusal = RefusalCause(error.code().value());
        if (refusal.isEmpty())
            refusal = QStringLiteral("el sistema no deja crear un hilo más");
        throw EEngineError(TEngineFault::Refused, refusal, QString::fromStdString(path));
    }
    std::unique_lock lock(state->Mutex);
    if (!state->Done.wait_until(lock, CallDeadline(), [&] { return state->Finished; })) {
        state->Abandoned = true;
        abandonedCalls.fetch_add(1);
        lock.unlock();
        if (hold)
            hold->Leave();
        if (kind == TEngineCall::Detach)
            handle = 0;  // given up: the engine ends the attachment with the process
        const TLockHolder holder =
            local ? FirstHolder({file, EngineLockFolder() + QStringLiteral("/fb_init")}) : TLockHolder{};
        throw EEngineError(TEngineFault::Busy, QStringLiteral("The database engine did not answer in time"), file,
                           holder);
    }
    handle = kind == TEngineCall::Detach ? 0 : state->Handle;
    room.Answered(!state->Failed);
    if (kind == TEngineCall::Detach)
        ReleaseWriter(detached);
    if (state->Failed)
        RaiseFailure(*state, file, local);
    if (local && ((kind == TEngineCall::Attach && !hold && !AttachedReadOnly(handle)) || kind == TEngineCall::Create)) {
        hold.emplace(file);
        if (hold->Refused()) {
            ISC_STATUS_ARRAY status;
            isc_detach_database(status, &handle);
            handle = 0;
            RaiseHeld(file);
        }
    }
    if (hold)
        hold->Keep(handle);
}

}  // namespace ibx::detail
