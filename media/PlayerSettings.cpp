/*
 * Holds the one shared player settings object and resets it to defaults.
 */
#include "media/PlayerSettings.h"

TPlayerSettings PlayerSettings;

void ResetPlayerSettings()
{
    PlayerSettings = TPlayerSettings();
}
