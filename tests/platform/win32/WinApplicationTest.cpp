// Errors that leave the handlers Qt itself runs (timers, queued calls, an event sent to an object)
// under the program's application: said through the program's handler, with
// the loop going on, once the program has set one; before that they reach the caller as before.
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinApplication.h"
#include "platform/win32/WinUser.h"
#include "tests/fixtures/EventWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

// The layer's cases run under the reader's kind of application.
std::unique_ptr<QApplication> NewTestApplication(int& argc, char** argv)
{
    return std::make_unique<TWinApplication>(argc, argv);
}

namespace {

std::vector<QString> reported;

void Record(const std::exception& error)
{
    const auto* own = dynamic_cast<const Exception*>(&error);
    reported.push_back(own ? own->Message() : QString::fromUtf8(error.what()));
}

// An object whose handler of a user event fails.
class TFailingObject : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw Exception(QStringLiteral("Fallo al atender el evento"));
        return QObject::event(e);
    }
};

class WinApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reported.clear();
        SetExceptionHandler(Record);
    }
    void TearDown() override { SetExceptionHandler(nullptr); }
};

void Fail() { throw Exception(QStringLiteral("Se perdió la conexión")); }

TEST_F(WinApplicationTest, AnErrorLeavingAHandlerOfQtsOwnIsReportedAndTheLoopGoesOn)
{
    struct TKind {
        const char* name;
        std::function<void()> arrange;  // has Qt run Fail() from its loop
    };
    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, Fail);
    const TKind kinds[] = {
        {"a zero-time single shot", [] { QTimer::singleShot(0, Fail); }},
        {"a timer's tick", [&] { tick.start(1); }},
        {"a queued call", [] { QMetaObject::invokeMethod(QCoreApplication::instance(), Fail, Qt::QueuedConnection); }},
    };
    for (const TKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        reported.clear();
        bool later = false;
        kind.arrange();
        QTimer::singleShot(5, [&] { later = true; });
        kovtest::WaitForEvent([&] { return later && !reported.empty(); });
        EXPECT_EQ(reported, std::vector<QString>{QStringLiteral("Se perdió la conexión")});
    }
}

// An event sent straight to an object: its error is reported once a handler is set, and reaches
// the sender while none is, as it does while a program starts.
TEST_F(WinApplicationTest, AnErrorOfAnEventSentReachesTheSenderUntilAHandlerIsSet)
{
    TFailingObject object;
    QEvent event(QEvent::User);
    EXPECT_TRUE(QCoreApplication::sendEvent(&object, &event));
    EXPECT_EQ(reported, std::vector<QString>{QStringLiteral("Fallo al atender el evento")});

    SetExceptionHandler(nullptr);
    EXPECT_THROW(QCoreApplication::sendEvent(&object, &event), Exception);
}

}  // namespace
