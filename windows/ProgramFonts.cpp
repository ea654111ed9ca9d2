/*
 * Loads the faces a book may need into the one process-wide TProgramFonts. InstallProgramFonts
 * fills a private GDI+ collection from the program's Fonts folder and from the `fuente` rows of
 * the open database, then picks the interface family and builds three fonts from it.
 * RemoveProgramFonts frees those objects and takes every recorded file back out of the process's
 * font table. For printing, InstallBookFonts writes each stored font to a temporary file with a
 * unique name inside one folder and adds it to the font table. RemoveBookFonts undoes and deletes
 * what that returned list holds.
 */
#include "windows/ProgramFonts.h"

#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "objects/SqlHandle.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinGdi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

// The single instance that InstallFontFolder, InstallProgramFonts, ChooseInterfaceFonts and
// RemoveProgramFonts read and write.
TProgramFonts ProgramFonts;

namespace {

const QStringList kFontMasks = {QStringLiteral("*.ttf"), QStringLiteral("*.fon"), QStringLiteral("*.fnt"),
                                QStringLiteral("*.otf"), QStringLiteral("*.pfm")};
const QString kInterfaceFace = QStringLiteral("arial narrow");

bool HasFontExtension(const QString& name)
{
    // The masks are kept in glob form, and the leading '*' is dropped here. The test is then a
    // case-insensitive suffix match: "Arial.TTF" matches through ".ttf", but a name ending in
    // "ttf" with no dot does not.
    for (const QString& mask : kFontMasks) {
        if (name.endsWith(mask.mid(1), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The rows of `fuente`, one call per row with a non-null content.
template <typename Visit>
void ForEachBookFont(Visit visit)
{
    // With no database or no connection there are no book fonts, and the visitor is never called.
    if (!ModuloDatos || !ModuloDatos->IsConnected())
        return;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlMaster);
    sql.SetSQL(QStringLiteral("SELECT * FROM fuente"));
    sql.Open();
    for (; !sql.Eof(); sql.Next()) {
        if (sql.IsNull(QStringLiteral("contenido")))
            continue;
        visit(sql);
    }
    sql.Close();
}

void AddBookFontsToCollection(Gdiplus::PrivateFontCollection* collection)
{
    try {
        ForEachBookFont([collection](SqlHandle& sql) {
            const QByteArray bytes = sql.Field(QStringLiteral("contenido")).AsBytes();
            // A zero-length block is skipped as well, since it holds no font to add.
            if (!bytes.isEmpty())
                collection->AddMemoryFont(bytes.constData(), int(bytes.size()));
        });
    } catch (const Exception&) {
        // A book without usable fonts shows its text in the installed faces.
    }
}

void ChooseInterfaceFonts(TProgramFonts& fonts)
{
    // The interface face is looked for first among the installed fonts, then in the private
    // collection just filled. Only when both lack it does plain arial take over, and its sizes are
    // then overridden with 12 and 14.
    if (Gdiplus::IsFontFaceInstalled(kInterfaceFace)) {
        fonts.InterfaceFontFamily = std::make_unique<Gdiplus::FontFamily>(kInterfaceFace);
    } else if (!fonts.ProgramFontCollection->FindFamily(kInterfaceFace).isEmpty()) {
        fonts.InterfaceFontFamily =
            std::make_unique<Gdiplus::FontFamily>(kInterfaceFace, fonts.ProgramFontCollection.get());
    } else {
        fonts.InterfaceFontFamily = std::make_unique<Gdiplus::FontFamily>(QStringLiteral("arial"));
        fonts.InterfaceFontSize = 12;
        fonts.InterfaceFontSizeLarge = 14;
    }
    // All three fonts are sized in pixels from the family just chosen, so the fallback branch's
    // sizes apply to them too.
    const auto make = [&fonts](int size, int style) {
        return std::make_unique<Gdiplus::Font>(fonts.InterfaceFontFamily.get(), size, style, Gdiplus::UnitPixel);
    };
    fonts.InterfaceFontBold = make(fonts.InterfaceFontSize, Gdiplus::FontStyleBold);
    fonts.InterfaceFont = make(fonts.InterfaceFontSize, Gdiplus::FontStyleRegular);
    fonts.InterfaceFontBoldLarge = make(fonts.InterfaceFontSizeLarge, Gdiplus::FontStyleBold);
}

// Rows whose guids reduce to the same safe name ("." and an empty one both give "_") each keep a
// file of their own: the later ones get "~2", "~3"... before the extension.
QString UniqueFontFileName(const QString& name, QSet<QString>& taken)
{
    // A dot at index 0 is not taken as an extension. "_.ttf" splits into "_" and ".ttf", so its
    // second copy becomes "_~2.ttf"; ".x" stays whole and becomes ".x~2".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    // The counter climbs only until a free name turns up. The chosen name is recorded so that
    // later rows avoid it too.
    for (int n = 2; taken.contains(candidate); ++n)
        candidate = base + u'~' + QString::number(n) + extension;
    taken.insert(candidate);
    return candidate;
}

}  // namespace

void InstallFontFolder(Gdiplus::PrivateFontCollection* collection, const QString& folder)
{
    const QDir dir(folder);
    // Only plain files of the folder itself are taken, sorted by name. A missing folder gives an
    // empty list, and nothing is added.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : files) {
        if (!HasFontExtension(file.fileName()))
            continue;
        const QString path = file.absoluteFilePath();
        // With a null collection the file is still put into the process's font table and recorded,
        // so RemoveProgramFonts takes it out later.
        if (collection)
            collection->AddFontFile(path);
        AddFontResource(path);
        ProgramFonts.ProgramFontFiles.append(path);
    }
}

void InstallProgramFonts()
{
    TProgramFonts& fonts = ProgramFonts;
    // A second call does nothing while the collection exists. Once RemoveProgramFonts has reset
    // it, the next call installs afresh.
    if (fonts.ProgramFontCollection)
        return;
    fonts.ProgramFontCollection = std::make_unique<Gdiplus::PrivateFontCollection>();
    InstallFontFolder(fonts.ProgramFontCollection.get(), JoinPath(ProgramFolder(), QStringLiteral("Fonts")));
    AddBookFontsToCollection(fonts.ProgramFontCollection.get());
    // The sizes are set before the fonts are chosen, because ChooseInterfaceFonts may lower them
    // and builds the fonts from whatever they hold.
    fonts.InterfaceFontSize = 13;
    fonts.InterfaceFontSizeLarge = 15;
    ChooseInterfaceFonts(fonts);
}

void RemoveProgramFonts()
{
    TProgramFonts& fonts = ProgramFonts;
    // The objects are freed in dependency order: the fonts were built from the family, and the
    // family may have been built on the collection.
    fonts.InterfaceFontBold.reset();
    fonts.InterfaceFont.reset();
    fonts.InterfaceFontBoldLarge.reset();
    fonts.InterfaceFontFamily.reset();
    fonts.ProgramFontCollection.reset();
    // The recorded files leave the font table only after the GDI+ objects are gone.
    for (const QString& path : std::as_const(fonts.ProgramFontFiles))
        RemoveFontResource(path);
    fonts.ProgramFontFiles.clear();
}

QString BookFontFolder() { return PrivateTempSubfolder(QStringLiteral("fonts")); }

QString BookFontFileName(const QString& guid, const QString& archivo)
{
    // Only the name part of the stored file name carries the extension; a book's text never
    // becomes a folder or a parent reference.
    const QString storedName = QString(archivo).replace(QChar(u'\\'), QChar(u'/')).section(QChar(u'/'), -1);
    // Example: "C:\Fonts\Book.TT-F" gives the name part "Book.TT-F" and the suffix "tt-f", which
    // becomes "ttf" once the hyphen is removed.
    QString extension = QFileInfo(storedName).suffix().toLower();
    extension.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    // At most 128 characters of the guid are used. A base that comes out empty becomes "_".
    QString base = SafeFileName(guid.left(128), false);
    if (base.isEmpty())
        base = QStringLiteral("_");
    return extension.isEmpty() ? base : base + QChar(u'.') + extension;
}

std::unique_ptr<TBookFontList> InstallBookFonts()
{
    auto list = std::make_unique<TBookFontList>();
    const QString folder = BookFontFolder();
    if (folder.isEmpty())
        return list;
    QSet<QString> taken;
    try {
        ForEachBookFont([&](SqlHandle& sql) {
            const QString name = UniqueFontFileName(
                BookFontFileName(sql.FieldString(QStringLiteral("guid")), sql.FieldString(QStringLiteral("archivo"))),
                taken);
            const QString path = JoinPath(folder, name);
            // The written path must lie directly in the folder. A name that would resolve anywhere
            // else is skipped, and no file is written for it.
            if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
                return;
            try {
                sql.FieldToFile(path, QStringLiteral("contenido"));
            } catch (const EFCreateError&) {
                // A file that cannot be written is left out of the printout's fonts.
            }
            // A failed write leaves no file, so that row is neither listed nor added to the font
            // table.
            if (!QFileInfo::exists(path))
                return;
            list->push_back({path, true});
            AddFontResource(path);
        });
    } catch (const Exception&) {
        // Printing goes on with the fonts written so far.
    }
    return list;
}

void RemoveBookFonts(std::unique_ptr<TBookFontList> list)
{
    // A null list is ignored.
    if (!list)
        return;
    for (const TBookFontFile& file : *list) {
        if (file.Installed)
            RemoveFontResource(file.Path);
    }
    // Deleting is a second pass, so every file is out of the font table before any file leaves the
    // disk.
    for (const TBookFontFile& file : *list)
        QFile::remove(file.Path);
}
