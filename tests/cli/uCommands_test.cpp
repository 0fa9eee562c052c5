#include "cli/uCommands.h"

#include "files/uProjectInfo.h"
#include "numbers/uOutputFormat.h"
#include "astro/uSunInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TRun {
    int Code;
    std::string Out, Err;
};

TRun RunTool(std::vector<const char*> Args, const std::string& Input = "") {
    DisplaySettings = EnglishDisplaySettings();
    std::istringstream In(Input);
    std::ostringstream Out, Err;
    int Code = RunCli(int(Args.size()), Args.data(), In, Out, Err);
    return {Code, Out.str(), Err.str()};
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> L;
    std::istringstream S(Text);
    for (std::string Line; std::getline(S, Line);)
        L.push_back(Line);
    return L;
}

// The result texts written out independently of the program's formatters: times as
// [-]h:mm:ss.cc with the hour padded to two places and the hundredths cut, azimuths with two
// decimals.
std::string Clock(long double Hours) {
    long long Ms = std::llrint(Hours * 3600000);
    const char* Sign = Ms < 0 ? "-" : "";
    Ms = std::llabs(Ms);
    char B[40];
    std::snprintf(B, sizeof B, "%s%2lld:%02lld:%02lld.%02lld", Sign, Ms / 3600000, Ms / 60000 % 60,
                  Ms / 1000 % 60, Ms % 1000 / 10);
    return B;
}

std::string Degrees(long double Az) {
    long long C = std::llrint(Az * 100);
    char B[40];
    std::snprintf(B, sizeof B, "%lld.%02lld", C / 100, C % 100);
    return B;
}

TEST(Cli, SunPrintsTheSixResultsOfThePlace) {
    TRun R =
        RunTool({"sun", "--lon", "14.42", "--lat", "50.08", "--date", "2011-06-21", "--tz", "-1"});
    ASSERT_EQ(R.Code, 0) << R.Err;
    EXPECT_EQ(R.Out, "Longitude     14.42 (east positive)\n"
                     "Latitude      50.08 (north positive)\n"
                     "Date          2011-06-21\n"
                     "Time zone     -1 (hours to add for UT)\n"
                     "Day           sunrise and sunset\n"
                     "\n"
                     "              Time          Azimuth\n"
                     "Sunrise        3:53:01.88   50.43\n"
                     "Sunset        20:16:01.99   309.57\n"
                     "Day Length    16:23:00.10\n"
                     "Night Length   7:36:59.89\n");
    // The zone defaults to the one of the longitude: 14.42 east is one hour ahead of UT.
    TRun Auto = RunTool({"sun", "--lon=14.42", "--lat=50.08", "--date=2011-06-21"});
    EXPECT_EQ(Auto.Out, R.Out);
    TRun Polar = RunTool({"sun", "--lon", "18.9", "--lat", "69.6", "--date", "2011-12-21"});
    EXPECT_NE(Polar.Out.find("Day           Sun down all day\n"), std::string::npos);
    EXPECT_NE(Polar.Out.find("Day Length     0:00:00.00\nNight Length  24:00:00.00\n"),
              std::string::npos);
}

TEST(Cli, BadCommandLinesAreExplained) {
    struct Case {
        std::vector<const char*> Args;
        const char* Message;
    } Cases[] = {
        {{"sun", "--lat", "50"}, "daylark-cli sun: --lon and --lat are required"},
        {{"sun", "--lon", "abc", "--lat", "50"},
         "daylark-cli sun: --lon needs a number, not \"abc\": [Error] (1, 1..4): Undeclared "
         "identifier 'abc'\n"},
        {{"sun", "--lon", "2000", "--lat", "50"},
         "daylark-cli sun: --lon needs a number, not \"2000\": [Error] (1, 5..5): Value 2000 out "
         "of range -1000..1000\n"},
        {{"sun", "--lon", "1", "--lat", "50", "--tz=ln(0)"},
         "daylark-cli sun: --tz needs a number, not \"ln(0)\": Floating point division by zero\n"},
        {{"eval"}, "daylark-cli eval: no expression given"},
        {{"sun", "--lon", "1", "--lat"}, "daylark-cli sun: --lat needs a value"},
        {{"sun", "--lon", "1", "--lat", "2", "--date", "2011-02-30"},
         "daylark-cli sun: --date needs a date YYYY-MM-DD that exists, not \"2011-02-30\""},
        {{"sun", "--lon", "1", "--lat", "2", "--x"}, "daylark-cli sun: unknown argument \"--x\""},
        {{"batch", "--csv"}, "daylark-cli batch: unknown argument \"--csv\""},
        {{"moon"}, "daylark-cli: unknown command \"moon\""},
        {{"help", "moon"}, "daylark-cli help: unknown command \"moon\""},
        {{}, "Usage: daylark-cli COMMAND"},
    };
    for (const Case& C : Cases) {
        TRun R = RunTool(C.Args);
        EXPECT_EQ(R.Code, 2);
        EXPECT_EQ(R.Err.rfind(C.Message, 0), 0u) << R.Err;
    }
    for (std::vector<const char*> Help :
         std::vector<std::vector<const char*>>{{"--help"},
                                               {"help", "sun"},
                                               {"sun", "--help"},
                                               {"batch", "--help"},
                                               {"help", "eval"},
                                               {"eval", "--help"},
                                               {"help", "places"},
                                               {"help", "convert"},
                                               {"help", "picture"}}) {
        TRun R = RunTool(Help);
        EXPECT_EQ(R.Code, 0);
        EXPECT_NE(R.Out.find("Usage: daylark-cli"), std::string::npos);
    }
    EXPECT_NE(RunTool({"sun", "--help"}).Out.find("NORTH positive"), std::string::npos);
    TRun Version = RunTool({"--version"});
    EXPECT_EQ(Version.Code, 0);
    EXPECT_EQ(Version.Out, VersionText("daylark-cli"));
    EXPECT_EQ(Version.Err, "");
}

