// Messages of the window layer: synchronous sends, the posted-message queue delivered through
// Qt's event queue, deferred painting, timers, the quit flag and the one-round message loop.
#include "platform/win32/WinState.h"
#include "platform/win32/WinTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace winlayer {

int handlersRunning = 0;

namespace {

const QEvent::Type PostedEvent = QEvent::Type(QEvent::registerEventType());
const QEvent::Type PaintEvent = QEvent::Type(QEvent::registerEventType());

std::deque<MSG> postedQueue;
bool paintScheduled = false;
bool terminated = false;
bool sessionEnded = false;
// The layer keeps one event of its own in Qt's queue for the posted messages, however many wait.
// Every object destroyed with events of its own pending walks Qt's whole queue to take them out:
// a queue of one event per message made the program's end take time that grew with the square
// of what a page script had posted.
bool deliveryScheduled = false;
int layerEventsQueued = 0;  // the layer's own events in Qt's queue, for the tests
// The timers whose tick is running now, innermost last: a tick may run a modal loop.
std::vector<QTimer*> tickingTimers;

void DefaultExceptionHandler(const std::exception& error)
{
    qWarning("Unhandled exception in a window message: %s", error.what());
}

TExceptionHandler exceptionHandler = DefaultExceptionHandler;

using TTimerKey = std::pair<std::uintptr_t, UINT_PTR>;

std::map<TTimerKey, QPointer<QTimer>>& Timers()
{
    static std::map<TTimerKey, QPointer<QTimer>> timers;
    return timers;
}

DWORD TickCount()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return DWORD(clock.elapsed());
}

QObject* Dispatcher();

void PostLayerEvent(QEvent::Type type, int priority = Qt::NormalEventPriority)
{
    ++layerEventsQueued;
    QCoreApplication::postEvent(Dispatcher(), new QEvent(type), priority);
}

void ScheduleDelivery()
{
    if (deliveryScheduled || postedQueue.empty())
        return;
    deliveryScheduled = true;
    PostLayerEvent(PostedEvent);
}

// One message per round of the event loop, the oldest first, so that input, timers and paints
// still come between them. The next round is asked for before this message is handed over: a
// message may run a modal loop, which must go on delivering the rest.
void DeliverNextPosted()
{
    deliveryScheduled = false;
    if (postedQueue.empty())
        return;
    const MSG msg = postedQueue.front();
    postedQueue.pop_front();
    ScheduleDelivery();
    if (IsWindow(msg.hwnd))
        Guarded([&] { SendMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam); });
}

void FlushPaints()
{
    for (HWND hwnd : AllWindows()) {
        TWindowRecord* rec = Find(hwnd);
        if (!rec || !rec->paintPending || !IsWindowVisible(hwnd))
            continue;
        Guarded([&] { SendMessageW(hwnd, WM_PAINT, 0, 0); });
        // A procedure that does not validate its window is not asked again and again.
        if (TWindowRecord* after = Find(hwnd))
            after->paintPending = false;
    }
}

// Receives the layer's own events from Qt's queue.
class TDispatcher : public QObject {
public:
    using QObject::QObject;

    bool event(QEvent* e) override
    {
        if (e->type() == PostedEvent || e->type() == PaintEvent)
            --layerEventsQueued;
        if (e->type() == PostedEvent) {
            DeliverNextPosted();
            return true;
        }
        if (e->type() == PaintEvent) {
            paintScheduled = false;
            FlushPaints();
            return true;
        }
        return QObject::event(e);
    }
};

QObject* Dispatcher()
{
    static QPointer<TDispatcher> dispatcher;
    if (!dispatcher)
        dispatcher = new TDispatcher(QCoreApplication::instance());
    return dispatcher;
}

}  // namespace

void ReportException(const std::exception& error) { exceptionHandler(error); }

bool ExceptionHandlerSet() { return exceptionHandler != DefaultExceptionHandler; }

void SchedulePaint()
{
    if (paintScheduled)
        return;
    paintScheduled = true;
    PostLayerEvent(PaintEvent, Qt::LowEventPriority);
}

void KillWindowTimers(HWND hwnd)
{
    std::vector<UINT_PTR> ids;
    for (const auto& entry : Timers())
        if (entry.first.first == std::uintptr_t(hwnd))
            ids.push_back(entry.first.second);
    for (UINT_PTR id : ids)
        KillTimer(hwnd, id);
}

}  // namespace winlayer

