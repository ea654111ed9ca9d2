/*
 * Builds the A puzzle's pieces and draws them; B keeps its row and column counts but draws and
 * scores nothing. For A, Activate does the work: it picks the picture, then cuts it into a
 * row-major list of pieces, each holding where it sits in the control and where its slice of the
 * picture starts. Paint reads only that list and the piece sizes, so a new Rows or Cols shows only
 * after the next Activate.
 */
#include "controls/answers/CtrlDBPuzzle.h"

#include "controls/base/ControlClass.h"
#include "platform/gdiplus/GdiPlusGraphics.h"

#include <cmath>

namespace {

constexpr Gdiplus::ARGB kPlaceholderGrey = 0xFFC0C0C0;

}  // namespace

// Scripts do not see these classes; they serve the factories only.
const TControlClass TCtrlDBPuzzleA::Descriptor =
    DescribeControl<TCtrlDBPuzzleA, TCtrlDBTestObj>("TCtrlDBPuzzleA", nullptr, {etPuzzleA});
const TControlClass TCtrlDBPuzzleB::Descriptor =
    DescribeControl<TCtrlDBPuzzleB, TCtrlDBTestObj>("TCtrlDBPuzzleB", nullptr, {etPuzzleB});
// The static initializer registers both descriptors when the program loads; the flag itself is
// never read.
[[maybe_unused]] static const bool registered =
    RegisterControlClass(TCtrlDBPuzzleA::Descriptor) && RegisterControlClass(TCtrlDBPuzzleB::Descriptor);

TCtrlDBPuzzleA::TCtrlDBPuzzleA() : TCtrlDBTestObj(etPuzzleA) {}

TCtrlDBPuzzleA::~TCtrlDBPuzzleA() = default;

void TCtrlDBPuzzleA::SetRows(int value)
{
    // Only a real change marks the control dirty; setting the same count again leaves it clean.
    if (value != Rows) {
        Rows = value;
        SetDirty(true);
    }
}

void TCtrlDBPuzzleA::SetCols(int value)
{
    if (value != Cols) {
        Cols = value;
        SetDirty(true);
    }
}

void TCtrlDBPuzzleA::Recalc(Gdiplus::Graphics*) {}

// Rows or columns of 0 or less, or pieces narrower or lower than a pixel, cut nothing: the
// control stays empty instead of dividing by zero or allocating a piece per sub-pixel.
void TCtrlDBPuzzleA::Activate()
{
    TCtrlDBTestObj::Activate();
    Picture.reset();
    Pieces.clear();
    PieceCount = 0;
    PieceWidth = PieceHeight = 0;
    if (LlamaEle > 0)
        Picture = LoadElementImage(LlamaEle);
    // The grey placeholder keeps the pieces drawable when no element is linked or its image does
    // not load.
    if (!Picture && Width > 0 && Height > 0) {
        Picture = std::make_unique<Gdiplus::Bitmap>(Width, Height, Gdiplus::PixelFormat24bppRGB);
        Gdiplus::Graphics(Picture.get()).Clear(Gdiplus::Color(kPlaceholderGrey));
    }
    if (Rows <= 0 || Cols <= 0 || Width / Cols == 0 || Height / Rows == 0)
        return;
    PieceCount = Rows * Cols;
    // Integer division comes first: Width 200 and Cols 3 give pieces 66 wide at 0, 66 and 132,
    // leaving the last 2 pixels uncovered.
    PieceWidth = float(Width / Cols);
    PieceHeight = float(Height / Rows);
    // The source share stays fractional: a picture 300 wide over 4 columns gives 75 per piece,
    // over 7 about 42.86, so each piece maps its own slice of the picture.
    SourcePieceWidth = Picture ? float(Picture->GetWidth()) / float(Cols) : 0;
    SourcePieceHeight = Picture ? float(Picture->GetHeight()) / float(Rows) : 0;
    Pieces.reserve(std::size_t(PieceCount));
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Cols; ++c) {
            TPuzzlePiece piece;
            piece.Index = r * Cols + c;
            piece.X = int(std::trunc(float(c) * PieceWidth));
            piece.Y = int(std::trunc(float(r) * PieceHeight));
            piece.SourceX = float(c) * SourcePieceWidth;
            piece.SourceY = float(r) * SourcePieceHeight;
            Pieces.push_back(piece);
        }
    }
}

void TCtrlDBPuzzleA::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer)
{
    if (!Picture) {
        TCtrlDBTestObj::Paint(graphics, offsetX, offsetY, layer);
        return;
    }
    // Each piece copies a source rectangle of truncated size and stretches it into the piece's
    // box, so picture and control need not share a size.
    const int sourceWidth = int(std::trunc(SourcePieceWidth));
    const int sourceHeight = int(std::trunc(SourcePieceHeight));
    for (const TPuzzlePiece& piece : Pieces) {
        graphics->DrawImage(
            Picture.get(),
            Gdiplus::Rect(Left + piece.X - offsetX, Top + piece.Y - offsetY, int(PieceWidth), int(PieceHeight)),
            int(std::trunc(piece.SourceX)), int(std::trunc(piece.SourceY)), sourceWidth, sourceHeight,
            Gdiplus::UnitPixel);
    }
}

// Adds nothing to either total and reports the element as answered.
bool TCtrlDBPuzzleA::EvaluateAnswer(double&, double&) { return true; }

TCtrlDBPuzzleB::TCtrlDBPuzzleB() : TCtrlDBTestObj(etPuzzleB) {}

TCtrlDBPuzzleB::~TCtrlDBPuzzleB() = default;

void TCtrlDBPuzzleB::SetRows(int value)
{
    if (value != Rows) {
        Rows = value;
        SetDirty(true);
    }
}

void TCtrlDBPuzzleB::SetCols(int value)
{
    if (value != Cols) {
        Cols = value;
        SetDirty(true);
    }
}

void TCtrlDBPuzzleB::Recalc(Gdiplus::Graphics*) {}
void TCtrlDBPuzzleB::Paint(Gdiplus::Graphics*, int, int, int) {}
bool TCtrlDBPuzzleB::EvaluateAnswer(double&, double&) { return true; }
