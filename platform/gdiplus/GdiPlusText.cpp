#include "platform/gdiplus/GdiPlusText.h"

#include "platform/gdiplus/GdiPlusPainter.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMutex>
#include <QPointer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QVector>
#include <algorithm>
#include <array>
#include <memory>

namespace Gdiplus {

namespace {

constexpr REAL kReferenceDpi = 96.0f;
// Qt's font engines round sizes to whole pixels; text is measured and drawn at this size and
// scaled, so that widths grow in proportion to the size, as typographic measures do.
constexpr int kReferencePixels = 256;

// Qt's font measured typographically: no kerning, no ligatures, no hinting.
QFont QtFont(const Font& font)
{
    QFont qfont(font.Family().Face());
    qfont.setPixelSize(kReferencePixels);
    qfont.setBold(font.GetStyle() & FontStyleBold);
    qfont.setItalic(font.GetStyle() & FontStyleItalic);
    qfont.setUnderline(font.GetStyle() & FontStyleUnderline);
    qfont.setStrikeOut(font.GetStyle() & FontStyleStrikeout);
    qfont.setKerning(false);
    qfont.setStyleStrategy(QFont::PreferNoShaping);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return qfont;
}

class TQtTextMeasurer : public TextMeasurer {
public:
    SizeF Measure(const Font& font, QStringView text, REAL dpi) override
    {
        const std::shared_ptr<TFaceMetrics> face = Face(font);
        const qreal scale = font.GetPixelSize(dpi) / kReferencePixels;
        return SizeF(REAL(Advance(*face, text) * scale), REAL(face->LineSpacing * scale));
    }

    void Draw(Graphics& graphics, const Font& font, QStringView text, const PointF& topLeft, const QBrush& brush,
              REAL dpi) override
    {
        QPainter& painter = *GetPainter(graphics);
        const std::shared_ptr<TFaceMetrics> face = Face(font);
        const QFont& qfont = face->Font;
        const qreal scale = font.GetPixelSize(dpi) / kReferencePixels;
        if (!(scale > 0))
            return;
        // Only the transform, font and pen change: saving the painter's whole state for every
        // word drawn cost more than drawing some of them.
        const QTransform transform = painter.transform();
        const QFont oldFont = painter.font();
        const QPen oldPen = painter.pen();
        painter.setTransform(QTransform(transform).translate(topLeft.X, topLeft.Y).scale(scale, scale));
        painter.setFont(qfont);
        painter.setPen(QPen(brush, 0));
        painter.drawText(QPointF(0, face->Ascent), text.toString());
        painter.setPen(oldPen);
        painter.setFont(oldFont);
        painter.setTransform(transform);
    }

    RectF Ink(const Font& font, QStringView text, REAL dpi) override
    {
        const std::shared_ptr<TFaceMetrics> face = Face(font);
        const qreal scale = font.GetPixelSize(dpi) / kReferencePixels;
        const QRectF ink = Outline(*face, text);
        if (ink.isEmpty() || !(scale > 0))
            return RectF();
        // Drawn with the baseline one ascent below the line box's top.
        return RectF(REAL(ink.x() * scale), REAL((ink.y() + face->Ascent) * scale), REAL(ink.width() * scale),
                     REAL(ink.height() * scale));
    }

