// The place list commands: sun --place, places and convert.

#include "cli/uCommands.h"

#include "TestFolders.h"
#include "numbers/uOutputFormat.h"
#include "services/uMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

struct TRun {
    int Code;
    std::string Out, Err;
};

class PlaceCommands : public ::testing::Test {
  protected:
    // The file counts southern latitudes as positive, the reverse of --lat and of the printed
    // results: Praha at 50.0833 north is stored as -50.0833.
    PlaceCommands() {
        WriteBytes(Folder.Path + "/list.csv", "#Place,Longitude,Latitude\r\n"
                                              "Praha,14.4333,-50.0833\r\n"
                                              "Santiago,-70.6667,33.45\r\n"
                                              "San Marino,12.45,-43.9333\r\n"
                                              "Dublin,-6.25,-53.3333\r\n"
                                              "Zurich,8.55,-47.3667\r\n");
        List = Folder.Path + "/list.csv";
    }

    // Runs one command in-process and captures both streams. The display settings are shared
    // state, so they are set again before each command. Args holds bare pointers, so the strings
    // behind them must live until the call returns.
    TRun Run(std::vector<const char*> Args) {
        DisplaySettings = EnglishDisplaySettings();
        std::istringstream In;
        std::ostringstream Out, Err;
        const int Code = RunCli(int(Args.size()), Args.data(), In, Out, Err);
        return {Code, Out.str(), Err.str()};
    }

    TTempFolder Folder;
    std::string List;
    TRecordingPresenter Presenter;
    // Declared after Presenter, which it refers to, so that it is destroyed first.
    TScopedPresenter Scope{Presenter};
};

TEST_F(PlaceCommands, SunFindsThePlaceAndTurnsItsLatitudeNorthPositive) {
    // The name is typed in lower case, yet the output shows the list's spelling. Apart from that
    // first line, the text must equal a run with the coordinates given directly, which holds only
    // if the stored latitude changes sign.
    const TRun ByName = Run(
        {"sun", "--place", "praha", "--list", List.c_str(), "--date", "2011-01-17", "--tz", "-1"});
    const TRun ByCoordinates =
        Run({"sun", "--lon", "14.4333", "--lat", "50.0833", "--date", "2011-01-17", "--tz", "-1"});
    ASSERT_EQ(ByName.Code, 0) << ByName.Err;
    EXPECT_EQ(ByName.Out, "Place         Praha\n" + ByCoordinates.Out);

    const TRun South = Run({"sun", "--place", "Santiago", "--list", List.c_str()});
    EXPECT_NE(South.Out.find("Latitude      -33.45 (north positive)"), std::string::npos);
    // Part of a name is enough when it fits a single place.
    EXPECT_EQ(Run({"sun", "--place", "Zur", "--list", List.c_str()}).Code, 0);
}

