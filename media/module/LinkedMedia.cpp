// A program that links the media code in (the test programs) has no module to load: it finds the
// module's table filled and its classes and openers registered once its application exists,
// which is after every class has described itself.
#include "media/core/MediaModule.h"
#include "media/module/MediaEntries.h"

#include <QCoreApplication>

namespace {

void UseLinkedMedia()
{
    RegisterMediaModule();
    SetMediaEntries(LibroMediaEntries());
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(UseLinkedMedia)
