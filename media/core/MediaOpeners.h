#pragma once
// Elements whose opening is the media module's, keyed by element type. The program knows these
// types before the module loads; the module registers each type's opener as it starts, and the
// program opens such an element through the module's table (OpenMediaElement), which loads the
// module first. A new opener is its own function, listed in the module's start, for a kind whose
// row says the module opens it (media/core/MediaClassRows.h).
#include "objects/ElementType.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <span>

// Where an element opens: the book window, and the form that owns the reader's windows.
struct TElementOpening {
    HWND Book;
    HWND Owner;
    std::int32_t Code;
};
using TMediaOpener = void (*)(const TElementOpening& opening);

// The element types the module opens.
std::span<const TElementType> MediaElementTypes();
// The module's side, as it starts: the opener of one of those types; the general error for any
// other type.
bool RegisterMediaOpener(TElementType type, TMediaOpener opener);
// The opener registered for the type; the general error when there is none.
TMediaOpener MediaOpener(TElementType type);
