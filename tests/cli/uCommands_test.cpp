/*
 * Runs the command-line tool inside the test process, by calling RunCli on string streams, and
 * compares its exit code and the two captured texts with what the command line has to give.
 * Expected texts come from literal screens, from direct calls of SunRiseSet and SunTwilight on the
 * same random inputs, and from small formatters written here. RunTool resets the shared
 * DisplaySettings before handing over, so that one test cannot change how the next one reads or
 * prints numbers. Exit code 2 stands for a command line that was refused, 1 for a run in which an
 * expression or an input line failed.
 */
#include "cli/uCommands.h"

#include "astro/uSunInfo.h"
#include "files/uProjectInfo.h"
#include "numbers/uOutputFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// What one run leaves behind; results and complaints are kept apart so that a test can check that
// a failure did not leak into the results.
struct TRun {
    int Code;
    std::string Out, Err;
};

// Args starts at the command itself, without a program name, and an empty list is passed on as a
// count of 0. The texts behind the pointers must outlive the call, since only the pointers are
// held here.
TRun RunTool(std::vector<const char*> Args, const std::string& Input = "") {
    DisplaySettings = EnglishDisplaySettings();
    std::istringstream In(Input);
    std::ostringstream Out, Err;
    int Code = RunCli(int(Args.size()), Args.data(), In, Out, Err);
    return {Code, Out.str(), Err.str()};
}

// Cuts at \n only: a \r stays at the end of its line, a blank line in the middle gives an empty
// entry, and a final \n adds none. "a\n\nb\n" gives three entries; an empty text gives no entry at
// all, so indexing needs some output first.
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
    // Rounding to whole milliseconds comes first and the cut to hundredths after it, and the order
    // shows in the last digit: 13981889 ms gives " 3:53:01.88", although 889 ms is nearer to .89.
    long long Ms = std::llrint(Hours * 3600000);
    // The sign is taken after the rounding, so a tiny negative value that rounds to 0 gets none.
    // The absolute value then keeps the remainders below from being negative.
    const char* Sign = Ms < 0 ? "-" : "";
    Ms = std::llabs(Ms);
    char B[40];
    std::snprintf(B, sizeof B, "%s%2lld:%02lld:%02lld.%02lld", Sign, Ms / 3600000, Ms / 60000 % 60,
                  Ms / 1000 % 60, Ms % 1000 / 10);
    return B;
}

std::string Degrees(long double Az) {
    // Rounded to the hundredth, not cut as in Clock: 50.426 gives "50.43". Meant for values from 0
    // up, because the remainder of a negative C would carry a sign of its own into the decimals.
    long long C = std::llrint(Az * 100);
    char B[40];
    std::snprintf(B, sizeof B, "%lld.%02lld", C / 100, C % 100);
    return B;
}

TEST(Cli, SunPrintsTheSixResultsOfThePlace) {
    TRun R =
        RunTool({"sun", "--lon", "14.42", "--lat", "50.08", "--date", "2011-06-21", "--tz", "-1"});
    ASSERT_EQ(R.Code, 0) << R.Err;
    // Each length is cut from its own milliseconds, not derived from the texts above it. That is
    // why 20:16:01.99 less 3:53:01.88 would be 16:23:00.11 but the row says .10, and why day and
    // night add up to 23:59:59.99 here.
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
    // The whole text is compared, so the --name=value form and the zone derived from the longitude
    // must both lead to the same screen, the time zone row included.
    EXPECT_EQ(Auto.Out, R.Out);
    TRun Polar = RunTool({"sun", "--lon", "18.9", "--lat", "69.6", "--date", "2011-12-21"});
    EXPECT_NE(Polar.Out.find("Day           Sun down all day\n"), std::string::npos);
    // A full day is written as 24:00:00.00 and does not wrap to 0:00.
    EXPECT_NE(Polar.Out.find("Day Length     0:00:00.00\nNight Length  24:00:00.00\n"),
              std::string::npos);
}

