#pragma once
// GIF pictures through giflib: the first picture of a file is read; pictures are written
// with a palette of at most 256 colours, made by quantisation and applied with
// Floyd-Steinberg dithering when the picture has more colours.

#include "graphics/uRasterBitmap.h"

#include <string>
#include <string_view>

// The first picture of a whole GIF file over its logical screen; raises EInvalidGraphic
// with the codec's message. Transparent pixels take the colour of the transparent palette
// entry; Transparent tells whether the file has one, and then TryTransparent chooses the
// transparent colour from the corners.
void ReadGif(std::string_view Stream, TRasterBitmap& Bitmap);
std::string WriteGif(const TRasterBitmap& Bitmap);
