#pragma once
// JPEG pictures through libjpeg-turbo: decoding a few rows at a time into the pixel block,
// and encoding with the accurate (slow) transform at a chosen quality.

#include "graphics/uRasterBitmap.h"

#include <string>
#include <string_view>

// The picture of a whole JPEG file; raises EInvalidGraphic with the codec's message.
void ReadJpeg(std::string_view Stream, TRasterBitmap& Bitmap);
// A colour JPEG file of the picture at Quality 1..100; raises EInvalidGraphic with the
// codec's message.
std::string WriteJpeg(const TRasterBitmap& Bitmap, int Quality);
