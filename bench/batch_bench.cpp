// daylark-cli batch against SunRiseSet alone on the same lines: what reading the lines and
// writing the results cost on top of the computation. And daylark-cli table for a whole
// list over a year against batch on the same place and day pairs.

#include "BenchRatio.h"
#include "astro/uSunInfo.h"
#include "cli/uCommands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Builds two fixed inputs on first use, one of 4096 random lines and one of a place list with its
// matching daily lines, and times RunCli and SunRiseSet on them. The benchmarks fetch their data
// before the timed loop, so building it is not measured. What the commands print goes into a
// buffer that drops it. The place list is a temporary file, which main deletes once the runs and
// ratios are done.
constexpr int LineCount = 4096;

struct TLine {
    int Year, Month, Day;
    long double Lon, Lat, Zone;
};

// Text and Lines hold the same entries in the same order, so the batch run and the direct calls
// work on equal input.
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
            // Days stop at 28 so that the day exists in whichever month was drawn; years run from
            // 1900 to 2199.
            int Y = 1900 + int(Rng() % 300), M = 1 + int(Rng() % 12), Dd = 1 + int(Rng() % 28);
            double Lo = std::round(Lon(Rng) * 1e4) / 1e4, La = std::round(Lat(Rng) * 1e4) / 1e4;
            // Picks the nearest whole-hour zone, with the sign opposite to the longitude's: 20
            // gives floor(-12.5 / 15) = -1, and -100 gives floor(107.5 / 15) = 7.
            int Z = int(std::floor((7.5 - Lo) / 15));
            char Line[128];
            std::snprintf(Line, sizeof Line, "%d %d %d %.4f %.4f %d\n", Y, M, Dd, Lo, La, Z);
            R.Text += Line;
            // The numbers are read back from their printed form, because a widened double would
            // keep its binary rounding error and differ from the long double nearest to the four
            // decimals.
            char LoText[32], LaText[32];
            std::snprintf(LoText, sizeof LoText, "%.4f", Lo);
            std::snprintf(LaText, sizeof LaText, "%.4f", La);
            R.Lines.push_back({Y, M, Dd, std::strtold(LoText, nullptr),
                               std::strtold(LaText, nullptr), (long double)Z});
        }
        return R;
    }();
    return D;
}

// Output that is counted and dropped, like a pipe to a fast reader.
class TNullBuffer : public std::streambuf {
  protected:
    // Reports the whole block as written; a smaller count would make the stream set its bad bit
    // and drop later output.
    std::streamsize xsputn(const char*, std::streamsize N) override { return N; }
    // There is no put area, so single characters arrive here, and returning the character reports
    // success.
    int overflow(int C) override { return C; }
};

void BM_CliBatch(benchmark::State& State) {
    const TData& D = Data();
    const char* Args[] = {"batch"};
    TNullBuffer Null;
    std::ostream Out(&Null), Err(&Null);
    for (auto _ : State) {
        // A stream that has been read to its end gives nothing more, so each iteration makes a new
        // one; copying the text is part of the measured time.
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

// A list of 418 places, as many as the sample list holds, in a file of its own, and the batch
// lines of every place and day of 2011 on the zone of its longitude, as table computes them.
constexpr int TablePlaces = 418;

// The same places in two forms: a list file for table, and one line per place and day for batch,
// 418 * 365 = 152570 lines.
struct TTableData {
    std::string ListFile;
    std::string BatchText;
};

const TTableData& TableData() {
    static const TTableData D = [] {
        TTableData R;
        // The process id keeps two runs at the same time from writing the same file.
        R.ListFile = (std::filesystem::temp_directory_path() /
                      ("daylark-table-bench-" + std::to_string(::getpid()) + ".csv"))
                         .string();
        std::mt19937_64 Rng(418);
        std::uniform_real_distribution<double> Lon(-180, 180), Lat(-70, 70);
        // The stream closes when the lambda returns, so the list is complete on disk before a
        // benchmark passes its name on.
        std::ofstream List(R.ListFile, std::ios::binary);
        List << "#Place,Longitude,Latitude\r\n";
        for (int P = 0; P < TablePlaces; ++P) {
            double Lo = std::round(Lon(Rng) * 1e4) / 1e4,
                   LaSouth = std::round(Lat(Rng) * 1e4) / 1e4;
            char Line[128];
            std::snprintf(Line, sizeof Line, "Place %d,%.4f,%.4f\r\n", P, Lo, LaSouth);
            List << Line;
            int Z = int(std::floor((7.5 - Lo) / 15));
            for (int M = 1; M <= 12; ++M) {
                // 2011 is not a leap year, so these add up to the 365 used in the item counts.
                static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
                for (int Dd = 1; Dd <= Days[M - 1]; ++Dd) {
                    // The list counts latitude positive to the south and the batch line takes the
                    // opposite sign: 45.5 there becomes -45.5 here.
                    std::snprintf(Line, sizeof Line, "2011 %d %d %.4f %.4f %d\n", M, Dd, Lo,
                                  -LaSouth, Z);
                    R.BatchText += Line;
                }
            }
        }
        return R;
    }();
    return D;
}

void BM_CliTable(benchmark::State& State) {
    const TTableData& D = TableData();
    const char* Args[] = {"table",      "--list", D.ListFile.c_str(), "--from",
                          "2011-01-01", "--to",   "2011-12-31"};
    TNullBuffer Null;
    std::ostream Out(&Null), Err(&Null);
    std::istringstream In;
    for (auto _ : State)
        benchmark::DoNotOptimize(RunCli(7, Args, In, Out, Err));
    State.SetItemsProcessed(State.iterations() * TablePlaces * 365);
}

void BM_CliBatchSamePairs(benchmark::State& State) {
    const TTableData& D = TableData();
    const char* Args[] = {"batch"};
    TNullBuffer Null;
    std::ostream Out(&Null), Err(&Null);
    for (auto _ : State) {
        std::istringstream In(D.BatchText);
        benchmark::DoNotOptimize(RunCli(1, Args, In, Out, Err));
    }
    State.SetItemsProcessed(State.iterations() * TablePlaces * 365);
}

// Both halves of a pair need the same unit, because the reporter stores times already scaled to
// it.
BENCHMARK(BM_CliBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliBatchSamePairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SunRiseSetSameLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const int Code = RunWithRatios(
        argc, argv,
        {{"BM_CliBatch", "BM_SunRiseSetSameLines"}, {"BM_CliTable", "BM_CliBatchSamePairs"}});
    // The name comes from TableData, so if a filter skipped both table benchmarks this call first
    // creates the list and then removes it.
    std::filesystem::remove(TableData().ListFile);
    return Code;
}
