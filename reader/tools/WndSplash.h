#pragma once
// The start picture: a picture delivered beside the program, shown once over the first page in a
// modal picture window with the program's version at the bottom left, a caption from the
// settings at the bottom right and an accept button.
#include "controls/dialogs/WndToolImage.h"

#include <QString>
#include <cstdint>

// "Versión a.b.c.d" of a file version: the high and low halves of its most significant word,
// then of its least significant word.
QString VersionText(std::uint64_t version);
// The program's own version, as built.
std::uint64_t ProgramVersion();

class TWndSplash : public TWndToolImage {
public:
    TWndSplash();

    QString Version;
    int CaptionWidth = 0;  // measured at the first paint after a layout
    TCtrlButton* AcceptButton = nullptr;
    QString Caption;

    void FitToImage() override;
    virtual void Layout();
    void PaintControls(Gdiplus::Graphics* graphics) override;
};

// Shows the start picture modally over the owner window; nothing when the picture file is not
// there or holds no picture.
void ShowStartPicture(HWND owner, const QString& caption);
