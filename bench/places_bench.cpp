// Loading a place list of 100,000 generated places through the place list reader, against
// the floor of that work: reading the file and converting the two numbers of each line with
// strtod. The goal is at most 4 times the floor.

#include "BenchRatio.h"
#include "text/uCharset.h"
#include "places/uPlaceFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int PlaceCount = 100000;

// The list as the program writes it: a header, then names with longitudes and south-positive
// latitudes of four decimals, as in the sample list.
const std::string& ListPath() {
    static const std::string Path = [] {
        char Folder[] = "/tmp/daylark-bench-XXXXXX";
        if (!::mkdtemp(Folder)) std::abort();
        const std::string Name = std::string(Folder) + "/places.csv";
        std::mt19937 Random(2011);
        std::uniform_int_distribution<int> Longitude(-1800000, 1800000), Latitude(-900000, 900000);
        std::string Text = "\xEF\xBB\xBF#Place,Longitude,Latitude\r\n";
        char Line[96];
        for (int I = 0; I < PlaceCount; ++I) {
            std::snprintf(Line, sizeof Line, "Place %d,%.4f,%.4f\r\n", I,
                          Longitude(Random) / 10000.0, Latitude(Random) / 10000.0);
            Text += Line;
        }
        std::ofstream(Name, std::ios::binary) << Text;
        return Name;
    }();
    return Path;
}

void PlaceListReader(benchmark::State& State) {
    const std::u16string Name = UTF8ToText(ListPath());
    for (auto _ : State) {
        TDb Db;
        Db.New(16, "QDlp", 0);
        if (!LoadPlaceList(Db, Name) || Db.DbItemCount != PlaceCount) State.SkipWithError("load");
        benchmark::DoNotOptimize(Db.DbItems.data());
    }
}
BENCHMARK(PlaceListReader)->Unit(benchmark::kMillisecond);

// Reads the whole file, finds each line's two numbers after the first and second comma and
// converts them with strtod.
void StrtodFloor(benchmark::State& State) {
    for (auto _ : State) {
        std::ifstream In(ListPath(), std::ios::binary);
        const std::string Text((std::istreambuf_iterator<char>(In)), {});
        double Sum = 0;
        int Lines = 0;
        for (std::size_t Start = Text.find('\n') + 1; Start < Text.size();) {
            const std::size_t End = Text.find('\n', Start);
            const std::size_t First = Text.find(',', Start);
            char* After;
            Sum += std::strtod(Text.c_str() + First + 1, &After);
            Sum += std::strtod(After + 1, nullptr);
            ++Lines;
            Start = End + 1;
        }
        if (Lines != PlaceCount) State.SkipWithError("lines");
        benchmark::DoNotOptimize(Sum);
    }
}
BENCHMARK(StrtodFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const int Result = RunWithRatios(argc, argv, {{"PlaceListReader", "StrtodFloor"}});
    // The generated list and its folder go again.
    const std::string Folder = ListPath().substr(0, ListPath().rfind('/'));
    std::remove(ListPath().c_str());
    ::rmdir(Folder.c_str());
    return Result;
}
