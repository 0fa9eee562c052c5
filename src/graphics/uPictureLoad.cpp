#include "graphics/uPictureLoad.h"

#include "files/uFiles.h"
#include "graphics/uPictureFile.h"

#include <fstream>

namespace {

std::unique_ptr<TRasterBitmap> Decode(const std::u16string& FileName) {
    try {
        std::ifstream File(SystemName(FileName), std::ios::binary | std::ios::ate);
        if (!File) return nullptr;
        const std::streamoff Size = File.tellg();
        if (Size < 0) return nullptr;
        std::string Stream(std::size_t(Size), '\0');
        File.seekg(0);
        if (!File.read(Stream.data(), Size)) return nullptr;
        auto Bitmap = std::make_unique<TRasterBitmap>();
        Bitmap->ReadFromStream(Stream, PictureExt(FileName));
        if (Bitmap->Empty()) return nullptr;
        return Bitmap;
    } catch (...) {
        // Whatever went wrong is reported by the caller's own load on the main thread.
        return nullptr;
    }
}

} // namespace

TPictureLoad::~TPictureLoad() {
    if (FResult.valid()) FResult.wait();
}

void TPictureLoad::Start(const std::u16string& FileName) {
    if (FResult.valid()) FResult.wait();
    FFileName = FileName;
    FResult = std::async(std::launch::async, Decode, FileName);
}

std::unique_ptr<TRasterBitmap> TPictureLoad::Take(const std::u16string& FileName) {
    if (!FResult.valid()) return nullptr;
    std::unique_ptr<TRasterBitmap> Bitmap = FResult.get();
    return FileName == FFileName ? std::move(Bitmap) : nullptr;
}
