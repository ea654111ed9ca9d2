#pragma once
// The puzzle element types: a picture cut into Rows × Cols pieces shown each at its home place,
// so the picture shows whole (A), and a reserved type that shows nothing (B). Neither reacts to
// the mouse nor scores.
#include "controls/fields/CtrlDBTestObj.h"
#include "platform/gdiplus/GdiPlusImage.h"

#include <memory>
#include <vector>

struct TPuzzlePiece {
    int Index = 0;                   // row-major
    int X = 0, Y = 0;                // offset inside the control
    float SourceX = 0, SourceY = 0;  // offset inside the picture
};

class TCtrlDBPuzzleA : public TCtrlDBTestObj {
public:
    TCtrlDBPuzzleA();
    ~TCtrlDBPuzzleA() override;

    int Rows = 4;
    int Cols = 4;
    std::unique_ptr<Gdiplus::Bitmap> Picture;
    std::vector<TPuzzlePiece> Pieces;
    int PieceCount = 0;
    float PieceWidth = 0, PieceHeight = 0;
    float SourcePieceWidth = 0, SourcePieceHeight = 0;

    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    // The size is the element's.
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    // Takes the linked picture (or a grey one of the control's size) and cuts it anew.
    void Activate() override;
    bool EvaluateAnswer(double& maximum, double& obtained) override;

    void SetRows(int value);
    void SetCols(int value);
};

class TCtrlDBPuzzleB : public TCtrlDBTestObj {
public:
    TCtrlDBPuzzleB();
    ~TCtrlDBPuzzleB() override;

    int Rows = 4;
    int Cols = 4;

    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool EvaluateAnswer(double& maximum, double& obtained) override;

    void SetRows(int value);
    void SetCols(int value);
};
