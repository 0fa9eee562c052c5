/*
 * Converts between PNG streams in memory and the bitmap's 4-byte pixels. ReadPng and WritePng each
 * set up a TPngIo, which the codec passes back to the callbacks for data and errors. Decode and
 * Encode run the codec under a jump point and return false after an error, which the public
 * routines turn into EInvalidGraphic. Decode has the codec deliver blue, green, red and a fourth
 * byte whatever the file's colour type, then reduces transparency to a single colour.
 */
#include "graphics/uPngFile.h"

#include "graphics/uPictureFile.h"

#include <csetjmp>
#include <cstring>

#include <png.h>

// The codec reports errors through a routine that must not return; it jumps back to the
// routine that started the work. Between the jump point and the jump, no object with a
// destructor is made, so nothing is skipped.

namespace {

// Reading uses Data, Size and Pos; writing uses only Out. Message starts as "Out of memory."
// because a failed creation of the codec's structures can return false without PngError having
// run.
struct TPngIo {
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t Pos;
    std::string* Out;
    char Message[256];
};

void PngError(png_structp Png, png_const_charp Message) {
    auto* Io = static_cast<TPngIo*>(png_get_error_ptr(Png));
    // strncpy adds no terminator when the text fills the space, so the last byte is set
    // separately; longer messages are cut to 255 characters.
    std::strncpy(Io->Message, Message, sizeof Io->Message - 1);
    Io->Message[sizeof Io->Message - 1] = '\0';
    png_longjmp(Png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp Png, png_bytep Buffer, png_size_t Count) {
    auto* Io = static_cast<TPngIo*>(png_get_io_ptr(Png));
    // Pos never passes Size, so the unsigned subtraction cannot wrap, whereas Pos + Count could.
    if (Io->Size - Io->Pos < Count) png_error(Png, "File is truncated.");
    std::memcpy(Buffer, Io->Data + Io->Pos, Count);
    Io->Pos += Count;
}

void PngWrite(png_structp Png, png_bytep Buffer, png_size_t Count) {
    auto* Io = static_cast<TPngIo*>(png_get_io_ptr(Png));
    // No exception may pass through the codec.
    try {
        Io->Out->append(reinterpret_cast<const char*>(Buffer), Count);
    } catch (const std::exception& E) {
        png_error(Png, E.what());
    }
}

void PngFlush(png_structp) {}

// A sample of the given bit depth as a byte.
std::uint32_t ToByte(std::uint32_t Sample, int Depth) {
    // Sixteen bits keep the high byte, 0x1234 giving 0x12; lower depths are scaled to the full
    // range, so sample 2 at depth 2 gives 2 * 255 / 3 = 170.
    if (Depth == 16) return Sample >> 8;
    return Sample * 255 / ((1u << Depth) - 1);
}

bool Decode(TPngIo& Io, TRasterBitmap& Bitmap) {
    png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &Io, PngError, PngWarning);
    if (!Png) return false;
    png_infop Info = png_create_info_struct(Png);
    if (!Info || setjmp(png_jmpbuf(Png))) {
        png_destroy_read_struct(&Png, &Info, nullptr);
        return false;
    }
    png_set_read_fn(Png, &Io, PngRead);
    png_read_info(Png, Info);
    const png_uint_32 W = png_get_image_width(Png, Info), H = png_get_image_height(Png, Info);
    const int Depth = png_get_bit_depth(Png, Info), Type = png_get_color_type(Png, Info);
    // The product is taken in 64 bits, since two 32-bit sides could overflow, and is checked
    // before the bitmap asks for memory.
    if (std::int64_t(W) * H > MaxPicturePixels) png_error(Png, "Picture is too large.");

    // One transparent colour of a grey or RGB picture stays a colour; any other
    // transparency becomes alpha, blended over the hole colour below.
    bool KeyColour = false;
    TColor Key = clNone;
    png_color_16p Trans = nullptr;
    // A palette picture is excluded because its tRNS chunk holds an alpha value per palette entry,
    // not one colour.
    if (png_get_tRNS(Png, Info, nullptr, nullptr, &Trans) && !(Type & PNG_COLOR_MASK_PALETTE)) {
        KeyColour = true;
        if (Type & PNG_COLOR_MASK_COLOR)
            Key = ToByte(Trans->red, Depth) | ToByte(Trans->green, Depth) << 8 |
                  ToByte(Trans->blue, Depth) << 16;
        else
            Key = ToByte(Trans->gray, Depth) * 0x010101;
    }
    // Dropping the low byte matches what ToByte did to Key, so pixels of the key colour still
    // equal it after conversion.
    png_set_strip_16(Png);
    png_set_packing(Png);
    if (Type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(Png);
    if (Type == PNG_COLOR_TYPE_GRAY && Depth < 8) png_set_expand_gray_1_2_4_to_8(Png);
    if (!(Type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(Png);
    const bool Alpha =
        !KeyColour && ((Type & PNG_COLOR_MASK_ALPHA) || png_get_valid(Png, Info, PNG_INFO_tRNS));
    // Both branches give four bytes a pixel: real alpha for the blending below, or a filler of 0,
    // which the store expects there.
    if (Alpha)
        png_set_tRNS_to_alpha(Png);
    else
        png_set_filler(Png, 0, PNG_FILLER_AFTER);
    png_set_bgr(Png);
    const int Passes = png_set_interlace_handling(Png);
    png_read_update_info(Png, Info);
    // The codec writes straight into the bitmap's rows, so a row of any other length must stop
    // here.
    if (png_get_rowbytes(Png, Info) != 4 * png_size_t(W)) png_error(Png, "Unexpected row size.");

    Bitmap.SetSizeForOverwrite(int(W), int(H));
    // When the bitmap got no memory, no rows are read and the result is still true, so ReadPng
    // returns an empty bitmap without raising.
    if (!Bitmap.Empty()) {
        // Row by row, every pass of an interlaced file over the same rows.
        for (int Pass = 0; Pass < Passes; ++Pass)
            for (png_uint_32 Y = 0; Y < H; ++Y)
                png_read_row(Png, reinterpret_cast<png_bytep>(Bitmap.GetPixelAddr(0, int(Y))),
                             nullptr);
        // Reads the chunks after the picture data, so a file cut off there fails as well.
        png_read_end(Png, nullptr);
    }
    png_destroy_read_struct(&Png, &Info, nullptr);

    // A key colour counts as transparency even if no pixel has it; alpha counts only once a pixel
    // below 255 is found.
    bool AnyHole = KeyColour;
    if (Alpha && !Bitmap.Empty()) {
        const std::uint32_t Hole = Bitmap.ColorToRGBStack(PictureHoleColor);
        for (int Y = 0; Y < Bitmap.Height(); ++Y) {
            auto* P = reinterpret_cast<std::uint8_t*>(Bitmap.GetPixelAddr(0, Y));
            for (int X = 0; X < Bitmap.Width(); ++X, P += 4) {
                const unsigned A = P[3];
                AnyHole |= A != 255;
                for (int K = 0; K < 3; ++K) {
                    const unsigned Back = (Hole >> (8 * K)) & 0xFF;
                    // Rounded mix by alpha: 200 at alpha 128 over 130 gives (25600 + 16510 + 127)
                    // / 255 = 165. Alpha 0 gives exactly the hole colour and alpha 255 leaves the
                    // pixel unchanged, so fully transparent pixels match Key.
                    P[K] = std::uint8_t((P[K] * A + Back * (255 - A) + 127) / 255);
                }
                // Alpha has done its work, and the store keeps 0 in this byte.
                P[3] = 0;
            }
        }
        Key = PictureHoleColor;
    }
    Bitmap.TransparentColor = AnyHole ? Key : clNone;
    Bitmap.Transparent = AnyHole;
    return true;
}

bool Encode(TPngIo& Io, const TRasterBitmap& Bitmap) {
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &Io, PngError, PngWarning);
    if (!Png) return false;
    png_infop Info = png_create_info_struct(Png);
    if (!Info || setjmp(png_jmpbuf(Png))) {
        png_destroy_write_struct(&Png, &Info);
        return false;
    }
    png_set_write_fn(Png, &Io, PngWrite, PngFlush);
    png_set_compression_level(Png, 9);
    png_set_IHDR(Png, Info, png_uint_32(Bitmap.Width()), png_uint_32(Bitmap.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The transparent colour must be set before png_write_info, which writes it to the file ahead
    // of the pixels.
    if (Bitmap.Transparent) {
        const TColor C = ColorToRGB(Bitmap.TransparentColor);
        png_color_16 Trans{};
        Trans.red = png_uint_16(C & 0xFF);
        Trans.green = png_uint_16((C >> 8) & 0xFF);
        Trans.blue = png_uint_16((C >> 16) & 0xFF);
        png_set_tRNS(Png, Info, nullptr, 0, &Trans);
    }
    png_write_info(Png, Info);
    png_set_bgr(Png);
    // When writing, the filler setting makes the codec skip each pixel's fourth byte, leaving the
    // three that the header declares.
    png_set_filler(Png, 0, PNG_FILLER_AFTER);
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
        png_write_row(Png, reinterpret_cast<png_const_bytep>(Bitmap.GetPixelAddr(0, Y)));
    png_write_end(Png, nullptr);
    png_destroy_write_struct(&Png, &Info);
    return true;
}

} // namespace

void ReadPng(std::string_view Stream, TRasterBitmap& Bitmap) {
    TPngIo Io{reinterpret_cast<const std::uint8_t*>(Stream.data()), Stream.size(), 0, nullptr,
              "Out of memory."};
    if (!Decode(Io, Bitmap)) {
        // An error midway leaves some rows decoded; freeing them means the caller never sees a
        // partial picture.
        Bitmap.FreeImage();
        throw EInvalidGraphic(Io.Message);
    }
}

std::string WritePng(const TRasterBitmap& Bitmap) {
    std::string Out;
    TPngIo Io{nullptr, 0, 0, &Out, "Out of memory."};
    // On failure the bytes already collected in Out are discarded with it.
    if (!Encode(Io, Bitmap)) throw EInvalidGraphic(Io.Message);
    return Out;
}
