#pragma once
// Faces a book needs that the machine may lack: the font files of the "Fonts" folder beside the
// program and the fonts stored in the book's table `fuente` are added for the process's lifetime
// to one private collection that every TTextFont searches first. The same step chooses the
// narrow interface fonts of index windows, captions and players. For printing, the book's fonts
// can also be written to temporary files and added to the process's font table.
#include "platform/gdiplus/GdiPlusFont.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The program's fonts, made by InstallProgramFonts and freed by RemoveProgramFonts (none outside
// that span). Process-wide by nature: the faces are added to the process's own font table, the
// collection is searched by every TTextFont, and the interface fonts are shared by every window
// that draws captions.
struct TProgramFonts {
    std::unique_ptr<Gdiplus::PrivateFontCollection> ProgramFontCollection;
    // Files added to the process's font table, each to be removed from it again.
    QStringList ProgramFontFiles;
    std::unique_ptr<Gdiplus::FontFamily> InterfaceFontFamily;
    int InterfaceFontSize = 13;
    int InterfaceFontSizeLarge = 15;
    std::unique_ptr<Gdiplus::Font> InterfaceFontBold;
    std::unique_ptr<Gdiplus::Font> InterfaceFont;
    std::unique_ptr<Gdiplus::Font> InterfaceFontBoldLarge;
};
extern TProgramFonts ProgramFonts;

// Adds the font files of one folder (no subfolders) to the collection and to the process's font
// table, remembering their paths in ProgramFonts.ProgramFontFiles.
void InstallFontFolder(Gdiplus::PrivateFontCollection* collection, const QString& folder);
void InstallProgramFonts();
void RemoveProgramFonts();

// A font file written for printing; Installed: added to the font table, to be removed from it.
struct TBookFontFile {
    QString Path;
    bool Installed = false;
};
using TBookFontList = std::vector<TBookFontFile>;

// Writes every font of `fuente` into the process's private temporary folder and adds it to the
// font table. The files are named after the row's `guid`, reduced to a safe base name; rows whose
// names coincide still get a file each.
std::unique_ptr<TBookFontList> InstallBookFonts();
// Removes the installed files from the font table, then deletes every file of the list.
void RemoveBookFonts(std::unique_ptr<TBookFontList> list);
// The file name a `fuente` row is written to: the guid as a safe base name and the lower-case
// extension of `archivo`.
QString BookFontFileName(const QString& guid, const QString& archivo);
// The private temporary folder book fonts are written into; removed at exit.
QString BookFontFolder();
