#include "graphics/uTgaFile.h"

#include "graphics/uPictureFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t TgaHeaderSize = 18;
constexpr std::uint8_t TgaTrueColour = 2, TgaRunLength = 10;
// Image descriptor bit: the first row of the file is the top row.
constexpr std::uint8_t TgaTopFirst = 32;

std::uint32_t Pixel(const std::uint8_t* P) {
    return std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8 | std::uint32_t(P[2]) << 16;
}

} // namespace

void TTGAImage::LoadFromStream(std::string_view Stream, TRasterBitmap& Bitmap) {
    const auto* In = reinterpret_cast<const std::uint8_t*>(Stream.data());
    if (Stream.size() < TgaHeaderSize) throw EInvalidGraphic(FileTruncatedText);
    const std::uint8_t IdLength = In[0], ColourMapType = In[1], ImageType = In[2];
    const std::int64_t W = In[12] | In[13] << 8, H = In[14] | In[15] << 8;
    const int Depth = In[16];
    const std::uint8_t Descriptor = In[17];
    if ((ImageType != TgaTrueColour && ImageType != TgaRunLength) || ColourMapType != 0 ||
        Depth < 24)
        throw EInvalidGraphic("Only 24/32 bit color uncompressed tga image is supported.");
    const std::size_t Start = TgaHeaderSize + IdLength;
    if (Start > Stream.size()) throw EInvalidGraphic(FileTruncatedText);
    const std::uint8_t* P = In + Start;
    const std::uint8_t* End = In + Stream.size();
    const std::int64_t Rest = End - P;
    const std::int64_t B = (Depth + 7) / 8;

    if (ImageType == TgaTrueColour && Descriptor == 0 && Rest == W * H * 4) {
        // Exactly the store's bytes: read straight into the pixel block.
        CheckPictureSize(W, H);
        Bitmap.SetSizeForOverwrite(int(W), int(H));
        if (!Bitmap.Empty()) std::memcpy(Bitmap.GLData(), P, Bitmap.DataSize());
        return;
    }
    // The least input the rows can be made of, checked before the picture takes its memory:
    // every pixel, or one run packet per 128 pixels.
    const std::int64_t Least =
        ImageType == TgaTrueColour ? B * W * H : H * ((W + 127) / 128) * (1 + B);
    if (Rest < Least) throw EInvalidGraphic(FileTruncatedText);
    CheckPictureSize(W, H);
    // Run-length rows may end early; their remaining pixels stay black.
    if (ImageType == TgaTrueColour)
        Bitmap.SetSizeForOverwrite(int(W), int(H));
    else
        Bitmap.SetSize(int(W), int(H), clNone);
    if (Bitmap.Empty()) return;
    for (std::int64_t R = 0; R < H; ++R) {
        const int Y = int(Descriptor & TgaTopFirst ? R : H - 1 - R);
        auto* D = reinterpret_cast<std::uint32_t*>(Bitmap.GetPixelAddr(0, Y));
        if (ImageType == TgaTrueColour) {
            for (std::int64_t X = 0; X < W; ++X, P += B)
                D[X] = Pixel(P);
            continue;
        }
        // A row ends when it is full or has used the input of an uncompressed row; a packet
        // that runs past the row's end is cut there.
        const std::uint8_t* RowStart = P;
        std::int64_t X = 0;
        while (X < W && P - RowStart < B * W) {
            if (End - P < 1 + B) throw EInvalidGraphic(FileTruncatedText);
            const std::uint8_t Header = *P++;
            if (Header & 0x80) {
                const std::uint32_t V = Pixel(P);
                P += B;
                const std::int64_t Count = std::min<std::int64_t>((Header & 0x7F) + 1, W - X);
                std::fill_n(D + X, Count, V);
                X += Count;
            } else {
                const std::int64_t Count = Header + 1;
                if (End - P < Count * B) throw EInvalidGraphic(FileTruncatedText);
                for (std::int64_t K = 0; K < Count; ++K, P += B)
                    if (X < W) D[X++] = Pixel(P);
            }
        }
    }
}

std::string TTGAImage::SaveToStream(const TRasterBitmap& Bitmap) {
    if (Bitmap.Width() > 0xFFFF || Bitmap.Height() > 0xFFFF)
        throw EInvalidGraphic("Picture is too large.");
    std::string S(TgaHeaderSize, '\0');
    S[2] = char(TgaTrueColour);
    S[12] = char(Bitmap.Width() & 0xFF);
    S[13] = char(Bitmap.Width() >> 8);
    S[14] = char(Bitmap.Height() & 0xFF);
    S[15] = char(Bitmap.Height() >> 8);
    S[16] = 32;
    if (!Bitmap.Empty())
        S.append(reinterpret_cast<const char*>(Bitmap.GLData()), Bitmap.DataSize());
    return S;
}
