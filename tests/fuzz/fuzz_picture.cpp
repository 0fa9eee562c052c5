// Loading by extension, as the program loads a picture file: the first byte chooses the
// extension, the rest is the file. Beyond the sanitizers' checks: a failed load leaves the
// bitmap empty.

#include "PictureFuzz.h"
#include "graphics/uRasterBitmap.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const char* const Exts[] = {"bmp", "jpg", "gif", "png", "ppm", "tga", "tif", "ico"};
    if (Size < 1) return 0;
    const TScopedPictureLimit Limit(FuzzPictureLimit);
    const std::u16string Name = ScratchPicture(Data + 1, Size - 1, Exts[Data[0] % 8]);
    TRasterBitmap B;
    if (!B.LoadFromFileEx(Name) && !B.Empty()) std::abort();
    return 0;
}
