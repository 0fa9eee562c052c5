#pragma once
// The program's own TGA pictures: true colour of 24 or more bits, uncompressed (image type 2)
// or run-length encoded (type 10), are read; uncompressed 32-bit pictures are written.

#include "graphics/uRasterBitmap.h"

#include <string>
#include <string_view>

class TTGAImage {
  public:
    // The picture of a whole TGA file; raises EInvalidGraphic for a file it cannot take.
    static void LoadFromStream(std::string_view Stream, TRasterBitmap& Bitmap);
    // Image type 2, depth 32, rows bottom-up as in the store.
    static std::string SaveToStream(const TRasterBitmap& Bitmap);
};
