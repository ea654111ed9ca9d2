/*
 * Tests a per-user guard that lets one program hold a name in a runtime folder through a lock path
 * and a socket path, both named with the user id. A later holder of the same name is refused until
 * the first is destroyed, and a folder open to others or reached by a link is reported as a fault,
 * not as a running program. A repeated start sends a restore request over the socket, which fires
 * the holder's OnRestore callback, while other messages do nothing. Start() sorts the holder it
 * meets into handed over, no answer, taken once it lets go, or refused after the wait. The last
 * test runs the built reader as a second start and checks that its configuration file stays
 * untouched.
 */
#include "platform/shell/SingleInstance.h"
#include "tests/fixtures/SecondStart.h"
#include "tests/reader/ReaderTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>
#include <unistd.h>

using readertest::WaitFor;

TEST(SingleInstanceTest, SecondHolderOfTheNameIsRefusedUntilTheFirstEnds)
{
    kovtest::TempDir folder;
    // Held through a unique_ptr so that reset() can release the name in the middle of the test.
    auto first = std::make_unique<TSingleInstance>(SingleInstanceName, folder.Path());
    ASSERT_TRUE(first->Acquire());
    TSingleInstance second(SingleInstanceName, folder.Path());
    EXPECT_FALSE(second.Acquire());
    // A different name in the same folder is independent of the held one.
    TSingleInstance other(QStringLiteral("OTHER_NAME"), folder.Path());
    EXPECT_TRUE(other.Acquire());

    first.reset();
    // The same object that was refused can acquire once the first holder is destroyed, so a failed
    // Acquire leaves it usable.
    EXPECT_TRUE(second.Acquire());
}

