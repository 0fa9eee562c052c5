// daylark-cli batch against SunRiseSet alone on the same lines: what reading the lines and
// writing the results cost on top of the computation.

#include "BenchRatio.h"
#include "cli/uCommands.h"
#include "astro/uSunInfo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

constexpr int LineCount = 4096;

struct TLine {
    int Year, Month, Day;
    long double Lon, Lat, Zone;
};

struct TData {
    std::string Text;
    std::vector<TLine> Lines;
};

// Lines as a script would write them: coordinates with a few decimals, whole-hour zones.
const TData& Data() {
    static const TData D = [] {
        TData R;
        std::mt19937_64 Rng(3);
        std::uniform_real_distribution<double> Lon(-180, 180), Lat(-70, 70);
        for (int I = 0; I < LineCount; ++I) {
            int Y = 1900 + int(Rng() % 300), M = 1 + int(Rng() % 12), Dd = 1 + int(Rng() % 28);
            double Lo = std::round(Lon(Rng) * 1e4) / 1e4, La = std::round(Lat(Rng) * 1e4) / 1e4;
            int Z = int(std::floor((7.5 - Lo) / 15));
            char Line[128];
            std::snprintf(Line, sizeof Line, "%d %d %d %.4f %.4f %d\n", Y, M, Dd, Lo, La, Z);
            R.Text += Line;
            char LoText[32], LaText[32];
            std::snprintf(LoText, sizeof LoText, "%.4f", Lo);
            std::snprintf(LaText, sizeof LaText, "%.4f", La);
            R.Lines.push_back({Y, M, Dd, std::strtold(LoText, nullptr), std::strtold(LaText, nullptr),
                               (long double)Z});
        }
        return R;
    }();
    return D;
}

// Output that is counted and dropped, like a pipe to a fast reader.
class TNullBuffer : public std::streambuf {
  protected:
    std::streamsize xsputn(const char*, std::streamsize N) override { return N; }
    int overflow(int C) override { return C; }
};

void BM_CliBatch(benchmark::State& State) {
    const TData& D = Data();
    const char* Args[] = {"batch"};
    TNullBuffer Null;
    std::ostream Out(&Null), Err(&Null);
    for (auto _ : State) {
        std::istringstream In(D.Text);
        benchmark::DoNotOptimize(RunCli(1, Args, In, Out, Err));
    }
    State.SetItemsProcessed(State.iterations() * LineCount);
}

void BM_SunRiseSetSameLines(benchmark::State& State) {
    const TData& D = Data();
    for (auto _ : State) {
        for (const TLine& L : D.Lines) {
            long double R = 0, S = 0, RA = 0, SA = 0;
            std::uint8_t K;
            SunRiseSet(L.Year, std::uint8_t(L.Month), std::uint8_t(L.Day), L.Lon, L.Lat, L.Zone, R,
                       S, RA, SA, K);
            benchmark::DoNotOptimize(R);
            benchmark::DoNotOptimize(S);
            benchmark::DoNotOptimize(RA);
            benchmark::DoNotOptimize(SA);
            benchmark::DoNotOptimize(K);
        }
    }
    State.SetItemsProcessed(State.iterations() * LineCount);
}

BENCHMARK(BM_CliBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SunRiseSetSameLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, {{"BM_CliBatch", "BM_SunRiseSetSameLines"}});
}
