// The year chart for a new place, its table made and its picture drawn, side by side with
// the bare solar computations behind it: 365 days of sunrise and sunset, the three twilights
// and the solar noon.

#include "BenchRatio.h"
#include "astro/uSunInfo.h"
#include "graphics/uRasterBitmap.h"
#include "model/uYearTable.h"
#include "windows/uYearChart.h"

#include <QGuiApplication>

#include <cstdlib>

namespace {

// Places moved a little on every run, as the drag on the map moves them.
TFloPoint NextPlace(int Run) {
    return {14.42 + (Run % 97) * 0.37, -50.08 + (Run % 89) * 0.41};
}

void BM_YearChartNewPlace(benchmark::State& State) {
    TRasterBitmap Bmp;
    Bmp.SetSize(960, 540, clWhite);
    // The window keeps its table and fills it anew for each new place.
    TYearTable Table;
    int Run = 0;
    for (auto _ : State) {
        MakeYearTable(Table, NextPlace(Run++), -1, 2011);
        DrawYearChart(Bmp, Table, u"Prague, 2011, UTC+1", {2011, 6, 21}, {2011, 3, 15});
        benchmark::DoNotOptimize(Bmp.Data());
    }
}

void BM_BareYearComputations(benchmark::State& State) {
    int Run = 0;
    for (auto _ : State) {
        const TFloPoint P = NextPlace(Run++);
        for (std::uint8_t Month = 1; Month <= 12; ++Month)
            for (std::uint8_t Day = 1; Day <= DaysInMonth(2011, Month); ++Day) {
                long double Rise = 0, Set = 0, RiseAz = 0, SetAz = 0;
                std::uint8_t Kind;
                SunRiseSet(2011, Month, Day, P.X, -P.Y, -1, Rise, Set, RiseAz, SetAz, Kind);
                TSunTwilight Sun = SunTwilight(2011, Month, Day, P.X, -P.Y, -1);
                benchmark::DoNotOptimize(Rise);
                benchmark::DoNotOptimize(Set);
                benchmark::DoNotOptimize(Sun);
            }
    }
}

BENCHMARK(BM_YearChartNewPlace);
BENCHMARK(BM_BareYearComputations);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication App(argc, argv); // the chart's texts need the toolkit's fonts
    return RunWithRatios(argc, argv, {{"BM_YearChartNewPlace", "BM_BareYearComputations"}});
}
