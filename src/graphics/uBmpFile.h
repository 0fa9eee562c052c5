#pragma once
// Uncompressed BMP files. The fast reader is TRasterBitmap::ReadBitmapFromFile; files it
// leaves (compressed ones, other bit depths) go to the platform's reader. The writer makes
// the 32-bit file whose pixel rows are the bitmap's store as it is.

#include "graphics/uRasterBitmap.h"

#include <string>

// The 14-byte file header and the 40-byte information header of the files we read and write.
inline constexpr int BmpHeaderSize = 54;

// A 32-bit uncompressed BMP of the picture, rows bottom-up as in the store.
std::string WriteBmp(const TRasterBitmap& Bitmap);
