#pragma once
// How book elements open by themselves: a picture in a modal image window, a Flash movie in a
// maximised viewer form, a web file in the web viewer form or with the desktop's application
// for its type, a sound in an audio strip or unseen in the background of the page. Each opener
// takes the window of its owner (the main form) and the element's code; a missing element or an
// empty content opens nothing. The forms and strips live on their own once shown; the opener
// returns them for the caller to follow, none when it opened nothing of its own.
#include "media/core/MediaOpeners.h"
#include "platform/win32/WinTypes.h"

#include <QString>
#include <cstdint>

class TFormVisorFlash;
class TFormVisorWebFile;
class TWndToolAudio;

// Options of sound elements (the others are the page controls' own).
constexpr int kElementAudioCloseAtEnd = 0x20;
constexpr int kElementAudioHidden = 0x40;  // plays unseen and also closes at its end

// The picture, centred, until the reader closes it.
void ShowImageElement(HWND owner, std::int32_t elementCode);
// The picture with its right edge at the left given (the cursor), its top at top, in the size
// asked (0 for the picture's own).
void ShowImageElementAt(HWND owner, std::int32_t elementCode, int left, int top, int width, int height);
TFormVisorFlash* OpenFlashElement(HWND owner, std::int32_t elementCode, const QString& fileName, int options);
// An http address goes to the desktop's browser; a path with "$(" macros is a "|" list of
// alternatives of which the first existing file opens; ".htm", ".html", ".co" and ".wrl" files
// show in the web viewer form; any other file is taken from the data folder or extracted to the
// private temporary folder and opened with the desktop's application for its type. Programs and
// files without an extension are never started: the reader says so.
TFormVisorWebFile* OpenWebFileElement(HWND owner, std::int32_t elementCode, const QString& path, int options);
TWndToolAudio* OpenAudioElement(HWND owner, std::int32_t elementCode, const QString& fileName, int options);

// The element openers of pictures, Flash movies, web files and sounds: each reads the element's
// row and opens it as above, for the owner the opening gives.
void OpenImage(const TElementOpening& opening);
void OpenFlash(const TElementOpening& opening);
void OpenWebFile(const TElementOpening& opening);
void OpenAudio(const TElementOpening& opening);

// The reader's text for a file it will not start.
QString RefusedProgramText(const QString& fileName);
