#include "uJpegFile.h"

#include "uPictureFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <emmintrin.h>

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

// Rows of 4-byte CMYK samples turned into the store's blue, green, red. Files with the
// Adobe marker keep the samples inverted.
void CmykRow(std::uint8_t* P, std::size_t Width, bool Inverted) {
    for (std::size_t X = 0; X < Width; ++X, P += 4) {
        unsigned C = P[0], M = P[1], Y = P[2], K = P[3];
        if (!Inverted) {
            C = 255 - C;
            M = 255 - M;
            Y = 255 - Y;
            K = 255 - K;
        }
        P[0] = std::uint8_t((Y * K + 127) / 255);
        P[1] = std::uint8_t((M * K + 127) / 255);
        P[2] = std::uint8_t((C * K + 127) / 255);
        P[3] = 0;
    }
}

// The store's pixels carry alpha 0; the codec fills the fourth byte with 255. The row has
// just been written and is still in the cache, so this costs little when done 4 pixels at a
// time.
void ClearAlpha(std::uint32_t* P, std::size_t Width) {
    const __m128i Mask = _mm_set1_epi32(0x00FFFFFF);
    std::size_t X = 0;
    for (; X + 4 <= Width; X += 4) {
        auto* Q = reinterpret_cast<__m128i*>(P + X);
        _mm_storeu_si128(Q, _mm_and_si128(_mm_loadu_si128(Q), Mask));
    }
    for (; X < Width; ++X)
        P[X] &= 0x00FFFFFF;
}

// False with Error.Message set when the codec failed.
bool Decode(const std::uint8_t* Data, std::size_t Size, TRasterBitmap& Bitmap, TJpegError& Error) {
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
    JSAMPROW Rows[16];
    const int Batch = std::clamp(Info.rec_outbuf_height, 1, 16);
    while (Info.output_scanline < Info.output_height) {
        const int Y = int(Info.output_scanline);
        const int Want = std::min(Batch, int(Info.output_height) - Y);
        for (int K = 0; K < Want; ++K)
            Rows[K] = reinterpret_cast<JSAMPROW>(Bitmap.GetPixelAddr(0, Y + K));
        const int Got = int(jpeg_read_scanlines(&Info, Rows, JDIMENSION(Want)));
        for (int K = 0; K < Got; ++K) {
            if (Cmyk) {
                CmykRow(Rows[K], Info.output_width, Info.saw_Adobe_marker);
                continue;
            }
            ClearAlpha(reinterpret_cast<std::uint32_t*>(Rows[K]), Info.output_width);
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
    if (!Decode(reinterpret_cast<const std::uint8_t*>(Stream.data()), Stream.size(), Bitmap,
                Error)) {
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
