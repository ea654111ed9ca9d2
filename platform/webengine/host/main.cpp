// The web engine helper of the reader: shows the reader's web pages in frames it hands back over
// the socket the reader gave it, so that the engine's memory stays out of the reader.
#include "platform/webengine/WebWire.h"
#include "platform/webengine/host/HostProfile.h"
#include "platform/webengine/host/WebHost.h"

#include <QApplication>

// The engine's own library frees some of its objects through a base of another size, which
// AddressSanitizer reports as a type mismatch, and keeps objects to the end of the process:
// in a build with it, those two checks are off here, every other check stays on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:new_delete_type_mismatch=0"; }

int main(int argc, char** argv)
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    TWebHost host(kWebHelperSocket);
    if (!host.Connected())
        return 1;
    return application.exec();
}
