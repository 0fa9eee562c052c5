/*
 * Decodes the first image of a GIF held in memory into a 32-bit bitmap, and encodes such a bitmap
 * as a GIF string, with giflib reaching the memory through two callbacks. Reading walks the
 * records up to the first image, paints the whole screen with a background colour and then lays
 * the frame's rows over it. Writing runs in a fixed order: ChoosePalette picks the colours,
 * Indexes maps the pixels to them, and only then is the palette padded and handed to the encoder.
 * The flag Exact links the first two steps, because an exact palette comes sorted and can be
 * searched, while a quantised one needs TNearest and dithering. Codec errors leave as
 * EInvalidGraphic through Fail.
 */
#include "graphics/uGifFile.h"

#include "graphics/uPictureFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

namespace {

// The read position in the caller's bytes, which are not copied and must outlive the decoder. Pos
// never passes Size, so the subtraction in GifRead cannot wrap.
struct TGifInput {
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t Pos;
};

// Near the end of the data this returns fewer bytes than asked for, which giflib takes as a read
// error; a truncated file therefore ends in Fail.
int GifRead(GifFileType* Gif, GifByteType* Buffer, int Count) {
    auto* In = static_cast<TGifInput*>(Gif->UserData);
    const std::size_t N = std::min(std::size_t(Count), In->Size - In->Pos);
    std::memcpy(Buffer, In->Data + In->Pos, N);
    In->Pos += N;
    return int(N);
}

// An exception must not travel through giflib's C frames, so a failed append becomes a count of 0,
// which the encoder reports as a write error.
int GifWrite(GifFileType* Gif, const GifByteType* Buffer, int Count) {
    auto* Out = static_cast<std::string*>(Gif->UserData);
    try {
        Out->append(reinterpret_cast<const char*>(Buffer), std::size_t(Count));
    } catch (const std::exception&) {
        return 0;
    }
    return Count;
}

struct TGifCloser {
    void operator()(GifFileType* Gif) const { DGifCloseFile(Gif, nullptr); }
};
using TGifReader = std::unique_ptr<GifFileType, TGifCloser>;

// GifErrorString gives null for a code it does not know, hence the fallback text.
[[noreturn]] void Fail(int Error) {
    const char* Text = GifErrorString(Error);
    throw EInvalidGraphic(Text ? Text : "GIF error.");
}

// Packs a colour as a bitmap row holds it, blue in the low byte and the top byte 0: red 255, green
// 128, blue 0 becomes 0xFF8000. Both the reader's palette and the sorted search in Indexes rely on
// this layout.
std::uint32_t StorePixel(const GifColorType& C) {
    return std::uint32_t(C.Blue) | std::uint32_t(C.Green) << 8 | std::uint32_t(C.Red) << 16;
}

} // namespace

