// The bitmap's block operations side by side with their memory floors (memset, memcpy), and
// area-averaging Resize side by side with Qt's smooth scaling of the same picture.

#include "BenchMap.h"
#include "BenchRatio.h"
#include "graphics/uRasterBitmap.h"

#include <QImage>

#include <cstring>
#include <vector>

namespace {

// Times whole-screen operations on a bitmap and on plain memory blocks of 4 bytes a pixel, then
// scaling of the shared map picture to 1920 x 960. Sources and targets are prepared before the
// timed loops. main pairs the results by their registered names.
constexpr int ScreenWidth = 1920, ScreenHeight = 1080;

void BM_BarEf16(benchmark::State& State) {
    TRasterBitmap B;
    B.SetSize(ScreenWidth, ScreenHeight, clBlack);
    TColor C = 0x102030;
    for (auto _ : State) {
        B.Bar(C, ef16);
        // Switches between 0x102030 and 0x112131, so that two fills in a row never use the same
        // colour.
        C ^= 0x010101;
        benchmark::DoNotOptimize(B.Data());
        benchmark::ClobberMemory();
    }
}

void BM_Memset(benchmark::State& State) {
    // 1920 * 1080 * 4 = 8294400 bytes.
    std::vector<std::uint8_t> Block(std::size_t(ScreenWidth) * ScreenHeight * 4);
    int V = 0x10;
    for (auto _ : State) {
        std::memset(Block.data(), V, Block.size());
        V ^= 1;
        benchmark::DoNotOptimize(Block.data());
        benchmark::ClobberMemory();
    }
}

void BM_BmpEf16(benchmark::State& State) {
    TRasterBitmap S, D;
    S.SetSize(ScreenWidth, ScreenHeight, clNone);
    S.GenerateRGB(gfSpecHorz, {}, ef16, nullptr);
    D.SetSize(ScreenWidth, ScreenHeight, clBlack);
    for (auto _ : State) {
        D.Bmp(0, 0, &S, ef16);
        benchmark::DoNotOptimize(D.Data());
        benchmark::ClobberMemory();
    }
}

void BM_Memcpy(benchmark::State& State) {
    // Both blocks are written while being constructed, so the first touch of their memory stays
    // out of the timing. A must come first, since B takes its size.
    std::vector<std::uint8_t> A(std::size_t(ScreenWidth) * ScreenHeight * 4, 7), B(A.size());
    for (auto _ : State) {
        std::memcpy(B.data(), A.data(), A.size());
        benchmark::DoNotOptimize(B.data());
        benchmark::ClobberMemory();
    }
}

void BM_Resize(benchmark::State& State) {
    const TRasterBitmap& Map = MapPicture();
    TRasterBitmap D;
    for (auto _ : State) {
        // Both sides shrink by the same factor, 16 source pixels to 15, so the 2:1 shape is kept.
        D.Resize(1920, 960, &Map, nullptr);
        benchmark::DoNotOptimize(D.Data());
    }
}

// With an interrupt routine the work stays on the calling thread.
void BM_ResizeOneThread(benchmark::State& State) {
    const TRasterBitmap& Map = MapPicture();
    TRasterBitmap D;
    for (auto _ : State) {
        D.Resize(1920, 960, &Map, [](int) { return false; });
        benchmark::DoNotOptimize(D.Data());
    }
}

void BM_QImageScaledSmooth(benchmark::State& State) {
    QImage Map;
    // The conversion is done once, outside the loop; the timed part is the scaling, including the
    // new image it returns.
    MapPicture().ToBitmap(Map);
    for (auto _ : State) {
        QImage Scaled = Map.scaled(1920, 960, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(Scaled.constBits());
    }
}

BENCHMARK(BM_BarEf16);
BENCHMARK(BM_Memset);
BENCHMARK(BM_BmpEf16);
BENCHMARK(BM_Memcpy);
// This makes the CPU column count the time of all threads in the process and adds "/process_time"
// to the name.
BENCHMARK(BM_Resize)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ResizeOneThread)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_QImageScaledSmooth)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    // The names must match the registered ones with their suffix, or the pair is left out without
    // a message. The ratios use wall time, not CPU time.
    return RunWithRatios(
        argc, argv,
        {{"BM_BarEf16", "BM_Memset"},
         {"BM_BmpEf16", "BM_Memcpy"},
         {"BM_Resize/process_time", "BM_QImageScaledSmooth/process_time"},
         {"BM_ResizeOneThread/process_time", "BM_QImageScaledSmooth/process_time"}});
}