TEST_F(PlaceCommands, TableWritesEveryPlaceAndDayOfTheList) {
    const TRun Csv =
        Run({"table", "--list", List.c_str(), "--from", "2011-12-31", "--to", "2012-01-01"});
    ASSERT_EQ(Csv.Code, 0) << Csv.Err;
    const std::string Praha =
        Run({"sun", "--place", "Praha", "--list", List.c_str(), "--date", "2012-01-01"}).Out;
    // One header line, then five places times two days, as both end dates are included: 11 lines.
    EXPECT_EQ(std::count(Csv.Out.begin(), Csv.Out.end(), '\n'), 1 + 5 * 2);
    // the place's second row is the program's results for the next day, across the year
    EXPECT_NE(Csv.Out.find("\r\nPraha,2012-01-01,14.4333,50.0833,-1,0,8:01:39.25,"),
              std::string::npos)
        << Csv.Out;
    // The sun command must give the same sunrise for that day as the table row above.
    EXPECT_NE(Praha.find("Sunrise        8:01:39.25"), std::string::npos) << Praha;
    const TRun Ics = Run({"table", "--list", List.c_str(), "--from", "2011-06-21", "--to",
                          "2011-06-21", "--format", "ics", "--twilight"});
    ASSERT_EQ(Ics.Code, 0) << Ics.Err;
    EXPECT_TRUE(Ics.Out.starts_with("BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(Ics.Out.ends_with("END:VCALENDAR\r\n"));
    EXPECT_NE(Ics.Out.find("SUMMARY:Astronomical dusk in Santiago\r\n"), std::string::npos);
    // The path list.csvx does not exist, and a list that cannot be read gives code 1. The
    // temporary string lives until the end of the whole expression, so its pointer stays valid
    // during the run.
    EXPECT_EQ(
        Run({"table", "--list", (List + "x").c_str(), "--from", "2011-06-21", "--to", "2011-06-21"})
            .Code,
        1);
}

// A name that cannot be settled gives code 1, while options that do not go together give code 2.
TEST_F(PlaceCommands, SunExplainsNamesThatFitNoneOrSeveral) {
    struct Case {
        const char* Name;
        int Code;
        std::string Err;
    } Cases[] = {
        {"Paris", 1, "daylark-cli sun: no place named \"Paris\" in the list\n"},
        {"san", 1, "daylark-cli sun: \"san\" fits 2 places: Santiago, San Marino\n"},
    };
    for (const Case& C : Cases) {
        const TRun R = Run({"sun", "--place", C.Name, "--list", List.c_str()});
        EXPECT_EQ(R.Code, C.Code);
        EXPECT_EQ(R.Err, C.Err);
    }
    // A place already supplies the coordinates, so --lon beside it is refused. The next line
    // refuses a list given with coordinates but no place.
    EXPECT_EQ(Run({"sun", "--place", "Praha", "--lon", "1", "--list", List.c_str()}).Code, 2);
    EXPECT_EQ(Run({"sun", "--list", List.c_str(), "--lon", "1", "--lat", "2"}).Code, 2);

    // The answer has to be in place before the command that meets the missing file.
    Presenter.Answers = {1};
    const std::string Missing = Folder.Path + "/none.csv";
    const TRun NoFile = Run({"sun", "--place", "Praha", "--list", Missing.c_str()});
    EXPECT_EQ(NoFile.Code, 1);
    EXPECT_EQ(NoFile.Err, "daylark-cli sun: cannot read the place list " + Missing + "\n");
    // The presenter lives for the whole test, so a count of one also means that the failed names
    // and options above showed no message through it.
    ASSERT_EQ(Presenter.Messages.size(), 1u);
}

// Latitude order runs from north to south, 53.3333 for Dublin down to -33.45 for Santiago, and
// longitude order from west to east, -70.6667 up to 14.4333.
TEST_F(PlaceCommands, PlacesPrintsSortedLists) {
    struct Case {
        const char* Sort;
        std::vector<std::string> Order;
    } Cases[] = {{"latitude", {"Dublin", "Praha", "Zurich", "San Marino", "Santiago"}},
                 {"longitude", {"Santiago", "Dublin", "Zurich", "San Marino", "Praha"}}};
    for (const Case& C : Cases) {
        const TRun R = Run({"places", "--list", List.c_str(), "--sort", C.Sort});
        ASSERT_EQ(R.Code, 0) << R.Err;
        std::istringstream Lines(R.Out);
        std::string Line;
        std::getline(Lines, Line);
        EXPECT_EQ(Line, "#Place\tLongitude (east)\tLatitude (north)");
        for (const std::string& Name : C.Order) {
            std::getline(Lines, Line);
            // Names may contain spaces, as San Marino does, so the name is cut at the first tab.
            EXPECT_EQ(Line.substr(0, Line.find('\t')), Name);
        }
    }
    EXPECT_NE(Run({"places", "--list", List.c_str()}).Out.find("Praha\t14.4333\t50.0833\n"),
              std::string::npos);
    EXPECT_EQ(Run({"places", "--sort", "size"}).Code, 2);
}

TEST_F(PlaceCommands, ConvertGoesThroughTheBinaryFormatAndBack) {
    const std::string Binary = Folder.Path + "/list.dlp", Back = Folder.Path + "/back.CSV";
    ASSERT_EQ(Run({"convert", List.c_str(), Binary.c_str()}).Code, 0);
    EXPECT_EQ(ReadBytes(Binary).substr(0, 4), "QDlp");
    ASSERT_EQ(Run({"convert", Binary.c_str(), Back.c_str()}).Code, 0);
    // The printed lists are compared instead of the file bytes, so a different layout of the
    // rewritten CSV does not matter, but a changed name, coordinate or order does.
    EXPECT_EQ(Run({"places", "--list", Back.c_str()}).Out,
              Run({"places", "--list", List.c_str()}).Out);
    EXPECT_EQ(Run({"convert", List.c_str()}).Code, 2);
}

// The program as built, with the sample list its build copied beside it.
TEST(PlaceCommandsProgram, SunFindsASamplePlaceBesideTheProgram) {
    // DAYLARK_CLI is a string literal joined to the arguments at compile time. Error output goes
    // into the same pipe, so a failure explains itself in the messages below.
    FILE* Pipe = ::popen(DAYLARK_CLI " sun --place Prague --date 2011-06-21 2>&1", "r");
    ASSERT_NE(Pipe, nullptr);
    std::string Output;
    char Piece[256];
    // Reads to the end before pclose, so the program is not cut off while still writing. Lines
    // longer than 255 characters arrive in pieces and are joined again.
    while (std::fgets(Piece, sizeof Piece, Pipe))
        Output += Piece;
    // pclose returns the wait status, which is 0 only for a normal exit with code 0.
    EXPECT_EQ(::pclose(Pipe), 0) << Output;
    EXPECT_EQ(Output.rfind("Place         Prague\n", 0), 0u) << Output;
    EXPECT_NE(Output.find("sunrise and sunset"), std::string::npos);
}

} // namespace
