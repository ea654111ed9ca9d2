/*
 * A grid of letters in which the reader marks words by dragging from a first to a last letter. The
 * letters live in Text, row by row, and all geometry goes through Pitch and CellSize: Recalc sizes
 * the control from them, and Paint and the mouse handlers turn pixels into cells with them. Each
 * marked word is a band in FoundWords holding its two ends in pixels relative to the control; the
 * band under the mouse is also held in Selecting until MouseUp keeps or removes it. In edit mode
 * SolveAll bands every occurrence of every listed word.
 */
#include "controls/answers/CtrlDBWordSearch.h"

#include "controls/base/ControlClass.h"
#include "objects/GdiHelpers.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusPath.h"
#include "platform/gdiplus/GdiPlusText.h"

#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

using enum TPropertyText;

// Scripts do not see this class: its properties serve the factories and object texts only.
TControlClass Describe()
{
    using W = TCtrlDBWordSearch;
    TControlClass cls =
        DescribeControl<TCtrlDBWordSearch, TCtrlDBTestObj>("TCtrlDBWordSearch", nullptr, {etWordSearch});
    TPropertyList<W> p(cls);
    // Read values go through the setters, so a stored Rows or CellSize outside a setter's range
    // leaves the current value.
    p.Stored<TTextInteger>("Rows", &W::Rows, &W::SetRows);
    p.Stored<TTextInteger>("Cols", &W::Cols, &W::SetCols);
    p.Stored<TTextInteger>("Spacing", &W::Spacing, &W::SetSpacing);
    p.Stored<TTextInteger>("CellSize", &W::CellSize, &W::SetCellSize);
    p.Stored<TTextBool>("Reverse", &W::Reverse, &W::Reverse);
    p.Stored<TTextBool>("Transparent", &W::Transparent, &W::Transparent);
    p.Stored<TTextBool>("AntiAlias", &W::AntiAlias, &W::AntiAlias);
    p.Stored<TTextColor>("BorderColor", &W::BorderColor, &W::SetBorderColor);
    p.Stored<TTextColor>("SelectBorder", &W::SelectBorder, &W::SetSelectBorder);
    p.Stored<TTextColor>("SelectColor", &W::SelectColor, &W::SetSelectColor);
    p.Stored<TTextInteger>("SelectAlpha", &W::SelectAlpha, &W::SetSelectAlpha);
    p.Stored<TTextString>("Text", &W::Text, &W::SetText);
    // The word list is a block without a name.
    p.Child(
        "Words", "TStringsObject",
        [](const W& o, TProjectStream& stream, const QString&) { stream.WriteUnnamedStrings(o.Words); },
        [](W& o, QIODevice& stream) {
            QStringList words;
            ReadStringsBlock(stream, words);
            // Going through SetWords also discards the bands of the old list.
            o.SetWords(words);
        });
    return cls;
}

// One move between neighbouring cells; FindWord takes the first four of kSteps unless Reverse is
// set.
struct Step {
    int Col, Row;
};
// Right, down, down-right, up-right; the last four only when words may run backwards.
constexpr std::array<Step, 8> kSteps{{{1, 0}, {0, 1}, {1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}, {-1, 1}}};

// Gives -1, 0 or 1, the unit step of a drag along a row, column or diagonal.
int Sign(int value) { return (value > 0) - (value < 0); }

Gdiplus::Color GdiColor(TColor color, int alpha) { return Gdiplus::Color(ColorToGdiColor(color, alpha)); }

}  // namespace

const TControlClass TCtrlDBWordSearch::Descriptor = Describe();
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBWordSearch::Descriptor);

// The pens and the brush start from the default colours; the colour setters keep them in step, so
// painting needs no rebuild.
TCtrlDBWordSearch::TCtrlDBWordSearch()
    : TCtrlDBTestObj(etWordSearch), cellPen_(GdiColor(BorderColor, 255), 1.0f),
      bandPen_(GdiColor(SelectBorder, 255), 1.0f), bandBrush_(GdiColor(SelectColor, SelectAlpha))
{
    Font.SetSize(14);
    Font.SetBold(true);
    format_.SetAlignment(Gdiplus::StringAlignmentCenter);
    format_.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    FillRandomText();
}

