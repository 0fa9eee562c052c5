// Picture files: writer-to-reader round trips, the readers field by field on tiny files
// written here as bytes, and malformed files, which must give the program's message and an
// empty bitmap.

#include "TestBitmaps.h"
#include "graphics/uBmpFile.h"
#include "graphics/uPictureFile.h"
#include "graphics/uPictureLoad.h"
#include "graphics/uRasterBitmap.h"
#include "numbers/uInputFormat.h"
#include "services/uMsg.h"
#include "text/uCharset.h"

#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::u16string> FatalLines;

void CollectFatal(const std::u16string& Text, TMessageLevel Level) {
    if (Level == mlFatalError) FatalLines.push_back(Text);
}

std::string Le16(unsigned V) {
    return {char(V & 0xFF), char((V >> 8) & 0xFF)};
}

std::string Le32(std::uint32_t V) {
    return Le16(V & 0xFFFF) + Le16(V >> 16);
}

// The 54-byte header of the fast reader.
std::string BmpHeader(std::uint32_t FileSize, std::uint32_t Offset, std::int32_t W, std::int32_t H,
                      unsigned Bits, std::uint32_t Compression = 0, std::uint32_t ImageSize = 0) {
    return "BM" + Le32(FileSize) + Le32(0) + Le32(Offset) + Le32(40) + Le32(std::uint32_t(W)) +
           Le32(std::uint32_t(H)) + Le16(1) + Le16(Bits) + Le32(Compression) + Le32(ImageSize) +
           std::string(16, '\0');
}

std::string TgaHeader(int Type, int W, int H, int Depth, int Descriptor, int IdLength = 0,
                      int MapType = 0) {
    std::string S(18, '\0');
    S[0] = char(IdLength);
    S[1] = char(MapType);
    S[2] = char(Type);
    S.replace(12, 2, Le16(unsigned(W)));
    S.replace(14, 2, Le16(unsigned(H)));
    S[16] = char(Depth);
    S[17] = char(Descriptor);
    return S;
}

// A small picture with a different colour in every pixel, alpha 0 as the drawing code
// leaves it.
void Colourful(TRasterBitmap& B, int W, int H) {
    B.SetSize(W, H, clNone);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            *B.GetPixelAddr(X, Y) =
                TRGBA::FromL(std::uint32_t(X * 37 % 256) | std::uint32_t(Y * 59 % 256) << 8 |
                             std::uint32_t((X * Y * 13 + 7) % 256) << 16);
}

int MaxChannelDifference(const TRasterBitmap& A, const TRasterBitmap& B) {
    int Max = 0;
    for (int Y = 0; Y < A.Height(); ++Y)
        for (int X = 0; X < A.Width(); ++X)
            for (int K = 0; K < 3; ++K)
                Max = std::max(Max, std::abs(int((Px(A, X, Y) >> (8 * K)) & 0xFF) -
                                             int((Px(B, X, Y) >> (8 * K)) & 0xFF)));
    return Max;
}

// A JPEG file written by the codec itself from top-down rows of Components bytes a pixel.
std::string CodecJpeg(int W, int H, J_COLOR_SPACE Space, int Components, bool AdobeMarker,
                      const std::vector<std::uint8_t>& Samples) {
    jpeg_compress_struct Info;
    jpeg_error_mgr Error;
    Info.err = jpeg_std_error(&Error);
    jpeg_create_compress(&Info);
    unsigned char* Out = nullptr;
    unsigned long Size = 0;
    jpeg_mem_dest(&Info, &Out, &Size);
    Info.image_width = JDIMENSION(W);
    Info.image_height = JDIMENSION(H);
    Info.input_components = Components;
    Info.in_color_space = Space;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, 100, TRUE);
    Info.write_Adobe_marker = AdobeMarker;
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        auto* Row =
            const_cast<JSAMPROW>(Samples.data() + std::size_t(Info.next_scanline) * W * Components);
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    std::string Bytes(reinterpret_cast<const char*>(Out), Size);
    std::free(Out);
    return Bytes;
}

