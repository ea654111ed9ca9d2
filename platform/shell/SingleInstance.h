#pragma once
// One reader per user: a lock file held while the program runs, and a local socket on which
// the running program hears the restore request of a program started after it. Both live in the
// user's private runtime folder, so that no other user can make them and so decide whether this
// user's program starts.
#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

// The name both the reader and the launcher lock and listen under.
inline const QString SingleInstanceName = QStringLiteral("KOV_BOOK_VIEWER");

// The user's private runtime folder, where the lock and the socket live; empty when there is
// none (TSingleInstance::Fault then says why).
QString InstanceFolder();
// The lock file and the socket of a name in a folder; both carry the user's id.
QString InstanceLockPath(const QString& name, const QString& folder);
QString InstanceSocketPath(const QString& name, const QString& folder);

// The whole restore request: the code of the restore message, nothing attached. The program that
// hears it answers with the same bytes before it restores its window.
QByteArray RestoreRequestBytes();

// What became of a restore request: answered by the program that holds the name, heard by none
// (no program listens, or the one that did is ending), or taken in by a program that does not
// answer (stopped, or hung).
enum class TRestoreAnswer { Answered, Unheard, Silent };

class TSingleInstance : public QObject {
public:
    explicit TSingleInstance(const QString& name = SingleInstanceName, const QString& folder = InstanceFolder());
    ~TSingleInstance() override;

    // True when no other program holds the name: the lock is kept until destruction and
    // restore requests are heard from then on. False when another program runs, or when the
    // name could not be checked at all (Fault says why).
    bool Acquire();
    // What a start finds: the name taken, the start handed over to the program that holds it, a
    // holder that does not answer, or none of these (Fault says why when there is a fault).
    enum class TStart { Taken, HandedOver, NoAnswer, Refused };
    // Takes the name, or asks the program that holds it to restore its window. A holder that no
    // longer hears the request is ending: it is waited for, at most for the time given.
    TStart Start(std::chrono::milliseconds wait);
    // The process that holds the name, as its lock says; 0 when none can be read.
    qint64 Holder() const;
    // The program is ending: from now on the request of a program started meanwhile goes unheard,
    // and that program waits for the name instead of handing itself over to one that is going.
    void StopListening();
    // Lets the name go now, as the end of the program does.
    void Release();
    // Why the name could not be checked: the folder at fault and what went wrong, in the user's
    // words; empty when Acquire took the name or found it held by another program.
    QString Fault() const { return fault_; }
    // Whether that fault is a full disk, which the user mends by freeing some room.
    bool NoRoom() const { return noRoom_; }

    // Called on the GUI thread for each restore request; the main form restores and raises
    // its window here. Empty: the request has no effect.
    std::function<void()> OnRestore;

private:
    bool Take(int waitMs);
    void Accept();

    QString name_;
    QString folder_;
    QString fault_;
    bool noRoom_ = false;
    QLockFile lock_;
    QLocalServer server_;
};

// Asks the program that holds the name to restore its window, and waits for its answer.
TRestoreAnswer SendRestoreRequest(const QString& name = SingleInstanceName, const QString& folder = InstanceFolder(),
                                  int timeoutMs = 2000);
