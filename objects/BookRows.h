#pragma once
// The book's rows that a page is built from: the page, its blocks, their elements with their
// placements, and the frames. They are read here and nowhere else; each statement is read to
// the end and closed before its rows are used, so building a control (which may look up a
// frame) never queries while another cursor is open. The shared statements of the data module
// stay inside this layer.
#include "objects/StoredBlob.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class TBaseObject;

struct TPageRow {
    int Block = 0;
    int Section = 0;
    int Header = 0, HeaderX = 0, HeaderY = 0, HeaderFlags = 0;
    int Footer = 0, FooterX = 0, FooterY = 0, FooterFlags = 0;
    int Order = 0;
    QString Alias;
    std::optional<QByteArray> Properties;  // the background, when the page has one
};

struct TBlockRow {
    QString Name;
    QString Description;
    int Type = 0;
    int Options = 0;
};

// An element placed in a block (bloque_elemento joined with elemento).
struct TElementRow {
    int Placement = 0;  // bloque_elemento.codigo
    int Element = 0;    // elemento.codigo
    int Type = 0;       // elemento.tipo_elem
    int Options = 0;
    QString Name;
    QString Path;
    QString Description;
    QByteArray Content;
    int LlamaPag = 0, LlamaEle = 0;
    int Frame = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    int Flags = 0;
};

// A block with its elements: what the controls of one block are built from.
struct TBlockRows {
    int Code = 0;  // the block read; 0 when none was
    std::optional<TBlockRow> Block;
    std::vector<TElementRow> Elements;  // empty without a block row
};

// Everything a page's controls are built from, read whole before the first control is built:
// the page row, its own block and its header and footer blocks.
struct TPageRows {
    TPageRow Page;
    TBlockRows Body;
    TBlockRows Header;
    TBlockRows Footer;
};

// None when there is no data module or no such row.
std::optional<TPageRow> ReadPageRow(int pageCode);
// A band whose block is the one the caller holds (heldHeader, heldFooter) is not read again;
// it is left with the code 0, as is a band the page does not have.
std::optional<TPageRows> ReadPageRows(int pageCode, int heldHeader, int heldFooter);
std::optional<TBlockRow> ReadBlockRow(int blockCode);
// The block's elements in their order; empty without a data module.
std::vector<TElementRow> ReadElementRows(int blockCode);
// The elements placed on an exam question's page (pregunta_elemento), in the same order.
std::vector<TElementRow> ReadQuestionElementRows(int questionCode);
// The stored frame; none when it does not exist.
std::optional<QByteArray> ReadFrameContent(int frameCode);
// The content of an image element; none when there is no image element of that code.
std::optional<QByteArray> ReadImageContent(int elementCode);
// The content of any element, read whole; none when there is no element of that code.
std::optional<QByteArray> ReadElementContent(int elementCode);

// The element type of an element; none when there is no data module or no such element.
std::optional<int> ReadElementType(int elementCode);
// Whether the book holds an element of that type; false without a data module.
bool BookHoldsElementType(int elementType);
// An element's kind, path (ruta), options and name; none when there is no data module or no such
// element.
struct TElementInfo {
    int Type = 0;
    QString Path;
    int Options = 0;
    QString Name;
};
std::optional<TElementInfo> ReadElementInfo(int elementCode);

// Page scripts: a script element's source and options (a missing element or data module raises
// the database error); a named script's source and dialect; the source of the script element a
// script includes by name. None when there is no data module or no such row.
struct TElementScript {
    QString Source;
    int Options = 0;
};
struct TNamedScript {
    QString Source;
    QString Syntax;
};
TElementScript ReadElementScript(int elementCode);
std::optional<TNamedScript> ReadNamedScript(const QString& name);
std::optional<QString> ReadScriptUnit(const QString& name);

// Links by name: the page of an alias; the element an alias names, first through a reference
// element placed on a page or in a question, else the element of that name. Zero when there is
// none or no data module.
int ReadPageByAlias(const QString& alias);
int ReadElementByAlias(const QString& alias);

// The interface language the book stores (the document of its first language row); none when
// it stores none or there is no data module.
std::optional<QByteArray> ReadLanguageDocument();

// Exams: every exam (code and name) in the database's order; an exam's name, empty when there
// is none; an exam's questions (code and name) in their order. Empty without a data module.
struct TNamedRow {
    int Code = 0;
    QString Name;
};
std::vector<TNamedRow> ReadExamRows();
QString ReadExamName(int examCode);
std::vector<TNamedRow> ReadExamQuestionRows(int examCode);

// ---- Dictionary and media indexes ----
// The dictionary's words (diccionario) and the media elements the indexes list. Every value is
// bound as a parameter: the words come from page text.
struct TDictionaryWord {
    int Code = 0;
    QString Word;
};
struct TDictionaryEntry {
    QString Word;
    QString Definition;  // marked-up text
    int LinkedPage = 0;
    int LinkedElement = 0;
};
// Every word, in the database's order of palabra; empty without a data module.
std::vector<TDictionaryWord> ReadDictionaryWords();
// The words that begin with one of the initials, each taken literally (a quote, "%" or "_"
// is only itself), in the order the database returns them.
std::vector<TDictionaryWord> ReadDictionaryWordsStarting(const QString& lowerInitial, const QString& upperInitial);
std::optional<TDictionaryEntry> ReadDictionaryEntry(int code);
// The definition alone; none when there is no such entry or no data module.
std::optional<QString> ReadDictionaryDefinition(int code);

// An element a media index may list (bit 0 of its options set): name as shown to the reader.
struct TMediaElementRow {
    int Code = 0;
    QString Name;
    int Options = 0;
    QString Path;
    int Category = 0;
};
// The elements of that type with options other than 0, each once.
std::vector<TMediaElementRow> ReadMediaElements(int elementType);
// Every element of that type with its name and options (path and category left empty).
std::vector<TMediaElementRow> ReadElementsOfType(int elementType);
// The category's name; empty when there is none.
QString ReadCategoryName(int categoryCode);
// The element's ruta; none when there is no such element.
std::optional<QString> ReadElementPath(int elementCode);
// The first file attached to the element (table archivo): that file's element code and ruta.
struct TAttachedFile {
    int Code = 0;
    QString Path;
};
std::optional<TAttachedFile> ReadAttachedFile(int elementCode);
// ---- end of dictionary and media indexes ----