// The codec's own decoding of a colour or grey file, top-down, blue, green, red and the
// fourth byte as the codec sets it.
std::vector<std::uint32_t> CodecPixels(const std::string& Bytes) {
    jpeg_decompress_struct Info;
    jpeg_error_mgr Error;
    Info.err = jpeg_std_error(&Error);
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, reinterpret_cast<const unsigned char*>(Bytes.data()), Bytes.size());
    jpeg_read_header(&Info, TRUE);
    Info.out_color_space = JCS_EXT_BGRX;
    Info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&Info);
    std::vector<std::uint32_t> Pixels(std::size_t(Info.output_width) * Info.output_height);
    while (Info.output_scanline < Info.output_height) {
        auto* Row = reinterpret_cast<JSAMPROW>(Pixels.data() + std::size_t(Info.output_scanline) *
                                                                   Info.output_width);
        jpeg_read_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    return Pixels;
}

class PictureFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("daylark-pictures-" + std::to_string(getpid()));
        fs::create_directories(Dir);
        FatalLines.clear();
        SetMessageLogSink(CollectFatal);
        Scope.emplace(Presenter);
    }
    void TearDown() override {
        Scope.reset();
        SetMessageLogSink(nullptr);
        fs::remove_all(Dir);
    }

    std::u16string Name(const std::string& File) const { return UTF8ToText((Dir / File).string()); }

    std::u16string Write(const std::string& File, const std::string& Bytes) const {
        std::ofstream(Dir / File, std::ios::binary) << Bytes;
        return Name(File);
    }

    std::string Read(const std::string& File) const {
        std::ifstream In(Dir / File, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), {}};
    }

    // The texts of the messages shown so far.
    std::vector<std::u16string> Shown() const {
        std::vector<std::u16string> Texts;
        for (const TMessage& M : Presenter.Messages)
            Texts.push_back(ReplaceParams(M.Text, M.Param));
        return Texts;
    }

    fs::path Dir;
    TRecordingPresenter Presenter;
    std::optional<TScopedPresenter> Scope;
};

TEST_F(PictureFiles, LosslessWritersRoundTripExactly) {
    TRasterBitmap S;
    Colourful(S, 7, 5);
    for (const char* Ext : {"bmp", "ppm", "tga", "png", "gif"}) {
        const std::u16string File = Name(std::string("round.") + Ext);
        S.SaveToFile(File);
        TRasterBitmap D(File);
        ASSERT_EQ(D.Width(), 7) << Ext;
        ASSERT_EQ(D.Height(), 5) << Ext;
        EXPECT_EQ(MaxChannelDifference(S, D), 0) << Ext;
        EXPECT_FALSE(D.Transparent) << Ext;
    }
    EXPECT_TRUE(Presenter.Messages.empty());
    EXPECT_TRUE(FatalLines.empty());
}

TEST_F(PictureFiles, JpegRoundTripAndQuality) {
    TRasterBitmap S;
    S.SetSize(32, 16, clNone);
    S.GenerateRGB(gfTriaHorz, {}, ef16, nullptr);
    std::u16string Fine = Name("fine.jpeg"), Coarse = Name("coarse.jpg");
    int Quality = 0;
    ASSERT_TRUE(S.SaveToFileEx(Fine, Quality));
    EXPECT_EQ(Quality, -90) << "0 stands for 90, given without asking";
    Quality = -10;
    ASSERT_TRUE(S.SaveToFileEx(Coarse, Quality));
    EXPECT_EQ(Quality, -10);
    EXPECT_LT(Read("coarse.jpg").size(), Read("fine.jpeg").size());
    TRasterBitmap D(Fine);
    ASSERT_EQ(D.Width(), 32);
    EXPECT_LE(MaxChannelDifference(S, D), 24);
    EXPECT_EQ(Px(D, 3, 3) >> 24, 0u) << "alpha 0 as in drawn pixels";
}

