/*
 * Turns the books, sections and pages of the book database into numbered rows of the subjects
 * index. LoadBookIndex lists the books; for each one, LoadBookSections fetches its items and
 * SortSectionTree puts them in pre-order. BuildSectionRows then walks that order recursively, with
 * one TSectionNumbering per level. AdvanceSectionNumber applies each section's numbering word, and
 * FormatSectionNumber writes the result behind the parent's number. Every query raises
 * EDatabaseError when ModuloDatos is missing.
 */
#include "objects/BookIndexTree.h"

#include "objects/BaseDatos.h"
#include "objects/ListIndex.h"
#include "objects/SqlHandle.h"
#include "platform/vcl/SysUtils.h"

#include <set>
#include <vector>

namespace {

constexpr std::int32_t kSetCounter = 0x100;
constexpr std::int32_t kNoPrefix = 0x200;

TBookSectionData* ItemAt(TListObject& list, int index) { return static_cast<TBookSectionData*>(list.GetItem(index)); }

// Bijective base 26: each round takes (n - 1) % 26 as the next letter from the right and keeps (n
// - 1) / 26. So 26 gives "Z", and 27 gives "AA" (27 yields 'A', then 1 yields 'A'); a counter of 0
// or less gives an empty text.
QString Letters(std::int32_t counter, char16_t first)
{
    QString text;
    for (std::int64_t n = counter; n > 0; n = (n - 1) / 26)
        text.prepend(QChar(char16_t(first + (n - 1) % 26)));
    return text;
}

}  // namespace

TNumberingWord DecodeNumbering(std::int32_t word)
{
    const auto bits = static_cast<std::uint32_t>(word);
    TNumberingWord decoded;
    decoded.Style = std::int32_t(bits & 0xFF);
    decoded.Counter = std::int32_t(bits >> 16);
    decoded.SetCounter = (bits & kSetCounter) != 0;
    decoded.NoPrefix = (bits & kNoPrefix) != 0;
    return decoded;
}

// Style 1 keeps the style in force and 0 leaves it, so only 2-5 replace it. A set counter becomes
// the number itself, even for a style-0 word, which numbers nothing but still resets the count;
// otherwise each numbered word adds one. Example from style 2, counter 0: word 1 gives 1; word
// 0x00050103 gives style 3, counter 5; the next word 1 gives 6, written F.
bool AdvanceSectionNumber(std::int32_t word, std::int32_t& style, std::int32_t& counter)
{
    const TNumberingWord decoded = DecodeNumbering(word);
    if (decoded.Style > 1)
        style = decoded.Style;
    if (decoded.SetCounter)
        counter = decoded.Counter;
    else if (decoded.Style != 0)
        ++counter;
    return decoded.Style != 0;
}