void ReadGif(std::string_view Stream, TRasterBitmap& Bitmap) {
    TGifInput In{reinterpret_cast<const std::uint8_t*>(Stream.data()), Stream.size(), 0};
    int Error = 0;
    TGifReader Gif(DGifOpen(&In, GifRead, &Error));
    if (!Gif) Fail(Error);
    int TransparentIndex = -1;
    // Extensions come before the image they apply to, so the last graphic control met before the
    // first image decides TransparentIndex.
    for (;;) {
        GifRecordType Record;
        if (DGifGetRecordType(Gif.get(), &Record) == GIF_ERROR) Fail(Gif->Error);
        if (Record == TERMINATE_RECORD_TYPE) throw EInvalidGraphic("GIF file holds no picture.");
        if (Record == EXTENSION_RECORD_TYPE) {
            int Code;
            GifByteType* Block;
            if (DGifGetExtension(Gif.get(), &Code, &Block) == GIF_ERROR) Fail(Gif->Error);
            // Graphic control: flags, delay (2 bytes), transparent index.
            if (Code == GRAPHICS_EXT_FUNC_CODE && Block && Block[0] >= 4)
                TransparentIndex = Block[1] & 1 ? Block[4] : -1;
            // The remaining sub-blocks must be read until Block is null, or the next record type
            // would be taken from the middle of the extension.
            while (Block)
                if (DGifGetExtensionNext(Gif.get(), &Block) == GIF_ERROR) Fail(Gif->Error);
            continue;
        }
        if (Record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(Gif.get()) == GIF_ERROR) Fail(Gif->Error);
        break;
    }

    const GifImageDesc& Frame = Gif->Image;
    // A frame's own palette takes precedence over the one shared by the whole file.
    const ColorMapObject* Map = Frame.ColorMap ? Frame.ColorMap : Gif->SColorMap;
    // Without a palette the indexes are taken as greys; indexes past the palette are black.
    std::array<std::uint32_t, 256> Palette{};
    for (int I = 0; I < 256; ++I)
        Palette[std::size_t(I)] = Map ? (I < Map->ColorCount ? StorePixel(Map->Colors[I]) : 0)
                                      : std::uint32_t(I) * 0x010101;
    // The picture is the logical screen, or the frame when the screen has no size.
    std::int64_t W = Gif->SWidth, H = Gif->SHeight;
    if (W <= 0 || H <= 0) {
        W = Frame.Width;
        H = Frame.Height;
    }
    CheckPictureSize(W, H);
    // The frame is checked apart from the screen because its size may differ, and its width sets
    // the length of the line buffer.
    CheckPictureSize(Frame.Width, Frame.Height);
    const bool HasHole = TransparentIndex >= 0;
    // The hole gets its own palette colour, so that untouched and skipped pixels look alike when
    // TryTransparent examines the picture. The mask keeps the background index within the 256
    // entries.
    const std::uint32_t Back = HasHole ? Palette[std::size_t(TransparentIndex)]
                                       : Palette[std::size_t(Gif->SBackGroundColor & 0xFF)];
    Bitmap.SetSizeForOverwrite(int(W), int(H));
    if (Bitmap.Empty()) return;
    // The frame may cover only part of the screen and skips its transparent pixels, so every pixel
    // needs a value beforehand.
    for (int Y = 0; Y < Bitmap.Height(); ++Y) {
        auto* D = reinterpret_cast<std::uint32_t*>(Bitmap.GetPixelAddr(0, Y));
        std::fill_n(D, Bitmap.Width(), Back);
    }

    // Frame rows in file order: four passes when interlaced.
    std::vector<GifPixelType> Line(std::size_t(std::max(Frame.Width, 1)));
    // Decodes the next line of the file and places it at the given frame row. The line is read
    // even when the row lies outside the bitmap, because the decoder only moves forward and
    // skipping one would shift all later rows. Without a transparent entry the index is -1, which
    // no unsigned pixel equals. A decoding error empties the bitmap before the exception leaves.
    auto PutRow = [&](int Row) {
        if (DGifGetLine(Gif.get(), Line.data(), Frame.Width) == GIF_ERROR) {
            Bitmap.FreeImage();
            Fail(Gif->Error);
        }
        const int Y = Frame.Top + Row;
        if (Y < 0 || Y >= Bitmap.Height()) return;
        auto* D = reinterpret_cast<std::uint32_t*>(Bitmap.GetPixelAddr(0, Y));
        for (int X = 0; X < Frame.Width; ++X) {
            const int DX = Frame.Left + X;
            if (DX >= 0 && DX < Bitmap.Width() && Line[std::size_t(X)] != TransparentIndex)
                D[DX] = Palette[Line[std::size_t(X)]];
        }
    };
    // A frame of 10 rows arrives as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    if (Frame.Interlace) {
        static constexpr int Start[] = {0, 4, 2, 1}, Step[] = {8, 8, 4, 2};
        for (int Pass = 0; Pass < 4; ++Pass)
            for (int Row = Start[Pass]; Row < Frame.Height; Row += Step[Pass])
                PutRow(Row);
    } else {
        for (int Row = 0; Row < Frame.Height; ++Row)
            PutRow(Row);
    }
    Bitmap.Transparent = HasHole;
    if (HasHole) Bitmap.TryTransparent();
}