// The decoded rows reach the store through a few scratch rows: at every width (rows shorter
// than four pixels, rows not starting on a 16-byte boundary, widths off the scratch's
// 16-pixel step) the picture is the codec's, top row first, with alpha 0.
TEST_F(PictureFiles, JpegPixelsAreTheCodecsAtEveryWidth) {
    struct Case {
        int W, H;
        J_COLOR_SPACE Space;
        int Components;
    } Cases[] = {{1, 3, JCS_RGB, 3},    {3, 2, JCS_RGB, 3},        {37, 9, JCS_RGB, 3},
                 {517, 17, JCS_RGB, 3}, {37, 9, JCS_GRAYSCALE, 1}, {18, 5, JCS_GRAYSCALE, 1}};
    for (const Case& C : Cases) {
        const std::string Label = std::to_string(C.W) + "x" + std::to_string(C.H) +
                                  (C.Components == 1 ? " grey" : " colour");
        std::vector<std::uint8_t> Samples(std::size_t(C.W) * C.H * C.Components);
        for (std::size_t I = 0; I < Samples.size(); ++I)
            Samples[I] = std::uint8_t(I * 37 % 251);
        const std::string Bytes = CodecJpeg(C.W, C.H, C.Space, C.Components, false, Samples);
        TRasterBitmap D;
        ASSERT_TRUE(D.LoadFromFileEx(Write("codec.jpg", Bytes))) << Label;
        ASSERT_EQ(D.Width(), C.W) << Label;
        ASSERT_EQ(D.Height(), C.H) << Label;
        const std::vector<std::uint32_t> Want = CodecPixels(Bytes);
        int Wrong = 0;
        for (int Y = 0; Y < C.H; ++Y)
            for (int X = 0; X < C.W; ++X)
                Wrong += Px(D, X, Y) != (Want[std::size_t(Y) * C.W + X] & 0x00FFFFFFu);
        EXPECT_EQ(Wrong, 0) << Label;
    }
    EXPECT_TRUE(FatalLines.empty());
}

// CMYK files become blue, green, red with alpha 0; files with the Adobe marker hold the
// samples inverted. One flat colour decodes without loss at the highest quality.
TEST_F(PictureFiles, CmykJpegBecomesBlueGreenRed) {
    struct Case {
        bool AdobeMarker;
        std::uint8_t C, M, Y, K;
        std::uint32_t Pixel;
    } Cases[] = {{true, 0, 128, 255, 255, 0x000080FF},
                 {true, 255, 0, 100, 128, 0x00800032},
                 {false, 255, 127, 0, 0, 0x000080FF},
                 {false, 0, 255, 155, 127, 0x00800032}};
    for (const Case& C : Cases) {
        const int W = 19, H = 3;
        std::vector<std::uint8_t> Samples;
        for (int I = 0; I < W * H; ++I)
            Samples.insert(Samples.end(), {C.C, C.M, C.Y, C.K});
        TRasterBitmap D;
        ASSERT_TRUE(D.LoadFromFileEx(
            Write("cmyk.jpg", CodecJpeg(W, H, JCS_CMYK, 4, C.AdobeMarker, Samples))));
        ASSERT_EQ(D.Width(), W);
        char Label[32];
        std::snprintf(Label, sizeof Label, "%d %d %d %d%s", C.C, C.M, C.Y, C.K,
                      C.AdobeMarker ? " Adobe" : "");
        EXPECT_EQ(Px(D, 0, 0), C.Pixel) << Label;
        EXPECT_EQ(Px(D, W - 1, H - 1), C.Pixel) << Label;
    }
    EXPECT_TRUE(FatalLines.empty());
}

TEST_F(PictureFiles, TransparencyAndRedFirstStores) {
    TRasterBitmap S;
    Fill(S, 3, 3, 0x00FFFFFF);
    *S.GetPixelAddr(1, 1) = TRGBA::FromL(0x00102030);
    S.Transparent = true;
    S.TransparentColor = clWhite;
    S.SaveToFile(Name("hole.png"));
    TRasterBitmap D(Name("hole.png"));
    EXPECT_TRUE(D.Transparent);
    EXPECT_EQ(D.TransparentColor, clWhite);
    EXPECT_EQ(Px(D, 1, 1), 0x00102030u);

    // A red-first store is written in true colours and read back into its own order.
    TRasterBitmap R;
    R.ChangeRB = true;
    Fill(R, 2, 1, 0x000000FF); // red, stored red first
    R.SaveToFile(Name("red.ppm"));
    EXPECT_EQ(Read("red.ppm").substr(11, 3), std::string("\xFF\0\0", 3));
    TRasterBitmap Back;
    Back.ChangeRB = true;
    ASSERT_TRUE(Back.LoadFromFileEx(Name("red.ppm")));
    EXPECT_EQ(Px(Back, 1, 0), 0x000000FFu);
}

