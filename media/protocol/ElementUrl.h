#pragma once
// Internal URLs: the addresses under which the reader serves book content to its viewers. The
// text is the internal base URL, the element's code (or "file" for a file on disk), "/0/", and
// the file's path with "\" written as "/" and ":" as "|", percent-encoded in UTF-8. A page
// and the files it links to share the element and digit segments, so relative links resolve.
#include <QString>
#include <QStringList>
#include <cstdint>

// A host under a name reserved never to resolve, so no request can reach a real server.
inline const QString kInternalBaseUrl = QStringLiteral("http://libro.invalid/");
constexpr int kMaxBuiltUrl = 299;

// The address of an element's file: an internal URL, or with fromDataFolder the plain path of
// the file in the data folder (empty when that file is missing; neither encoded nor
// remembered). Only the file-name part of the path is used. Empty for an empty name or a text
// longer than kMaxBuiltUrl.
QString BuildElementUrl(const QString& path, std::int32_t elementCode, bool fromDataFolder);
// An element's option: its file is read from the data folder by path, not from the book.
constexpr int kOptionFromDataFolder = 0x2;
// The address a web-file element's viewer loads: an "http://" address as it is, otherwise the
// address of the element's file.
QString WebFileAddress(const QString& path, int elementCode, bool fromDataFolder);

QString EncodeUrlPath(const QString& text);
// Percent escapes as UTF-8; a broken escape stays as it is.
QString DecodeUrl(const QString& text);

// The issued-URL list: every internal URL built or served, without duplicates ignoring case.
void RememberUrl(const QString& url);
QStringList IssuedUrls();
// At exit: deletes the cache entry of every issued URL, from the last to the first, empties
// the list and removes the cache folder.
void DeleteCachedUrls();

// The folder of the book's media files: the DataFolder setting made absolute against the
// program folder, or the program folder itself when it is not set.
QString DataFolderPath();

// Whether a path taken from a URL may name a file on disk: relative, without a drive, a
// "..", an encoded dot or a NUL.
bool IsSafeUrlPath(const QString& path);
// The files the program ships for its viewers, relative to its folder with "/" separators:
// of the program's folder only these are ever served. An entry ending in "/" stands for a
// folder and everything in it.
const QStringList& ViewerProgramFiles();
// The folder of the X3D browser that draws VRML worlds, one of the files above.
inline const QString kVrmlPlayerFolder = QStringLiteral("x_ite/");
// The internal address of the Flash emulator's folder (in the program folder), ending in "/".
QString FlashEmulatorUrl();
// The file a disk path names, made canonical: a relative path is looked for in the data
// folder and then in the program folder. Empty when the file is missing, is not a plain file,
// lies (through a link) outside those folders, or is one of the program's own files that are
// not for its viewers (its configuration, styles, databases, libraries).
QString ResolveContentPath(const QString& path);
