/*
 * Keeps the process-wide style state and switches it from one package to another. SelectStyle
 * first looks a code up among the known entries; for an unknown code it writes the book's package
 * from table estilo into a private temporary file and adds an entry for it. LoadStyle then opens
 * the package, builds a new style and image set aside and only then swaps them into the globals
 * StylePackage, CurrentStyle and StyleImages, freeing the old ones. UnloadStyle and Clear go back
 * to an empty default style with no package, set CurrentCode to -1 and take out the styled message
 * box if it is the one installed.
 */
#include "windows/MainStyleList.h"

#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "objects/SqlHandle.h"
#include "platform/vcl/SysUtils.h"
#include "windows/FileListItem.h"
#include "windows/StyleList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

TMainStyleList* MainStyles = nullptr;
TFileList* StylePackage = nullptr;
TStyleList* CurrentStyle = nullptr;
TStyleImages StyleImages;
TMessageBoxFunc StyledMessageBox = nullptr;

namespace {

// The entry inside every package from which the style list is read.
const QString kStyleEntry = QStringLiteral("Estilos.prj");

void ShowCannotOpen(const QString& path)
{
    MessageBoxHook(nullptr, QStringLiteral("No se puede abrir el archivo ") + ExtractFileName(path),
                   QStringLiteral("Error"), 0, MB_OK | MB_ICONERROR);
}

// Each image is looked up by its file name in the package, and FlashMax falls back from the PNG to
// a BMP. Tab images carry a two-digit number: i = 7 gives TabImage07.png, and the last, i = 48,
// gives TabImage48.png.
TStyleImages LoadStyleImages(TFileList& package)
{
    auto image = [&package](const QString& name) { return package.GetImage(name); };
    TStyleImages images;
    images.ParaButton = image(QStringLiteral("ParaButton.png"));
    images.FlashMinim = image(QStringLiteral("FlashMinim.png"));
    images.FlashMaxim = image(QStringLiteral("FlashMaxim.png"));
    images.FlashMin = image(QStringLiteral("FlashMin.png"));
    images.FlashWnd = image(QStringLiteral("FlashWnd1.bmp"));
    images.CheckBox = image(QStringLiteral("GrpCheckBox.png"));
    images.RadioButton = image(QStringLiteral("GrpRadioBtn.png"));
    images.FlashMax = image(QStringLiteral("FlashMax1.png"));
    if (!images.FlashMax)
        images.FlashMax = image(QStringLiteral("FlashMax1.bmp"));
    for (int i = 0; i < kTabImageCount; ++i)
        images.TabImages[i] = image(QStringLiteral("TabImage%1.png").arg(i, 2, 10, QChar(u'0')));
    images.PointA = image(QStringLiteral("ToolPointA.png"));
    images.PointB = image(QStringLiteral("ToolPointB.png"));
    images.PostitA = image(QStringLiteral("ToolPostitA.png"));
    images.PostitB = image(QStringLiteral("ToolPostitB.png"));
    return images;
}

}  // namespace

TMainStyleObject::~TMainStyleObject()
{
    // A file that cannot go now goes with the private temporary folder at exit.
    if (Temporary)
        QFile::remove(FileName);
}

TMainStyleList::TMainStyleList(const QString& defaultPackage) : TListObject(32)
{
    // An empty path or one that is not a regular file leaves the list empty. Otherwise the entry
    // keeps Code 0, which makes it package 0.
    if (defaultPackage.isEmpty() || !QFileInfo(defaultPackage).isFile())
        return;
    auto* entry = new TMainStyleObject;
    entry->FileName = defaultPackage;
    Add(entry);
}

TMainStyleList::~TMainStyleList() { Clear(true); }

QString TMainStyleList::DefaultPackagePath()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.absolutePath() + u'/' + program.completeBaseName() + QStringLiteral(".dat");
}

