#pragma once
// Whether the display the session names can be opened. Qt's platform ends the process with an
// abort, and an English word about reinstalling, when it cannot open its display, so a program
// asks first and says the real cause in the user's words.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

// Why no platform Qt may choose here can open its display, in a sentence for the user that names
// the display and the variable that names it; empty when one can, or when the platform chosen
// draws without a display (offscreen). An X display that opens stays open until the program's
// application has a connection of its own (TDisplayOpening): an X server whose last client leaves
// resets, and drops the connections being made meanwhile, the application's among them.
QString DisplayFault();

// Spans the making of the program's application, on the display DisplayFault found. A display gone
// since (Qt gives up the process there, in English) is said as DisplayFault says it, and the
// program ends with status 1; what Qt says meanwhile is passed on only when the application
// opened, or failed for another cause. Opened() lets the check's connection go.
class TDisplayOpening {
public:
    TDisplayOpening();
    ~TDisplayOpening();
    TDisplayOpening(const TDisplayOpening&) = delete;
    TDisplayOpening& operator=(const TDisplayOpening&) = delete;
    void Opened();

private:
    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void PassOn();

    struct THeldMessage {
        QtMsgType Type;
        QByteArray Category;
        QString Text;
    };
    QtMessageHandler before_ = nullptr;  // Qt's own, when no other was installed
    std::vector<THeldMessage> held_;
    bool open_ = true;
};

// Whether the session names a display at all (DISPLAY, WAYLAND_DISPLAY, or a platform that needs
// one): a program that can also work without a display tells "none named" from "named but gone".
bool DisplayNamed();