TCtrlDBWordSearch::~TCtrlDBWordSearch() { FoundWords.Clear(true); }

void TCtrlDBWordSearch::FillRandomText()
{
    // One capital A to Z per cell, Rows times Cols letters in row-major order.
    Text.resize(qsizetype(Rows) * Cols);
    for (QChar& c : Text)
        c = QChar(u'A' + QRandomGenerator::global()->bounded(26));
}

void TCtrlDBWordSearch::SetRows(int value)
{
    // Values outside 4 to MaxCells are ignored without a message; Text is not resized, so cells
    // past its end show blank.
    if (value > 3 && value <= MaxCells) {
        Rows = value;
        SetDirty(true);
    }
}

void TCtrlDBWordSearch::SetCols(int value)
{
    if (value > 3 && value <= MaxCells) {
        Cols = value;
        SetDirty(true);
    }
}

void TCtrlDBWordSearch::SetSpacing(int value)
{
    if (value >= 0 && value <= MaxSpacing) {
        Spacing = value;
        SetDirty(true);
    }
}

void TCtrlDBWordSearch::SetCellSize(int value)
{
    if (value > 7 && value <= MaxCellSize) {
        CellSize = value;
        SetDirty(true);
    }
}

void TCtrlDBWordSearch::SetText(const QString& value)
{
    Text = value;
    SetDirty(true);
}

void TCtrlDBWordSearch::SetWords(const QStringList& value)
{
    Words = value;
    // Old bands may name words that are no longer listed, so they all go, the one being dragged
    // with them.
    Selecting = nullptr;
    FoundWords.Clear(true);
}

void TCtrlDBWordSearch::SetBorderColor(TColor value)
{
    BorderColor = value;
    cellPen_.SetColor(GdiColor(BorderColor, 255));
}

void TCtrlDBWordSearch::SetSelectBorder(TColor value)
{
    SelectBorder = value;
    bandPen_.SetColor(GdiColor(SelectBorder, 255));
}

void TCtrlDBWordSearch::SetSelectColor(TColor value)
{
    SelectColor = value;
    bandBrush_.SetColor(GdiColor(SelectColor, SelectAlpha));
}

void TCtrlDBWordSearch::SetSelectAlpha(int value)
{
    // The brush takes colour and alpha together, so either setter rebuilds it from both.
    SelectAlpha = value;
    bandBrush_.SetColor(GdiColor(SelectColor, SelectAlpha));
}

void TCtrlDBWordSearch::Recalc(Gdiplus::Graphics* graphics)
{
    // Each column adds CellSize - 1 pixels and each gap Spacing, plus one final pixel: CellSize
    // 20, Spacing 2 and 10 columns give 19 × 10 + 9 × 2 + 1 = 209.
    SetWidth((CellSize - 1) * Cols + (Cols - 1) * Spacing + 1);
    SetHeight((CellSize - 1) * Rows + (Rows - 1) * Spacing + 1);
    TCtrlDBTestObj::Recalc(graphics);
}

bool TCtrlDBWordSearch::Attach(TObject* ownerComponent, HWND hostWindow)
{
    const bool attached = TCtrlDBTestObj::Attach(ownerComponent, hostWindow);
    // An editor sees every listed word already marked; the base's result is returned whether or
    // not it attached.
    if (IsEditMode())
        SolveAll();
    return attached;
}

// The grid is read only where both the cell and its letter exist: a text shorter than the grid
// leaves the missing cells blank.
std::optional<QChar> TCtrlDBWordSearch::CellAt(int row, int col) const
{
    if (row < 0 || row >= Rows || col < 0 || col >= Cols)
        return std::nullopt;
    const qsizetype index = qsizetype(row) * Cols + col;
    if (index >= Text.size())
        return std::nullopt;
    return Text[index];
}

