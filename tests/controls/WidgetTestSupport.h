#pragma once
// Shared pieces of the widget tests: strips of coloured frames and a style package holding
// them, current for a test's life.
#include "tests/fixtures/TestSupport.h"
#include "tests/windows/WindowsTestSupport.h"

#include "objects/GdiHelpers.h"
#include "objects/ListObject.h"
#include "objects/ProjectStream.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kovtest {

// The object's block as the object text format writes it.
inline QString SavedText(const TBaseObject& object)
{
    TProjectStream stream;
    object.WriteBlock(stream);
    return stream.Text();
}

// Saves one object and reads the saved text into another.
inline void LoadSaved(const TBaseObject& from, TBaseObject& to)
{
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    from.SaveToStream(saved);
    saved.seek(0);
    to.LoadFromStream(saved);
}

// Pieces of a strip, each length pixels along it in its own colour.
struct TStripPiece {
    int Length;
    QRgb Colour;
};

// A strip of pieces side by side (or one above the other), thickness pixels across.
inline QImage PieceStrip(const std::vector<TStripPiece>& pieces, int thickness, bool vertical = false)
{
    int length = 0;
    for (const TStripPiece& piece : pieces)
        length += piece.Length;
    QImage image(vertical ? thickness : length, vertical ? length : thickness, QImage::Format_ARGB32);
    QPainter painter(&image);
    int at = 0;
    for (const TStripPiece& piece : pieces) {
        const QColor colour = QColor::fromRgb(piece.Colour);
        if (vertical)
            painter.fillRect(0, at, thickness, piece.Length, colour);
        else
            painter.fillRect(at, 0, piece.Length, thickness, colour);
        at += piece.Length;
    }
    return image;
}

inline std::unique_ptr<Gdiplus::Bitmap> DecodeImage(const QImage& image)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(EncodePng(image));
    buffer->open(QIODevice::ReadOnly);
    return ImageFromStream(std::move(buffer));
}

// A style package of the given pictures, made the current one for the object's life.
class TStylePackageScope {
public:
    explicit TStylePackageScope(const std::vector<std::pair<QString, QImage>>& images)
    {
        std::vector<TPackageEntry> entries;
        for (const auto& [name, image] : images)
            entries.push_back({name, EncodePng(image)});
        QFile file(dir_.File(QStringLiteral("estilo.dat")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BuildPackage(0x00010005, entries));
        file.close();
        previous_ = StylePackage;
        // The shared resources free the current package when they go.
        package_ = new TFileList(file.fileName());
        StylePackage = package_;
    }
    ~TStylePackageScope()
    {
        if (StylePackage == package_)
            delete package_;
        StylePackage = previous_;
    }
    TStylePackageScope(const TStylePackageScope&) = delete;
    TStylePackageScope& operator=(const TStylePackageScope&) = delete;

    TFileList* Package() const { return package_; }

private:
    TempDir dir_;
    TFileList* package_ = nullptr;
    TFileList* previous_ = nullptr;
};

}  // namespace kovtest
