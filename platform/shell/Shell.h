#pragma once
// The desktop shell as the program uses it: special folders, the folder and computer dialogs,
// opening a document with its application, and the cache of file-type icons.
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

class QIcon;
class QWidget;

// Shell folder numbers understood by GetSpecialFolderPath (a creation flag in the high bits is ignored).
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_MYMUSIC = 0x000D;
constexpr int CSIDL_MYVIDEO = 0x000E;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_FONTS = 0x0014;
constexpr int CSIDL_TEMPLATES = 0x0015;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_INTERNET_CACHE = 0x0020;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_PROFILE = 0x0028;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;

// The folder of the desktop that plays the part of the shell folder; empty when there is none
// or it does not exist. No trailing separator.
QString GetSpecialFolderPath(int folder);
// Where that folder is, also while it has not been made yet (a new account may have no
// documents folder until something is saved there); empty when the desktop has none.
QString SpecialFolderLocation(int folder);
// The folder dialog, centred on the screen and starting at path; true and the chosen folder
// when confirmed, false with path unchanged when cancelled.
bool BrowseForFolder(QWidget* owner, const QString& title, QString& path);
// Asks for a computer name, starting with name; true and the name when confirmed.
bool BrowseForComputer(QWidget* owner, const QString& title, QString& name);
// Opens a document with the desktop's application for it, or an http, https or mailto address
// with the desktop's handler. Only documents of the types IsDesktopDocument allows are handed
// on; programs, scripts, desktop entries and every other file: false, nothing started.
bool ShellOpenFile(const QString& path);
// A file the desktop would run rather than show (a program, a script, a desktop entry).
bool IsProgramFile(const QString& path);
// A file of a type the desktop may be given: PDF, office documents, web and help pages,
// pictures, sound, video, plain text; judged by its name and, when it exists, its content.
bool IsDesktopDocument(const QString& path);
// What hands a document or an address to the desktop; true when the desktop took it. Tests put a
// recorder in its place; none gives the desktop back. Returns the one it replaces.
using TDesktopOpener = std::function<bool(const QUrl&)>;
TDesktopOpener SetDesktopOpener(TDesktopOpener opener);

// Icon cache: pairs of 32x32 and 16x16 pictures under one index. It starts with six desktop
// icons; pair 3 is the plain file's icon.
int AddIconPair(const QIcon& large, const QIcon& small);
int GetFileIconIndex(const QString& fileType);
const QList<QImage>& LargeFileIcons();
const QList<QImage>& SmallFileIcons();
