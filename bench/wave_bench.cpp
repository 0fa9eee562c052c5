// Loading a wave and making it ready for the speakers (read, checked, panned to two
// channels) against the floor of reading the same file into memory. A 10-second stereo
// 16-bit CD-rate wave; the goal is at most twice the floor.

#include "BenchRatio.h"
#include "files/uFiles.h"
#include "files/uWave.h"
#include "text/uCharset.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::u16string& WaveFile() {
    static const std::u16string Name = [] {
        static char Folder[] = "/tmp/daylark-wave-bench-XXXXXX";
        if (!::mkdtemp(Folder)) std::abort();
        const std::u16string File = UTF8ToText(std::string(Folder) + "/ten-seconds.wav");
        TWave W(2, 16, 44100);
        W.SetSampleCount(10 * 44100);
        // A pattern that is no silence, so that nothing can take a shortcut over zeros.
        std::uint32_t Seed = 12345;
        for (std::uint64_t K = 0; K < W.DataBytes(); ++K) {
            Seed = Seed * 1664525u + 1013904223u;
            W.Data()[K] = std::uint8_t(Seed >> 24);
        }
        if (!W.WriteToFile(File)) std::abort();
        std::atexit([] {
            ::unlink((std::string(Folder) + "/ten-seconds.wav").c_str());
            ::rmdir(Folder);
        });
        return File;
    }();
    return Name;
}

// A fresh buffer each time, as loading a sound makes one.
void BM_ReadFileIntoMemory(benchmark::State& State) {
    std::size_t Size = 0;
    for (auto _ : State) {
        std::string Bytes;
        if (!ReadBufferFromFile(WaveFile(), Bytes)) std::abort();
        benchmark::DoNotOptimize(Bytes.data());
        Size = Bytes.size();
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(Size));
}
BENCHMARK(BM_ReadFileIntoMemory)->Unit(benchmark::kMillisecond);

// As a sound event's first play does it: the wave read, then a panned copy made, which is
// kept until the next play replaces it.
void BM_LoadAndConvertForPlaying(benchmark::State& State) {
    std::uint64_t Size = 0;
    TWave Playing;
    for (auto _ : State) {
        TWave W;
        if (!W.ReadFromFile(WaveFile())) std::abort();
        // A button a third of the way across the screen.
        Playing = W.ConvertChannels(2, 43690, 21845);
        benchmark::DoNotOptimize(Playing.Data());
        Size = W.Image().size();
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(Size));
}
BENCHMARK(BM_LoadAndConvertForPlaying)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, {{"BM_LoadAndConvertForPlaying", "BM_ReadFileIntoMemory"}});
}