// Only a folder that is this user's alone may decide whether the program runs: a lock or a socket
// another user could make there would stop it. A folder at fault is named, and taken for no
// running program.
TEST(SingleInstanceTest, AFolderOpenToOthersOrALinkIsAFaultNotARunningProgram)
{
    kovtest::TempDir base;
    const QString open = base.File("abierta"), link = base.File("enlace"), own = base.File("propia");
    ASSERT_TRUE(QDir().mkdir(open) && QDir().mkdir(own));
    // Read, write and execute for others make this folder writable by any user.
    ASSERT_TRUE(QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // The link points at a folder that passes on its own, so the link itself is what gets refused.
    ASSERT_TRUE(QFile::link(own, link));
    for (const QString& folder : {open, link}) {
        SCOPED_TRACE(folder.toStdString());
        TSingleInstance instance(SingleInstanceName, folder);
        EXPECT_FALSE(instance.Acquire());
        EXPECT_TRUE(instance.Fault().contains(folder)) << instance.Fault().toStdString();
        // A faulted folder is left without a lock file.
        EXPECT_FALSE(QFileInfo::exists(InstanceLockPath(SingleInstanceName, folder)));
    }
    TSingleInstance first(SingleInstanceName, own), second(SingleInstanceName, own);
    ASSERT_TRUE(first.Acquire());
    EXPECT_EQ(first.Fault(), QString());
    EXPECT_FALSE(second.Acquire());
    // An empty Fault is how a live holder's refusal is told apart from a bad folder.
    EXPECT_EQ(second.Fault(), QString()) << "held by a running program: no fault";
}

TEST(SingleInstanceTest, NamesCarryTheUser)
{
    // The folder need not exist, since only file names are compared; for user id 1000 the lock
    // would be KOV_BOOK_VIEWER-1000.lock.
    const QString lock = QFileInfo(InstanceLockPath(SingleInstanceName, "/run/x")).fileName();
    const QString socket = QFileInfo(InstanceSocketPath(SingleInstanceName, "/run/x")).fileName();
    const QString tag = QStringLiteral("KOV_BOOK_VIEWER-%1").arg(::getuid());
    EXPECT_EQ(lock, tag + ".lock");
    EXPECT_EQ(socket, tag + ".sock");
}

TEST(SingleInstanceTest, RestoreRequestReachesTheRunningProgram)
{
    kovtest::TempDir folder;
    TSingleInstance running(SingleInstanceName, folder.Path());
    ASSERT_TRUE(running.Acquire());
    int restored = 0;
    running.OnRestore = [&restored] { ++restored; };

    EXPECT_EQ(kovtest::StartAgainUnder(SingleInstanceName, folder.Path()), TRestoreAnswer::Answered);
    EXPECT_TRUE(WaitFor([&] { return restored == 1; }));
    EXPECT_EQ(kovtest::StartAgainUnder(SingleInstanceName, folder.Path()), TRestoreAnswer::Answered);
    // The count reaching 2 shows that the holder keeps accepting requests after answering the
    // first.
    EXPECT_TRUE(WaitFor([&] { return restored == 2; }));
}

TEST(SingleInstanceTest, RequestWithoutListenerFails)
{
    kovtest::TempDir folder;
    // No TSingleInstance holds the name in this folder, so nothing listens and the request ends as
    // Unheard.
    EXPECT_EQ(SendRestoreRequest(SingleInstanceName, folder.Path(), 200), TRestoreAnswer::Unheard);
}

TEST(SingleInstanceTest, OtherMessagesDoNothing)
{
    kovtest::TempDir folder;
    TSingleInstance running(SingleInstanceName, folder.Path());
    ASSERT_TRUE(running.Acquire());
    int restored = 0;
    running.OnRestore = [&restored] { ++restored; };

    const QByteArray request = RestoreRequestBytes();
    // The cases are an empty message, a truncated request, a request with trailing bytes, an
    // arbitrary four-byte message and 4096 bytes of filler.
    const QByteArray messages[] = {
        QByteArray(), request.left(2), request + "data", QByteArray("\x21\xF1\x00\x00", 4), QByteArray(4096, 'x'),
    };
    for (const QByteArray& message : messages) {
        QLocalSocket socket;
        socket.connectToServer(InstanceSocketPath(SingleInstanceName, folder.Path()));
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(message);
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
    }
    // A real request after them shows that the others were heard and dropped.
    EXPECT_EQ(kovtest::StartAgainUnder(SingleInstanceName, folder.Path()), TRestoreAnswer::Answered);
    EXPECT_TRUE(WaitFor([&] { return restored == 1; }));
    // Events are handled once more after the wait, so that any late callback from the dropped
    // messages would still be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(restored, 1);
}

// A start while another program holds the name: one that listens is asked to come forward; one
// that has stopped listening is ending, and is waited for until it lets the name go, or for the
// time given; one that listens but never answers (stopped, or hung) is said to be there.
TEST(SingleInstanceTest, AStartWaitsForAnEndingHolderAndHandsOverToARunningOne)
{
    using TStart = TSingleInstance::TStart;
    const struct {
        const char* Case;
        bool Listens;
        bool Answers;
        bool LetsGo;
        // Listens: the holder keeps its socket. Answers: this thread handles events while Start
        // runs. LetsGo: the holder is destroyed while Start waits. Found: the expected outcome.
        TStart Found;
    } cases[] = {
        {"running", true, true, false, TStart::HandedOver},
        {"stopped", true, false, false, TStart::NoAnswer},
        {"ending", false, true, true, TStart::Taken},
        {"ending, but never letting go", false, true, false, TStart::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        kovtest::TempDir folder;
        auto holder = std::make_unique<TSingleInstance>(SingleInstanceName, folder.Path());
        ASSERT_TRUE(holder->Acquire());
        int restored = 0;
        holder->OnRestore = [&restored] { ++restored; };
        if (!c.Listens) {
            // The socket path disappears while the name stays held, which is what Start meets from
            // an ending holder.
            holder->StopListening();
            EXPECT_FALSE(QFileInfo::exists(InstanceSocketPath(SingleInstanceName, folder.Path())));
        }
        std::atomic<bool> lettingGo{false}, done{false};
        TStart found{};
        QString fault;
        qint64 holderProcess = 0;
        bool startedBeforeTheEnd = false;
        // Start blocks, and the holder's events are handled on this thread, so Start has to run on
        // a thread of its own.
        std::thread start([&] {
            TSingleInstance starting(SingleInstanceName, folder.Path());
            // The 60000 ms wait leaves ample room for the 300 ms before the holder lets go; the
            // other cases give up after 1000 ms.
            found = starting.Start(std::chrono::milliseconds(c.LetsGo ? 60000 : 1000));
            fault = starting.Fault();
            holderProcess = starting.Holder();
            startedBeforeTheEnd = !lettingGo.load();
            done = true;
        });
        if (c.LetsGo) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // The flag is set before the holder is destroyed, so a Start that returned before the
            // release reads it as false.
            lettingGo = true;
            holder.reset();
        }
        // A holder that does not answer is one whose events are not handled meanwhile.
        if (c.Answers)
            EXPECT_TRUE(WaitFor([&] { return done.load(); }, 90000));
        start.join();
        EXPECT_EQ(found, c.Found);
        EXPECT_EQ(fault, QString());
        if (c.Found == TStart::NoAnswer)
            EXPECT_EQ(holderProcess, qint64(::getpid()));
        if (c.Found == TStart::HandedOver)
            EXPECT_TRUE(WaitFor([&] { return restored == 1; }));
        else
            EXPECT_EQ(restored, 0);
        if (c.LetsGo)
            EXPECT_FALSE(startedBeforeTheEnd);
    }
}

TEST(SingleInstanceTest, SecondReaderRestoresTheFirstAndLeavesTheConfigurationAlone)
{
    // The name is held in this folder, where the second reader started below finds it held.
    readertest::ScopedRuntimeFolder runtime;
    TSingleInstance running(SingleInstanceName, runtime.Path());
    ASSERT_TRUE(running.Acquire());
    int restored = 0;
    running.OnRestore = [&restored] { ++restored; };

    const struct {
        const char* name;
        bool withConfig;
        QStringList arguments;
    } cases[] = {
        {"with its configuration", true, {}},
        {"without configuration", false, {}},
        {"with the configuration switch", true, {"/config"}},
    };
    for (const auto& c : cases) {
        kovtest::TempDir folder;
        // Each case gets a fresh folder and its own copy of the built reader.
        const QString libro = readertest::CopyLibro(folder.Path());
        const QString config = folder.File("Libro.cfg");
        if (c.withConfig)
            readertest::WriteConfig(config, {"ClockX=5", "AppTitle=Primero"});
        // Bytes and modification time are taken beforehand to show that the second reader neither
        // rewrites nor creates the configuration.
        const QByteArray before = readertest::FileBytes(config);
        const QDateTime modified = QFileInfo(config).lastModified();

        QProcess second;
        second.start(libro, c.arguments);
        // The running reader answers the second start from its event loop.
        ASSERT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000)) << c.name;
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(second.exitCode(), 0) << c.name << second.readAllStandardError().toStdString();
        EXPECT_TRUE(WaitFor([&] { return restored == 1; })) << c.name;
        // The counter is reset so that each case expects exactly one restore.
        restored = 0;

        // Without a configuration beforehand, none is created.
        EXPECT_EQ(QFileInfo::exists(config), c.withConfig) << c.name;
        EXPECT_EQ(readertest::FileBytes(config), before) << c.name;
        EXPECT_EQ(QFileInfo(config).lastModified(), modified) << c.name;
    }
}
