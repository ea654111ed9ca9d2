#include "controls/base/LaidOutText.h"

#include "controls/base/SharedResources.h"
#include "objects/PageBudget.h"
#include "platform/gdiplus/GdiPlusText.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The characters a control may keep laid out: what its page grants, or outside a page as much
// as one page may keep.
qsizetype Granted(const void* holder, qsizetype wanted)
{
    TPageBudget* budget = TPageBudget::Current();
    return qsizetype(budget ? budget->GrantLaidOut(holder, wanted)
                            : std::min<qint64>(wanted, TPageBudget::kLaidOutChars));
}

Gdiplus::RectF Measured(Gdiplus::Graphics* graphics, QStringView text, const Gdiplus::Font* font)
{
    Gdiplus::RectF box;
    if (Gdiplus::MeasureString(graphics, text, font, Gdiplus::PointF(0, 0), nullptr, &box) != Gdiplus::Ok)
        return {};
    return box;
}

// The first lines of the text (split at line feeds only), each cut to the cap.
QStringList FirstLines(QStringView text, qsizetype maxLines, qsizetype lineCap)
{
    QStringList lines;
    for (QStringView line : text.tokenize(u'\n')) {
        if (lines.size() >= maxLines)
            break;
        lines << line.left(lineCap).toString().remove(u'\r');
    }
    return lines;
}

}  // namespace

TLaidOutText::~TLaidOutText()
{
    if (TPageBudget* budget = TPageBudget::Current())
        budget->GrantLaidOut(this, 0);
}

const QString& TLaidOutText::Lines(Gdiplus::Graphics* graphics, QStringView text, const Gdiplus::Font* font,
                                   float width, float height, bool wrap)
{
    TKey key;
    key.Data = text.data();
    key.Size = text.size();
    key.Hash = qHash(text);
    if (font) {
        key.Face = font->Family().Face();
        key.FontSize = font->GetSize();
        key.Style = font->GetStyle();
        key.Unit = int(font->GetUnit());
    }
    key.Width = width;
    key.Height = height;
    key.Wrap = wrap;
    // The device's resolution and scale change what a font measures.
    key.Probe = graphics && font ? Measured(graphics, u"M", font).Width : 0;
    if (!(key == key_) || layouts_ == 0) {
        key_ = key;
        LayOut(graphics, text, font, width, height, wrap);
    }
    return lines_;
}

void TLaidOutText::LayOut(Gdiplus::Graphics* graphics, QStringView text, const Gdiplus::Font* font, float width,
                          float height, bool wrap)
{
    ++layouts_;
    lines_.clear();
    const QStringView granted = text.left(Granted(this, text.size()));
    qsizetype maxLines = std::numeric_limits<qsizetype>::max();
    qsizetype lineCap = maxLines;
    if (granted.size() > kLargeText) {
        lineCap = kLineCap;
        const float lineHeight = graphics && font ? Measured(graphics, u"M", font).Height : 0;
        if (height >= 0 && lineHeight > 0)
            maxLines = qsizetype(std::min<double>(std::ceil(double(height) / lineHeight) + 1, double(granted.size())));
    }
    const QStringList lines = wrap && graphics && font
                                  ? WrapTextLines(graphics, granted, font, width, maxLines, lineCap)
                                  : FirstLines(granted, maxLines, lineCap);
    lines_ = lines.join(u'\n');
    Granted(this, lines_.size());  // what was left out goes back to the page
}
