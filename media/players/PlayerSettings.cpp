/*
 * Defines the shared player settings and resets them to defaults.
 */
#include "media/players/PlayerSettings.h"

TPlayerSettings PlayerSettings;

void ResetPlayerSettings()
{
    PlayerSettings = TPlayerSettings();
}