std::pair<int, int> TCtrlDBWordSearch::CellsMeeting(double from, double to, int origin, int count) const
{
    const double pitch = Pitch();
    // A cell meets the range if it starts before to and ends after from, hence CellSize in the
    // lower bound. With origin 0, pitch 20 and CellSize 20, a clip from 45 to 90 gives floor(25 /
    // 20) = 1 and floor(90 / 20) = 4; the bounds may take a cell too many, never too few.
    const double first = std::max(0.0, std::floor((from - origin - CellSize) / pitch));
    const double last = std::min(double(count) - 1, std::floor((to - origin) / pitch));
    // An empty or off-grid range comes back as 0 to -1 so the caller's loops run no times; the
    // negated test also catches NaN.
    if (!(first <= last))
        return {0, -1};
    return {int(first), int(last)};
}

void TCtrlDBWordSearch::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    const int x0 = Left - offsetX;
    const int y0 = Top - offsetY;
    const int pitch = Pitch();
    // The text hint is saved and put back at the end, so AntiAlias affects only this control's
    // letters.
    const Gdiplus::TextRenderingHint hint = Gdiplus::GetTextRenderingHint(graphics);
    if (AntiAlias)
        Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::SolidBrush background(GdiColor(Background, BackgAlpha));
    // Only the cells inside the clip are drawn: a large grid costs what is shown of it.
    Gdiplus::RectF clip;
    graphics->GetClipBounds(&clip);
    const auto [firstRow, lastRow] = CellsMeeting(clip.Y, double(clip.Y) + clip.Height, y0, Rows);
    const auto [firstCol, lastCol] = CellsMeeting(clip.X, double(clip.X) + clip.Width, x0, Cols);
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            const int x = x0 + c * pitch;
            const int y = y0 + r * pitch;
            if (!Transparent)
                graphics->FillRectangle(&background, x, y, CellSize, CellSize);
            if (BrdSize > 0)
                graphics->DrawRectangle(&cellPen_, x, y, CellSize - 1, CellSize - 1);
            if (const std::optional<QChar> letter = CellAt(r, c))
                Gdiplus::DrawString(graphics, QStringView(&*letter, 1), Font.GetFont(),
                                    Gdiplus::RectF(float(x), float(y), float(CellSize), float(CellSize)), &format_,
                                    Font.GetBrush());
        }
    }
    const float diameter = float(CellSize - 5);
    const int h = (CellSize - 4) / 2;
    for (int i = 0; i < FoundWords.Count(); ++i) {
        const auto* band = static_cast<const TWordSelected*>(FoundWords.GetItem(i));
        const int dx = band->EndX - band->StartX;
        const int dy = band->EndY - band->StartY;
        // Both ends on one point give no direction, so such a band is not drawn.
        if (dx == 0 && dy == 0)
            continue;
        // The caps are half circles turned a quarter past the band's direction: for a band running
        // right, atan2 gives 0, the start arc sweeps from 90° through 180° around the left end and
        // the end arc from 270° through 0° around the right end; CloseFigure joins them into a
        // capsule.
        const float angle = float(std::atan2(double(dy), double(dx)) * 180.0 / std::numbers::pi + 90.0);
        Gdiplus::GraphicsPath path;
        // h places the circle of diameter CellSize - 5 around the end point: CellSize 20 gives h 8
        // and a box from 8 before to 7 past the point.
        path.AddArc(float(x0 + band->StartX - h), float(y0 + band->StartY - h), diameter, diameter, angle, 180);
        path.AddArc(float(x0 + band->EndX - h), float(y0 + band->EndY - h), diameter, diameter, angle + 180, 180);
        path.CloseFigure();
        Gdiplus::FillPath(graphics, &bandBrush_, &path);
        Gdiplus::DrawPath(graphics, &bandPen_, &path);
    }
    Gdiplus::SetTextRenderingHint(graphics, hint);
}

