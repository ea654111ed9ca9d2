#pragma once
// The reader's settings of its movie windows. The program's configuration owns them; the movie
// forms and windows are given them as they are made, and keep the reader's last choices in them.
struct TPlayerSettings {
    bool VideoStretch = false;  // movies in their own forms fill the video area
    bool PlayerOpen = true;     // movie forms offer to open another movie of the book
    bool PlayerTile = true;     // movie forms offer to tile themselves
    // Not configured: the stretch choice the reader made last in a page's movie shown
    // maximised; it carries over to the next ones while the program runs.
    bool PageMovieStretch = false;
};

// The page's movie control and the movie element's opener are made by the class factory and the
// opener table, which carry nothing of the program: they take the settings the program handed
// over before it showed any movie, and which outlive every movie window made meanwhile. None
// takes them back.
void UsePlayerSettings(TPlayerSettings* settings);
// The general error when the program handed none.
TPlayerSettings& HandedPlayerSettings();
