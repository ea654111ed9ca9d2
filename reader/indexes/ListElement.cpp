#include "reader/indexes/ListElement.h"

#include "platform/gdiplus/GdiPlusGraphics.h"

#include <QCollator>
#include <QString>

namespace {

// Captions are the book's Spanish words: compared as a Spanish reader orders them (accented
// letters with their plain ones), without regard to letter case, whatever the machine's locale.
const QCollator& CaptionCollator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Spanish)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

}  // namespace

TIndexCat::TIndexCat() : Items(std::make_unique<TListObject>(32)) {}

TIndexCat::~TIndexCat() { TIndexCat::Clear(true); }

void TIndexCat::AddItem(TIndexAni* row)
{
    if (Items)
        Items->Add(row);
}

void TIndexCat::Clear(bool freeChildren)
{
    if (!Items)
        return;
    Items->Clear(freeChildren);
    Items.reset();
}

void TIndexCat::AppendTo(TListObject& target)
{
    if (CategoryCode != 0)
        target.Add(this);
    if (!Items)
        return;
    Items->Sort(CompareIndexAni);
    for (int i = 0; i < Items->Count(); ++i) {
        auto* item = static_cast<TIndexAni*>(Items->GetItem(i));
        if (!item->Unnumbered)
            item->Number = QString::number(i + 1);
    }
    // The target owns the rows from here on: the list lets them go without freeing them.
    std::vector<TBaseObject*> rows;
    for (int i = 0; i < Items->Count(); ++i)
        rows.push_back(Items->GetItem(i));
    Items->Clear(false);
    for (TBaseObject* row : rows)
        target.Add(row);
}

int CompareIndexAni(TListObject*, TBaseObject* a, TBaseObject* b)
{
    const auto* left = static_cast<const TIndexAni*>(a);
    const auto* right = static_cast<const TIndexAni*>(b);
    if (left->SortKey != right->SortKey)
        return left->SortKey < right->SortKey ? -1 : 1;
    return CaptionCollator().compare(left->Caption, right->Caption);
}

std::int32_t TIndexLetter::Measure(Gdiplus::Graphics*, int width, int)
{
    TextX = Indent;
    TextWidth = width - 2 * Indent;
    return TextWidth;
}

void TIndexLetter::Paint(Gdiplus::Graphics* graphics, int x, const TIndexBrushes& brushes, int y)
{
    TIndexRow::Paint(graphics, x, brushes, y);
    Gdiplus::Color colour;
    if (const auto* solid = dynamic_cast<const Gdiplus::SolidBrush*>(brushes.Normal))
        solid->GetColor(&colour);
    const Gdiplus::Pen pen(colour, 1.0f);
    // The rules span the pane whatever the horizontal scroll: window coordinates, not the row's.
    const float left = float(Indent - 4), right = float(Indent + TextWidth);
    graphics->DrawLine(&pen, left, float(y), right, float(y));
    graphics->DrawLine(&pen, left, float(y + 16), right, float(y + 16));
}

void TIndexLetter::SetData(std::int32_t code, std::int32_t level, const QString& number, const QString& caption)
{
    TIndexRow::SetData(code, level, number, caption);
}
