/*
 * Helpers for window tests. A fake control records each layer it is asked to draw and fills its
 * box when a painter is present. Builders produce test inputs: a package file image, PNG bytes, a
 * 30 by 30 image of nine coloured cells, and a style project whose only property is the page
 * colour.
 */
#include "tests/windows/WindowsTestSupport.h"

#include "objects/Container.h"
#include <QBuffer>

#include "objects/AnsiText.h"
#include "platform/gdiplus/GdiPlusPainter.h"

#include <QBuffer>
#include <QtEndian>

namespace kovtest {

void TFakeControl::Draw(Gdiplus::Graphics* graphics, int, int, int layer)
{
    // The layer is recorded before painting, so it is counted even when the graphics has no
    // painter.
    DrawnLayers.push_back(layer);
    if (QPainter* painter = Gdiplus::GetPainter(*graphics))
        painter->fillRect(QRect(Box.left, Box.top, Box.right - Box.left, Box.bottom - Box.top), Fill);
}

namespace {

void AppendLE32(QByteArray& bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

}  // namespace

QByteArray BuildPackage(quint32 version, const std::vector<TPackageEntry>& entries)
{
    // Version 0x00010005 selects 528-byte entries with UTF-16 little-endian names. Any other
    // version uses 72-byte entries with ANSI names.
    const bool wide = version == 0x00010005;
    const int entrySize = wide ? 528 : 72;
    QByteArray file("KOV@");
    AppendLE32(file, version);
    AppendLE32(file, quint32(entries.size()));
    // Data starts after the 12-byte header (magic, version, count) and the entry table. For
    // example, two narrow entries start their data at 12 + 2 * 72 = 156.
    quint32 offset = quint32(12 + entries.size() * entrySize);
    for (const TPackageEntry& entry : entries) {
        AppendLE32(file, offset);
        AppendLE32(file, quint32(entry.data.size()));
        // Each entry holds a 4-byte offset and a 4-byte size, followed by the name zero-padded to
        // fill the rest of the entry.
        QByteArray name(entrySize - 8, '\0');
        if (wide) {
            for (int i = 0; i < entry.name.size(); ++i)
                qToLittleEndian(entry.name[i].unicode(), name.data() + 2 * i);
        } else {
            const QByteArray ansi = TextToAnsi(entry.name);
            name.replace(0, ansi.size(), ansi);
        }
        file.append(name);
        offset += quint32(entry.data.size());
    }
    for (const TPackageEntry& entry : entries)
        file.append(entry.data);
    return file;
}

QByteArray EncodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage NineGridImage()
{
    QImage image(30, 30, QImage::Format_ARGB32);
    QPainter painter(&image);
    const QColor colours[3][3] = {
        {Qt::red, Qt::magenta, Qt::green},
        {QColor(255, 128, 0), QColor(0, 128, 128), QColor(128, 0, 255)},
        {Qt::blue, Qt::cyan, Qt::yellow},
    };
    // Each 10-pixel cell gets its own colour, so a test can see where each part of the grid ends
    // up.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            painter.fillRect(col * 10, row * 10, 10, 10, colours[row][col]);
    return image;
}

QByteArray StyleProject(TColor pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    auto save = TProjectSave::CreateForStream(&buffer, false);
    save->WriteHeader(QStringLiteral("TStyleList"), QString());
    save->IncIndent();
    save->WriteColor(u"ColorPages", pages);
    save->Unindent();
    save->WriteLine(u"[End]");
    save->Save();
    // Save must run first so the written text is in the buffer when its bytes are returned.
    return buffer.data();
}

}  // namespace kovtest
