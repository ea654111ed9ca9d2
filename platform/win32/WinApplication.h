#pragma once
// The program's Qt application. Qt runs handlers of its own besides the layer's window procedures:
// a timer's or a queued call, a Qt form's button or key. An exception that leaves one of them goes
// to the layer's exception handler (SetExceptionHandler), as one that leaves a window procedure
// does, once the program has set a handler: Qt's event loop does not carry exceptions, and one that
// ran through it ended the program there. Until a handler is set it reaches whoever runs the loop.
// This is the last net: Qt's widgets skip their own cleanups as an exception passes through them (a
// few bytes are lost), so a handler that can say its own errors still catches them itself.
#include <QApplication>

class TWinApplication : public QApplication {
public:
    TWinApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
