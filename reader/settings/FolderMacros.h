#pragma once
// Paths in the configuration may start with a folder macro, "$(" name ")", that stands for one of
// the user's special folders: "documentos", "doccomunes", "escritorio", "escritcomun".
#include "platform/shell/Shell.h"

#include <QString>
#include <functional>

// The path of a special folder by its shell folder number; empty when it does not exist.
using TFolderLookup = std::function<QString(int csidl)>;

// The text with a leading folder macro replaced by the folder's path. A text without a macro
// comes back as it is (true). A macro without its ")", an unknown name or a folder that does not
// exist is no folder: false, and the text comes back as typed.
bool ExpandFolderMacros(const QString& text, QString& path, const TFolderLookup& lookup = GetSpecialFolderPath);

// The inverse for display and storage: a path inside one of the special folders starts with
// that folder's macro; any other path comes back as it is.
QString CompactFolderMacros(const QString& text, const TFolderLookup& lookup = GetSpecialFolderPath);
