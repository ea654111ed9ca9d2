#pragma once
// Opens a movie element of the book in a tiled movie form of its own, with the file attached to
// the element as its picture-in-picture.
#include "platform/win32/WinTypes.h"

#include <QString>

class TFormVisorVideo;

TFormVisorVideo* OpenMovieElement(HWND owner, int elementCode, const QString& name, const QString& path);
