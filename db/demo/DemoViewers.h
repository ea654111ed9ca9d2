#pragma once
// The demo book's viewers page (page 370, "Visores", alias "visores"): a web file whose page
// takes its style sheet and picture from the book, a PDF document, a Flash element that plays
// an FLV video, a spreadsheet shown through the office suite, a VRML world and a Flash movie.
#include <QByteArray>

class TIBSQL;

// A spreadsheet in the Office Open XML format, the smallest the office suites read: one sheet of
// that name, with that content inside its worksheet element (its columns, cells and page setup).
QByteArray OneSheetSpreadsheet(const QByteArray& name, const QByteArray& content);
// The spreadsheet the page shows: the hillside's heights.
QByteArray HeightsSpreadsheet();

void FillDemoViewers(TIBSQL& sql);
