/*
 * Checks exported sun tables by writing them into memory and comparing their text, both as CSV and
 * as an iCalendar file. A request built by one helper goes through a second that collects the
 * written pieces, and a third splits the result at CR LF so that tests can address single lines.
 * The number format settings are shared by the whole process, so a test that changes them puts
 * them back before it ends. The last test covers progress reports and stopping early.
 */
#include "model/uSunTable.h"

#include "numbers/uOutputFormat.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Splits at CR LF and drops the line ends. The text must end with one: an unterminated tail fails
// the expectation and is left out, and empty text gives no lines.
std::vector<std::string> CRLFLines(const std::string& Text) {
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    while (Start < Text.size()) {
        std::size_t End = Text.find("\r\n", Start);
        EXPECT_NE(End, std::string::npos) << "a line without CR LF at " << Start;
        // EXPECT_NE does not stop the function, and going on with npos would wrap Start round to 1
        // and loop again.
        if (End == std::string::npos) break;
        Lines.push_back(Text.substr(Start, End - Start));
        Start = End + 2;
    }
    return Lines;
}

// Joins the pieces in the order they arrive, so callers don't depend on where the writer cuts
// them. Answering true asks for the next piece.
std::string Table(const TTableRequest& Request) {
    std::string Text;
    EXPECT_TRUE(WriteSunTable(Request, [&](std::string_view Piece, double) {
        Text.append(Piece);
        return true;
    }));
    return Text;
}

TTableRequest Request(TTableFormat Format, bool Twilight) {
    TTableRequest R;
    // Latitudes are south-positive here, so both places are northern; the CSV shows them with the
    // sign turned, -50.08 as 50.08.
    R.Places = {{u"Praha", {14.42, -50.08}}, {u"Longyearbyen, \"Svalbard\"", {15.63, -78.22}}};
    R.From = {2011, 1, 4};
    // Both end dates count: two places on two days give four rows, five lines with the CSV header.
    R.To = {2011, 1, 5};
    R.Format = Format;
    R.Twilight = Twilight;
    R.Stamp = 1300000000; // 2011-03-13 07:06:40 UT
    return R;
}