    FontDesignMetrics Metrics(const FontFamily& family, int style) override
    {
        const QString key = family.Face() + QChar(u'0' + (style & FontStyleBoldItalic));
        auto found = cache_.find(key);
        if (found != cache_.end())
            return *found;
        QFont qfont(family.Face());
        qfont.setBold(style & FontStyleBold);
        qfont.setItalic(style & FontStyleItalic);
        QRawFont raw = QRawFont::fromFont(qfont);
        FontDesignMetrics metrics;
        if (raw.isValid() && raw.unitsPerEm() > 0) {
            raw.setPixelSize(raw.unitsPerEm());
            metrics.EmHeight = qRound(raw.unitsPerEm());
            metrics.CellAscent = qRound(raw.ascent());
            metrics.CellDescent = qRound(raw.descent());
            metrics.LineSpacing = qRound(raw.ascent() + raw.descent() + raw.leading());
        }
        cache_.insert(key, metrics);
        return metrics;
    }

private:
    struct TFaceMetrics {
        explicit TFaceMetrics(const QFont& font)
            : Font(font), Metrics(font), LineSpacing(Metrics.lineSpacing()), Ascent(Metrics.ascent())
        {
        }
        QFont Font;
        QFontMetricsF Metrics;
        // Asking the metrics looks the font engine up again each time, and every measure wants
        // the line's height.
        qreal LineSpacing;
        qreal Ascent;
        // Layout measures text a character at a time to find where lines may break, in every
        // text each time it is laid out: single characters' advances are kept with the face.
        QHash<char16_t, qreal> Advances;
        QHash<char16_t, QRectF> Inks;
    };

    // The bounds of the glyphs' outlines from the baseline's start: the font engine's bounding
    // boxes are those of its cells for some faces, not of the ink. Single characters are kept.
    QRectF Outline(TFaceMetrics& face, QStringView text)
    {
        const auto outline = [&] {
            QPainterPath path;
            path.addText(0, 0, face.Font, text.toString());
            return path.boundingRect();
        };
        if (text.size() != 1)
            return outline();
        QMutexLocker lock(&mutex_);
        const auto found = face.Inks.constFind(text.front().unicode());
        if (found != face.Inks.constEnd())
            return *found;
        const QRectF ink = outline();
        face.Inks.insert(text.front().unicode(), ink);
        return ink;
    }

    qreal Advance(TFaceMetrics& face, QStringView text)
    {
        if (text.size() != 1)
            return face.Metrics.horizontalAdvance(text.toString());
        QMutexLocker lock(&mutex_);
        const auto found = face.Advances.constFind(text.front().unicode());
        if (found != face.Advances.constEnd())
            return *found;
        const qreal advance = face.Metrics.horizontalAdvance(text.toString());
        face.Advances.insert(text.front().unicode(), advance);
        return advance;
    }

    // Resolving a face to a font engine costs more than measuring a word with it, and layout
    // measures every run: the metrics of each face and style are kept until the application's
    // fonts change.
    std::shared_ptr<TFaceMetrics> Face(const Font& font)
    {
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        const QString face = font.Family().Face();
        QMutexLocker lock(&mutex_);
        if (application != watched_) {
            metrics_.clear();
            watched_ = application;
            if (application)
                QObject::connect(
                    application, &QGuiApplication::fontDatabaseChanged, application,
                    [this] {
                        QMutexLocker lock(&mutex_);
                        metrics_.clear();
                    },
                    Qt::DirectConnection);
        }
        if (!application)
            return std::make_shared<TFaceMetrics>(QtFont(font));
        // Face names come from books: a book naming ever new faces starts the cache afresh
        // instead of growing it without end.
        if (metrics_.size() >= kMaxFaces && !metrics_.contains(face))
            metrics_.clear();
        // By face, then by style: no key is built for the lookup.
        std::shared_ptr<TFaceMetrics>& kept = metrics_[face][font.GetStyle() & 0xF];
        if (!kept)
            kept = std::make_shared<TFaceMetrics>(QtFont(font));
        return kept;
    }

