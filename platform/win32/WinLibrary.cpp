/*
 * Maps library loading onto dlopen, dlsym and dlclose, keeping each failed load's message per
 * thread for LibraryLoadError to return.
 */
#include "platform/win32/WinLibrary.h"

#include <QFile>
#include <dlfcn.h>

namespace {

// A successful load does not clear it, so it keeps the latest failure on this thread.
thread_local QString lastError;

}  // namespace

HMODULE LoadLibrary(const QString& path)
{
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        lastError = QString::fromLocal8Bit(dlerror());
    return static_cast<HMODULE>(handle);
}

void* GetProcAddress(HMODULE module, const char* name) { return module ? dlsym(module, name) : nullptr; }

BOOL FreeLibrary(HMODULE module) { return module && dlclose(module) == 0; }

QString LibraryLoadError() { return lastError; }