// Greedy subtraction over the table, largest value first: 1994 takes M, CM, XC, IV, giving
// MCMXCIV. Zero or a negative number gives an empty text.
QString ToRoman(std::int32_t n)
{
    static const struct {
        int value;
        const char* text;
    } kDigits[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                   {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString text;
    for (const auto& digit : kDigits) {
        for (; n >= digit.value; n -= digit.value)
            text += QLatin1String(digit.text);
    }
    return text;
}

// Any style outside 2-5 returns an empty text, with neither prefix nor dot. With prefix "2.",
// counter 3 and style 2, the result is "2.3.".
QString FormatSectionNumber(std::int32_t style, std::int32_t counter, const QString& prefix)
{
    QString number;
    switch (style) {
    case 2: number = QString::number(counter); break;
    case 3: number = counter > 0 ? Letters(counter, u'A') : QString::number(counter); break;
    case 4: number = counter > 0 ? Letters(counter, u'a') : QString::number(counter); break;
    case 5: number = ToRoman(counter); break;
    default: return {};
    }
    return prefix + number + QLatin1Char('.');
}

QString TSectionNumbering::Next(std::int32_t word)
{
    return Advance(word) ? FormatSectionNumber(Style, Counter, Prefix) : QString();
}

// Runs on the shared SqlQuery1 statement; each book's name is built from its nombre and opciones
// columns.
std::vector<TBookEntry> ReadBookEntries(std::int32_t bookCode)
{
    if (!ModuloDatos)
        throw EDatabaseError(QStringLiteral("Database not connected"));
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    if (bookCode > 0) {
        sql.SetSQL(QStringLiteral("SELECT codigo, nombre, estilo, opciones FROM libro WHERE codigo= :codigo"));
        sql.SetParamInt(QStringLiteral("codigo"), bookCode);
    } else {
        sql.SetSQL(QStringLiteral("SELECT codigo, nombre, estilo, opciones FROM libro ORDER BY orden"));
    }
    sql.Open();
    std::vector<TBookEntry> books;
    for (; !sql.Eof(); sql.Next())
        books.push_back({sql.FieldKey(QStringLiteral("codigo")),
                         NameFromFieldVars(sql.Field(QStringLiteral("nombre")), sql.Field(QStringLiteral("opciones"))),
                         sql.FieldInt(QStringLiteral("estilo"))});
    sql.Close();
    return books;
}

// Both queries run on one handle. Pages take their block's name through the join and read no
// numbering word, so their Numbering stays 0. The sections query's order, by parent and then
// orden, is the order SortSectionTree keeps among top-level items.
void LoadBookSections(TListObject& list, std::int32_t book, bool withPages)
{
    if (!ModuloDatos)
        throw EDatabaseError(QStringLiteral("Database not connected"));
    SqlHandle sql;
    CreateSqlHandle(sql, ModuloDatos->IBDatabase1);
    sql.SetSQL(QStringLiteral("SELECT codigo, nombre, estilo, seccion, orden, numerar, opciones FROM seccion "
                              "WHERE libro= :libro ORDER BY seccion, orden"));
    sql.SetParamInt(QStringLiteral("libro"), book);
    sql.Open();
    // Emptied first, so one list can be refilled book after book, as LoadBookIndex does.
    list.Clear(true);
    TIBXSQLVAR& name = sql.Field(QStringLiteral("nombre"));
    TIBXSQLVAR& options = sql.Field(QStringLiteral("opciones"));
    for (; !sql.Eof(); sql.Next()) {
        auto* item = new TBookSectionData;
        item->ItemName = NameFromFieldVars(name, options);
        item->ItemCode = sql.FieldKey(QStringLiteral("codigo"));
        item->ItemOrder = sql.FieldInt(QStringLiteral("orden"));
        item->ParentSection = sql.FieldInt(QStringLiteral("seccion"));
        item->Numbering = sql.FieldInt(QStringLiteral("numerar"));
        item->SectionStyle = sql.FieldInt(QStringLiteral("estilo"));
        list.Add(item);
    }
    if (withPages) {
        sql.SetSQL(
            QStringLiteral("SELECT P.codigo, P.bloque, P.seccion, P.orden, B.nombre, P.opciones FROM seccion S "
                           "INNER JOIN pagina P ON S.codigo= P.seccion INNER JOIN bloque B ON P.bloque= B.codigo "
                           "WHERE S.libro= :libro"));
        sql.SetParamInt(QStringLiteral("libro"), book);
        sql.Open();
        for (; !sql.Eof(); sql.Next()) {
            auto* item = new TBookSectionData;
            item->ItemCode = sql.FieldKey(QStringLiteral("codigo"));
            item->PageBlock = sql.FieldInt(QStringLiteral("bloque"));
            item->ItemName = sql.FieldString(QStringLiteral("nombre"));
            item->ItemOrder = sql.FieldInt(QStringLiteral("orden"));
            item->ParentSection = sql.FieldInt(QStringLiteral("seccion"));
            list.Add(item);
        }
    }
    sql.Close();
    SortSectionTree(list);
}

void SortSectionTree(TListObject& list)
{
    // Only items with PageBlock 0 count as sections, so a page whose code equals a section's code
    // is never taken for a parent.
    std::vector<TBookSectionData*> items;
    std::set<std::int32_t> sections;
    for (int i = 0; i < list.Count(); ++i) {
        items.push_back(ItemAt(list, i));
        if (items.back()->PageBlock == 0)
            sections.insert(items.back()->ItemCode);
    }
    // An item whose parent is not in the list is shown at the top level.
    for (TBookSectionData* item : items) {
        if (item->ParentSection != 0 && !sections.count(item->ParentSection))
            item->ParentSection = 0;
    }

    // Each pass places every top-level item in list order, each with its whole subtree. Any item
    // still unplaced after a pass is reached from no top-level item, because its parents form a
    // cycle.
    std::vector<TBookSectionData*> order;
    std::vector<bool> placed(items.size(), false);
    // Children of a section, smallest order first, the earlier one on ties; recursively.
    auto placeChildren = [&](auto&& self, std::int32_t parent) -> void {
        for (;;) {
            int best = -1;
            for (size_t k = 0; k < items.size(); ++k) {
                if (placed[k] || items[k]->ParentSection != parent)
                    continue;
                // Strict < keeps the earliest item among equal orders; each round scans every
                // item.
                if (best < 0 || items[k]->ItemOrder < items[size_t(best)]->ItemOrder)
                    best = int(k);
            }
            if (best < 0)
                return;
            placed[size_t(best)] = true;
            order.push_back(items[size_t(best)]);
            // Only sections are descended into, and the placed check skips ancestors, so the
            // recursion cannot loop.
            if (items[size_t(best)]->PageBlock == 0)
                self(self, items[size_t(best)]->ItemCode);
        }
    };
    for (bool again = true; again;) {
        again = false;
        for (size_t k = 0; k < items.size(); ++k) {
            if (placed[k])
                continue;
            if (items[k]->ParentSection != 0) {
                again = true;
                continue;
            }
            placed[k] = true;
            order.push_back(items[k]);
            if (items[k]->PageBlock == 0)
                placeChildren(placeChildren, items[k]->ItemCode);
        }
        // Sections that only reach each other: the first one left opens a top-level branch.
        if (again) {
            for (size_t k = 0; k < items.size(); ++k) {
                if (!placed[k]) {
                    // Breaking one link per pass is enough: the next pass places this item at the
                    // top level with all it reaches. The loop ends when a pass leaves nothing
                    // unplaced.
                    items[k]->ParentSection = 0;
                    break;
                }
            }
        }
    }
    // Moving each item to position k in turn leaves positions before k already final.
    for (int k = 0; k < int(order.size()); ++k)
        list.Move(list.IndexOf(order[size_t(k)]), k);
}

// Relies on the pre-order from SortSectionTree: the children of parentCode form one run starting
// at index, so the loop stops at the first item with another parent. Pages have their own count,
// starting at 1 on each level, so under section "2." the pages read "2.1.", "2.2.".
int BuildSectionRows(TListObject& list, TListObject& rows, int index, const QString& parentNumber, std::int32_t depth,
                     std::int32_t parentCode)
{
    TSectionNumbering numbering;
    int pageCount = 1;
    while (index < list.Count() && ItemAt(list, index)->ParentSection == parentCode) {
        TBookSectionData* item = ItemAt(list, index);
        auto* row = new TIndexRow;
        rows.Add(row);
        ++index;
        if (item->PageBlock != 0) {
            row->SetData(item->ItemCode, depth, parentNumber + QString::number(pageCount) + QLatin1Char('.'),
                         item->ItemName);
            row->Expanded = false;
            ++pageCount;
            continue;
        }
        QString number;
        // An unnumbered section gets an empty number, and its children then carry no prefix;
        // NoPrefix leaves the parent's number off this section's own number.
        if (numbering.Advance(item->Numbering)) {
            const QString prefix = DecodeNumbering(item->Numbering).NoPrefix ? QString() : parentNumber;
            number = FormatSectionNumber(numbering.Style, numbering.Counter, prefix);
        }
        row->SetData(0, depth, number, item->ItemName);
        // Only depth-0 sections start expanded, and pages never do.
        row->Expanded = depth == 0;
        row->StyleCode = item->SectionStyle;
        // The children follow directly; the call returns the index past them, where this level's
        // loop resumes.
        index = BuildSectionRows(list, rows, index, number, depth + 1, item->ItemCode);
    }
    return index;
}

// Start and return page come from the first books, in order, that set them nonzero; each then
// falls back on the other, and both stay 0 when no book sets either. Each book row is followed by
// its sections, starting at depth 1.
void LoadBookIndex(TListObject& rows, std::int32_t& startPage, std::int32_t& returnPage)
{
    if (!ModuloDatos)
        throw EDatabaseError(QStringLiteral("Database not connected"));
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlQuery1);
    sql.SetSQL(
        QStringLiteral("SELECT codigo, nombre, opciones, pagina_inicio, pagina_volver FROM libro ORDER BY orden"));
    sql.Open();
    startPage = 0;
    returnPage = 0;
    TListObject sections;
    for (; !sql.Eof(); sql.Next()) {
        if (startPage == 0)
            startPage = sql.FieldInt(QStringLiteral("pagina_inicio"));
        if (returnPage == 0)
            returnPage = sql.FieldInt(QStringLiteral("pagina_volver"));
        auto* row = new TIndexRow;
        row->SetData(0, 0, QString(),
                     NameFromFieldVars(sql.Field(QStringLiteral("nombre")), sql.Field(QStringLiteral("opciones"))));
        rows.Add(row);
        LoadBookSections(sections, sql.FieldKey(QStringLiteral("codigo")), true);
        BuildSectionRows(sections, rows, 0, QString(), 1, 0);
    }
    if (returnPage == 0)
        returnPage = startPage;
    if (startPage == 0)
        startPage = returnPage;
    sql.Close();
}
