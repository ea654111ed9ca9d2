/*
 * Maps a book's file name to a place in the private temporary folder and writes an element's
 * content there. It refuses any path not directly in that folder and any file that already exists
 * when writing starts. Failures are reported in an error box with no owner window.
 */
#include "media/protocol/ElementFiles.h"

#include "objects/BookRows.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/win32/WinUser.h"
#include "windows/Language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void ShowFileError(const QString& text) { MessageBoxHook(nullptr, text, QStringLiteral("Error"), 0, MB_ICONERROR); }

bool InPrivateFolder(const QString& path)
{
    const QString folder = PrivateTempFolder();
    // Only the parent folder is compared, so a file in a subfolder of the private folder is
    // refused. With no private folder, every path is refused.
    return !folder.isEmpty() && QFileInfo(path).absolutePath() == QDir(folder).absolutePath();
}

}  // namespace

QString TempElementPath(const QString& bookPath)
{
    const QString folder = PrivateTempFolder();
    if (folder.isEmpty())
        return {};
    return JoinPath(folder, SafeFileName(ExtractFileName(bookPath), false));
}

bool ExtractElementToFile(std::int32_t elementCode, const QString& path)
{
    if (!InPrivateFolder(path))
        return false;
    const QString name = ExtractFileName(path);
    if (QFileInfo(path).exists() && !QFile::remove(path)) {
        ShowFileError(LanguageText(QStringLiteral("CantCreateFile")) + u'"' + name + QStringLiteral("\". ") +
                      LanguageText(QStringLiteral("CantCreateInUse")));
        return false;
    }
    const std::optional<QByteArray> content = ReadElementContent(elementCode);
    if (!content)
        return false;
    // A new file only: what appeared in its place meanwhile, a link included, is not followed.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        ShowFileError(file.errorString());
        return false;
    }
    if (file.write(*content) != content->size()) {
        ShowFileError(file.errorString());
        // A partly written file is removed rather than left behind.
        file.remove();
        return false;
    }
    file.close();
    return QFileInfo::exists(path);
}
