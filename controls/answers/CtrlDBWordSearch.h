#pragma once
// A word search: a grid of letters in which the reader finds the listed words by dragging from
// the first letter to the last. Each accepted word stays marked by a rounded band over its
// letters. It scores nothing and keeps no stored answer; found words last as long as the page.
#include "controls/fields/CtrlDBTestObj.h"
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusImage.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

// A band over the letters of a word: the centres of its first and last cells, relative to the
// control's top-left corner (while it is drawn, the end follows the pointer).
class TWordSelected : public TBaseObject {
public:
    int StartX = 0, StartY = 0;
    int EndX = 0, EndY = 0;
};

class TCtrlDBWordSearch : public TCtrlDBTestObj {
public:
    // A grid never outgrows the largest surface drawn: at most as many cells a side as fit there
    // at the smallest pitch (cells of 8 pixels sharing their borders), cells and gaps no larger
    // than that surface. So the control's size is always computed without overflow.
    static constexpr int MaxCells = Gdiplus::MaxImageSide / 7;
    static constexpr int MaxCellSize = Gdiplus::MaxImageSide;
    static constexpr int MaxSpacing = Gdiplus::MaxImageSide;

    TCtrlDBWordSearch();
    ~TCtrlDBWordSearch() override;

    int Rows = 8;
    int Cols = 8;
    int Spacing = 2;
    int CellSize = 21;
    bool Reverse = false;
    bool Transparent = false;
    bool AntiAlias = true;
    TColor BorderColor = 0;
    TColor SelectBorder = 0x00008000;
    TColor SelectColor = 0x0080FF80;
    int SelectAlpha = 128;
    QString Text;
    QStringList Words;
    TWordSelected* Selecting = nullptr;
    TListObject FoundWords{32};

    // ---- TCtrlObject ----
    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Recalc(Gdiplus::Graphics* graphics) override;
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool MouseDown(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseUp(int x, int y) override;

    // ---- TCtrlDBTestObj ----
    bool EvaluateAnswer(double& maximum, double& obtained) override;
    // The other grid's found words; a band still being drawn is no found word.
    void CopyAnswer(const TCtrlDBTestObj& from) override;

    // ---- published ----
    void SetRows(int value);
    void SetCols(int value);
    void SetSpacing(int value);
    void SetCellSize(int value);
    void SetText(const QString& value);
    // Forgets every found word.
    void SetWords(const QStringList& value);
    void SetBorderColor(TColor value);
    void SetSelectBorder(TColor value);
    void SetSelectColor(TColor value);
    void SetSelectAlpha(int value);
    void SetReverse(bool value) { Reverse = value; }
    void SetTransparent(bool value) { Transparent = value; }
    void SetAntiAlias(bool value) { AntiAlias = value; }

    // In the list (case ignored), or, with Reverse, in the list when read backwards.
    bool IsListedWord(const QString& text) const;
    // Marks every listed word where the grid holds it.
    void SolveAll();
    // Whether the word lies in the grid from the cell along the step; the end cell is where the
    // comparison stopped.
    bool MatchAt(const QString& word, int row, int col, int colStep, int rowStep, int& endRow, int& endCol) const;
    // The next cell from (row, col) on, rows outer, where the word starts in one of the
    // directions; false when there is none.
    bool FindWord(const QString& word, int& row, int& col, int& endRow, int& endCol) const;

    // The distance between neighbouring cells' corners.
    int Pitch() const { return CellSize + Spacing - 1; }
    // The letter of a cell; none outside the grid or beyond the text.
    std::optional<QChar> CellAt(int row, int col) const;

private:
    // The first and last index of the cells along one side that meet the span [from, to], with
    // the grid's first cell at origin; first > last when none does.
    std::pair<int, int> CellsMeeting(double from, double to, int origin, int count) const;
    void FillRandomText();
    void AddBand(const QString& word, int startRow, int startCol, int endRow, int endCol);
    void DropSelecting();
    // Reads the word between two cells; none when a cell on the way has no letter.
    std::optional<QString> ReadLine(int row, int col, int endRow, int endCol, int rowStep, int colStep) const;

    Gdiplus::Pen cellPen_;
    Gdiplus::Pen bandPen_;
    Gdiplus::SolidBrush bandBrush_;
    Gdiplus::StringFormat format_;
};