    static constexpr qsizetype kMaxFaces = 256;
    QHash<QString, FontDesignMetrics> cache_;
    QMutex mutex_;
    QHash<QString, std::array<std::shared_ptr<TFaceMetrics>, 16>> metrics_;
    QPointer<QGuiApplication> watched_;
};

TextMeasurer* installedMeasurer = nullptr;

// Fonts given in points keep their size on the device whatever page scale the graphics has.
REAL DeviceDpi(Graphics& graphics)
{
    QPainter* painter = GetPainter(graphics);
    const REAL dpi = painter && painter->device() ? REAL(painter->device()->logicalDpiY()) : kReferenceDpi;
    return dpi / graphics.GetPageScale();
}

// The lines of a text as the layer lays them out: split at line feeds, carriage returns dropped,
// in the face's own encoding.
QStringList TextLines(QStringView text, const Font& font)
{
    QString plain = text.toString();
    plain.remove(QChar(u'\r'));
    if (font.Family().IsSymbolEncoded())
        plain = font.Family().MapText(plain);
    return plain.split(QChar(u'\n'));
}

QStringView MeasuredPart(QStringView line, const StringFormat* format)
{
    if (format && (format->GetFormatFlags() & StringFormatFlagsMeasureTrailingSpaces))
        return line;
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == QChar(u' '))
        --end;
    return end == 0 ? line : line.left(end);
}

// Layout measures word by word and, near a line's end, character by character: most texts
// measured are one line in a Unicode face, which needs no copy split into lines.
bool SingleLine(QStringView text, const Font& font)
{
    return !font.Family().IsSymbolEncoded() && !text.contains(u'\n') && !text.contains(u'\r');
}

struct TTextBox {
    QStringList lines;
    std::vector<SizeF> sizes;
    SizeF size;
};

TTextBox LayOut(QStringView text, const Font& font, const StringFormat* format, REAL dpi)
{
    TTextBox box;
    if (text.isEmpty())
        return box;
    box.lines = TextLines(text, font);
    for (const QString& line : box.lines) {
        SizeF size = ActiveTextMeasurer().Measure(font, MeasuredPart(line, format), dpi);
        box.sizes.push_back(size);
        box.size.Width = std::max(box.size.Width, size.Width);
        box.size.Height += size.Height;
    }
    return box;
}

// The box LayOut would give, without the lines.
SizeF TextSize(QStringView text, const Font& font, const StringFormat* format, REAL dpi)
{
    if (text.isEmpty() || !SingleLine(text, font))
        return LayOut(text, font, format, dpi).size;
    SizeF size = ActiveTextMeasurer().Measure(font, MeasuredPart(text, format), dpi);
    size.Width = std::max(REAL(0), size.Width);
    return size;
}

// Whether text aligned so in that much room stays at the start, whatever its size.
bool StaysAtStart(REAL room, StringAlignment alignment) { return room <= 0 || alignment == StringAlignmentNear; }

REAL Aligned(REAL start, REAL room, REAL used, StringAlignment alignment)
{
    if (StaysAtStart(room, alignment))
        return start;
    return alignment == StringAlignmentCenter ? start + (room - used) / 2 : start + room - used;
}

// Whether Aligned moves text in that box by its size.
bool NeedsSize(const RectF& box, const StringFormat& format)
{
    return !StaysAtStart(box.Width, format.GetAlignment()) || !StaysAtStart(box.Height, format.GetLineAlignment());
}

const StringFormat* OrDefault(const StringFormat* format) { return format ? format : StringFormat::GenericDefault(); }

}  // namespace

RectF TextMeasurer::Ink(const Font& font, QStringView text, REAL dpi)
{
    const SizeF size = Measure(font, text, dpi);
    return RectF(0, 0, size.Width, size.Height);
}

TextMeasurer& ActiveTextMeasurer()
{
    static TQtTextMeasurer qtMeasurer;
    return installedMeasurer ? *installedMeasurer : qtMeasurer;
}

TextMeasurer* SetTextMeasurer(TextMeasurer* measurer)
{
    TextMeasurer* previous = installedMeasurer;
    installedMeasurer = measurer;
    return previous;
}

