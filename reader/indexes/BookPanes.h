#pragma once
// The index panes beside the page. Each kind of pane is one row of the table in BookPanes.cpp:
// the book window makes its panes from it, styles and fills them, shows and hides them by their
// commands, puts their buttons on the bottom bar and tells them of every page shown.
#include <span>

class TStyleBookIndex;
class TStyleButton;
class TStyleList;
class TStyleMainPanel;
class TWndIndexer;

struct TBookPaneClass {
    int ToggleCode;  // the command that shows or hides the pane
    // A new pane of that width, not yet owned; none when the settings leave the pane out.
    TWndIndexer* (*Create)(int width);
    TStyleBookIndex& (*Style)(TStyleList& styles);
    TStyleButton TStyleMainPanel::*Button;  // its button on the bottom bar
    bool (*ButtonShown)();                  // none: always
};

// In the order the panes are made and their buttons placed.
std::span<const TBookPaneClass> BookPaneClasses();