void TCtrlDBWordSearch::AddBand(const QString& word, int startRow, int startCol, int endRow, int endCol)
{
    // The ends are set on the centres of the first and last cells, relative to the control.
    auto* band = new TWordSelected;
    band->Name = word;
    const int pitch = Pitch(), half = CellSize / 2;
    band->StartX = startCol * pitch + half;
    band->StartY = startRow * pitch + half;
    band->EndX = endCol * pitch + half;
    band->EndY = endRow * pitch + half;
    FoundWords.Add(band);
}

// A press outside the cells (on the frame's margin, say) starts no band: it has no first letter.
bool TCtrlDBWordSearch::MouseDown(int x, int y)
{
    const int pitch = Pitch();
    const int col = (x - Left) / pitch;
    const int row = (y - Top) / pitch;
    if (row < 0 || row >= Rows || col < 0 || col >= Cols)
        return false;
    // A press drops any band still being dragged, then starts a new one anchored at the centre of
    // the pressed cell, its loose end at the mouse.
    DropSelecting();
    auto* band = new TWordSelected;
    const int half = CellSize / 2;
    band->StartX = col * pitch + half;
    band->StartY = row * pitch + half;
    band->EndX = x - Left;
    band->EndY = y - Top;
    FoundWords.Add(band);
    Selecting = band;
    return true;
}

bool TCtrlDBWordSearch::MouseMove(int x, int y)
{
    if (!Selecting)
        return false;
    // Only the loose end follows the mouse; the start stays on the first cell's centre.
    Selecting->EndX = x - Left;
    Selecting->EndY = y - Top;
    return true;
}

std::optional<QString> TCtrlDBWordSearch::ReadLine(int row, int col, int endRow, int endCol, int rowStep,
                                                   int colStep) const
{
    QString word;
    // MouseUp passes only straight lines with unit steps, so the walk lands on the end cell; a
    // start equal to the end yields one letter.
    for (;;) {
        const std::optional<QChar> letter = CellAt(row, col);
        if (!letter)
            return std::nullopt;
        word += *letter;
        if (row == endRow && col == endCol)
            return word;
        row += rowStep;
        col += colStep;
    }
}

bool TCtrlDBWordSearch::MouseUp(int x, int y)
{
    if (!Selecting)
        return false;
    TWordSelected* band = Selecting;
    const int pitch = Pitch();
    int endCol = (x - Left) / pitch;
    int endRow = (y - Top) / pitch;
    // The start cell comes back from the centre that MouseDown stored.
    int startCol = band->StartX / pitch;
    int startRow = band->StartY / pitch;
    const int dc = endCol - startCol, dr = endRow - startRow;
    const bool inside = endRow >= 0 && endRow < Rows && endCol >= 0 && endCol < Cols;
    // Only rows, columns and 45° diagonals qualify: from (2, 5) to (4, 7) gives dr 2 and dc 2,
    // straight, while to (4, 8) gives 2 and 3 and no word.
    const bool straight = dc == 0 || dr == 0 || std::abs(dc) == std::abs(dr);
    std::optional<QString> word;
    if (inside && straight) {
        int colStep = Sign(dc), rowStep = Sign(dr);
        // Lines are read left to right, and vertical ones top to bottom.
        if (colStep < 0 || (colStep == 0 && rowStep < 0)) {
            // A drag from column 5 to column 1 on one row has colStep -1, so the ends are swapped
            // and the letters read from column 1 to 5; a word spelt backwards then matches only
            // through Reverse in IsListedWord.
            std::swap(startCol, endCol);
            std::swap(startRow, endRow);
            colStep = -colStep;
            rowStep = -rowStep;
        }
        word = ReadLine(startRow, startCol, endRow, endCol, rowStep, colStep);
    }
    bool kept = false;
    if (word) {
        bool already = false;
        // A word already marked by another band is not marked twice; the band being released is
        // left out of the check.
        for (int i = 0; i < FoundWords.Count() && !already; ++i)
            already = FoundWords.GetItem(i) != band && FoundWords.GetItem(i)->Name == *word;
        if (!already && IsListedWord(*word)) {
            const int half = CellSize / 2;
            // A kept band is snapped so both ends sit on cell centres, wherever the mouse was
            // released.
            band->Name = *word;
            band->StartX = startCol * pitch + half;
            band->StartY = startRow * pitch + half;
            band->EndX = endCol * pitch + half;
            band->EndY = endRow * pitch + half;
            kept = true;
        }
    }
    Selecting = nullptr;
    // A band that names no new listed word disappears on release; the release still counts as
    // handled.
    if (!kept)
        FoundWords.Remove(band, true);
    return true;
}

