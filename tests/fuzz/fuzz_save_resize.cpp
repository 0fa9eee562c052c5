// Resizing and saving a picture at the program's own picture limit (the readers' targets
// lower it). The input is a small picture and where it goes: the first bytes give the format
// to save to, the source size (1..64 each side), the new size (16-bit sides, 0 included),
// whether the picture is resized in place and whether it is transparent; the rest are its
// pixels, repeated as needed. Beyond the sanitizers' checks: a new size within the limit is
// the size made, one beyond it leaves an empty picture instead of taking the memory, and a
// picture saved to BMP, PPM or TGA reads back with the same colours.

#include "PictureFuzz.h"
#include "graphics/uRasterBitmap.h"
#include "services/uMsg.h"

#include <cstdlib>
#include <cstring>

namespace {

// New sizes within the limit but beyond this many pixels are passed over: under the
// sanitizers, making and encoding them takes longer than an input may, and the arithmetic
// they would run is the same as for the smaller sizes. Sizes beyond the limit are tried
// whatever their side lengths, since they must be refused before any work.
constexpr std::int64_t MaxWorkPixels = std::int64_t(1) << 20;

struct TInput {
    const std::uint8_t* Data;
    std::size_t Size, Pos = 0;
    std::uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
    int Word() {
        const int Hi = Byte();
        return Hi << 8 | Byte();
    }
};

bool SameColours(const TRasterBitmap& A, const TRasterBitmap& B) {
    if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
    for (int Y = 0; Y < A.Height(); ++Y)
        for (int X = 0; X < A.Width(); ++X)
            if ((A.GetPixelAddr(X, Y)->L() ^ B.GetPixelAddr(X, Y)->L()) & 0xFFFFFF) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const char* const Exts[] = {"bmp", "ppm", "tga", "png", "jpg", "gif", "tif"};
    // Messages (a refused size, a format that cannot be written) are logged, not shown.
    static TRecordingPresenter* const Quiet = [] {
        auto* P = new TRecordingPresenter;
        SetMessagePresenter(P);
        return P;
    }();
    Quiet->Messages.clear();
    TInput In{Data, Size};
    const char* Ext = Exts[In.Byte() % 7];
    const int W = 1 + In.Byte() % 64, H = 1 + In.Byte() % 64;
    const int NewX = In.Word(), NewY = In.Word();
    const std::uint8_t Flags = In.Byte();
    const std::int64_t Pixels = std::int64_t(NewX) * NewY;
    if (In.Pos >= Size || (Pixels > MaxWorkPixels && Pixels <= MaxPicturePixels)) return 0;

    TRasterBitmap S;
    S.SetSize(W, H, clNone);
    const std::size_t Left = Size - In.Pos;
    for (int Y = 0, K = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X, K += 3) {
            std::uint8_t* P = reinterpret_cast<std::uint8_t*>(S.GetPixelAddr(X, Y));
            for (int C = 0; C < 3; ++C)
                P[C] = Data[In.Pos + std::size_t(K + C) % Left];
        }
    S.Transparent = Flags & 1;
    S.TransparentColor = clWhite;

    TRasterBitmap D;
    if (Flags & 2) D.FromBitmap(&S);
    D.Resize(NewX, NewY, Flags & 2 ? nullptr : &S, nullptr);
    if (NewX > 0 && NewY > 0) {
        const bool Fits = Pixels <= MaxPicturePixels;
        if (Fits ? D.Width() != NewX || D.Height() != NewY : !D.Empty()) std::abort();
    }
    if (D.Empty()) return 0;

    std::u16string Name = UTF8ToText(ScratchDir() + "/output." + Ext);
    int Quality = -1 - Flags % 100; // never asks
    if (!D.SaveToFileEx(Name, Quality)) return 0;
    if (std::strcmp(Ext, "bmp") && std::strcmp(Ext, "ppm") && std::strcmp(Ext, "tga")) return 0;
    TRasterBitmap Back;
    if (!Back.LoadFromFileEx(Name) || !SameColours(D, Back)) std::abort();
    return 0;
}
