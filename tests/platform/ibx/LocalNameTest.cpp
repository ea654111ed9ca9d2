// A database name without a host is the embedded engine's alone: a file it cannot open is not
// tried again through a Firebird server on this machine, which would be handed the login. Each
// case runs in a child with a network of its own, where the test listens at the server's port;
// the program never runs the engine itself, so the child starts it afresh.
#include "platform/ibx/IBDatabase.h"
#include "tests/fixtures/DbFixture.h"
#include "tests/fixtures/InChild.h"
#include "tests/fixtures/TestAccounts.h"
#include "tests/fixtures/TestSupport.h"

#include <QFile>
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

constexpr int kServerPort = 3050;

// The loopback of a new network brought up, a listener at the server's port on it; -1 when either
// cannot be had.
int ListenAtTheServersPort()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return -1;
    const int control = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = control >= 0 && ::ioctl(control, SIOCGIFFLAGS, &loopback) == 0 &&
                    (loopback.ifr_flags |= IFF_UP, ::ioctl(control, SIOCSIFFLAGS, &loopback) == 0);
    if (control >= 0)
        ::close(control);
    const int listener = up ? ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0) : -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kServerPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0)
        return -1;
    return listener;
}

int ConnectionsTaken(int listener)
{
    int taken = 0;
    for (int connection; (connection = ::accept(listener, nullptr, nullptr)) >= 0; ++taken)
        ::close(connection);
    return taken;
}

}  // namespace

TEST(LocalNameTest, AFileTheEngineCannotOpenIsNotTriedThroughAServer)
{
    if (!kovtest::RunningAsRoot())
        GTEST_SKIP() << "a network of its own needs root";
    kovtest::TempDir dir;
    QFile damaged(dir.File(QStringLiteral("damaged.fdb")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(8192, 'x'));
    damaged.close();
    for (const QString& name : {QStringLiteral("missing.fdb"), QStringLiteral("damaged.fdb")}) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<QByteArray> answer = kovtest::InChild([&] {
            qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.Path()));
            const int listener = ListenAtTheServersPort();
            if (listener < 0)
                return QByteArray("no listener");
            TIBDatabase database;
            database.SetDatabaseName(dir.File(name));
            database.SetLogin(kovtest::kDbUser, kovtest::kDbPassword);
            bool opened = true;
            try {
                database.Open();
            } catch (const std::exception&) {
                opened = false;
            }
            return QByteArray(opened ? "opened " : "refused ") + QByteArray::number(ConnectionsTaken(listener));
        });
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->toStdString(), "refused 0") << "the server was tried after the engine failed";
    }
}