namespace {

// A palette of at most 256 colours for the picture: its own colours when it has no more,
// else the quantiser's choice. Exact is true in the first case.
std::vector<GifColorType> ChoosePalette(const TRasterBitmap& Bitmap, bool& Exact) {
    const int W = Bitmap.Width(), H = Bitmap.Height();
    // Kept sorted and free of duplicates, so each pixel costs one binary search; the order is also
    // what Indexes needs later.
    std::vector<std::uint32_t> Seen;
    Exact = true;
    for (int Y = 0; Y < H && Exact; ++Y) {
        const auto* P = reinterpret_cast<const std::uint32_t*>(Bitmap.GetPixelAddr(0, Y));
        for (int X = 0; X < W; ++X) {
            // The fourth byte is no part of the colour; left in, it would split equal colours.
            const std::uint32_t V = P[X] & 0x00FFFFFF;
            auto It = std::lower_bound(Seen.begin(), Seen.end(), V);
            if (It != Seen.end() && *It == V) continue;
            // The 257th distinct colour ends the search, and the cleared Exact stops the outer
            // loop as well.
            if (Seen.size() == 256) {
                Exact = false;
                break;
            }
            Seen.insert(It, V);
        }
    }
    std::vector<GifColorType> Palette;
    if (Exact) {
        for (std::uint32_t V : Seen)
            Palette.push_back({GifByteType(V >> 16), GifByteType(V >> 8), GifByteType(V)});
        return Palette;
    }
    const std::size_t N = std::size_t(W) * std::size_t(H);
    // The quantiser wants separate colour planes. Its own index output is dropped, since Indexes
    // maps the pixels again with dithering.
    std::vector<GifByteType> R(N), G(N), B(N), Index(N);
    std::size_t I = 0;
    for (int Y = 0; Y < H; ++Y) {
        const auto* P = reinterpret_cast<const std::uint8_t*>(Bitmap.GetPixelAddr(0, Y));
        for (int X = 0; X < W; ++X, ++I, P += 4) {
            B[I] = P[0];
            G[I] = P[1];
            R[I] = P[2];
        }
    }
    int Size = 256;
    Palette.resize(256);
    if (GifQuantizeBuffer(unsigned(W), unsigned(H), &Size, R.data(), G.data(), B.data(),
                          Index.data(), Palette.data()) == GIF_ERROR)
        throw EInvalidGraphic("Colour reduction failed.");
    // Size comes back as the number of entries really used, so the unused tail is cut off.
    Palette.resize(std::size_t(std::clamp(Size, 1, 256)));
    return Palette;
}

// The nearest palette entry, remembered for each colour with 6 bits a channel.
class TNearest {
  public:
    // Holds a reference to the palette, which must outlive this object and stay unchanged while
    // the cache is in use. A slot of -1 means not yet searched.
    explicit TNearest(const std::vector<GifColorType>& Palette)
        : Palette(Palette), Cache(1u << 18, -1) {}

    int operator()(int R, int G, int B) {
        // Each slot stands for 64 neighbouring colours, and the first one asked for settles the
        // answer for them all: red values 100 to 103 share a slot when green and blue do too.
        std::int16_t& Slot = Cache[std::size_t((R >> 2) << 12 | (G >> 2) << 6 | (B >> 2))];
        if (Slot >= 0) return Slot;
        int Best = 0, BestDistance = 1 << 30;
        for (std::size_t I = 0; I < Palette.size(); ++I) {
            const int DR = R - Palette[I].Red, DG = G - Palette[I].Green, DB = B - Palette[I].Blue;
            const int Distance = DR * DR + DG * DG + DB * DB;
            // The strict comparison gives a tie to the lower index.
            if (Distance < BestDistance) {
                BestDistance = Distance;
                Best = int(I);
            }
        }
        Slot = std::int16_t(Best);
        return Best;
    }

