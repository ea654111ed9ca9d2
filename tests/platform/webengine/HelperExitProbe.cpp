// Loaded into the web helper (LD_PRELOAD) by a test: plays a library of the helper's process that
// ends it with exit() from a thread of its own while its pages run, as the display's library does
// when the display goes away. The test drives it through the folder KOV_HELPER_EXIT_PROBE names:
// once the file "exit" is there, a thread takes it away and calls exit(7); an exit handler of the process's leaves
// the file "handlers-ran" there if exit() runs them. While the file "end-at-start" is there, the
// helper ends as it starts, as one the machine refuses what it needs does, and leaves a line in
// the file "starts" each time.
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Made on first use: the library's constructor may run before its other static objects are made.
std::string& Folder()
{
    static std::string folder;
    return folder;
}

void LeaveMark()
{
    const int file = ::open((Folder() + "/handlers-ran").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (file >= 0)
        ::close(file);
}

bool IsTheHelper()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return false;
    const std::string exe(path, size_t(length));
    return exe.size() >= 9 && exe.compare(exe.size() - 9, 9, "/LibroWeb") == 0;
}

__attribute__((constructor)) void StartProbe()
{
    const char* given = std::getenv("KOV_HELPER_EXIT_PROBE");
    // The engine's own processes, started by the helper, inherit the variable and play nothing.
    if (!given || !IsTheHelper())
        return;
    Folder() = given;
    if (::access((Folder() + "/end-at-start").c_str(), F_OK) == 0) {
        const int starts = ::open((Folder() + "/starts").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (starts >= 0 && ::write(starts, "start\n", 6) == 6)
            ::close(starts);
        ::_exit(7);
    }
    std::atexit(LeaveMark);
    std::thread([] {
        // Taken away first: a helper started after this one finds no call to end.
        while (::unlink((Folder() + "/exit").c_str()) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::exit(7);
    }).detach();
}

}  // namespace
