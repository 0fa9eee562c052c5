// SunRiseSet throughput side by side with libnova's solar rise and set on the same inputs,
// and with the formulas evaluated step by step.

#include "BenchRatio.h"
#include "SunRiseSetReference.h"
#include "astro/uSunInfo.h"

#include <libnova/julian_day.h>
#include <libnova/solar.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A fixed list of 4096 random dates and places is built once, and each benchmark walks it in the
// same order, one entry per iteration, so the timings rest on equal work. The two in-house
// routines share one template, while the libnova loop first turns the same entry into that
// library's own structures. The main function then passes on pairs of benchmark names for
// comparison.
struct TInput {
    int Year, Month, Day;
    double Lon, Lat, Zone;
};

// Places all over the globe (polar ones included), dates over three centuries, zones
// derived from the longitude as the program's Autoupdate does.
const std::vector<TInput>& Inputs() {
    static const std::vector<TInput> List = [] {
        std::vector<TInput> L;
        std::mt19937_64 Rng(42);
        std::uniform_real_distribution<double> Lon(-180, 180), Lat(-75, 75);
        // Days stop at 28, so every drawn date exists in every month.
        std::uniform_int_distribution<int> Year(1900, 2200), Month(1, 12), Day(1, 28);
        for (int I = 0; I < 4096; ++I) {
            double Lo = Lon(Rng);
            // Zones count hours west of Greenwich: longitude 14.42 gives floor(-6.92 / 15) = -1,
            // which is UTC+1.
            L.push_back({Year(Rng), Month(Rng), Day(Rng), Lo, Lat(Rng), std::floor((7.5 - Lo) / 15)});
        }
        return L;
    }();
    return List;
}

template <auto Routine> void Sun(benchmark::State& State) {
    // Fetched before the timed loop, so building the list is not measured.
    const auto& In = Inputs();
    std::size_t I = 0;
    for (auto _ : State) {
        // The mask wraps the index only because the size is a power of two: 4096 & 4095 is 0.
        const TInput& X = In[I++ & (In.size() - 1)];
        // Cleared each time, since a day without a crossing leaves its time and azimuth unwritten.
        long double R = 0, S = 0, RA = 0, SA = 0;
        std::uint8_t K;
        Routine(X.Year, std::uint8_t(X.Month), std::uint8_t(X.Day), X.Lon, X.Lat, X.Zone, R, S,
                RA, SA, K);
        benchmark::DoNotOptimize(R);
        benchmark::DoNotOptimize(S);
        benchmark::DoNotOptimize(RA);
        benchmark::DoNotOptimize(SA);
        benchmark::DoNotOptimize(K);
    }
}

void BM_SunRiseSet(benchmark::State& State) { Sun<SunRiseSet>(State); }
void BM_SunRiseSetStepByStep(benchmark::State& State) { Sun<SunRiseSetReference>(State); }

void BM_LibnovaSolarRst(benchmark::State& State) {
    const auto& In = Inputs();
    std::size_t I = 0;
    for (auto _ : State) {
        const TInput& X = In[I++ & (In.size() - 1)];
        ln_date Date{X.Year, X.Month, X.Day, 0, 0, 0};
        // Moves 0 h Universal Time to the zone's midnight; zone -1 starts an hour earlier.
        double JD = ln_get_julian_day(&Date) + X.Zone / 24;
        ln_lnlat_posn Observer{X.Lon, X.Lat};
        ln_rst_time Rst;
        benchmark::DoNotOptimize(ln_get_solar_rst(JD, &Observer, &Rst));
        benchmark::DoNotOptimize(Rst);
    }
}

BENCHMARK(BM_SunRiseSet);
BENCHMARK(BM_SunRiseSetStepByStep);
BENCHMARK(BM_LibnovaSolarRst);

} // namespace

int main(int argc, char** argv) {
    // These strings must match the function names registered above.
    return RunWithRatios(argc, argv,
                         {{"BM_SunRiseSet", "BM_LibnovaSolarRst"},
                          {"BM_SunRiseSetStepByStep", "BM_LibnovaSolarRst"},
                          {"BM_SunRiseSet", "BM_SunRiseSetStepByStep"}});
}
