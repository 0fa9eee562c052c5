#pragma once
// PNG pictures through libpng: every colour type is read, and 24-bit pictures are written
// at compression level 9 with the bitmap's transparent colour.

#include "graphics/uRasterBitmap.h"

#include <string>
#include <string_view>

// The picture of a whole PNG file; raises EInvalidGraphic with the codec's message. A file
// with a single transparent colour (tRNS of a grey or RGB picture) gives that colour as
// TransparentColor; partly transparent pixels are blended over PictureHoleColor, which then is
// the transparent colour. Transparent tells whether the file holds any transparency.
void ReadPng(std::string_view Stream, TRasterBitmap& Bitmap);
// A 24-bit PNG file of the picture; when the bitmap is Transparent its TransparentColor is
// the file's transparent colour.
std::string WritePng(const TRasterBitmap& Bitmap);