TEST_F(PictureFiles, GifOfManyColoursIsDithered) {
    TRasterBitmap S;
    S.SetSize(64, 64, clNone);
    S.GenerateRGB(gfSpecHorz, {}, ef16, nullptr);
    S.GenerateRGB(gfLineVert, {}, ef08, nullptr);
    ASSERT_GT(S.ColorCount(256), 256);
    S.SaveToFile(Name("many.gif"));
    TRasterBitmap D(Name("many.gif"));
    ASSERT_EQ(D.Width(), 64);
    EXPECT_LE(D.ColorCount(256), 256);
    // Dithering keeps the average colour of an area close to the original.
    for (int K = 0; K < 3; ++K) {
        std::int64_t A = 0, B = 0;
        for (int Y = 16; Y < 32; ++Y)
            for (int X = 16; X < 32; ++X) {
                A += (Px(S, X, Y) >> (8 * K)) & 0xFF;
                B += (Px(D, X, Y) >> (8 * K)) & 0xFF;
            }
        EXPECT_NEAR(double(A) / 256, double(B) / 256, 4.0) << "channel " << K;
    }
}

TEST_F(PictureFiles, FastBmpReader) {
    // 3 x 2, 24 bits, rows padded to 12 bytes; the first file row is the bottom row.
    std::string Rows = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9) + "PAD" +
                       std::string("\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12", 9) + "PAD";
    TRasterBitmap B;
    EXPECT_EQ(B.ReadBitmapFromFile(Write("a.bmp", BmpHeader(54 + 24, 54, 3, 2, 24) + Rows)), 1);
    ASSERT_EQ(B.Width(), 3);
    EXPECT_EQ(Px(B, 0, 1), 0x030201u);
    EXPECT_EQ(Px(B, 2, 1), 0x090807u);
    EXPECT_EQ(Px(B, 0, 0), 0x0C0B0Au);

    // Palettes: 4 bits high nibble first, 8 bits; indexes past the colour table are black.
    std::string Pal = Le32(0x112233) + Le32(0x445566);
    EXPECT_EQ(B.ReadBitmapFromFile(Write("p4.bmp", BmpHeader(0, 62, 3, 1, 4) + Pal +
                                                       std::string("\x10\xF0\0\0", 4))),
              1);
    EXPECT_EQ(Px(B, 0, 0), 0x445566u);
    EXPECT_EQ(Px(B, 1, 0), 0x112233u);
    EXPECT_EQ(Px(B, 2, 0), 0u);
    EXPECT_EQ(B.ReadBitmapFromFile(Write("p8.bmp", BmpHeader(0, 62, 2, 1, 8) + Pal +
                                                       std::string("\x01\xFF\0\0", 4))),
              1);
    EXPECT_EQ(Px(B, 0, 0), 0x445566u);
    EXPECT_EQ(Px(B, 1, 0), 0u);

    // The file ends within the second colour table entry: that entry is black.
    EXPECT_EQ(
        B.ReadBitmapFromFile(Write("p4cut.bmp", BmpHeader(61, 57, 1, 1, 4) +
                                                    std::string("\x7F\x7F\x7F\x10\0\0\0", 7))),
        1);
    EXPECT_EQ(Px(B, 0, 0), 0u);

    // 32 bits: an image size of 0 is taken from the file size; read as stored.
    EXPECT_EQ(B.ReadBitmapFromFile(Write("b32.bmp", BmpHeader(62, 54, 1, 2, 32) + Le32(0x01020304) +
                                                        Le32(0x05060708))),
              1);
    EXPECT_EQ(Px(B, 0, 1), 0x01020304u);
    EXPECT_EQ(Px(B, 0, 0), 0x05060708u);

    // A negative height (top-down rows) gives an empty bitmap and counts as loaded.
    EXPECT_EQ(B.ReadBitmapFromFile(Write("down.bmp", BmpHeader(58, 54, 1, -1, 32) + Le32(7))), 1);
    EXPECT_TRUE(B.Empty());

    // Compressed files and other depths are left to the platform reader.
    const std::u16string Rgb555 = Write("c16.bmp", BmpHeader(58, 54, 1, 1, 16) + Le32(0x7C00));
    EXPECT_EQ(B.ReadBitmapFromFile(Rgb555), -1);
    ASSERT_TRUE(B.LoadFromFileEx(Rgb555));
    EXPECT_EQ(Px(B, 0, 0), 0xF80000u) << "the 5-5-5 red of the platform reader";
    EXPECT_TRUE(Presenter.Messages.empty());

    TRasterBitmap S;
    Colourful(S, 3, 2);
    EXPECT_EQ(WriteBmp(S).substr(0, 54), BmpHeader(54 + 24, 54, 3, 2, 32, 0, 24));
}

