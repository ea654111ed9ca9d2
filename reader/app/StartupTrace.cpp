/*
 * Appends the first mark of each stage to the file named by the environment, which is read once
 * per process; a repeated mark writes nothing, and nothing is written without the variable.
 */
#include "reader/app/StartupTrace.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <ctime>
#include <set>
#include <string>

void MarkStartupStage(const char* stage)
{
    static const QByteArray path = qgetenv("LIBRO_STARTUP_TRACE");
    if (path.isEmpty())
        return;
    static std::set<std::string> marked;
    if (!marked.insert(stage).second)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (std::FILE* file = std::fopen(path.constData(), "a")) {
        // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
        std::fprintf(file, "%s %lld\n", stage, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(file);
    }
}
