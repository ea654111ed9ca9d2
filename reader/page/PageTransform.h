#pragma once
// How a page maps onto the view that shows it: the scale that fits the page by the stretch mode,
// the offset that centres it and the scroll position. Pure arithmetic, kept apart from the
// window so that every fit and rounding can be checked on its own.
#include "platform/win32/WinTypes.h"

// Halves go to the even neighbour, as the class library rounds. A page zoomed or fitted beyond
// any view gives a result within the coordinate bound (0 for not a number).
int RoundEven(double value);

enum TStretchMode : int { smNone = 0, smWholePage = 1, smPageWidth = 2, smPageHeight = 3 };

// What the fit is computed from.
struct TPageFitInput {
    float Zoom = 1.0f;
    int StretchMode = smNone;
    bool Centred = false;
    int Width = 0, Height = 0;  // the view
    RECT Margins{0, 0, 0, 0};
    RECT Extent{0, 0, 0, 0};  // the page's
    // Where the scroll bars stand when they show: a fit that needs one leaves it room.
    int VertBarLeft = 0, HorzBarTop = 0;
    // A page narrower than this (give or take a little) is centred as if it were this wide.
    int PageAreaWidth = 0;
};

struct TPageTransform {
    float Scale = 1.0f;
    int OffsetX = 0, OffsetY = 0;
    int ScrollX = 0, ScrollY = 0;

    POINT ViewToPage(int x, int y) const;
    POINT PageToView(POINT point) const;
    // The part of the page a view of that size shows.
    RECT VisibleRect(int width, int height) const;
};

// The scale and offsets of the fit; the scroll position is left at 0.
TPageTransform FitPage(const TPageFitInput& input);
