#pragma once
// One reader per user: a lock file held while the program runs, and a local socket on which
// the running program hears the restore request of a program started after it.
#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>

// The name both the reader and the launcher lock and listen under.
inline const QString SingleInstanceName = QStringLiteral("KOV_BOOK_VIEWER");

// The user's private runtime folder, where the lock and the socket live.
QString InstanceFolder();
// The lock file and the socket of a name in a folder; both carry the user's id.
QString InstanceLockPath(const QString& name, const QString& folder);
QString InstanceSocketPath(const QString& name, const QString& folder);

// The whole restore request: the code of the restore message, nothing attached.
QByteArray RestoreRequestBytes();

class TSingleInstance : public QObject {
public:
    explicit TSingleInstance(const QString& name = SingleInstanceName, const QString& folder = InstanceFolder());
    ~TSingleInstance() override;

    // True when no other program holds the name: the lock is kept until destruction and
    // restore requests are heard from then on. False when another program runs.
    bool Acquire();

    // Called on the GUI thread for each restore request; the main form restores and raises
    // its window here. Empty: the request has no effect.
    std::function<void()> OnRestore;

private:
    void Accept();

    QString name_;
    QString folder_;
    QLockFile lock_;
    QLocalServer server_;
};

// Asks the program that holds the name to restore its window. False when none answered.
bool SendRestoreRequest(const QString& name = SingleInstanceName, const QString& folder = InstanceFolder(),
                        int timeoutMs = 2000);