TEST(Cli, SunTwilightAddsTheRowsUnderTheClassicOnes) {
    TRun Classic =
        RunTool({"sun", "--lon", "14.42", "--lat", "50.08", "--date", "2011-06-21", "--tz", "-1"});
    TRun R = RunTool({"sun", "--lon", "14.42", "--lat", "50.08", "--date", "2011-06-21", "--tz",
                      "-1", "--twilight"});
    ASSERT_EQ(R.Code, 0) << R.Err;
    // The classic screen must stay an exact prefix. Noon and twilight lack the 30 seconds that
    // sunrise and sunset carry: the middle of 3:53:01.88 and 20:16:01.99 is 12:04:31.93, half a
    // minute after the noon row. A twilight that lasts all night has words in place of its two
    // times.
    EXPECT_EQ(R.Out, Classic.Out + "\n"
                                   "              Dawn          Dusk\n"
                                   "Civil          3:07:39.72   21:00:22.61\n"
                                   "Nautical       2:01:36.52   22:06:26.29\n"
                                   "Astronomical  all night twilight\n"
                                   "Solar Noon    12:04:01.82   63.35 (altitude)\n"
                                   "Day Change    +0:04 (since the day before)\n");
    TRun Polar =
        RunTool({"sun", "--lon", "15.63", "--lat", "78.22", "--date", "2011-01-05", "--twilight"});
    // The leading line break ties the match to the start of a row. With the noon Sun at -10.83
    // degrees, even noon is deeper than the 6 degrees of civil twilight.
    EXPECT_NE(Polar.Out.find("\nCivil         no twilight"), std::string::npos) << Polar.Out;
    // The 112 days count 27 October but not the day the Sun returns: 5 in October, 30, 31 and 31
    // in the full months, and 15 in February.
    EXPECT_TRUE(Polar.Out.ends_with(
        "\nSolar Noon    12:02:44.34   -10.83 (altitude)\n"
        "Day Change    +0:00 (since the day before)\n"
        "Polar Period  Polar night since 27 Oct, sunrise on 16 Feb: 112 days\n"))
        << Polar.Out;
}

// The table cases name a list x.csv that no code here creates, so these option errors have to be
// reported before the list is opened.
TEST(Cli, BadCommandLinesAreExplained) {
    // Several cases sit just past a limit. Both ends of a range count: 1900-01-01 to 2000-01-02 is
    // a difference of 36525 and therefore 36526 days. The calendar ranges each hold one day or
    // month outside 1583 to 9998. Positions in the messages count from 1 and end one past the
    // text, so "abc" in "14abc" is 3..6.
    struct Case {
        std::vector<const char*> Args;
        // Compared as a prefix of the error text: a message ending in a line break pins its whole
        // line, one without leaves the rest of the output open.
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
        {{"table", "--from", "2011-01-01", "--to", "2011-01-02"},
         "daylark-cli table: --list, --from and --to are required"},
        {{"table", "--list", "x.csv", "--from", "2011-01-02", "--to", "2011-01-01"},
         "daylark-cli table: --to lies before --from\n"},
        {{"table", "--list", "x.csv", "--from", "1900-01-01", "--to", "2000-01-02"},
         "daylark-cli table: from --from to --to are 36526 days, more than 36525\n"},
        {{"table", "--list", "x.csv", "--from", "1582-12-01", "--to", "1583-01-01", "--format",
          "ics"},
         "daylark-cli table: an iCalendar file holds the years 1583 to 9998\n"},
        {{"table", "--list", "x.csv", "--from", "9998-12-31", "--to", "9999-01-01", "--format",
          "ics"},
         "daylark-cli table: an iCalendar file holds the years 1583 to 9998\n"},
        {{"table", "--list", "x.csv", "--from", "2011-01-01", "--to", "2011-01-01", "--format",
          "xml"},
         "daylark-cli table: --format needs csv or ics, not \"xml\""},
        {{"moon"}, "daylark-cli: unknown command \"moon\""},
        {{"help", "moon"}, "daylark-cli help: unknown command \"moon\""},
        {{}, "Usage: daylark-cli COMMAND"},
        // A number option is read whole, as strictly as eval reads an expression.
        {{"sun", "--lon", "14abc", "--lat", "50"},
         "daylark-cli sun: --lon needs a number, not \"14abc\": [Error] (1, 3..6): Line too long, "
         "unused chars\n"},
        {{"sun", "--lon", "1 2", "--lat", "50"},
         "daylark-cli sun: --lon needs a number, not \"1 2\": [Error] (1, 3..4): Line too long, "
         "unused chars\n"},
        {{"sun", "--lon", "", "--lat", "50"}, "daylark-cli sun: --lon needs a number, not \"\"\n"},
        {{"sun", "--lon=  ", "--lat", "50"}, "daylark-cli sun: --lon needs a number, not \"  \"\n"},
        {{"sun", "--lon", "14", "--lat", "5\xFF"},
         "daylark-cli sun: --lat needs a number, not \"5\xEF\xBF\xBD\": [Error] (1, 2..3): Line "
         "too "
         "long, unused chars\n"},
        {{"sun", "--lon", "14", "--lat", "50", "--tz", "-1\x01"},
         "daylark-cli sun: --tz needs a number, not \"-1\\x01\": "},
        {{"sun", "--lon", "1", "--lat", "2", "--date", "2011-06-21 "},
         "daylark-cli sun: --date needs a date YYYY-MM-DD that exists, not \"2011-06-21 \""},
        // The same option reader for every command: a value missing at the end is named.
        {{"places", "--sort"}, "daylark-cli places: --sort needs a value\n"},
    };
    for (const Case& C : Cases) {
        TRun R = RunTool(C.Args);
        EXPECT_EQ(R.Code, 2);
        // Searching backwards from position 0 can match only at the very start, so a message
        // preceded by other output fails.
        EXPECT_EQ(R.Err.rfind(C.Message, 0), 0u) << R.Err;
    }
    // The outer type is spelled out because a nested brace list has no type the loop could deduce.
    // Help that was asked for goes to the normal output with code 0, whereas the empty command
    // line above gets its usage text as an error.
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
    // Taken from VersionText instead of a literal, so a new version number needs no change here.
    EXPECT_EQ(Version.Out, VersionText("daylark-cli"));
    EXPECT_EQ(Version.Err, "");
}