TEST_F(PictureFiles, PpmReader) {
    using namespace std::string_literals;
    struct Case {
        std::string Bytes;
        std::vector<std::uint32_t> Pixels;
    } Cases[] = {
        {"P3\n# a comment\n2 1\n255\n255 0 0 0 0 255\n", {0xFF0000, 0x0000FF}},
        {"P6 2 1 65535\n\xFF\xFF\0\0\0\0\0\0\0\0\xFF\xFF"s, {0xFF0000, 0x0000FF}},
        {"P3 2 1 15 15 8 0  0 0 15", {0xFF8800, 0x0000FF}},
        {"P6\n#c\n1 1\n255\n\x01\x02\x03", {0x010203}},
        {"P3 1 1 255 300 -4 7", {0xFF0007}},
        // A comment may follow a token directly; tabs and CR LF separate like spaces.
        {"P6#c\r\n1\t1#255\n255 \x04\x05\x06", {0x040506}},
        // A maximum that is no number keeps 255; the word is passed over.
        {"P3 1 1 x 0 128 255", {0x0080FF}},
    };
    for (const Case& C : Cases) {
        TRasterBitmap B(Write("c.ppm", C.Bytes));
        ASSERT_EQ(B.Width(), int(C.Pixels.size())) << C.Bytes;
        for (std::size_t X = 0; X < C.Pixels.size(); ++X)
            EXPECT_EQ(Px(B, int(X), 0), C.Pixels[X]) << C.Bytes;
    }
    EXPECT_TRUE(FatalLines.empty());
}

TEST_F(PictureFiles, TgaReader) {
    // Run-length: header 131 repeats the next pixel 4 times, header 1 gives 2 literal pixels.
    std::string Rle = TgaHeader(10, 6, 1, 24, 0, 2) + "id" + "\x83" + "\x01\x02\x03" + "\x01" +
                      "\x04\x05\x06\x07\x08\x09";
    TRasterBitmap B(Write("r.tga", Rle));
    ASSERT_EQ(B.Width(), 6);
    EXPECT_EQ(Px(B, 3, 0), 0x030201u);
    EXPECT_EQ(Px(B, 4, 0), 0x060504u);
    EXPECT_EQ(Px(B, 5, 0), 0x090807u);

    // Uncompressed 32 bits, first row on top (descriptor 32), fourth byte not used.
    std::string Top = TgaHeader(2, 1, 2, 32, 32) + Le32(0xAA010203) + Le32(0xBB040506);
    ASSERT_TRUE(B.LoadFromFileEx(Write("t.tga", Top)));
    EXPECT_EQ(Px(B, 0, 0), 0x010203u);
    EXPECT_EQ(Px(B, 0, 1), 0x040506u);
    // Descriptor 0 and exactly the store's bytes: read as they are, bottom row first.
    std::string Raw = TgaHeader(2, 1, 2, 32, 0) + Le32(0xAA010203) + Le32(0xBB040506);
    ASSERT_TRUE(B.LoadFromFileEx(Write("s.tga", Raw)));
    EXPECT_EQ(Px(B, 0, 1), 0xAA010203u);
    EXPECT_TRUE(FatalLines.empty());
}

