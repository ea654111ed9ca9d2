#pragma once
// The demo book's page of equations: every construct of the equation code, and a metafile.
#include <QByteArray>

class TIBSQL;

// Page 320 in the annex, with the bands of the first book's pages.
void FillDemoEquations(TIBSQL& sql, int headerBlock, int footerBlock);

// A metafile element's data: its natural size (160 × 120) and a small enhanced metafile of a
// filled ellipse and a framed rectangle.
QByteArray DemoMetafileContent();
