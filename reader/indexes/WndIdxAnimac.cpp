/*
 * Lists the book's media elements in an index pane. LoadRows appends three groups to Rows in a
 * fixed order, movies, Flash and web files, each through LoadElementIndex, with the captions given
 * by SetCaptions. Activating a row with a positive code asks the book window to open that element.
 */
#include "reader/indexes/WndIdxAnimac.h"

#include "objects/BookRows.h"
#include "objects/ElementType.h"
#include "reader/indexes/ListElement.h"
#include "windows/CommandCodes.h"

#include <algorithm>
#include <memory>
#include <vector>

TWndIdxAnimac::TWndIdxAnimac() { ShowAll = true; }

QString TWndIdxAnimac::GetTypeName() const { return QStringLiteral("TWndIdxAnimac"); }

void TWndIdxAnimac::ActivateRow(TIndexRow* row)
{
    // Headings and category rows get code 0, so activating them does nothing.
    if (row && row->Code > 0)
        ExecuteCommand(this, std::make_unique<TWndCommand>(this, cmOpenElement, row->Code));
}

// The parameter is unused; rows are only appended here, never cleared.
void TWndIdxAnimac::LoadRows(int)
{
    LoadElementIndex(*Rows, etMovie, MovieCaption);
    LoadElementIndex(*Rows, etFlash, FlashCaption);
    LoadElementIndex(*Rows, etWebfile, WebFileCaption);
}

void TWndIdxAnimac::SetCaptions(const QString& movie, const QString& flash, const QString& webFile)
{
    MovieCaption = movie;
    FlashCaption = flash;
    WebFileCaption = webFile;
}

void LoadElementIndex(TListObject& rows, int elementType, const QString& caption)
{
    // Owned here until appended to the rows; whatever is left goes with these lists.
    std::vector<std::unique_ptr<TIndexCat>> categories;
    // CategoryCode 0 makes AppendTo add only this collector's items, never the collector itself as
    // a row.
    TIndexCat collector;
    for (const TMediaElementRow& element : ReadMediaElements(elementType)) {
        const std::uint32_t options = std::uint32_t(element.Options);
        if ((options & 1) == 0 || element.Path.isEmpty())
            continue;
        auto row = std::make_unique<TIndexAni>();
        // Options 0x05000009 give SortKey 5 and Unnumbered true, and the element is listed because
        // bit 0 is set.
        row->SortKey = std::uint8_t(options >> 24);
        row->Unnumbered = (options & 8) != 0;
        row->SetData(element.Code, 1, QString(), element.Name);
        if (element.Category < 1) {
            collector.AddItem(row.release());
            continue;
        }
        TIndexCat* category = nullptr;
        for (auto it = categories.rbegin(); it != categories.rend() && !category; ++it)
            if ((*it)->CategoryCode == element.Category)
                category = it->get();
        // The first element of a category makes its row, named by ReadCategoryName.
        if (!category) {
            auto made = std::make_unique<TIndexCat>();
            made->CategoryCode = element.Category;
            made->SetData(0, 1, QString(), ReadCategoryName(element.Category));
            made->Expanded = false;
            category = made.get();
            categories.push_back(std::move(made));
        }
        // Elements in a category sit at level 2 under it; those without one stay at level 1.
        row->SetLevel(2);
        category->AddItem(row.release());
    }
    if (categories.empty() && (!collector.Items || collector.Items->Count() == 0))
        return;
    // Categories keep SortKey 0, so they sort by caption. The stable sort keeps categories with
    // equal names in first-seen order.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const auto& a, const auto& b) { return CompareIndexAni(nullptr, a.get(), b.get()) < 0; });
    auto* heading = new TIndexAni;
    heading->SetData(0, 0, QString(), caption);
    rows.Add(heading);
    // AppendTo adds the category row and its items to rows, so rows owns all of them after the
    // release.
    for (auto& category : categories)
        category.release()->AppendTo(rows);
    // Only the collector's items move to rows. Its destructor then frees just its emptied list.
    collector.AppendTo(rows);
}
