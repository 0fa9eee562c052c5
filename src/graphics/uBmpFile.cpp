#include "graphics/uBmpFile.h"

#include "files/uFile.h"
#include "services/uMsg.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

std::uint32_t Get32(const std::uint8_t* P) {
    return std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8 | std::uint32_t(P[2]) << 16 |
           std::uint32_t(P[3]) << 24;
}

std::uint16_t Get16(const std::uint8_t* P) {
    return std::uint16_t(P[0] | P[1] << 8);
}

void Put32(std::string& S, std::uint32_t V) {
    for (int K = 0; K < 4; ++K)
        S += char((V >> (8 * K)) & 0xFF);
}

void Put16(std::string& S, std::uint16_t V) {
    S += char(V & 0xFF);
    S += char(V >> 8);
}

struct TBmpHeader {
    std::uint32_t PixelOffset;
    std::int32_t Width, Height;
    std::uint16_t BitCount;
    std::uint32_t Compression;
};

// Bytes of one file row, rounded up to a multiple of 4.
std::int64_t RowStride(std::int64_t Width, int BitCount) {
    switch (BitCount) {
    case 4:
        return ((Width + 1) / 2 + 3) & ~std::int64_t(3);
    case 8:
        return (Width + 3) & ~std::int64_t(3);
    case 24:
        return (3 * Width + 3) & ~std::int64_t(3);
    default:
        return 4 * Width;
    }
}

// The colour table of a 4- or 8-bit file, right after the headers; entries the file does not
// hold are black, so that no pixel index reaches past the bytes read.
template <int Entries>
std::array<std::uint32_t, Entries> Palette(const std::vector<std::uint8_t>& Rest) {
    std::array<std::uint32_t, Entries> Table{};
    for (std::size_t I = 0; I < Entries && 4 * I + 4 <= Rest.size(); ++I)
        Table[I] = Get32(&Rest[4 * I]) & 0x00FFFFFF;
    return Table;
}

// 1 loaded, 0 failed with a message, -1 left to the platform's reader. The file is closed
// by the caller.
int ReadOpenBitmap(TRasterBitmap& Bitmap, TFile& File, const std::u16string& FileName) {
    const std::int64_t FileSize = File.FileSize();
    if (FileSize < BmpHeaderSize) {
        IOErrorMessage(FileName, u"File is truncated.");
        return 0;
    }
    std::uint8_t Raw[BmpHeaderSize];
    if (!File.BlockRead(Raw, sizeof Raw)) return 0;
    if (Raw[0] != 'B' || Raw[1] != 'M') {
        IOErrorMessage(FileName, u"File is not bitmap.");
        return 0;
    }
    const TBmpHeader H{Get32(Raw + 10), std::int32_t(Get32(Raw + 18)),
                       std::int32_t(Get32(Raw + 22)), Get16(Raw + 28), Get32(Raw + 30)};
    if (H.Compression != 0 ||
        (H.BitCount != 4 && H.BitCount != 8 && H.BitCount != 24 && H.BitCount != 32))
        return -1;
    // A negative height (top-down rows) or width gives an empty picture.
    const std::int64_t W = std::max(H.Width, 0), Ht = std::max(H.Height, 0);
    const std::int64_t Stride = RowStride(W, H.BitCount);
    // The pixel rows must lie within the file; checked before the picture takes its memory,
    // and by division, as a declared size may exceed any product.
    if (W > 0 && Ht > 0 &&
        (H.PixelOffset < std::uint32_t(BmpHeaderSize) || H.PixelOffset > FileSize ||
         (FileSize - H.PixelOffset) / Ht < Stride)) {
        IOErrorMessage(FileName, u"File is truncated.");
        return 0;
    }

    if (H.BitCount == 32) {
        // The rows are the store's bytes: one read into the pixel block. As they lie within
        // the file, the header's image size (often 0) is not needed to know how many to read.
        Bitmap.SetSizeForOverwrite(int(W), int(Ht));
        if (Bitmap.Empty()) return 1;
        if (!File.Seek(H.PixelOffset) || !File.BlockRead(Bitmap.GLData(), Bitmap.DataSize())) {
            Bitmap.FreeImage();
            return 0;
        }
        return 1;
    }

    Bitmap.SetSize(int(W), int(Ht), clWhite);
    if (Bitmap.Empty()) return 1;
    std::vector<std::uint8_t> Rest(std::size_t(FileSize - BmpHeaderSize));
    if (!File.BlockRead(Rest.data(), Rest.size())) {
        Bitmap.FreeImage();
        return 0;
    }
    const std::array<std::uint32_t, 16> Pal16 =
        H.BitCount == 4 ? Palette<16>(Rest) : std::array<std::uint32_t, 16>{};
    const std::array<std::uint32_t, 256> Pal256 =
        H.BitCount == 8 ? Palette<256>(Rest) : std::array<std::uint32_t, 256>{};
    for (std::int64_t R = 0; R < Ht; ++R) {
        const std::uint8_t* S = Rest.data() + (H.PixelOffset - BmpHeaderSize) + R * Stride;
        auto* D = reinterpret_cast<std::uint32_t*>(Bitmap.GetPixelAddr(0, int(Ht - 1 - R)));
        switch (H.BitCount) {
        case 4:
            for (std::int64_t X = 0; X < W; ++X)
                D[X] = Pal16[X & 1 ? S[X / 2] & 0x0F : S[X / 2] >> 4];
            break;
        case 8:
            for (std::int64_t X = 0; X < W; ++X)
                D[X] = Pal256[S[X]];
            break;
        default:
            for (std::int64_t X = 0; X < W; ++X, S += 3)
                D[X] = std::uint32_t(S[0]) | std::uint32_t(S[1]) << 8 | std::uint32_t(S[2]) << 16;
        }
    }
    return 1;
}

} // namespace

int TRasterBitmap::ReadBitmapFromFile(std::u16string_view FileName) {
    TFile File;
    // Binary: a first byte pair that looks like a text mark is still picture data.
    if (!File.Open(FileName, fmReadOnly, ffSequentialScan | ffNoByteOrderMark)) return 0;
    const int Result = ReadOpenBitmap(*this, File, std::u16string(FileName));
    File.Close();
    return Result;
}

std::string WriteBmp(const TRasterBitmap& Bitmap) {
    const std::uint32_t Size = std::uint32_t(Bitmap.DataSize());
    std::string S;
    S.reserve(BmpHeaderSize + Size);
    S += "BM";
    Put32(S, BmpHeaderSize + Size);
    Put32(S, 0);
    Put32(S, BmpHeaderSize);
    Put32(S, 40);
    Put32(S, std::uint32_t(Bitmap.Width()));
    Put32(S, std::uint32_t(Bitmap.Height())); // positive: bottom-up rows, as in the store
    Put16(S, 1);
    Put16(S, 32);
    Put32(S, 0);
    Put32(S, Size);
    for (int K = 0; K < 4; ++K)
        Put32(S, 0); // resolution and colour counts
    if (!Bitmap.Empty()) S.append(reinterpret_cast<const char*>(Bitmap.GLData()), Size);
    return S;
}
