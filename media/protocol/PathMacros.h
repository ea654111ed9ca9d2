#pragma once
// The macros of web-file paths: "$(ProgramFiles)" is the folder of installed programs, and
// "$(HkeyClassesRoot\key)", "$(HkeyLocalMachine\key)" and "$(HkeyCurrentUser\key)" are the
// default value of a registry key (read from the registry file beside the program).
#include "platform/shell/Registry.h"

#include <QString>

// The registry macro that starts at the position (at its "$("): the key's default value followed
// by the text after the macro's ")" (further ")" right after it are skipped). Empty when the macro
// has no "\" or the key is missing. The text before the macro is not part of the result.
QString ExpandRegistryMacros(const QString& line, qsizetype macroPosition, TRegistryRoot root);
// Expands macros until none is left: "$(ProgramFiles)" everywhere, otherwise the first registry
// macro in the order classes root, local machine, current user. A value that names macros
// again is expanded too, a bounded number of times; past the bound the result is empty.
QString ExpandPathMacros(const QString& text);
// The file a web-file alternative names: its macros expanded, "\" written as "/", "." and ".."
// resolved, and held inside the folder that the first macro it expands stands for (the
// programs folder, or the registry value with its own macros expanded). Empty when the path
// leaves that folder, names no macro, or the folder is not an absolute path: a book names
// files under a known folder, never anywhere on the machine.
QString ExpandMacroPath(const QString& text);
// The path of the registry file: beside the program.
QString RegistryFilePath();