TEST(Cli, SunReadsItsNumbersAsTheProgramsBoxes) {
    TRun R = RunTool(
        {"sun", "--lon", "14+25/60", "--lat", "50+4.8/60", "--date", "2011-06-21", "--tz", "-1"});
    ASSERT_EQ(R.Code, 0) << R.Err;
    // Only a prefix is checked, as 14+25/60 has no finite decimal form and its last printed digits
    // depend on the rounding of the extended number.
    EXPECT_EQ(R.Out.rfind("Longitude     14.416666666666666", 0), 0u) << R.Out;
    EXPECT_NE(R.Out.find("Latitude      50.08 (north positive)\n"), std::string::npos) << R.Out;
    // The expression reaches the routine as the same number as its decimal text.
    TRun Plain = RunTool({"sun", "--lon", "14.41666666666666666667", "--lat", "50.08", "--date",
                          "2011-06-21", "--tz", "-1"});
    EXPECT_EQ(Lines(R.Out)[6], Lines(Plain.Out)[6]);
}

TEST(Cli, EvalPrintsValuesOrTheProgramsMessages) {
    TRun R = RunTool({"eval", "14+25/60", "2*PI", "0+max(3; 7)", "1,5", "-2^62", "sum(1, 2)"});
    ASSERT_EQ(R.Code, 0) << R.Err;
    // One line per argument, in their order. "1,5" reads as 15 under the English settings, while
    // the comma in "sum(1, 2)" separates two arguments, as the semicolon does in max. The power
    // binds tighter than the sign, so -2^62 is negative.
    EXPECT_EQ(R.Out, "14.41666666666666667\n6.283185307179586477\n7\n15\n"
                     "-4611686018427387904\n3\n");
    EXPECT_EQ(R.Err, "");

    // One bad expression must not stop the others: 42 is still printed although failures stand
    // before and after it, and the exit code reports them.
    TRun Bad = RunTool({"eval", "1 +", "6*7", "sqrt(-1)", "abc def"});
    EXPECT_EQ(Bad.Code, 1);
    EXPECT_EQ(Bad.Out, "42\n");
    // Each complaint gets its own line that repeats the expression, so "abc def" appears twice. An
    // expression that ends too early is reported one column past its end: "1 +" has three
    // characters, hence 4..4.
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
        // Months run from 0 to 13 and days from 0 to 32, so numbers outside the calendar are
        // included; batch has to hand them to the routine unchanged.
        int Y = int(Rng() % 400) + 1800, M = int(Rng() % 14), D = int(Rng() % 33);
        // The remainder is turned into an int before 12 is subtracted; in the generator's unsigned
        // type a remainder of 0 would wrap to a huge number.
        double Lo = Lon(Rng), La = Lat(Rng), Z = double(int(Rng() % 25) - 12);
        char LoText[40], LaText[40], Line[200];
        std::snprintf(LoText, sizeof LoText, "%.17g", Lo);
        std::snprintf(LaText, sizeof LaText, "%.17g", La);
        // Single and double spaces, a tab and a \r before the line end are mixed on purpose: all
        // of them have to work as separators.
        std::snprintf(Line, sizeof Line, "%d %d\t%d %s %s  %g\r\n", Y, M, D, LoText, LaText, Z);
        Input += Line;
        // SunRiseSet leaves the values of a missing event untouched, so these zeros are what batch
        // is expected to print for it.
        long double R = 0, S = 0, RA = 0, SA = 0;
        std::uint8_t K;
        // The texts read as extended numbers, as the batch reads them.
        SunRiseSet(Y, std::uint8_t(M), std::uint8_t(D), std::strtold(LoText, nullptr),
                   std::strtold(LaText, nullptr), Z, R, S, RA, SA, K);
        char Want[200];
        // 21 significant digits are enough to tell any two extended numbers with a 64-bit mantissa
        // apart, so a difference in the last bit shows in the text.
        std::snprintf(Want, sizeof Want, "%d %.21Lg %.21Lg %.21Lg %.21Lg", K, R, S, RA, SA);
        Expected.push_back(Want);
    }
    TRun R = RunTool({"batch"}, Input);
    ASSERT_EQ(R.Code, 0) << R.Err;
    EXPECT_EQ(Lines(R.Out), Expected);
}

