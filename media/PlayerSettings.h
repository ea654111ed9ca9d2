#pragma once
// The reader's settings of its movie windows, kept where the players read them; the reader's
// configuration file reads and writes them by name.
struct TPlayerSettings {
    bool VideoStretch = false;  // movies in their own forms fill the video area
    bool PlayerOpen = true;     // movie forms offer to open another movie of the book
    bool PlayerTile = true;     // movie forms offer to tile themselves
};

extern TPlayerSettings PlayerSettings;
void ResetPlayerSettings();
