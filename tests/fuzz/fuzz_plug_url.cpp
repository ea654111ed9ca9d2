// Internal URLs come from pages of a book: any address a page links to reaches the parser. No
// input may crash it, and an address it accepts for content from disk may never resolve to a
// file outside the program's and the data folders, whatever links those folders hold. The
// input is the part after the base URL, once as the viewer decoded it and once still encoded.
#include "media/protocol/ElementUrl.h"
#include "media/protocol/MimeTable.h"
#include "media/protocol/PlugProtocol.h"
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMaxInput = 512;

struct TFolders {
    QTemporaryDir Root;
    QString Program;
    QString Data;
    QString Outside;
};

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
}

// program/ holds datos/ and files; outside/ holds what must never be reached; links lead out.
TFolders& MakeFolders()
{
    static TFolders folders;
    const QString root = folders.Root.path();
    folders.Program = root + "/program";
    folders.Data = folders.Program + "/datos";
    folders.Outside = root + "/outside";
    for (const char* name : {"/a.htm", "/sub/b.txt", "/c.png"})
        Touch(folders.Data + name);
    for (const char* name : {"/VideoPlayer.swf", "/d.css", "/datos.txt"})
        Touch(folders.Program + name);
    for (const char* name : {"/secret.txt", "/secret.htm", "/sub/x.png"})
        Touch(folders.Outside + name);
    QFile::link(folders.Outside + "/secret.txt", folders.Data + "/enlace.txt");
    QFile::link(folders.Outside, folders.Data + "/fuera");
    QFile::link(folders.Outside + "/sub", folders.Program + "/sub");
    QFile::link(folders.Data + "/a.htm", folders.Program + "/dentro.htm");
    return folders;
}

const TFolders& Folders()
{
    static const TFolders& folders = MakeFolders();
    return folders;
}

bool Inside(const QString& file, const QString& folder)
{
    return file.startsWith(QFileInfo(folder).canonicalFilePath() + QLatin1Char('/'));
}

void Check(TPlugProtocol& protocol, const QString& url, const TFolders& folders)
{
    if (protocol.ParseUrl(url) != UrlMon::S_OK || protocol.ElementCode() >= 1)
        return;
    const QString resolved = ResolveContentPath(protocol.LocalPath());
    if (resolved.isEmpty())
        return;
    if (!Inside(resolved, folders.Program) || resolved.startsWith(QFileInfo(folders.Outside).canonicalFilePath())) {
        std::fprintf(stderr, "escaped: %s -> %s\n", qPrintable(url), qPrintable(resolved));
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    const TFolders& folders = Folders();
    UseProgramFolder(folders.Program);
    DataSettings.DataFolder = QStringLiteral("datos");
    SetMimeAvailability([](const QString&, const QString&) { return true; });
    LoadMimeTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    const QString tail = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const TFolders& folders = Folders();
    TPlugProtocol protocol(nullptr);
    Check(protocol, kInternalBaseUrl + tail, folders);
    Check(protocol, DecodeUrl(kInternalBaseUrl + tail), folders);
    return 0;
}
