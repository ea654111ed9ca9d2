#pragma once
// The structure of the books in the book database: sections and pages in reading order,
// numbered by the numbering word each section carries, as rows of the subjects index.
#include "objects/ListObject.h"
#include <QString>
#include <cstdint>
#include <vector>

class TListObject;

// One section or page of a book.
class TBookSectionData : public TBaseObject {
public:
    QString ItemName;  // section name, or the name of the page's block
    std::int32_t ItemOrder = 0;
    std::int32_t ItemCode = 0;
    std::int32_t PageBlock = 0;      // 0 for a section: what tells pages from sections
    std::int32_t ParentSection = 0;  // 0 for a top-level section
    std::int32_t Numbering = 0;      // the section's numbering word; 0 for pages
    std::int32_t SectionStyle = 0;
};

// Numbering word: bits 0-7 style (0 none, 1 the style in force, 2 decimal, 3 capital letters,
// 4 small letters, 5 Roman), bit 8 set the counter to bits 16-31, bit 9 no parent prefix.
struct TNumberingWord {
    std::int32_t Style = 0;
    std::int32_t Counter = 0;
    bool SetCounter = false;
    bool NoPrefix = false;
};
TNumberingWord DecodeNumbering(std::int32_t word);
bool AdvanceSectionNumber(std::int32_t word, std::int32_t& style, std::int32_t& counter);
// Letters run A..Z and then AA, AB...; a letter counter below 1 is written in decimal, so a
// number never holds characters outside its alphabet.
QString FormatSectionNumber(std::int32_t style, std::int32_t counter, const QString& prefix);
QString ToRoman(std::int32_t n);

// The numbering state of the children of one parent.
class TSectionNumbering {
public:
    explicit TSectionNumbering(const QString& prefix = QString()) : Prefix(prefix) {}
    bool Advance(std::int32_t word) { return AdvanceSectionNumber(word, Style, Counter); }
    // The next child's number, empty when the word leaves it unnumbered.
    QString Next(std::int32_t word);

    std::int32_t Style = 2;
    std::int32_t Counter = 0;
    QString Prefix;
};

// A book as the trees of books list it.
struct TBookEntry {
    std::int32_t Code = 0;
    QString Name;  // formatted with the book's name options
    std::int32_t Style = 0;
};
// Every book in its order, or only the book of that code when the code is above 0.
std::vector<TBookEntry> ReadBookEntries(std::int32_t bookCode);

// Sections of the book (and with pages their pages) in reading order.
void LoadBookSections(TListObject& list, std::int32_t book, bool withPages);
// Puts every section's children right behind it in ascending order (pre-order). Items whose
// parent is not in the list, or that no top-level section reaches, become top-level items, so
// none is lost; any order value sorts.
void SortSectionTree(TListObject& list);
// Appends the index rows of one level and its descendants; returns the index after the run.
int BuildSectionRows(TListObject& list, TListObject& rows, int index, const QString& parentNumber, std::int32_t depth,
                     std::int32_t parentCode);
// Rows of every book with its sections and pages; start and return page of the books.
void LoadBookIndex(TListObject& rows, std::int32_t& startPage, std::int32_t& returnPage);
