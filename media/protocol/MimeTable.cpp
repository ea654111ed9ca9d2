/*
 * Keeps one process-wide table of extensions, MIME types and availability, plus a lock-guarded set
 * of MIME types whose viewers have registered. LoadMimeTable refreshes availability for the rows
 * before the second empty row. It uses a replaceable test that by default checks that set, so
 * viewers must register, or SetMimeAvailability be called, before loading. FindMimeRow looks up an
 * extension without regard to case.
 */
#include "media/protocol/MimeTable.h"

#include <QSet>
#include <mutex>

namespace {

TMimeTable InitialTable()
{
    // Rows before the second empty row start unavailable and are checked by LoadMimeTable. Rows
    // after it are fixed as available. The empty rows only separate the groups.
    const auto row = [](const char* extension, const char* type, bool available) {
        return TMimeRow{QString::fromLatin1(extension), QString::fromLatin1(type), available};
    };
    return {{
        row(".htm", "text/html", false),
        row(".swf", "application/x-shockwave-flash", false),
        row(".co", "application/x-cult3d-object", false),
        row(".wrl", "model/vrml", false),
        row(".pdf", "application/pdf", false),
        row("", "", false),
        row(".doc", "application/msword", false),
        row(".xls", "application/x-msexcel", false),
        row(".ppt", "application/x-mspowerpoint", false),
        row(".pps", "application/x-mspowerpoint", false),
        row(".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", false),
        row(".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", false),
        row(".pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation", false),
        row(".ppsx", "application/vnd.openxmlformats-officedocument.presentationml.presentation", false),
        row("", "", false),
        row(".html", "text/html", true),
        row(".xml", "text/xml", true),
        row(".wrz", "application/octet-stream", true),
        row(".txt", "text/plain", true),
        row(".cfg", "text/plain", true),
        row(".flv", "video/flv", true),
        row(".php", "text/html", true),
        row(".jpg", "image/jpeg", true),
        row(".jpeg", "image/jpeg", true),
        row(".tiff", "image/tiff", true),
        row(".tif", "image/tiff", true),
        row(".gif", "image/gif", true),
        row(".bmp", "image/bmp", true),
        row(".png", "image/png", true),
        row(".mp3", "audio/mp3", true),
        row(".wav", "audio/wav", true),
        row(".css", "text/css", true),
        row(".js", "application/x-javascript", true),
        // What the X3D browser that draws VRML worlds loads besides its scripts: its pictures,
        // its fonts and its compiled helpers, also the Flash emulator's code.
        row(".svg", "image/svg+xml", true),
        row(".woff2", "font/woff2", true),
        row(".wasm", "application/wasm", true),
    }};
}

std::mutex& ViewerLock()
{
    static std::mutex lock;
    return lock;
}

QSet<QString>& Viewers()
{
    static QSet<QString> viewers;
    return viewers;
}

// The extension is ignored, so availability depends only on the MIME type. ".ppt" and ".pps"
// therefore always get the same answer.
bool ViewerRegistered(const QString&, const QString& mimeType)
{
    std::lock_guard<std::mutex> lock(ViewerLock());
    return Viewers().contains(mimeType);
}

TMimeAvailability& AvailabilityTest()
{
    static TMimeAvailability test = ViewerRegistered;
    return test;
}

}  // namespace

TMimeTable& MimeTable()
{
    static TMimeTable table = InitialTable();
    return table;
}

int FindMimeRow(const QString& extension)
{
    const TMimeTable& table = MimeTable();
    // Searches from the last row down, so among rows with the same extension the later one wins.
    // ".JPG" matches ".jpg".
    for (int i = kMimeRowCount - 1; i >= 0; --i) {
        if (table[size_t(i)].Extension.compare(extension, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void SetMimeAvailability(TMimeAvailability test)
{
    // An empty test restores the default rather than being stored.
    AvailabilityTest() = test ? std::move(test) : TMimeAvailability(ViewerRegistered);
}

void RegisterMimeViewer(const QString& mimeType)
{
    std::lock_guard<std::mutex> lock(ViewerLock());
    Viewers().insert(mimeType);
}

void UnregisterMimeViewer(const QString& mimeType)
{
    std::lock_guard<std::mutex> lock(ViewerLock());
    Viewers().remove(mimeType);
}

void LoadMimeTable()
{
    TMimeTable& table = MimeTable();
    // The two groups before the second empty row ask; the rest keeps its fixed availability.
    int emptyRows = 0;
    for (TMimeRow& row : table) {
        // The first empty row is skipped. Reaching the second stops the loop, so rows from ".html"
        // on keep the availability they were built with.
        if (row.Extension.isEmpty()) {
            if (++emptyRows == 2)
                break;
            continue;
        }
        // Each call checks every row again, so a viewer registered later shows up on the next
        // load.
        row.Available = AvailabilityTest()(row.Extension, row.MimeType);
    }
}
