#pragma once
// Libraries loaded at run time by their path, as the program loads its media module and the
// decoder libraries beside it.
#include "platform/win32/WinTypes.h"

#include <QString>

using HMODULE = HINSTANCE;

// Loads the library at the absolute path with its references resolved at once and its symbols
// kept to itself; none when it cannot be loaded (LibraryLoadError says why).
HMODULE LoadLibrary(const QString& path);
// The named export; none when the module has no such export.
void* GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
// Why the last LoadLibrary failed, in the loader's words.
QString LibraryLoadError();
