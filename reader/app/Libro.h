#pragma once
// The reader's entry: settings, the single instance, the configuration-only mode and the
// normal reading mode, and the configuration saved at the end.
#include <QString>
#include <QStringList>

class TSingleInstance;

// The running reader's hold on its name; the main form sets its restore handler.
extern TSingleInstance* SingleInstanceMutex;

// True when the first argument, in any case, is "/config", "/c", "-config" or "-c".
bool IsConfigSwitch(const QStringList& arguments);

// What the reader says when it has no runtime folder of the user's own to hold its single-instance
// lock: the fault and what to do.
QString NoInstanceFolderText(const QString& fault);

// Inside a handler: shows what was caught, whatever it is, as an error box.
void ShowUncaughtException();

// Shows the configuration form as the only window until it closes.
void RunConfigurationOnly();

// The whole life of the reader started from that executable with those arguments (the program
// name not included). Needs the application object. Returns 0, or 1 when the reader cannot tell
// whether another one runs, finds one that does not answer, cannot apply its configuration file
// or cannot open its book (it says why). The settings are saved at the end only when the book was
// opened or the settings form shown: a reader refused its book leaves them to the reader that has
// it.
int LibroMain(const QString& executablePath, const QStringList& arguments);
