// The fast BMP reader on arbitrary files. Beyond the sanitizers' checks: a result of 1
// leaves a bitmap whose block matches its size, and 0 an empty one or the filled start.

#include "PictureFuzz.h"
#include "graphics/uRasterBitmap.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const TScopedPictureLimit Limit(FuzzPictureLimit);
    const std::u16string Name = ScratchPicture(Data, Size, "bmp");
    TRasterBitmap B;
    const int Result = B.ReadBitmapFromFile(Name);
    if (Result < -1 || Result > 1) std::abort();
    if (!B.Empty() && B.DataSize() != std::size_t(B.Width()) * std::size_t(B.Height()) * 4)
        std::abort();
    return 0;
}
