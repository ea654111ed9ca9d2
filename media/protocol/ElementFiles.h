#pragma once
// An element's content written to a file of the private temporary folder, for a program of the
// desktop to open.
#include <QString>
#include <cstdint>

// The place in the private temporary folder for a file a book names: its file-name part made
// safe (no separators, no ".."). Empty when there is no private folder.
QString TempElementPath(const QString& bookPath);
// Writes the element's whole content to the file, which must lie directly in the private
// temporary folder. An earlier file of that name is removed first, never written over, so a
// program still showing it keeps its copy; when it cannot be removed the reader says so. False
// (after a message for a failure on the way) when nothing was written.
bool ExtractElementToFile(std::int32_t elementCode, const QString& path);
