// The PPM reader on arbitrary files: it either makes a picture or raises EInvalidGraphic.

#include "PictureFuzz.h"
#include "graphics/uPpmFile.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const TScopedPictureLimit Limit(FuzzPictureLimit);
    TRasterBitmap B;
    try {
        TPPMImage::LoadFromStream(std::string_view(reinterpret_cast<const char*>(Data), Size), B);
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