  private:
    const std::vector<GifColorType>& Palette;
    std::vector<std::int16_t> Cache;
};

// Palette indexes of the picture, rows from the top. With a quantised palette the error of
// each pixel is spread over its neighbours (Floyd-Steinberg: 7/16 right, 3/16 below left,
// 5/16 below, 1/16 below right).
std::vector<GifPixelType> Indexes(const TRasterBitmap& Bitmap,
                                  const std::vector<GifColorType>& Palette, bool Exact) {
    const int W = Bitmap.Width(), H = Bitmap.Height();
    std::vector<GifPixelType> Out(std::size_t(W) * std::size_t(H));
    // An exact palette is sorted by the store's pixel value.
    std::vector<std::uint32_t> Keys;
    for (const GifColorType& C : Palette)
        Keys.push_back(StorePixel(C));
    TNearest Nearest(Palette);
    // Errors in 16ths for this row and the next, with a spare column at each side.
    std::vector<int> Here(3 * std::size_t(W + 2), 0), Below(3 * std::size_t(W + 2), 0);
    for (int Y = 0; Y < H; ++Y) {
        const auto* P = reinterpret_cast<const std::uint8_t*>(Bitmap.GetPixelAddr(0, Y));
        GifPixelType* O = Out.data() + std::size_t(Y) * std::size_t(W);
        std::fill(Below.begin(), Below.end(), 0);
        for (int X = 0; X < W; ++X, P += 4) {
            if (Exact) {
                const std::uint32_t V = P[0] | P[1] << 8 | P[2] << 16;
                // Every pixel colour is in an exact palette, so the lower bound is the matching
                // entry itself.
                O[X] = GifPixelType(std::lower_bound(Keys.begin(), Keys.end(), V) - Keys.begin());
                continue;
            }
            int C[3] = {P[2], P[1], P[0]};
            // Column X keeps its error at slot X + 1. Clamping keeps the sum a valid byte and
            // stops errors from building up without limit.
            for (int K = 0; K < 3; ++K)
                C[K] = std::clamp(C[K] + Here[3 * std::size_t(X + 1) + K] / 16, 0, 255);
            const int I = Nearest(C[0], C[1], C[2]);
            O[X] = GifPixelType(I);
            const GifColorType& Got = Palette[std::size_t(I)];
            const int E[3] = {C[0] - Got.Red, C[1] - Got.Green, C[2] - Got.Blue};
            // If a channel of 100 is matched by 90, the error 10 adds 70 to the right and 30, 50
            // and 10 below, together 160 sixteenths. The right neighbour then gains 70 / 16 = 4.
            // The spare columns catch what falls off the edges.
            for (int K = 0; K < 3; ++K) {
                Here[3 * std::size_t(X + 2) + K] += 7 * E[K];
                Below[3 * std::size_t(X) + K] += 3 * E[K];
                Below[3 * std::size_t(X + 1) + K] += 5 * E[K];
                Below[3 * std::size_t(X + 2) + K] += E[K];
            }
        }
        // The errors gathered for the next row become current; the old row's buffer is cleared at
        // the start of the next pass.
        std::swap(Here, Below);
    }
    return Out;
}

struct TGifWriterCloser {
    void operator()(GifFileType* Gif) const { EGifCloseFile(Gif, nullptr); }
};

struct TMapFree {
    void operator()(ColorMapObject* Map) const { GifFreeMapObject(Map); }
};

} // namespace

std::string WriteGif(const TRasterBitmap& Bitmap) {
    if (Bitmap.Empty()) throw EInvalidGraphic("Picture is empty.");
    // GIF stores width and height in 16 bits.
    if (Bitmap.Width() > 0xFFFF || Bitmap.Height() > 0xFFFF)
        throw EInvalidGraphic("Picture is too large.");
    bool Exact;
    std::vector<GifColorType> Palette = ChoosePalette(Bitmap, Exact);
    const std::vector<GifPixelType> Index = Indexes(Bitmap, Palette, Exact);
    // The colour table holds a power of two entries, at least 2.
    const int Bits = std::max(GifBitSize(int(Palette.size())), 1);
    // Five colours need 3 bits and grow to 8 entries. The black padding comes after the indexes
    // were made, so no pixel refers to it.
    Palette.resize(std::size_t(1) << Bits, GifColorType{0, 0, 0});
    std::unique_ptr<ColorMapObject, TMapFree> Map(
        GifMakeMapObject(int(Palette.size()), Palette.data()));
    if (!Map) throw EInvalidGraphic("Out of memory.");

    std::string Out;
    int Error = 0;
    GifFileType* Gif = EGifOpen(&Out, GifWrite, &Error);
    if (!Gif) Fail(Error);
    // Closes the encoder when a later step throws. It is declared after Out, so Out still exists
    // if closing writes to it.
    std::unique_ptr<GifFileType, TGifWriterCloser> Closer(Gif);
    const int W = Bitmap.Width(), H = Bitmap.Height();
    if (EGifPutScreenDesc(Gif, W, H, Bits, 0, Map.get()) == GIF_ERROR ||
        EGifPutImageDesc(Gif, 0, 0, W, H, false, nullptr) == GIF_ERROR)
        Fail(Gif->Error);
    for (int Y = 0; Y < H; ++Y)
        if (EGifPutLine(Gif,
                        const_cast<GifPixelType*>(Index.data()) + std::size_t(Y) * std::size_t(W),
                        W) == GIF_ERROR)
            Fail(Gif->Error);
    // Closing writes the end of the file and can fail, so it is done by hand to see the error; the
    // release prevents a second close.
    Closer.release();
    if (EGifCloseFile(Gif, &Error) == GIF_ERROR) Fail(Error);
    return Out;
}
