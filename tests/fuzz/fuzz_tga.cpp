// The TGA reader on arbitrary files: it either makes a picture or raises EInvalidGraphic.

#include "PictureFuzz.h"
#include "graphics/uTgaFile.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const TScopedPictureLimit Limit(FuzzPictureLimit);
    TRasterBitmap B;
    try {
        TTGAImage::LoadFromStream(std::string_view(reinterpret_cast<const char*>(Data), Size), B);
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