TEST_F(PictureFiles, IconsAndTiff) {
    // An icon with a hole: drawn over the hole colour, which becomes the transparent colour.
    QImage Icon(2, 1, QImage::Format_ARGB32);
    Icon.setPixel(0, 0, 0xFF102030);
    Icon.setPixel(1, 0, 0x00000000);
    ASSERT_TRUE(Icon.save(QString::fromStdU16String(Name("a.ico")), "ico"));
    TRasterBitmap B(Name("a.ico"));
    ASSERT_EQ(B.Width(), 2);
    EXPECT_EQ(Px(B, 0, 0), 0x102030u);
    EXPECT_EQ(Px(B, 1, 0), B.ColorToRGBStack(PictureHoleColor));
    EXPECT_TRUE(B.Transparent);
    EXPECT_EQ(B.TransparentColor, PictureHoleColor);

    // A 2 x 1 uncompressed RGB TIFF: header, 9 directory entries, then the samples.
    auto Entry = [](unsigned Tag, unsigned Type, std::uint32_t Count, std::uint32_t Value) {
        return Le16(Tag) + Le16(Type) + Le32(Count) + Le32(Value);
    };
    const std::uint32_t Data = 8 + 2 + 9 * 12 + 4, Bits = Data + 6;
    std::string Tiff = "II*" + std::string(1, '\0') + Le32(8) + Le16(9) + Entry(256, 4, 1, 2) +
                       Entry(257, 4, 1, 1) + Entry(258, 3, 3, Bits) + Entry(259, 3, 1, 1) +
                       Entry(262, 3, 1, 2) + Entry(273, 4, 1, Data) + Entry(277, 3, 1, 3) +
                       Entry(278, 4, 1, 1) + Entry(279, 4, 1, 6) + Le32(0) +
                       "\xFF\x80\x01\x02\x03\x04" + Le16(8) + Le16(8) + Le16(8);
    ASSERT_TRUE(B.LoadFromFileEx(Write("a.tif", Tiff)));
    ASSERT_EQ(B.Width(), 2);
    EXPECT_EQ(Px(B, 0, 0), 0xFF8001u);
    EXPECT_EQ(Px(B, 1, 0), 0x020304u);
    EXPECT_FALSE(B.Transparent);
    EXPECT_TRUE(FatalLines.empty());
}

