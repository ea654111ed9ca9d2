// The address space under a limit, in a program run with one (a sanitized test program cannot
// run under such a limit itself).
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// The probe (AddressSpaceProbe.cpp) under an address-space limit of the bytes given, as a login
// profile's "ulimit -v" sets it; its exit code.
int RunTheProbeUnder(rlim_t bytes)
{
    QProcess probe;
    probe.setChildProcessModifier([bytes] {
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(126);
    });
    probe.start(QStringLiteral(ADDRESS_SPACE_PROBE), {});
    EXPECT_TRUE(probe.waitForFinished(60000));
    return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
}

}  // namespace

// Two dozen threads that each took a little memory leave a drawing the room it asks for under a
// limit of one gigabyte: their arenas do not hold the address space.
TEST(AddressSpaceTest, ThreadsLeaveTheRoomOfALimitToTheMemoryUsed) { EXPECT_EQ(RunTheProbeUnder(rlim_t(1) << 30), 0); }
