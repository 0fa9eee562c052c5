#pragma once
// The program's own PPM pictures: "P6" (binary) and "P3" (text) with 8- or 16-bit samples
// are read, "P6" with 8-bit samples is written.

#include "graphics/uRasterBitmap.h"

#include <string>
#include <string_view>

class TPPMImage {
  public:
    // The picture of a whole PPM file; raises EInvalidGraphic for a file it cannot take.
    static void LoadFromStream(std::string_view Stream, TRasterBitmap& Bitmap);
    // "P6", 8-bit samples, rows from the top.
    static std::string SaveToStream(const TRasterBitmap& Bitmap);
};
