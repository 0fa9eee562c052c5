#pragma once
// TIFF pictures through libtiff, for reading: the first picture of a file in any layout the
// library turns into RGBA.

#include "graphics/uRasterBitmap.h"

#include <string_view>

// The picture of a whole TIFF file; raises EInvalidGraphic with the codec's message.
void ReadTiff(std::string_view Stream, TRasterBitmap& Bitmap);
