/*
 * Holds the settings pointer the program hands over and gives it back, raising the general error
 * while none was handed.
 */
#include "media/core/PlayerSettings.h"

#include "platform/vcl/SysUtils.h"

namespace {

TPlayerSettings* Handed = nullptr;

}  // namespace

void UsePlayerSettings(TPlayerSettings* settings) { Handed = settings; }

TPlayerSettings& HandedPlayerSettings()
{
    if (!Handed)
        throw Exception(QStringLiteral("No player settings were handed to the movie players"));
    return *Handed;
}