TEST(FoldedLine, FoldsAt75OctetsOutsideUTF8Sequences) {
    const std::string A75(75, 'a');
    struct Case {
        std::string Line, Folded;
    } Cases[] = {
        {"", "\r\n"},
        {A75, A75 + "\r\n"},
        {A75 + "b", A75 + "\r\n b\r\n"},
        // the continuation holds 74 octets after its blank
        {A75 + std::string(74, 'b') + "c", A75 + "\r\n " + std::string(74, 'b') + "\r\n c\r\n"},
        // a two-octet letter across octet 75 moves whole to the next line
        {std::string(74, 'a') + "\xC3\xA9" + "x", std::string(74, 'a') + "\r\n \xC3\xA9x\r\n"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FoldedLine(C.Line), C.Folded) << C.Line.size();
}

TEST(SunTable, CSVHasAHeaderAndOneRowPerPlaceAndDay) {
    // A decimal comma would split numbers across CSV columns, so the expected points show that the
    // table does not follow this setting.
    DisplaySettings.DecimalSeparator = u",";
    const std::vector<std::string> Lines = CRLFLines(Table(Request(tfCSV, false)));
    EXPECT_EQ(DisplaySettings.DecimalSeparator, u","); // the user's settings are back
    DisplaySettings = EnglishDisplaySettings();
    ASSERT_EQ(Lines.size(), 5u);
    EXPECT_EQ(Lines[0], "Place,Date,Longitude,Latitude,TimeZone,DayKind,Sunrise,SunriseAzimuth,"
                        "Sunset,SunsetAzimuth,DayLength,NightLength");
    EXPECT_EQ(Lines[2], "Praha,2011-01-05,14.42,50.08,-1,0,8:01:06.38,125.61,16:15:15.66,234.45,"
                        "8:14:09.28,15:45:50.72");
    // a name with a separator and quotes is quoted; the polar night has no events
    EXPECT_EQ(Lines[4], "\"Longyearbyen, \"\"Svalbard\"\"\",2011-01-05,15.63,78.22,-1,3,,,,,"
                        "0:00:00.00,24:00:00.00");
}

// A table written on a worker reads nothing the interface thread may change meanwhile: the
// digits stay decimal while a message shows a number in hexadecimal there, and a zone asked
// for holds for every place.
TEST(SunTable, WorkerTableIgnoresTheInterfaceThreadsSettings) {
    // Written before the settings change, so it holds the plain decimal form to compare with.
    const std::string Reference = Table(Request(tfCSV, true));
    SetNumericBase(16);
    DisplaySettings.DecimalSeparator = u",";
    std::string OnWorker;
    std::thread([&] { OnWorker = Table(Request(tfCSV, true)); }).join();
    SetNumericBase(10);
    DisplaySettings = EnglishDisplaySettings();
    EXPECT_EQ(OnWorker, Reference);

    TTableRequest Zoned = Request(tfCSV, false);
    Zoned.TimeZone = -2;
    const std::vector<std::string> Lines = CRLFLines(Table(Zoned));
    ASSERT_EQ(Lines.size(), 5u);
    for (std::size_t I = 1; I < Lines.size(); ++I)
        EXPECT_NE(Lines[I].find(",-2,"), std::string::npos) << Lines[I];
}

TEST(SunTable, CSVTwilightColumns) {
    const std::vector<std::string> Lines = CRLFLines(Table(Request(tfCSV, true)));
    ASSERT_EQ(Lines.size(), 5u);
    EXPECT_TRUE(Lines[0].ends_with(",CivilDawn,CivilDusk,NauticalDawn,NauticalDusk,"
                                   "AstronomicalDawn,AstronomicalDusk,SolarNoon,NoonAltitude,"
                                   "DayLengthChange"));
    // The first two values are still the day and night lengths. The sun's noon altitude of -10.83
    // stays under the -6 degrees of civil twilight but passes the -12 of nautical, so only the
    // civil pair lacks times.
    EXPECT_TRUE(Lines[4].ends_with(",0:00:00.00,24:00:00.00,no twilight,,10:16:37.27,"
                                   "13:49:37.19,7:26:54.54,16:39:29.57,12:02:44.34,-10.83,+0:00"))
        << Lines[4];
}

TEST(SunTable, CalendarFileIsValidICalendar) {
    TTableRequest R = Request(tfICS, true);
    // a long name with letters of several octets and characters to escape
    R.Places.push_back({u"Saint-\u00C9tienne; la ville, la plus longue du monde \u00E0 "
                        u"d\u00E9crire en un seul nom de lieu",
                        {4.39, -45.43}});
    const std::vector<std::string> Lines = CRLFLines(Table(R));
    ASSERT_GT(Lines.size(), 8u);
    EXPECT_EQ(Lines.front(), "BEGIN:VCALENDAR");
    EXPECT_EQ(Lines[1], "VERSION:2.0");
    EXPECT_EQ(Lines.back(), "END:VCALENDAR");
    std::set<std::string> Uids;
    int Open = 0, Events = 0;
    std::vector<std::string> Content; // the lines unfolded
    for (const std::string& L : Lines) {
        // The limit applies to the folded lines in octets, so it is checked before they are joined
        // again.
        EXPECT_LE(L.size(), 75u) << L;
        if (L.starts_with(" ")) {
            // Only the one blank added by folding goes; a blank belonging to the text stays.
            Content.back() += L.substr(1);
            continue;
        }
        Content.push_back(L);
    }
    bool PrahaSunrise = false, PolarSunrise = false, LongName = false;
    for (const std::string& L : Content) {
        if (L == "BEGIN:VEVENT") ++Open, ++Events;
        if (L == "END:VEVENT") --Open;
        // Open staying at 0 or 1 means that events neither nest nor end before they begin.
        EXPECT_GE(Open, 0);
        EXPECT_LE(Open, 1);
        if (L.starts_with("UID:")) {
            EXPECT_TRUE(Uids.insert(L).second) << L;
        }
        if (L.starts_with("DTSTAMP:")) {
            EXPECT_EQ(L, "DTSTAMP:20110313T070640Z");
        }
        if (L.starts_with("DTSTART:")) {
            // Eight characters of "DTSTART:" and sixteen of a UT time such as 20110105T070106Z.
            EXPECT_EQ(L.size(), 24u) << L;
            EXPECT_TRUE(L.ends_with("Z")) << L;
        }
        if (L == "UID:20110105-sunrise-1@daylark") PrahaSunrise = true;
        if (L.starts_with("UID:") && L.find("sunrise-2@") != std::string::npos) PolarSunrise = true;
        // The literal is broken after \xA9 because the c that follows would be read as another
        // hexadecimal digit of the escape.
        if (L == "SUMMARY:Sunrise in Saint-\xC3\x89tienne\\; la ville\\, la plus longue du monde "
                 "\xC3\xA0 d\xC3\xA9"
                 "crire en un seul nom de lieu")
            LongName = true;
    }
    EXPECT_EQ(Open, 0);
    // With repeats ruled out above, equal counts mean as many UIDs as events.
    EXPECT_EQ(std::size_t(Events), Uids.size());
    EXPECT_TRUE(PrahaSunrise);
    EXPECT_FALSE(PolarSunrise); // polar night: no sunrise at Longyearbyen
    EXPECT_TRUE(LongName);
    // Joined with line feeds, so that one search can match several neighbouring properties in
    // their order.
    const std::string All = [&] {
        std::string S;
        for (const std::string& L : Content)
            S += L + "\n";
        return S;
    }();
    // 8:01:06.38 on the zone one hour ahead of UT
    EXPECT_NE(All.find("UID:20110105-sunrise-1@daylark\nDTSTAMP:20110313T070640Z\n"
                       "DTSTART:20110105T070106Z\nSUMMARY:Sunrise in Praha\n"),
              std::string::npos);
    // the nautical twilight at Longyearbyen is there, the civil one is not
    EXPECT_NE(All.find("UID:20110105-nautical-dawn-2@daylark"), std::string::npos);
    EXPECT_EQ(All.find("civil-dawn-2@"), std::string::npos);
}

TEST(SunTable, AnsweringFalseStopsTheTable) {
    TTableRequest R = Request(tfCSV, false);
    // 733 days for two places make 1466 rows.
    R.To = {2013, 1, 5}; // long enough for several pieces
    int Calls = 0;
    // Below any share done, so a first report of 0 passes too.
    double Last = -1;
    EXPECT_TRUE(WriteSunTable(R, [&](std::string_view, double Done) {
        EXPECT_GE(Done, Last);
        Last = Done;
        ++Calls;
        return true;
    }));
    EXPECT_EQ(Last, 1);
    ASSERT_GT(Calls, 1);
    int Stopped = 0;
    // False on the very first call; a further call would raise Stopped to 2 and fail the check
    // below.
    EXPECT_FALSE(WriteSunTable(R, [&](std::string_view, double) { return ++Stopped < 1; }));
    EXPECT_EQ(Stopped, 1);
}

} // namespace