using namespace winlayer;

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const TWindowRecord* rec = Find(hwnd);
    if (!rec || !rec->proc)
        return 0;
    const WNDPROC proc = rec->proc;
    return proc(hwnd, message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hwnd))
        return 0;
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = TickCount();
    GetCursorPos(&msg.pt);
    postedQueue.push_back(msg);
    ScheduleDelivery();
    return 1;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove)
{
    const bool anyMessage = first == 0 && last == 0;
    for (auto it = postedQueue.begin(); it != postedQueue.end(); ++it) {
        if ((hwnd && it->hwnd != hwnd) || (!anyMessage && (it->message < first || it->message > last)))
            continue;
        if (msg)
            *msg = *it;
        if (remove & PM_REMOVE)
            postedQueue.erase(it);
        return 1;
    }
    return 0;
}

void PostQuitMessage(int exitCode)
{
    terminated = true;
    QCoreApplication::exit(exitCode);
}

bool ApplicationTerminated() { return terminated; }

void EndSession() { sessionEnded = true; }

bool SessionEnded() { return sessionEnded; }

int HandlerDepth() { return handlersRunning; }

void HandleMessage()
{
    QEventLoop loop;
    loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void SetExceptionHandler(TExceptionHandler handler) { exceptionHandler = handler ? handler : DefaultExceptionHandler; }

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL)
{
    TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return 0;
    rec->paintPending = true;
    SchedulePaint();
    return 1;
}

BOOL UpdateWindow(HWND hwnd)
{
    TWindowRecord* rec = Find(hwnd);
    if (!rec)
        return 0;
    if (rec->paintPending && IsWindowVisible(hwnd))
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    if (TWindowRecord* after = Find(hwnd))
        after->paintPending = false;
    return 1;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (!IsWindow(hwnd))
        return 0;
    QPointer<QTimer>& timer = Timers()[{std::uintptr_t(hwnd), id}];
    if (!timer) {
        QTimer* created = new QTimer(Dispatcher());
        timer = created;
        QObject::connect(created, &QTimer::timeout, [created, hwnd, id, proc] {
            tickingTimers.push_back(created);
            Guarded([&] { SendMessageW(hwnd, WM_TIMER, id, LPARAM(proc)); });
            tickingTimers.erase(std::find(tickingTimers.begin(), tickingTimers.end(), created));
        });
    }
    timer->start(int(std::max<UINT>(elapse, 10)));
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto& timers = Timers();
    auto it = timers.find({std::uintptr_t(hwnd), id});
    if (it == timers.end())
        return 0;
    // A timer goes at once, leaving nothing in Qt's queue, unless its tick is running: that one
    // goes once control is back in the loop.
    if (QTimer* timer = it->second) {
        timer->stop();
        if (std::find(tickingTimers.begin(), tickingTimers.end(), timer) != tickingTimers.end())
            timer->deleteLater();
        else
            delete timer;
    }
    timers.erase(it);
    return 1;
}

// ---- Test hooks ----

std::vector<TTimerInfo> TestTimers(HWND hwnd)
{
    std::vector<TTimerInfo> list;
    for (const auto& [key, timer] : Timers())
        if (!hwnd || key.first == std::uintptr_t(hwnd))
            list.push_back({reinterpret_cast<HWND>(key.first), key.second, timer ? UINT(timer->interval()) : 0});
    return list;
}

bool TestFireTimer(HWND hwnd, UINT_PTR id)
{
    if (!Timers().count({std::uintptr_t(hwnd), id}))
        return false;
    Guarded([&] { SendMessageW(hwnd, WM_TIMER, id, 0); });
    return true;
}

void TestProcessPosted()
{
    // Messages posted while delivering are delivered too, paints included: each round delivers
    // what waited at its start, one message at a time.
    for (int round = 0; round < 1000 && (!postedQueue.empty() || paintScheduled); ++round)
        for (size_t waiting = postedQueue.size() + 1; waiting > 0; --waiting)
            QCoreApplication::sendPostedEvents(Dispatcher());
}

int TestPostedCount() { return int(postedQueue.size()); }

int TestLayerEventsQueued() { return layerEventsQueued; }

int TestTimerObjects() { return int(Dispatcher()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly).size()); }

namespace {

// Qt keeps the quit asked of it until the thread's own loop is entered again: meanwhile every
// event loop, a dialog's included, returns at once. A process that goes on after its main form
// closed runs no such loop. Ending the thread's loop first makes entering it return at once, so
// the quit is cleared without delivering anything. The entry is protected: a pointer to it named
// through a derived class reaches it on the current thread's object.
class TThreadQuit : public QThread {
public:
    static void TakeBack()
    {
        QThread* thread = QThread::currentThread();
        thread->exit(0);
        (thread->*&TThreadQuit::exec)();
    }
};

}  // namespace

void TestResetTerminated()
{
    if (!terminated)
        return;
    terminated = false;
    TThreadQuit::TakeBack();
}

void TestInjectMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Guarded([&] { SendMessageW(hwnd, message, wParam, lParam); });
}