// Every reader: the file is refused with the program's message, and the bitmap is empty.
TEST_F(PictureFiles, MalformedFilesLeaveAnEmptyBitmap) {
    TRasterBitmap Good;
    Colourful(Good, 4, 3);
    std::string Valid[4];
    const char* Kinds[] = {"png", "gif", "jpg", "bmp"};
    for (int I = 0; I < 4; ++I) {
        Good.SaveToFile(Name(std::string("v.") + Kinds[I]));
        Valid[I] = Read(std::string("v.") + Kinds[I]);
    }
    std::mt19937 Random(7);
    std::string Noise(300, '\0');
    for (char& C : Noise)
        C = char(Random());
    struct Case {
        std::string File, Bytes, Message;
        bool Shown; // through the message dialog, else logged as a fatal error
    } Cases[] = {
        {"short.bmp", "BM" + std::string(40, '\0'), "File is truncated.", true},
        {"magic.bmp", "XY" + std::string(60, '\0'), "File is not bitmap.", true},
        {"rows.bmp", BmpHeader(60, 54, 3, 2, 24) + "123456", "File is truncated.", true},
        {"huge.bmp", BmpHeader(66, 54, 100000, 100000, 24) + "123456789012", "File is truncated.",
         true},
        {"overflow.bmp", BmpHeader(66, 54, 0x7FFFFFFF, 0x45000000, 32) + "123456789012",
         "File is truncated.", true},
        {"offset.bmp", BmpHeader(58, 20, 1, 1, 32) + "1234", "File is truncated.", true},
        {"p5.ppm", "P5 1 1 255 x", "Only P3/P6 ppm picture is supported. in class 'TRasterBitmap'",
         false},
        {"huge.ppm", "P6 100000 100000 255\n\1\2\3", "File is truncated. in class 'TRasterBitmap'",
         false},
        {"short.ppm", "P3 2 2 255 1 2 3", "File is truncated. in class 'TRasterBitmap'", false},
        {"P61.ppm", "P61 1 1 255\n\1\2\3",
         "Only P3/P6 ppm picture is supported. in class 'TRasterBitmap'", false},
        // 2^32 + 1 would wrap around to a width of 1; the header holds it at the limit.
        {"wrap.ppm", "P6 4294967297 1 255\n\1\2\3", "File is truncated. in class 'TRasterBitmap'",
         false},
        {"mapped.tga", TgaHeader(1, 1, 1, 24, 0, 0, 1) + "abc",
         "Only 24/32 bit color uncompressed tga image is supported. in class 'TRasterBitmap'",
         false},
        {"grey.tga", TgaHeader(3, 1, 1, 8, 0) + "a",
         "Only 24/32 bit color uncompressed tga image is supported. in class 'TRasterBitmap'",
         false},
        {"head.tga", std::string("\0\0\2", 3), "File is truncated. in class 'TRasterBitmap'",
         false},
        {"id.tga", TgaHeader(2, 1, 1, 24, 0, 200) + "abc",
         "File is truncated. in class 'TRasterBitmap'", false},
        {"huge.tga", TgaHeader(10, 65535, 65535, 24, 0) + "\xFF" + "abc",
         "File is truncated. in class 'TRasterBitmap'", false},
        {"cut.tga", TgaHeader(10, 4, 1, 24, 0) + "\x03" + "abcdef",
         "File is truncated. in class 'TRasterBitmap'", false},
        {"other.webp", "RIFF", "Picture format not supported. in class 'TRasterBitmap'", false},
        {"cut.jpg", Valid[2].substr(0, Valid[2].size() / 2),
         "Premature end of JPEG file in class 'TRasterBitmap'", false},
        {"noise.jpg", Noise, "", false},
        {"cut.png", Valid[0].substr(0, Valid[0].size() - 20), "", false},
        {"noise.png", Noise, "", false},
        {"cut.gif", Valid[1].substr(0, 30), "", false},
        {"noise.gif", Noise, "", false},
        {"noise.tif", Noise, "", false},
        {"noise.ico", Noise, "", false},
        {"rle.bmp", BmpHeader(60, 54, 2, 2, 8, 1) + "\0\0\0\0\0\0", "", false},
        {"empty.png", "", "", false},
    };
    for (const Case& C : Cases) {
        Presenter.Messages.clear();
        FatalLines.clear();
        TRasterBitmap B;
        Colourful(B, 2, 2);
        EXPECT_FALSE(B.LoadFromFileEx(Write(C.File, C.Bytes))) << C.File;
        EXPECT_TRUE(B.Empty()) << C.File;
        const std::vector<std::u16string> Got = C.Shown ? Shown() : FatalLines;
        ASSERT_EQ(Got.size(), 1u) << C.File;
        if (C.Shown)
            EXPECT_EQ(Got[0], UTF8ToText(C.Message) + u"\n'" + Name(C.File) + u"'") << C.File;
        else if (!C.Message.empty())
            EXPECT_EQ(Got[0], UTF8ToText(C.Message)) << C.File;
        else
            EXPECT_NE(Got[0].find(u" in class 'TRasterBitmap'"), std::u16string::npos) << C.File;
    }
}

TEST_F(PictureFiles, PicturesBeyondTheSizeLimitAreRefused) {
    TRasterBitmap S;
    Colourful(S, 20, 10);
    const TScopedPictureLimit Limit(199);
    for (const char* Ext : {"png", "jpg", "gif", "ppm", "tga"}) {
        const std::u16string File = Name(std::string("big.") + Ext);
        S.SaveToFile(File);
        FatalLines.clear();
        TRasterBitmap D;
        EXPECT_FALSE(D.LoadFromFileEx(File)) << Ext;
        ASSERT_EQ(FatalLines.size(), 1u) << Ext;
        EXPECT_EQ(FatalLines[0], u"Picture is too large. in class 'TRasterBitmap'") << Ext;
    }
}