void TCtrlDBWordSearch::DropSelecting()
{
    if (Selecting)
        FoundWords.Remove(Selecting, true);
    Selecting = nullptr;
}

bool TCtrlDBWordSearch::IsListedWord(const QString& text) const
{
    // Case is ignored; with Reverse the text read backwards may also match, so HELLO counts when
    // OLLEH is listed.
    if (Words.contains(text, Qt::CaseInsensitive))
        return true;
    if (!Reverse)
        return false;
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    return Words.contains(reversed, Qt::CaseInsensitive);
}

bool TCtrlDBWordSearch::MatchAt(const QString& word, int row, int col, int colStep, int rowStep, int& endRow,
                                int& endCol) const
{
    // Letters are compared with their case; SolveAll upper-cases each listed word before
    // searching.
    for (qsizetype i = 0; i < word.size(); ++i) {
        const std::optional<QChar> letter = CellAt(row, col);
        if (!letter || *letter != word[i])
            return false;
        endRow = row;
        endCol = col;
        // The position moves only between letters, so endRow and endCol stay on the last matching
        // cell.
        if (i + 1 < word.size()) {
            row += rowStep;
            col += colStep;
        }
    }
    return true;
}

bool TCtrlDBWordSearch::FindWord(const QString& word, int& row, int& col, int& endRow, int& endCol) const
{
    const std::size_t directions = Reverse ? kSteps.size() : 4;
    // row and col say where the search resumes: only the first row starts at the given col, later
    // rows start at 0, and on success they hold the match's first cell.
    for (; row < Rows; ++row, col = 0) {
        for (; col < Cols; ++col) {
            for (std::size_t d = 0; d < directions; ++d)
                if (MatchAt(word, row, col, kSteps[d].Col, kSteps[d].Row, endRow, endCol))
                    return true;
        }
    }
    return false;
}

// Empty lines are passed over: they would match every cell.
void TCtrlDBWordSearch::SolveAll()
{
    Selecting = nullptr;
    FoundWords.Clear(true);
    for (const QString& line : Words) {
        const QString word = line.toUpper();
        if (word.isEmpty())
            continue;
        int row = 0, col = 0, endRow = 0, endCol = 0;
        // Moving one cell on after each match starts the next search past it, so every start cell
        // of the word is banded; of several directions from the same start cell only the first
        // found is kept.
        while (FindWord(word, row, col, endRow, endCol)) {
            AddBand(word, row, col, endRow, endCol);
            if (++col >= Cols) {
                col = 0;
                ++row;
            }
        }
    }
}

// The grid adds nothing to either total and always reports itself answered.
bool TCtrlDBWordSearch::EvaluateAnswer(double&, double&) { return true; }

void TCtrlDBWordSearch::CopyAnswer(const TCtrlDBTestObj& from)
{
    const auto* grid = dynamic_cast<const TCtrlDBWordSearch*>(&from);
    if (!grid)
        return;
    DropSelecting();
    FoundWords.Clear(true);
    for (int i = 0; i < grid->FoundWords.Count(); ++i) {
        const auto* found = static_cast<const TWordSelected*>(grid->FoundWords.GetItem(i));
        // The source's band still being dragged is not copied; the others become new bands with
        // the same names and ends.
        if (found == grid->Selecting)
            continue;
        auto* band = new TWordSelected;
        band->Name = found->Name;
        band->StartX = found->StartX;
        band->StartY = found->StartY;
        band->EndX = found->EndX;
        band->EndY = found->EndY;
        FoundWords.Add(band);
    }
}
