/*
 * Runs the reader program. LibroMain loads the configuration and makes sure only one instance
 * runs. It then either shows only the configuration form, when the first argument is a config
 * switch, or creates the data module and connects the databases. Any exception escaping either
 * path is shown in an error box, and the configuration is saved afterwards in both cases; it is
 * not saved when another instance was found.
 */
#include "reader/Libro.h"

#include "objects/BaseDatos.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"
#include "reader/FormConfigLibro.h"
#include "reader/ReaderConfig.h"
#include "reader/SingleInstance.h"

#include <QTextStream>
#include <algorithm>
#include <array>
#include <exception>
#include <memory>

// Points at LibroMain's local instance guard while the reader runs, and is reset to null before
// LibroMain returns.
TSingleInstance* SingleInstanceMutex = nullptr;

namespace {

// The normal mode: the data module lives until the reader ends.
void RunReader(std::unique_ptr<TModuloDatos>& module)
{
    module = std::make_unique<TModuloDatos>();
    if (!ConnectDatabases(nullptr))
        return;  // the data module has told the user why
    QTextStream(stdout) << QStringLiteral("Libro: bases de datos conectadas.") << Qt::endl;
}

}  // namespace

void ShowUncaughtException()
{
    MessageBoxHook(nullptr, ExceptionMessage(std::current_exception()), QStringLiteral("Error"), 0, MB_ICONERROR);
}

bool IsConfigSwitch(const QStringList& arguments)
{
    // These are matched against the lowercased first argument, so /CONFIG or -C count as well; any
    // later arguments are ignored.
    static const std::array<QString, 4> switches = {QStringLiteral("/config"), QStringLiteral("/c"),
                                                    QStringLiteral("-config"), QStringLiteral("-c")};
    if (arguments.isEmpty())
        return false;
    const QString first = arguments.constFirst().toLower();
    return std::find(switches.begin(), switches.end(), first) != switches.end();
}

void RunConfigurationOnly()
{
    TFormConfigLibro form;
    form.exec();
}

int LibroMain(const QString& executablePath, const QStringList& arguments)
{
    SetProgramFolder(executablePath);
    SetConfigDefaults();
    const QString configPath = GetConfigFilePath();
    LoadReaderConfig(configPath);

    TSingleInstance instance;
    if (!instance.Acquire()) {
        // Another reader runs: bring it forward and leave everything, the settings included, alone.
        SendRestoreRequest();
        return 0;
    }
    SingleInstanceMutex = &instance;

    // Declared outside the try so the data module lives until after the configuration is saved.
    std::unique_ptr<TModuloDatos> module;
    try {
        if (IsConfigSwitch(arguments))
            RunConfigurationOnly();
        else
            RunReader(module);
    } catch (...) {
        ShowUncaughtException();
    }
    SaveReaderConfig(configPath);
    SingleInstanceMutex = nullptr;
    return 0;
}