TEST(Cli, BatchTwilightAddsItsColumnsAfterTheDefaultOnes) {
    // The default columns stay as they are; the routine's twilight kinds, dawns, dusks, noon
    // and altitude follow, at polar and far-zone places too.
    std::mt19937_64 Rng(21);
    std::uniform_real_distribution<double> Lon(-180, 180), Lat(-90, 90);
    std::string Input;
    std::vector<std::string> Expected;
    for (int I = 0; I < 2000; ++I) {
        int Y = int(Rng() % 400) + 1800, M = 1 + int(Rng() % 12), D = 1 + int(Rng() % 28);
        double Lo = Lon(Rng), La = Lat(Rng), Z = double(int(Rng() % 25) - 12);
        char Line[200];
        // With 21 digits the text reads back as exactly the widened double, so the routine can be
        // called with Lo and La themselves. The 17-digit texts of the test before restore a double
        // but not the same extended number, which is why that test parses its texts again.
        std::snprintf(Line, sizeof Line, "%d %d %d %.21Lg %.21Lg %g\n", Y, M, D, (long double)Lo,
                      (long double)La, Z);
        Input += Line;
        TSunTwilight T = SunTwilight(Y, std::uint8_t(M), std::uint8_t(D), Lo, La, Z);
        std::string Want;
        char Field[100];
        for (const TTwilight& W : T.Twilight) {
            // Every field starts with a space because the result is appended to a line of the
            // default output.
            std::snprintf(Field, sizeof Field, " %d %.21Lg %.21Lg", W.DayKind, W.Dawn, W.Dusk);
            Want += Field;
        }
        std::snprintf(Field, sizeof Field, " %.21Lg %.21Lg", T.Noon.Time, T.Noon.Altitude);
        Expected.push_back(Want + Field);
    }
    TRun Default = RunTool({"batch"}, Input);
    TRun R = RunTool({"batch", "--twilight"}, Input);
    ASSERT_EQ(R.Code, 0) << R.Err;
    std::vector<std::string> Got = Lines(R.Out), Classic = Lines(Default.Out);
    // Both counts are asserted before the loop, which indexes the three lists together.
    ASSERT_EQ(Got.size(), Expected.size());
    ASSERT_EQ(Classic.size(), Expected.size());
    for (std::size_t I = 0; I < Got.size(); ++I)
        ASSERT_EQ(Got[I], Classic[I] + Expected[I]) << "line " << I + 1;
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
        // The first part is the whole-hour zone of the longitude: 14.42 gives floor(-0.46), which
        // is -1. Every fourth line is shifted by up to 8 hours either way, which moves events over
        // local midnight and so produces days with a sunrise only or a sunset only.
        double Z = std::floor((7.5 - Lo) / 15) + (I % 4 == 0 ? double(int(Rng() % 17) - 8) : 0);
        char Line[200];
        std::snprintf(Line, sizeof Line, "%d %d %d %.21Lg %.21Lg %g\n", Y, M, D, (long double)Lo,
                      (long double)La, Z);
        Input += Line;
        long double Rise = 0, Set = 0, RiseAz = 0, SetAz = 0;
        std::uint8_t K;
        SunRiseSet(Y, std::uint8_t(M), std::uint8_t(D), Lo, La, Z, Rise, Set, RiseAz, SetAz, K);
        ++Kinds[K];
        // Kind 0 has both events, 1 a sunset only, 2 a sunrise only; 3 and 4 have neither.
        bool HasRise = K == 0 || K == 2, HasSet = K == 0 || K == 1;
        // With a sunset only, the Sun is up from 0 h until Set; with a sunrise only, from Rise
        // until 24 h. A sunset at 1.5 h alone therefore gives a day of 1.5 and a night of 22.5
        // hours.
        long double Day = K == 0   ? std::fabs(Set - Rise)
                          : K == 1 ? Set
                          : K == 2 ? 24 - Rise
                          : K == 3 ? 0
                                   : 24;
        // A missing event leaves its two fields empty but keeps the tabs, so every line has six
        // columns. The lengths are always filled in.
        Expected.push_back((HasRise ? Clock(Rise) : "") + "\t" + (HasRise ? Degrees(RiseAz) : "") +
                           "\t" + (HasSet ? Clock(Set) : "") + "\t" +
                           (HasSet ? Degrees(SetAz) : "") + "\t" + Clock(Day) + "\t" +
                           Clock(24 - Day));
    }
    // Guards the random inputs: without it, a kind that never came up would go unchecked and the
    // test would still pass.
    for (int K = 0; K < 5; ++K)
        EXPECT_GT(Kinds[K], 0) << "no day of kind " << K;
    TRun R = RunTool({"batch", "--text"}, Input);
    ASSERT_EQ(R.Code, 0) << R.Err;
    std::vector<std::string> Got = Lines(R.Out);
    ASSERT_EQ(Got.size(), Expected.size());
    for (std::size_t I = 0; I < Got.size(); ++I)
        ASSERT_EQ(Got[I], Expected[I]) << "line " << I + 1;
}

