#include "graphics/uJpegFile.h"

#include "graphics/uPictureFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <emmintrin.h>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

// The codec reports errors through a routine that must not return; it jumps back to the
// routine that started the work. Between the jump point and the jump, no object with a
// destructor is made, so nothing is skipped.

namespace {

struct TJpegError {
    jpeg_error_mgr Mgr;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr Info) {
    auto* E = reinterpret_cast<TJpegError*>(Info->err);
    Info->err->format_message(Info, E->Message);
    std::longjmp(E->Jump, 1);
}

// Warnings are not printed; a file that ends early is an error, as for every other format.
void JpegEmitMessage(j_common_ptr Info, int Level) {
    if (Level < 0 && Info->err->msg_code == JWRN_JPEG_EOF) JpegErrorExit(Info);
}

void InitError(TJpegError& Error) {
    jpeg_std_error(&Error.Mgr);
    Error.Mgr.error_exit = JpegErrorExit;
    Error.Mgr.emit_message = JpegEmitMessage;
    Error.Message[0] = '\0';
}

// A row of 4-byte CMYK samples S turned into the store's blue, green, red in D. Files with
// the Adobe marker keep the samples inverted.
void CmykRow(std::uint32_t* D, const std::uint8_t* S, std::size_t Width, bool Inverted) {
    for (std::size_t X = 0; X < Width; ++X, S += 4) {
        unsigned C = S[0], M = S[1], Y = S[2], K = S[3];
        if (!Inverted) {
            C = 255 - C;
            M = 255 - M;
            Y = 255 - Y;
            K = 255 - K;
        }
        D[X] = (Y * K + 127) / 255 | (M * K + 127) / 255 << 8 | (C * K + 127) / 255 << 16;
    }
}

// A decoded row S into the store's row D. The store's pixels carry alpha 0 where the codec
// writes 255. D is written with streaming stores: a decoded picture is larger than the cache
// and is not looked at again right away, so bringing every target line into the cache first
// would only cost time.
void OpaqueRow(std::uint32_t* D, const std::uint32_t* S, std::size_t Width) {
    constexpr std::uint32_t ColourBytes = 0x00FFFFFF;
    std::size_t X = 0;
    for (; X < Width && reinterpret_cast<std::uintptr_t>(D + X) % 16 != 0; ++X)
        D[X] = S[X] & ColourBytes;
    const __m128i Mask = _mm_set1_epi32(int(ColourBytes));
    for (; X + 4 <= Width; X += 4) {
        const __m128i P = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + X));
        _mm_stream_si128(reinterpret_cast<__m128i*>(D + X), _mm_and_si128(P, Mask));
    }
    for (; X < Width; ++X)
        D[X] = S[X] & ColourBytes;
    _mm_sfence();
}

// False with Error.Message set when the codec failed. The codec decodes a few rows at a time
// into Scratch, from where they go to the bitmap. The codec writes a row that starts on a
// 32-byte boundary with stores that bypass the cache, so that reading it back would wait for
// memory; the scratch rows start one pixel past a 64-byte boundary and stay in the cache.
bool Decode(const std::uint8_t* Data, std::size_t Size, TRasterBitmap& Bitmap,
            std::vector<std::uint32_t>& Scratch, TJpegError& Error) {
    jpeg_decompress_struct Info;
    Info.err = &Error.Mgr;
    if (setjmp(Error.Jump)) {
        jpeg_destroy_decompress(&Info);
        return false;
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, Data, static_cast<unsigned long>(Size));
    jpeg_read_header(&Info, TRUE);
    const bool Cmyk = Info.jpeg_color_space == JCS_CMYK || Info.jpeg_color_space == JCS_YCCK;
    Info.out_color_space = Cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    Info.dct_method = JDCT_ISLOW;
    jpeg_calc_output_dimensions(&Info);
    if (std::int64_t(Info.output_width) * Info.output_height > MaxPicturePixels) {
        std::snprintf(Error.Message, sizeof Error.Message, "Picture is too large.");
        jpeg_destroy_decompress(&Info);
        return false;
    }
    Bitmap.SetSizeForOverwrite(int(Info.output_width), int(Info.output_height));
    if (Bitmap.Empty()) {
        // SetSize has reported the missing memory.
        jpeg_destroy_decompress(&Info);
        return true;
    }
    jpeg_start_decompress(&Info);
    const std::size_t Width = Info.output_width;
    const int Batch = std::clamp(Info.rec_outbuf_height, 1, 16);
    // Sixteen pixels are 64 bytes: every scratch row starts as far past a boundary as the first.
    const std::size_t Stride = (Width + 15) / 16 * 16;
    Scratch.resize(Stride * std::size_t(Batch) + 16);
    std::uint32_t* First = Scratch.data();
    First += (64 - reinterpret_cast<std::uintptr_t>(First) % 64) % 64 / 4 + 1;
    JSAMPROW Rows[16];
    for (int K = 0; K < Batch; ++K)
        Rows[K] = reinterpret_cast<JSAMPROW>(First + std::size_t(K) * Stride);
    while (Info.output_scanline < Info.output_height) {
        const int Y = int(Info.output_scanline);
        const int Want = std::min(Batch, int(Info.output_height) - Y);
        const int Got = int(jpeg_read_scanlines(&Info, Rows, JDIMENSION(Want)));
        for (int K = 0; K < Got; ++K) {
            auto* D = reinterpret_cast<std::uint32_t*>(Bitmap.GetPixelAddr(0, Y + K));
            if (Cmyk)
                CmykRow(D, Rows[K], Width, Info.saw_Adobe_marker);
            else
                OpaqueRow(D, reinterpret_cast<const std::uint32_t*>(Rows[K]), Width);
        }
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    return true;
}

bool Encode(const TRasterBitmap& Bitmap, int Quality, unsigned char*& Out, unsigned long& OutSize,
            TJpegError& Error) {
    jpeg_compress_struct Info;
    Info.err = &Error.Mgr;
    if (setjmp(Error.Jump)) {
        jpeg_destroy_compress(&Info);
        return false;
    }
    jpeg_create_compress(&Info);
    jpeg_mem_dest(&Info, &Out, &OutSize);
    Info.image_width = JDIMENSION(Bitmap.Width());
    Info.image_height = JDIMENSION(Bitmap.Height());
    Info.input_components = 4;
    Info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, Quality, TRUE);
    Info.dct_method = JDCT_ISLOW; // best quality: the accurate integer transform
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        JSAMPROW Row = reinterpret_cast<JSAMPROW>(Bitmap.GetPixelAddr(0, int(Info.next_scanline)));
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    return true;
}

} // namespace

void ReadJpeg(std::string_view Stream, TRasterBitmap& Bitmap) {
    TJpegError Error;
    InitError(Error);
    std::vector<std::uint32_t> Scratch;
    if (!Decode(reinterpret_cast<const std::uint8_t*>(Stream.data()), Stream.size(), Bitmap,
                Scratch, Error)) {
        Bitmap.FreeImage();
        throw EInvalidGraphic(Error.Message);
    }
}

std::string WriteJpeg(const TRasterBitmap& Bitmap, int Quality) {
    TJpegError Error;
    InitError(Error);
    unsigned char* Out = nullptr;
    unsigned long OutSize = 0;
    const bool Ok = Encode(Bitmap, std::clamp(Quality, 1, 100), Out, OutSize, Error);
    std::string Bytes;
    if (Ok) Bytes.assign(reinterpret_cast<const char*>(Out), OutSize);
    std::free(Out);
    if (!Ok) throw EInvalidGraphic(Error.Message);
    return Bytes;
}
