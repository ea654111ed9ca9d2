#pragma once
// Stacking the program's top-level windows on the screen.
#include <vector>

class QWidget;

// Puts the windows, given lowest first, on top of the screen in that order without ever showing
// one of them over a window given after it: the highest is raised, then each of the others goes
// right under the one after it. A window manager that frames the windows is asked for each the
// way it takes such a request from a program (a configure request sent to the root window); off
// X each window is raised in turn. A window under the pointer thus never changes on the way,
// which a window manager whose keyboard follows the pointer would follow.
void StackOnTop(const std::vector<QWidget*>& lowestFirst);