TEST_F(PictureFiles, MissingFilesAndUnknownExtensions) {
    TRasterBitmap B;
    Presenter.Answers = {0}; // Retry once, then nobody answers
    EXPECT_FALSE(B.LoadFromFileEx(Name("missing.png")));
    ASSERT_EQ(Presenter.Messages.size(), 2u) << "asked again after Retry";
    EXPECT_NE(Shown()[0].find(u"No such file or directory"), std::u16string::npos);
    EXPECT_TRUE(Presenter.Messages[0].Retry);

    Presenter.Messages.clear();
    std::u16string Webp = Name("a.webp");
    int Quality = 0;
    Colourful(B, 2, 2);
    EXPECT_FALSE(B.SaveToFileEx(Webp, Quality));
    EXPECT_EQ(Shown(),
              (std::vector<std::u16string>{u"Picture format not supported.\n'" + Webp + u"'"}));
    EXPECT_FALSE(fs::exists(Dir / "a.webp"));
}

// A picture decoded ahead on a worker is the one a load gives; a wrong guess, an unreadable
// or a broken file give nothing and say nothing, leaving the report to the caller's load.
TEST_F(PictureFiles, PictureDecodedAheadOnAWorker) {
    TRasterBitmap S;
    Colourful(S, 300, 200);
    const std::u16string Png = Name("ahead.png");
    S.SaveToFile(Png);
    const std::u16string Broken = Write("broken.png", "\x89PNG\r\n\x1a\n broken");
    TPictureLoad Load;
    std::promise<void> Done;
    Load.Start(Png, [&Done] { Done.set_value(); });
    // The size comes from the header at once, for laying out a view before the picture.
    EXPECT_EQ(Load.Width(), 300);
    EXPECT_EQ(Load.Height(), 200);
    EXPECT_TRUE(Load.Pending(Png));
    EXPECT_FALSE(Load.Pending(Name("other.png")));
    ASSERT_EQ(Done.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    std::unique_ptr<TRasterBitmap> D = Load.Take(Png);
    ASSERT_TRUE(D);
    EXPECT_EQ(MaxChannelDifference(S, *D), 0);
    EXPECT_FALSE(Load.Pending(Png));
    EXPECT_FALSE(Load.Take(Png)) << "taken once";

    for (const std::u16string& File : {Name("missing.png"), Broken}) {
        Load.Start(File);
        EXPECT_EQ(Load.Width(), 0);
        EXPECT_FALSE(Load.Take(File));
    }
    Load.Start(Png);
    EXPECT_FALSE(Load.Take(Name("other.png"))) << "decoded another file";
    EXPECT_TRUE(Presenter.Messages.empty());
    EXPECT_TRUE(FatalLines.empty());
}

// The map is decoded on a worker while the interface thread reads its settings, whose
// numbers are expressions: a picture reader must share nothing with those readings. Run
// under the thread sanitizer, which sees any access the two make to common state.
TEST_F(PictureFiles, PicturesDecodeWhileTheInterfaceReadsExpressions) {
    const std::u16string Ppm = Write("map.ppm", "P3\n# map\n2 1\n255\n255 0 0 0 0 255\n");
    TPictureLoad Load;
    for (int Round = 0; Round < 20; ++Round) {
        Load.Start(Ppm);
        for (int I = 0; I < 50; ++I)
            ASSERT_EQ(TextToReal(u"(1 + 2) * 3 - sqrt(16)", ifIO, nullptr, -100, 0, 100), 5);
        std::unique_ptr<TRasterBitmap> D = Load.Take(Ppm);
        ASSERT_TRUE(D);
        EXPECT_EQ(Px(*D, 1, 0), 0x0000FFu);
    }
}

TEST(PictureExt, LowerCaseWithoutTheDot) {
    EXPECT_EQ(PictureExt(u"/maps/World.JPG"), u"jpg");
    EXPECT_EQ(PictureExt(u"/maps.d/World"), u"");
    EXPECT_EQ(PictureExt(u"a.tar.Gz"), u"gz");
    EXPECT_EQ(PictureTypes.size(), 10u);
    EXPECT_EQ(PictureTypes[3].Description, u"JFIF Compilant");
}

} // namespace
