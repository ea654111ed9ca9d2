#pragma once
// The picture of an image element of the book, decoded.
#include "platform/gdiplus/GdiPlusImage.h"

#include <cstdint>
#include <memory>

// None when there is no image element of that code, or its content is empty or no picture.
std::unique_ptr<Gdiplus::Image> LoadImageElement(std::int32_t code);
