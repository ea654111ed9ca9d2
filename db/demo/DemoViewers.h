#pragma once
// The demo book's viewers page (page 370, "Visores", alias "visores"): a web file whose page
// takes its style sheet and picture from the book, a PDF document, a Flash element that plays
// an FLV video, a spreadsheet shown through the office suite, a VRML world and a Flash movie.
#include <QByteArray>

class TIBSQL;

// The spreadsheet the page shows (Office Open XML), the smallest the office suites read.
QByteArray HeightsSpreadsheet();

void FillDemoViewers(TIBSQL& sql);