bool TMainStyleList::SelectStyle(int code)
{
    // Asking for the current code reports false, so true means a real change. CurrentCode starts
    // at -1, so the first call with code 0 still loads.
    if (code == CurrentCode)
        return false;
    // A known entry is reused. An entry fetched here stays in the list even when its load fails.
    TMainStyleObject* entry = FindByCode(code);
    if (!entry)
        entry = LoadFromDatabase(code);
    if (!entry || !LoadStyle(entry))
        return false;
    CurrentCode = code;
    return true;
}

TMainStyleObject* TMainStyleList::FindByCode(int code) const
{
    for (int i = 0; i < Count(); ++i)
        if (auto* entry = static_cast<TMainStyleObject*>(GetItem(i)); entry->Code == code)
            return entry;
    return nullptr;
}

TMainStyleObject* TMainStyleList::LoadFromDatabase(int code)
{
    // Without a connected database or a private temporary folder no entry is made.
    if (!ModuloDatos || !ModuloDatos->IsConnected())
        return nullptr;
    const QString folder = PrivateTempSubfolder(QStringLiteral("styles"));
    if (folder.isEmpty())
        return nullptr;
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlMaster);
    sql.OpenWithParam(
        QStringLiteral("SELECT nombre, contenido, guid FROM estilo WHERE codigo= :codigo and not contenido is null"),
        QStringLiteral("codigo"), code);
    TMainStyleObject* entry = nullptr;
    if (!sql.Eof()) {
        // The book's guid only names the file: reduced to a safe base name, and the code keeps
        // two styles that share a guid apart.
        QString base = SafeFileName(sql.FieldString(QStringLiteral("guid")).left(128), false);
        // For example, code 5 with a guid reduced to abc gives the file 5_abc.dat in the styles
        // folder.
        const QString path = JoinPath(folder, QStringLiteral("%1_%2.dat").arg(code).arg(base));
        try {
            sql.FieldToFile(path, QStringLiteral("contenido"));
            // The entry is created and added only after the content was written. A write failure
            // shows one message and gives null.
            entry = new TMainStyleObject;
            entry->Name = sql.FieldString(QStringLiteral("nombre"));
            entry->Code = code;
            entry->FileName = path;
            entry->Temporary = true;
            Add(entry);
        } catch (const EFCreateError&) {
            ShowCannotOpen(path);
        }
    }
    sql.Close();
    return entry;
}

bool TMainStyleList::LoadStyle(TMainStyleObject* entry)
{
    // A null entry shows the message with an empty file name.
    if (!entry || !QFileInfo(entry->FileName).isFile()) {
        ShowCannotOpen(entry ? entry->FileName : QString());
        return false;
    }
    std::unique_ptr<TFileList> package;
    try {
        package = std::make_unique<TFileList>(entry->FileName);
    } catch (const EFOpenError&) {
        ShowCannotOpen(entry->FileName);
        return false;
    }
    // The new style and images come from the new package before the old package is deleted. A
    // package that cannot be opened leaves all three globals as they were.
    auto style = std::make_unique<TStyleList>();
    style->LoadFromFileList(package.get(), kStyleEntry);
    StyleImages = LoadStyleImages(*package);
    delete StylePackage;
    StylePackage = package.release();
    delete CurrentStyle;
    CurrentStyle = style.release();
    // A hook someone else put in place (a test's, say) stays.
    if (StyledMessageBox && MessageBoxHook == DefaultMessageBox)
        MessageBoxHook = StyledMessageBox;
    return true;
}

void TMainStyleList::UnloadStyle()
{
    StyleImages = TStyleImages();
    delete CurrentStyle;
    // Windows read the current style at any time: without a package it is the default look.
    CurrentStyle = new TStyleList;
    delete StylePackage;
    StylePackage = nullptr;
    CurrentCode = -1;
    // Only the styled box that LoadStyle put behind the hook is taken out; any other hook stays.
    if (StyledMessageBox && MessageBoxHook == StyledMessageBox)
        MessageBoxHook = DefaultMessageBox;
}

void TMainStyleList::Clear(bool freeChildren)
{
    // The style and package go before the entries, so no global still points into a package whose
    // entry, with its temporary file, is being freed.
    UnloadStyle();
    TListObject::Clear(freeChildren);
}
