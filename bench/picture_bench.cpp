// Picture files side by side with their floors: loading a 2048 x 1024 JPEG map against a
// bare libjpeg-turbo decode of the same bytes into a buffer, and loading a 32-bit BMP of the
// same size against reading the file into memory.

#include "BenchRatio.h"
#include "files/uFiles.h"
#include "graphics/uRasterBitmap.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <jpeglib.h>
#include <unistd.h>

namespace {

constexpr int MapWidth = 2048, MapHeight = 1024;

// Map-like pictures written once into a scratch folder: smooth areas with fine lines.
struct TMapFiles {
    std::filesystem::path Dir;
    std::u16string Jpeg, Bmp;

    TMapFiles() {
        Dir = std::filesystem::temp_directory_path() /
              ("daylark-picture-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir);
        TRasterBitmap Map;
        Map.SetSize(MapWidth, MapHeight, clNone);
        Map.GenerateRGB(gfTriaHorz, {}, ef16, nullptr);
        for (int Y = 0; Y < MapHeight; Y += 16)
            Map.Line(0, Y, MapWidth - 1, Y, clNavy, ef08);
        for (int X = 0; X < MapWidth; X += 32)
            Map.Line(X, 0, X + 200, MapHeight - 1, clGreen, ef16);
        Jpeg = ProgramName((Dir / "map.jpg").string());
        Bmp = ProgramName((Dir / "map.bmp").string());
        Map.SaveToFile(Jpeg);
        Map.SaveToFile(Bmp);
    }
    ~TMapFiles() { std::filesystem::remove_all(Dir); }
};

const TMapFiles& Files() {
    static const TMapFiles F;
    return F;
}

void BM_LoadJpegMap(benchmark::State& State) {
    TRasterBitmap B;
    for (auto _ : State) {
        B.LoadFromFileEx(Files().Jpeg);
        benchmark::DoNotOptimize(B.Data());
    }
}

struct TBareError {
    jpeg_error_mgr Mgr;
    std::jmp_buf Jump;
};

void BareErrorExit(j_common_ptr Info) {
    std::longjmp(reinterpret_cast<TBareError*>(Info->err)->Jump, 1);
}

// The same decoding settings as the program's (4 bytes a pixel, the accurate transform)
// into a new buffer, from bytes already in memory.
void BM_BareJpegDecode(benchmark::State& State) {
    std::string Bytes;
    ReadBufferFromFile(Files().Jpeg, Bytes);
    for (auto _ : State) {
        std::unique_ptr<unsigned char[]> Pixels(
            new unsigned char[std::size_t(MapWidth) * MapHeight * 4]);
        jpeg_decompress_struct Info;
        TBareError Error;
        Info.err = jpeg_std_error(&Error.Mgr);
        Error.Mgr.error_exit = BareErrorExit;
        if (setjmp(Error.Jump)) {
            jpeg_destroy_decompress(&Info);
            State.SkipWithError("decode failed");
            break;
        }
        jpeg_create_decompress(&Info);
        jpeg_mem_src(&Info, reinterpret_cast<const unsigned char*>(Bytes.data()), Bytes.size());
        jpeg_read_header(&Info, TRUE);
        Info.out_color_space = JCS_EXT_BGRX;
        Info.dct_method = JDCT_ISLOW;
        jpeg_start_decompress(&Info);
        while (Info.output_scanline < Info.output_height) {
            JSAMPROW Row = Pixels.get() + std::size_t(Info.output_scanline) * MapWidth * 4;
            jpeg_read_scanlines(&Info, &Row, 1);
        }
        jpeg_finish_decompress(&Info);
        jpeg_destroy_decompress(&Info);
        benchmark::DoNotOptimize(Pixels.get());
    }
}

void BM_LoadBmp32(benchmark::State& State) {
    TRasterBitmap B;
    for (auto _ : State) {
        B.LoadFromFileEx(Files().Bmp);
        benchmark::DoNotOptimize(B.Data());
    }
}

void BM_ReadBmpFile(benchmark::State& State) {
    for (auto _ : State) {
        std::string Bytes;
        ReadBufferFromFile(Files().Bmp, Bytes);
        benchmark::DoNotOptimize(Bytes.data());
    }
}

BENCHMARK(BM_LoadJpegMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBmp32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBmpFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(
        argc, argv, {{"BM_LoadJpegMap", "BM_BareJpegDecode"}, {"BM_LoadBmp32", "BM_ReadBmpFile"}});
}