TEST(Cli, BatchKeepsOneLinePerInputLineAndReportsMalformedOnes) {
    const std::string Good = "2011 6 21 14.42 50.08 -1";
    const std::string Huge(10000000, '7');
    // The number cases probe two ranges. 1e400 fits an 80-bit extended number but not a 64-bit
    // one, which is too much for a longitude; 1e5000 exceeds even the extended range and reads as
    // infinite.
    struct Case {
        std::string Line;
        std::string Message; // empty for a line that is computed
    } Cases[] = {
        {Good, ""},
        {"2011 6 21 14.42 50.08",
         "expected 6 fields 'year month day longitude latitude timezone', found 5"},
        {"", ""},
        {" \t\r", ""},
        {"2011 13x 21 14.42 50.08 -1", "the month \"13x\" is not a whole number from 0 to 255"},
        {"2011 6 256 14.42 50.08 -1", "the day \"256\" is not a whole number from 0 to 255"},
        {"99999999999 6 21 14.42 50.08 -1",
         "the year \"99999999999\" is not a whole number from -2147483648 to 2147483647"},
        {"2011 6 21 east 50.08 -1", "the longitude \"east\" is not a number"},
        // Values the routine would turn into a day kind of its own.
        {"2011 6 21 nan 50.08 -1", "the longitude \"nan\" is not a number"},
        {"2011 6 21 14.42 -NAN -1", "the latitude \"-NAN\" is not a number"},
        {"2011 6 21 14.42 50.08 inf", "the time zone \"inf\" is not finite"},
        {"2011 6 21 14.42 50.08 1e5000", "the time zone \"1e5000\" is not finite"},
        {"2011 6 21 -infinity 50.08 -1", "the longitude \"-infinity\" is beyond the 64-bit range"},
        {"2011 6 21 1e400 50.08 -1", "the longitude \"1e400\" is beyond the 64-bit range"},
        {"2011 6 21 14.42 50.08 -1 7",
         "expected 6 fields 'year month day longitude latitude timezone', found 7"},
        // A message quotes no more than the start of a field.
        {"2011 6 21 14.42 x" + std::string(100, 'y') + " -1",
         "the latitude \"x" + std::string(59, 'y') + "...\" is not a number"},
        {"2011 6 21 14.42 50.08 " + Huge, "the line is longer than 4096 characters"},
        {"2011 2 30 14.42 50.08 -1", ""},
    };
    std::string Input;
    for (const Case& C : Cases)
        Input += C.Line + "\n";
    Input.pop_back(); // the last line needs no line end
    // The rules for bad lines must not depend on the output format, so the same input runs through
    // three modes.
    for (const std::vector<const char*>& Args :
         {std::vector<const char*>{"batch"}, std::vector<const char*>{"batch", "--text"},
          std::vector<const char*>{"batch", "--text", "--twilight"}}) {
        const std::string Mode = Args.back();
        TRun R = RunTool(Args, Input);
        EXPECT_EQ(R.Code, 1);
        const std::vector<std::string> Out = Lines(R.Out), Err = Lines(R.Err);
        // An output line must stand at the same position as its input line, the overlong one
        // included; the loop relies on this to pair Out[I] with Cases[I].
        ASSERT_EQ(Out.size(), std::size(Cases)) << Mode;
        // Index of the next unread complaint. Complaints come in input order, one for each
        // malformed line.
        std::size_t Reported = 0;
        for (std::size_t I = 0; I < Out.size(); ++I) {
            const Case& C = Cases[I];
            if (!C.Message.empty()) {
                EXPECT_EQ(Out[I], "malformed") << Mode << " line " << I + 1;
                ASSERT_LT(Reported, Err.size());
                EXPECT_EQ(Err[Reported++],
                          "daylark-cli batch: line " + std::to_string(I + 1) + ": " + C.Message);
            } else if (C.Line.find_first_not_of(" \t\r") == std::string::npos) {
                // A blank line is answered with a blank line and is no error, so it does not
                // advance Reported.
                EXPECT_EQ(Out[I], "") << Mode << " line " << I + 1;
            }
        }
        // Catches complaints beyond the expected ones, such as one about a blank line.
        EXPECT_EQ(Reported, Err.size()) << R.Err;
        // A line gives the same answer alone and without a line end as it does at the head of a
        // long input.
        EXPECT_EQ(Out[0], Lines(RunTool(Args, Good).Out)[0]);
        // 30 February is computed as the routine takes it: the same as 2 March.
        EXPECT_EQ(Out.back(), Lines(RunTool(Args, "2011 3 2 14.42 50.08 -1\n").Out)[0]);
    }
}