TEST(Cli, SunReadsItsNumbersAsTheProgramsBoxes) {
    TRun R = RunTool(
        {"sun", "--lon", "14+25/60", "--lat", "50+4.8/60", "--date", "2011-06-21", "--tz", "-1"});
    ASSERT_EQ(R.Code, 0) << R.Err;
    EXPECT_EQ(R.Out.rfind("Longitude     14.416666666666666", 0), 0u) << R.Out;
    EXPECT_NE(R.Out.find("Latitude      50.08 (north positive)\n"), std::string::npos) << R.Out;
    // The expression reaches the routine as the same number as its decimal text.
    TRun Plain = RunTool({"sun", "--lon", "14.41666666666666666667", "--lat", "50.08", "--date",
                          "2011-06-21", "--tz", "-1"});
    EXPECT_EQ(Lines(R.Out)[6], Lines(Plain.Out)[6]);
    EXPECT_EQ(RunTool({"sun", "--lon", "14abc", "--lat", "50"}).Code, 0); // as a box reads it
}

TEST(Cli, EvalPrintsValuesOrTheProgramsMessages) {
    TRun R = RunTool({"eval", "14+25/60", "2*PI", "0+max(3; 7)", "1,5", "-2^62", "sum(1, 2)"});
    ASSERT_EQ(R.Code, 0) << R.Err;
    EXPECT_EQ(R.Out, "14.41666666666666667\n6.283185307179586477\n7\n15\n"
                     "-4611686018427387904\n3\n");
    EXPECT_EQ(R.Err, "");

    TRun Bad = RunTool({"eval", "1 +", "6*7", "sqrt(-1)", "abc def"});
    EXPECT_EQ(Bad.Code, 1);
    EXPECT_EQ(Bad.Out, "42\n");
    EXPECT_EQ(Bad.Err, "daylark-cli eval: \"1 +\": [Error] (1, 4..4): Expression expected but '' "
                       "found\n"
                       "daylark-cli eval: \"sqrt(-1)\": Invalid floating point operation\n"
                       "daylark-cli eval: \"abc def\": [Error] (1, 1..4): Undeclared identifier "
                       "'abc'\n"
                       "daylark-cli eval: \"abc def\": [Error] (1, 5..8): Undeclared identifier "
                       "'def'\n");
}

TEST(Cli, BatchWritesTheRoutinesValuesWith21Digits) {
    std::mt19937_64 Rng(5);
    std::uniform_real_distribution<double> Lon(-180, 180), Lat(-90, 90);
    std::string Input;
    std::vector<std::string> Expected;
    for (int I = 0; I < 2000; ++I) {
        int Y = int(Rng() % 400) + 1800, M = int(Rng() % 14), D = int(Rng() % 33);
        double Lo = Lon(Rng), La = Lat(Rng), Z = double(int(Rng() % 25) - 12);
        char LoText[40], LaText[40], Line[200];
        std::snprintf(LoText, sizeof LoText, "%.17g", Lo);
        std::snprintf(LaText, sizeof LaText, "%.17g", La);
        std::snprintf(Line, sizeof Line, "%d %d\t%d %s %s  %g\r\n", Y, M, D, LoText, LaText, Z);
        Input += Line;
        long double R = 0, S = 0, RA = 0, SA = 0;
        std::uint8_t K;
        // The texts read as extended numbers, as the batch reads them.
        SunRiseSet(Y, std::uint8_t(M), std::uint8_t(D), std::strtold(LoText, nullptr),
                   std::strtold(LaText, nullptr), Z, R, S, RA, SA, K);
        char Want[200];
        std::snprintf(Want, sizeof Want, "%d %.21Lg %.21Lg %.21Lg %.21Lg", K, R, S, RA, SA);
        Expected.push_back(Want);
    }
    TRun R = RunTool({"batch"}, Input);
    ASSERT_EQ(R.Code, 0) << R.Err;
    EXPECT_EQ(Lines(R.Out), Expected);
}

