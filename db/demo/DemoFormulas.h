#pragma once
// The demo book's page of formulas: a surface and a parametric surface that turn, and a
// geometry plane with two lines already drawn.
class TIBSQL;

// Page 360 in the annex, with the bands of the first book's pages.
void FillDemoFormulas(TIBSQL& sql, int headerBlock, int footerBlock);