TEST(Cli, EvalMessagesStayShort) {
    // Thousands of stray signs give one complaint each; what reaches the terminal is bounded.
    for (const std::string& Text :
         {std::string(130000, '-'), std::string(130000, '('), "abc" + std::string(1000000, 'd')}) {
        TRun R = RunTool({"eval", Text.c_str()});
        EXPECT_EQ(R.Code, 1);
        EXPECT_EQ(R.Out, "");
        EXPECT_LT(R.Err.size(), 4000u);
        // The quotation stops after 60 characters and three dots. The position that follows is
        // left open, as it differs between the three texts.
        EXPECT_EQ(
            R.Err.rfind("daylark-cli eval: \"" + Text.substr(0, 60) + "...\": [Error] (1, ", 0), 0u)
            << R.Err.substr(0, 200);
    }
    // The temporary string lives until the end of this statement, so its pointer stays valid for
    // the whole run.
    TRun Many = RunTool({"eval", std::string(130000, '-').c_str()});
    EXPECT_NE(Many.Err.find(": and "), std::string::npos);
}

} // namespace

// daylark-cli year --csv: the table behind the year chart, one row a day of the place's year
// on the zone asked for; and the command lines it refuses.
TEST(Cli, YearWritesTheTableOfTheYear) {
    // The process number in the name keeps test processes running at the same time out of each
    // other's files.
    const std::filesystem::path Dir =
        std::filesystem::temp_directory_path() / ("daylark-year-" + std::to_string(getpid()));
    std::filesystem::create_directories(Dir);
    const std::string List = (Dir / "list.csv").string(), Csv = (Dir / "year.csv").string();
    // The unnamed stream is closed at the end of this statement, so the list is complete on disk
    // before the tool reads it. The list counts latitudes positive to the south: -50.08 here comes
    // out as 50.08 in the table.
    std::ofstream(List) << "#Place,Longitude,Latitude\nPraha,14.42,-50.08\n";
    // "pra" has to find Praha, so a place is matched by part of its name and without regard to
    // case. The zone -2 differs from the -1 that the longitude would give, which shows that the
    // option is used.
    const TRun R = RunTool({"year", "--place", "pra", "--list", List.c_str(), "--year", "2012",
                            "--tz", "-2", "--csv", Csv.c_str()});
    EXPECT_EQ(R.Code, 0) << R.Err;
    std::ifstream In(Csv);
    const std::vector<std::string> Rows =
        Lines(std::string(std::istreambuf_iterator<char>(In), {}));
    // Row 0 is the header, so the index of a row is the day of the year and Rows[366] is 31
    // December.
    ASSERT_EQ(Rows.size(), 1u + 366u); // 2012 is a leap year
    EXPECT_TRUE(Rows[0].starts_with("Place,Date,Longitude,Latitude,TimeZone,DayKind,Sunrise"));
    // Lines leaves the \r in place, which shows that the rows end in \r\n.
    EXPECT_TRUE(Rows[0].ends_with("SolarNoon,NoonAltitude,DayLengthChange\r"));
    EXPECT_TRUE(Rows[1].starts_with("Praha,2012-01-01,14.42,50.08,-2,0,")) << Rows[1];
    EXPECT_TRUE(Rows[366].starts_with("Praha,2012-12-31,")) << Rows[366];

    // The array keeps pointers into List and Csv, so neither string may change before the loop
    // below is done.
    const std::pair<std::vector<const char*>, const char*> Bad[] = {
        {{"year", "--list", List.c_str(), "--csv", Csv.c_str()},
         "daylark-cli year: --place and --png or --csv are required"},
        {{"year", "--place", "Praha", "--list", List.c_str()},
         "daylark-cli year: --place and --png or --csv are required"},
        {{"year", "--place", "Wien", "--list", List.c_str(), "--csv", Csv.c_str()},
         "daylark-cli year: no place named \"Wien\" in the list"},
        {{"year", "--place", "Praha", "--year", "20x", "--csv", Csv.c_str()},
         "daylark-cli year: --year needs a whole number"}};
    for (const auto& [Args, Message] : Bad) {
        const TRun B = RunTool(Args);
        EXPECT_NE(B.Code, 0) << Message;
        // The message may stand anywhere in the error text and any nonzero code will do, a looser
        // check than the one in BadCommandLinesAreExplained.
        EXPECT_NE(B.Err.find(Message), std::string::npos) << B.Err;
    }
    std::filesystem::remove_all(Dir);
}