TEST(Cli, BatchTextAgreesWithTheRulesWorkedOutIndependently) {
    std::mt19937_64 Rng(6);
    std::uniform_real_distribution<double> Lon(-180, 180), Lat(-90, 90);
    std::string Input;
    std::vector<std::string> Expected;
    int Kinds[5] = {};
    for (int I = 0; I < 4000; ++I) {
        int Y = int(Rng() % 200) + 1900, M = 1 + int(Rng() % 12), D = 1 + int(Rng() % 28);
        double Lo = Lon(Rng), La = Lat(Rng);
        double Z = std::floor((7.5 - Lo) / 15) + (I % 4 == 0 ? double(int(Rng() % 17) - 8) : 0);
        char Line[200];
        std::snprintf(Line, sizeof Line, "%d %d %d %.21Lg %.21Lg %g\n", Y, M, D, (long double)Lo,
                      (long double)La, Z);
        Input += Line;
        long double Rise = 0, Set = 0, RiseAz = 0, SetAz = 0;
        std::uint8_t K;
        SunRiseSet(Y, std::uint8_t(M), std::uint8_t(D), Lo, La, Z, Rise, Set, RiseAz, SetAz, K);
        ++Kinds[K];
        bool HasRise = K == 0 || K == 2, HasSet = K == 0 || K == 1;
        long double Day = K == 0   ? std::fabs(Set - Rise)
                          : K == 1 ? Set
                          : K == 2 ? 24 - Rise
                          : K == 3 ? 0
                                   : 24;
        Expected.push_back((HasRise ? Clock(Rise) : "") + "\t" + (HasRise ? Degrees(RiseAz) : "") +
                           "\t" + (HasSet ? Clock(Set) : "") + "\t" +
                           (HasSet ? Degrees(SetAz) : "") + "\t" + Clock(Day) + "\t" +
                           Clock(24 - Day));
    }
    for (int K = 0; K < 5; ++K)
        EXPECT_GT(Kinds[K], 0) << "no day of kind " << K;
    TRun R = RunTool({"batch", "--text"}, Input);
    ASSERT_EQ(R.Code, 0) << R.Err;
    std::vector<std::string> Got = Lines(R.Out);
    ASSERT_EQ(Got.size(), Expected.size());
    for (std::size_t I = 0; I < Got.size(); ++I)
        ASSERT_EQ(Got[I], Expected[I]) << "line " << I + 1;
}

TEST(Cli, BatchReportsMalformedLinesAndGoesOn) {
    TRun R = RunTool({"batch"}, "2011 6 21 14.42 50.08 -1\n"
                                "2011 6 21 14.42 50.08\n"
                                "\n"
                                "2011 13x 21 14.42 50.08 -1\n"
                                "2011 6 256 14.42 50.08 -1\n"
                                "99999999999 6 21 14.42 50.08 -1\n"
                                "2011 6 21 east 50.08 -1\n"
                                "2011 2 30 14.42 50.08 -1\n"
                                "2011 6 21 14.42 50.08 -1 7");
    EXPECT_EQ(R.Code, 1);
    EXPECT_EQ(R.Err,
              "daylark-cli batch: line 2: expected 6 fields 'year month day longitude latitude "
              "timezone', found 5\n"
              "daylark-cli batch: line 4: the month \"13x\" is not a whole number from 0 to 255\n"
              "daylark-cli batch: line 5: the day \"256\" is not a whole number from 0 to 255\n"
              "daylark-cli batch: line 6: the year \"99999999999\" is not a whole number from "
              "-2147483648 to 2147483647\n"
              "daylark-cli batch: line 7: the longitude \"east\" is not a number\n"
              "daylark-cli batch: line 9: expected 6 fields 'year month day longitude latitude "
              "timezone', found 7\n");
    std::vector<std::string> Out = Lines(R.Out);
    ASSERT_EQ(Out.size(), 2u);
    // 30 February is computed as the routine takes it: the same as 2 March.
    EXPECT_EQ(Out[1], Lines(RunTool({"batch"}, "2011 3 2 14.42 50.08 -1\n").Out)[0]);
}

} // namespace
