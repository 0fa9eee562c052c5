/*
 * Decodes a TIFF held in memory into the bitmap's pixel block through libtiff. ReadTiff puts the
 * input bytes, the read position and the error text into one TTiffInput on its stack and hands its
 * address to the callbacks, which do the reading and seeking on it. A failed open, size lookup or
 * decode goes through one exit that frees the image and throws the first recorded message. After a
 * good decode the pixels are reordered in place.
 */
#include "graphics/uTiffFile.h"

#include "graphics/uPictureFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include <tiffio.h>

namespace {

struct TTiffInput {
    const std::uint8_t* Data;
    toff_t Size;
    toff_t Pos;
    char Message[256];
};

tmsize_t TiffRead(thandle_t Handle, void* Buffer, tmsize_t Count) {
    auto* In = static_cast<TTiffInput*>(Handle);
    // A seek may leave Pos beyond Size, and the types are unsigned, so this test must come before
    // the subtraction below. With Size 100 and Pos 90, a request for 20 bytes yields 10.
    if (Count <= 0 || In->Pos >= In->Size) return 0;
    const tmsize_t N = tmsize_t(std::min<toff_t>(toff_t(Count), In->Size - In->Pos));
    std::memcpy(Buffer, In->Data + In->Pos, std::size_t(N));
    In->Pos += toff_t(N);
    return N;
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t TiffSeek(thandle_t Handle, toff_t Offset, int Whence) {
    auto* In = static_cast<TTiffInput*>(Handle);
    // A negative offset arrives as a huge unsigned number and the wrapping addition brings it
    // back: -4 from the end of 100 bytes gives 96.
    const toff_t Base = Whence == SEEK_CUR ? In->Pos : Whence == SEEK_END ? In->Size : 0;
    In->Pos = Base + Offset;
    return In->Pos;
}

// The bytes belong to the caller of ReadTiff, so there is nothing to release.
int TiffClose(thandle_t) {
    return 0;
}

toff_t TiffSize(thandle_t Handle) {
    return static_cast<TTiffInput*>(Handle)->Size;
}

// Returning 0 declines memory mapping, which leaves TiffRead as the way to the data.
int TiffMap(thandle_t, void**, toff_t*) {
    return 0;
}

void TiffUnmap(thandle_t, void*, toff_t) {}

// The first error is kept as the message; warnings are dropped.
int TiffError(TIFF*, void* User, const char*, const char* Format, va_list Args) {
    auto* In = static_cast<TTiffInput*>(User);
    // An empty Message means no error so far; longer texts are cut to fit the array. The non-zero
    // result keeps libtiff from calling its global handler as well.
    if (!In->Message[0]) std::vsnprintf(In->Message, sizeof In->Message, Format, Args);
    return 1;
}

int TiffWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TTiffClose {
    void operator()(TIFF* Tiff) const { TIFFClose(Tiff); }
};

struct TOptionsFree {
    void operator()(TIFFOpenOptions* Options) const { TIFFOpenOptionsFree(Options); }
};

} // namespace

void ReadTiff(std::string_view Stream, TRasterBitmap& Bitmap) {
    TTiffInput In{reinterpret_cast<const std::uint8_t*>(Stream.data()), Stream.size(), 0, ""};
    std::unique_ptr<TIFFOpenOptions, TOptionsFree> Options(TIFFOpenOptionsAlloc());
    if (!Options) throw EInvalidGraphic("Out of memory.");
    TIFFOpenOptionsSetErrorHandlerExtR(Options.get(), TiffError, &In);
    TIFFOpenOptionsSetWarningHandlerExtR(Options.get(), TiffWarning, &In);
    // The library's own buffers stay within the pixel block's size.
    TIFFOpenOptionsSetMaxSingleMemAlloc(Options.get(), tmsize_t(4 * MaxPicturePixels));
    // This lambda never returns normally, so the code after each call may rely on the checked step
    // having succeeded.
    auto Fail = [&]() {
        Bitmap.FreeImage();
        throw EInvalidGraphic(In.Message[0] ? In.Message : "TIFF file cannot be read.");
    };
    // Declared after In and Options, so it is destroyed first: TIFFClose still finds the input
    // record its callbacks use.
    std::unique_ptr<TIFF, TTiffClose> Tiff(
        TIFFClientOpenExt("picture", "rm", &In, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                          TiffMap, TiffUnmap, Options.get()));
    if (!Tiff) Fail();
    std::uint32_t W = 0, H = 0;
    if (!TIFFGetField(Tiff.get(), TIFFTAG_IMAGEWIDTH, &W) ||
        !TIFFGetField(Tiff.get(), TIFFTAG_IMAGELENGTH, &H))
        Fail();
    CheckPictureSize(W, H);
    Bitmap.SetSize(int(W), int(H), clNone);
    if (Bitmap.Empty()) return;
    // Bottom row first, as the store holds it.
    if (!TIFFReadRGBAImageOriented(Tiff.get(), W, H,
                                   reinterpret_cast<std::uint32_t*>(Bitmap.GLData()),
                                   ORIENTATION_BOTLEFT, 0))
        Fail();
    // The library gives red in the low byte and alpha in the high one.
    auto* P = reinterpret_cast<std::uint32_t*>(Bitmap.GLData());
    // Red and blue change places and alpha is dropped: 0xFF332211 becomes 0x00112233.
    std::transform(P, P + std::size_t(W) * H, P, [](std::uint32_t V) {
        return (V & 0x00FF00) | (V & 0xFF) << 16 | ((V >> 16) & 0xFF);
    });
    Bitmap.Transparent = false;
}
