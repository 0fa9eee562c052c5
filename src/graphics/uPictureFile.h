#pragma once
// What the picture readers and writers share: the table of picture types, the exception a
// reader raises for a picture it cannot take, and the size above which decoders refuse a
// picture rather than ask for its memory.

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// A picture the readers cannot take; the text is the program's message. Loading logs it
// and leaves the bitmap empty.
class EInvalidGraphic : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TPictureType {
    std::u16string_view Extension; // lower case, without the dot
    std::u16string_view Description;
};

// The picture types of the save dialog's filter and of the map list, in this order.
inline constexpr std::array<TPictureType, 10> PictureTypes{{
    {u"bmp", u"Windows or OS/2 Bitmaps"},
    {u"jpg", u"JPEG Compilant"},
    {u"jpeg", u"JPEG Compilant"},
    {u"jfif", u"JFIF Compilant"},
    {u"gif", u"Graphics Interchange Format"},
    {u"png", u"Portable Network Graphics"},
    {u"ppm", u"Portable Pixelmap"},
    {u"tga", u"Truevision Targa Graphic"},
    {u"tif", u"Tag Image File Format"},
    {u"tiff", u"Tag Image File Format"},
}};

// The extension of a file name in lower case, without the dot; empty when there is none.
std::u16string PictureExt(std::u16string_view FileName);

// The largest picture, in pixels, a decoder accepts and a bitmap takes: 2^28 pixels make a
// 1 GiB pixel block. A file of a few bytes can declare a picture of billions of pixels; such a
// file is refused with "Picture is too large." before any memory is taken, and so is a size
// change beyond it. The readers' fuzz targets and the tests lower it, each for one scope only
// (TScopedPictureLimit).
extern std::int64_t MaxPicturePixels;

// Sets MaxPicturePixels for one scope and puts the previous limit back when the scope ends,
// also when it ends by an exception or a failed test assertion.
class TScopedPictureLimit {
  public:
    explicit TScopedPictureLimit(std::int64_t Pixels) : Previous(MaxPicturePixels) {
        MaxPicturePixels = Pixels;
    }
    ~TScopedPictureLimit() { MaxPicturePixels = Previous; }
    TScopedPictureLimit(const TScopedPictureLimit&) = delete;
    TScopedPictureLimit& operator=(const TScopedPictureLimit&) = delete;

  private:
    std::int64_t Previous;
};

// Raises EInvalidGraphic "Picture is too large." when Width x Height exceeds
// MaxPicturePixels.
void CheckPictureSize(std::int64_t Width, std::int64_t Height);

// The colour the holes of icons and of partly transparent PNG pictures become when they
// are drawn into a bitmap: a grey that drawn pictures hardly ever hold, so that it can serve
// as their transparent colour.
inline constexpr std::uint32_t PictureHoleColor = 0x818283;

// The messages of the readers.
inline constexpr const char* FileTruncatedText = "File is truncated.";
inline constexpr const char* NotSupportedText = "Picture format not supported.";

// The question a positive JPEG quality asks: the user confirms or changes Quality, or cancels
// (false), and then nothing is saved. The user interface installs it; while none is installed
// a positive quality is taken as it is.
using TJpegQualityQuestion = std::function<bool(int& Quality)>;
extern TJpegQualityQuestion AskJpegQuality;
