/*
 * Runs the launcher: ties the program folder to the executable, picks a message sink for the GUI
 * or the console, loads the settings, runs the prerequisite checks and shows the splash form until
 * the event loop ends. Errors are reported through the chosen sink.
 */
#include "launcher/Kelvadrin.h"

#include "launcher/LauncherConfig.h"
#include "launcher/MainForm.h"
#include "launcher/Prerequisites.h"
#include "launcher/RunProgram.h"
#include "launcher/ShowMsg.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"

#include <QApplication>
#include <QTextStream>
#include <exception>

int ConsoleMessageBox(HWND, const QString& text, const QString& caption, int, UINT type)
{
    QTextStream(stderr) << caption << QStringLiteral(": ") << text << Qt::endl;
    // The low four bits of type are the button set: OK alone answers OK, OK/Cancel answers Cancel,
    // any other set No.
    switch (type & 0x0Fu) {
    case MB_OK: return IDOK;
    case MB_OKCANCEL: return IDCANCEL;
    default: return IDNO;
    }
}

int LauncherMain(const QString& executablePath, TLauncherProbe& probe, bool gui)
{
    SetLauncherFolder(executablePath);
    MessageBoxHook = gui ? FormMessageBox : ConsoleMessageBox;
    try {
        LoadLauncherSettings();
        // A true result from the checks, or no GUI, ends the launcher before any window opens.
        if (RunPrerequisiteTests(LauncherSettings, probe, RunInstaller) || !gui)
            return 0;
        QGuiApplication::setApplicationDisplayName(LauncherSettings.Title);
        TFormMain form(LauncherSettings, GetLauncherFilePath(".bmp"));
        form.show();
        QApplication::exec();
    } catch (const Exception& e) {
        MessageBoxHook(nullptr, e.Message(), QStringLiteral("Error"), 0, MB_ICONERROR);
    } catch (const std::exception& e) {
        MessageBoxHook(nullptr, QString::fromUtf8(e.what()), QStringLiteral("Error"), 0, MB_ICONERROR);
    }
    return 0;
}
