#pragma once
// The reader's settings of its movie windows, kept where the players read them; the reader's
// configuration file reads and writes the configured ones by name.
struct TPlayerSettings {
    bool VideoStretch = false;  // movies in their own forms fill the video area
    bool PlayerOpen = true;     // movie forms offer to open another movie of the book
    bool PlayerTile = true;     // movie forms offer to tile themselves
    // Not configured: the stretch choice the reader made last in a page's movie shown
    // maximised; it carries over to the next ones while the program runs.
    bool PageMovieStretch = false;
};

extern TPlayerSettings PlayerSettings;
void ResetPlayerSettings();