Status SetTextRenderingHint(Graphics* graphics, TextRenderingHint hint)
{
    QPainter* painter = graphics ? GetPainter(*graphics) : nullptr;
    if (!painter || hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return InvalidParameter;
    const bool singleBit =
        hint == TextRenderingHintSingleBitPerPixel || hint == TextRenderingHintSingleBitPerPixelGridFit;
    painter->setRenderHint(QPainter::TextAntialiasing, !singleBit);
    return Ok;
}

TextRenderingHint GetTextRenderingHint(Graphics* graphics)
{
    QPainter* painter = graphics ? GetPainter(*graphics) : nullptr;
    if (!painter)
        return TextRenderingHintSystemDefault;
    return painter->testRenderHint(QPainter::TextAntialiasing) ? TextRenderingHintAntiAlias
                                                               : TextRenderingHintSingleBitPerPixel;
}

Status MeasureString(Graphics* graphics, QStringView text, const Font* font, const RectF& layoutRect,
                     const StringFormat* format, RectF* boundingBox)
{
    if (!graphics || !font || !boundingBox || !font->IsAvailable())
        return InvalidParameter;
    format = OrDefault(format);
    const SizeF size = TextSize(text, *font, format, DeviceDpi(*graphics));
    boundingBox->X = Aligned(layoutRect.X, layoutRect.Width, size.Width, format->GetAlignment());
    boundingBox->Y = Aligned(layoutRect.Y, layoutRect.Height, size.Height, format->GetLineAlignment());
    boundingBox->Width = size.Width;
    boundingBox->Height = size.Height;
    return Ok;
}

Status MeasureString(Graphics* graphics, QStringView text, const Font* font, const PointF& origin,
                     const StringFormat* format, RectF* boundingBox)
{
    return MeasureString(graphics, text, font, RectF(origin.X, origin.Y, 0, 0), format, boundingBox);
}

Status MeasureInk(Graphics* graphics, QStringView text, const Font* font, RectF* inkBox)
{
    if (!graphics || !font || !inkBox || !font->IsAvailable())
        return InvalidParameter;
    const QStringList lines = TextLines(text, *font);
    *inkBox = lines.size() == 1 && !text.isEmpty()
                  ? ActiveTextMeasurer().Ink(*font, lines.front(), DeviceDpi(*graphics))
                  : RectF();
    return Ok;
}

Status DrawString(Graphics* graphics, QStringView text, const Font* font, const RectF& layoutRect,
                  const StringFormat* format, const Brush* brush)
{
    QPainter* painter = graphics ? GetPainter(*graphics) : nullptr;
    if (!painter || !font || !brush || !font->IsAvailable())
        return InvalidParameter;
    format = OrDefault(format);
    const REAL dpi = DeviceDpi(*graphics);
    if (!text.isEmpty() && SingleLine(text, *font)) {
        // Text drawn from its corner, as a page's words are, needs no measuring first.
        const SizeF size = NeedsSize(layoutRect, *format) ? TextSize(text, *font, format, dpi) : SizeF();
        const PointF at(Aligned(layoutRect.X, layoutRect.Width, size.Width, format->GetAlignment()),
                        Aligned(layoutRect.Y, layoutRect.Height, size.Height, format->GetLineAlignment()));
        ActiveTextMeasurer().Draw(*graphics, *font, text, at, brush->ToQBrush(), dpi);
        return Ok;
    }
    const TTextBox box = LayOut(text, *font, format, dpi);
    REAL y = Aligned(layoutRect.Y, layoutRect.Height, box.size.Height, format->GetLineAlignment());
    for (int i = 0; i < box.lines.size(); ++i) {
        const REAL x = Aligned(layoutRect.X, layoutRect.Width, box.sizes[i].Width, format->GetAlignment());
        ActiveTextMeasurer().Draw(*graphics, *font, box.lines[i], PointF(x, y), brush->ToQBrush(), dpi);
        y += box.sizes[i].Height;
    }
    return Ok;
}

Status DrawString(Graphics* graphics, QStringView text, const Font* font, const PointF& origin,
                  const StringFormat* format, const Brush* brush)
{
    return DrawString(graphics, text, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

}  // namespace Gdiplus
