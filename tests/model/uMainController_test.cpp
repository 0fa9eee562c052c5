// The main window's controller driven without a window: a view that records what it is told.

#include "model/uMainController.h"

#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class TRecordingView : public TMainView {
  public:
    bool HasResults() const override { return Results; }
    void ShowResults(const TResultTexts& T) override {
        Texts = T;
        Calls.push_back("Calculate");
    }
    void ShowTwilight(const TTwilightTexts& T, const std::u16string& P) override {
        Twilight = T;
        PolarText = P;
    }
    void ShowCoordinates(const std::u16string& X, const std::u16string& Y) override {
        Longitude = X;
        Latitude = Y;
        Calls.push_back("Edits");
    }
    void ShowTimeZone(const std::u16string& Text) override { Zone = Text; }
    void ShowDateText(const std::u16string& Text) override {
        DateText = Text;
        Calls.push_back("DateText");
    }
    void ShowYear(const std::u16string& Text) override {
        Year = Text;
        Calls.push_back("Year");
    }
    void ShowCalendar(const TCalendarDate& D, bool J) override {
        Calendar = D;
        Julian = J;
    }
    void ShowMonth(std::uint8_t M) override { Month = M; }
    void ShowEnabled(bool NotToday, int) override {
        TodayEnabled = NotToday;
        Calls.push_back("Enabled");
    }
    void RepaintMap() override { Calls.push_back("Map"); }
    void RepaintDayLine() override { Calls.push_back("DayLine"); }
    void RepaintAzimuth() override { Calls.push_back("Azimuth"); }
    void RepaintYear() override { ++YearRepaints; }
    void ShowBoxMessage(TNumberBox Box, const std::u16string& Message) override {
        Messages[Box] = Message;
    }

    bool Results = true;
    int YearRepaints = 0;
    std::vector<std::string> Calls;
    TResultTexts Texts;
    TTwilightTexts Twilight;
    std::u16string PolarText;
    std::u16string Longitude, Latitude, Zone, DateText, Year;
    TCalendarDate Calendar;
    bool Julian = false;
    std::uint8_t Month = 0;
    bool TodayEnabled = false;
    std::u16string Messages[4];
};

using TCalls = std::vector<std::string>;

class MainController : public ::testing::Test {
  protected:
    void SetUp() override {
        DisplaySettings = EnglishDisplaySettings();
        // A one-entry list with the working item current, as after loading a list.
        C.Db.SetItems(1);
        C.Start();
        View.Calls.clear();
    }

    TRecordingView View;
    TCalendarDate Today{2011, 6, 21};
    TMainController C{View, [this] { return Today; }};
};

} // namespace

TEST_F(MainController, RefreshOrders) {
    C.EditCYChange(u"-50.08");
    EXPECT_EQ(View.Calls, (TCalls{"Calculate", "Map", "DayLine", "Azimuth"}));
    View.Calls.clear();
    C.DayClick(1);
    EXPECT_EQ(View.Calls, (TCalls{"DateText", "Calculate", "DayLine", "Azimuth", "Enabled"}));
    View.Calls.clear();
    C.YearClick(1);
    EXPECT_EQ(View.Calls,
              (TCalls{"DateText", "Year", "Calculate", "DayLine", "Azimuth", "Enabled"}));
    View.Calls.clear();
    C.MapMovePlace(nullptr, false);
    EXPECT_EQ(View.Calls, (TCalls{"Calculate", "Edits", "Map", "DayLine", "Azimuth"}));
    // Without a results window the pass does nothing, and the rest of the order stays.
    View.Results = false;
    View.Calls.clear();
    C.EditTZChange(u"3");
    EXPECT_EQ(View.Calls, (TCalls{"Map", "DayLine", "Azimuth"}));
}

// The year chart hears of every input that changes the place, the zone, the year or the date,
// with or without the results window, and a day picked on it becomes the date.
TEST_F(MainController, YearChartFollowsEveryInput) {
    const std::vector<std::pair<const char*, std::function<void()>>> Inputs = {
        {"longitude", [&] { C.EditCXChange(u"14.42"); }},
        {"latitude", [&] { C.EditCYChange(u"-78"); }},
        {"zone", [&] { C.EditTZChange(u"2"); }},
        {"map drag",
         [&] {
             TFloPoint P{20, -60};
             C.MapMovePlace(&P, false);
         }},
        {"year box", [&] { C.EditYearChange(u"2012"); }},
        {"next year", [&] { C.YearClick(1); }},
        {"next day", [&] { C.DayClick(1); }},
        {"calendar", [&] {
             C.Calendar1Change({2013, 3, 4});
         }}};
    for (bool Results : {true, false}) {
        View.Results = Results;
        for (const auto& [Name, Input] : Inputs) {
            View.YearRepaints = 0;
            Input();
            EXPECT_GE(View.YearRepaints, 1) << Name << (Results ? "" : " without results");
        }
    }
    View.Results = true;
    View.Calls.clear();
    C.PickDate({2013, 7, 9});
    EXPECT_EQ(C.Date(), (TCalendarDate{2013, 7, 9}));
    EXPECT_EQ(View.Calendar, (TCalendarDate{2013, 7, 9}));
    EXPECT_EQ(View.Year, u"2013");
    EXPECT_EQ(View.Calls,
              (TCalls{"DateText", "Year", "Calculate", "DayLine", "Azimuth", "Enabled"}));
}

TEST_F(MainController, TypedPlaceGivesTheWorkedExample) {
    C.EditCXChange(u"14.42");
    C.EditCYChange(u"-50.08"); // 50.08 degrees north: the box is south-positive
    EXPECT_EQ(View.Zone, u"-1");
    EXPECT_EQ(View.Texts.SunriseTime, u" 3:53:01.88");
    EXPECT_EQ(View.Texts.SunsetAzimuth, u"309.57");
    EXPECT_EQ(C.Db.DbItemIndex, 0); // typing makes the working item current
}

TEST_F(MainController, AutoupdateDerivesTheZoneOnlyWhenDown) {
    const std::pair<const char16_t*, long double> Cases[] = {
        {u"14.42", -1}, {u"-74", 5}, {u"7.5", 0}, {u"7.6", -1}};
    for (auto [Longitude, Zone] : Cases) {
        C.EditCXChange(Longitude);
        EXPECT_EQ(C.State.TimeZone, Zone);
        EXPECT_EQ(View.Zone, RealToText(Zone, ofDisplay));
    }
    C.Autoupdate = false;
    C.EditCXChange(u"100");
    EXPECT_EQ(C.State.TimeZone, -1);
    C.EditTZChange(u"3");
    EXPECT_EQ(C.State.TimeZone, 3);
    EXPECT_FALSE(C.Autoupdate);
}

// Typing a number one key at a time: the half-typed texts keep the last good value and show
// the reader's message, the first text that reads is applied at once and clears it.
TEST_F(MainController, BoxesReadAsTheUserTypes) {
    struct Box {
        TNumberBox Kind;
        void (TMainController::*Change)(const std::u16string&);
        std::vector<std::u16string> Keys;
        long double (*Value)(TMainController&);
        long double Typed;
    };
    const Box Boxes[] = {
        {nbLongitude,
         &TMainController::EditCXChange,
         {u"-", u"-7", u"-74"},
         [](TMainController& C) { return (long double)C.Place().X; },
         -74},
        {nbLatitude,
         &TMainController::EditCYChange,
         {u"1", u"14", u"14+", u"14+2", u"14+25", u"14+25/", u"14+25/6", u"14+25/60"},
         [](TMainController& C) { return (long double)C.Place().Y; },
         14 + 25 / 60.0L},
        {nbTimeZone,
         &TMainController::EditTZChange,
         {u"3q", u"3 q", u"3"},
         [](TMainController& C) { return C.State.TimeZone; },
         3},
        {nbYear,
         &TMainController::EditYearChange,
         {u"a", u"ab", u"abc", u"1990"},
         [](TMainController& C) { return (long double)C.State.Year; },
         1990},
    };
    C.Autoupdate = false;
    for (const Box& B : Boxes) {
        SCOPED_TRACE(int(B.Kind));
        long double Last = B.Value(C);
        for (const std::u16string& Text : B.Keys) {
            SCOPED_TRACE(std::string(Text.begin(), Text.end()));
            (C.*B.Change)(Text);
            if (C.NumberBoxUnread(B.Kind)) {
                EXPECT_FALSE(View.Messages[B.Kind].empty());
                EXPECT_EQ(B.Value(C), Last);
            } else {
                EXPECT_TRUE(View.Messages[B.Kind].empty());
                Last = B.Value(C);
            }
        }
        EXPECT_FALSE(C.NumberBoxUnread(B.Kind));
        EXPECT_NEAR(double(B.Value(C)), double(B.Typed), 1e-12);
    }
    // Each box had texts that did not read on the way.
    C.EditCXChange(u"-");
    C.EditTZChange(u"3q");
    C.EditYearChange(u"abc");
    for (TNumberBox Box : {nbLongitude, nbTimeZone, nbYear})
        EXPECT_TRUE(C.NumberBoxUnread(Box)) << int(Box);
}

// Leaving a box with a text that does not read restores the last good value's text; a box
// whose text reads keeps it as typed.
TEST_F(MainController, LeavingABoxRestoresTheLastGoodText) {
    C.Autoupdate = false;
    C.EditCXChange(u"14+25/60");
    View.Longitude = u"as typed";
    C.NumberBoxDone(nbLongitude);
    EXPECT_EQ(View.Longitude, u"as typed") << "a readable text is not rewritten";
    C.EditCXChange(u"14+");
    C.EditTZChange(u"3q");
    C.EditYearChange(u"19x");
    for (TNumberBox Box : {nbLongitude, nbTimeZone, nbYear}) {
        C.NumberBoxDone(Box);
        EXPECT_FALSE(C.NumberBoxUnread(Box));
        EXPECT_TRUE(View.Messages[Box].empty());
    }
    EXPECT_EQ(View.Longitude, CoordinateText(14 + 25 / 60.0));
    EXPECT_EQ(View.Zone, RealToText(C.State.TimeZone, ofDisplay));
    EXPECT_EQ(View.Year, u"2011");
    // A place picked elsewhere replaces a half-typed text and its message.
    C.EditCYChange(u"(");
    C.MapMovePlace(nullptr, true);
    EXPECT_FALSE(C.NumberBoxUnread(nbLatitude));
    EXPECT_TRUE(View.Messages[nbLatitude].empty());
}

TEST_F(MainController, DateCommandsAndBoxes) {
    struct Step {
        void (*Run)(TMainController&);
        TCalendarDate Want;
    };
    C.EditYearChange(u"2011");
    C.ComboBoxMChange(1);
    C.Calendar1Change({2011, 1, 31});
    const Step Steps[] = {
        {[](TMainController& M) { M.DayClick(1); }, {2011, 1, 31}},
        {[](TMainController& M) { M.MonthClick(1); }, {2011, 2, 28}},
        {[](TMainController& M) { M.ComboBoxMChange(12); }, {2011, 12, 28}},
        {[](TMainController& M) { M.MonthClick(1); }, {2012, 1, 28}},
        {[](TMainController& M) { M.MonthClick(-1); }, {2011, 12, 28}},
        {[](TMainController& M) { M.YearClick(-1); }, {2010, 12, 28}},
        // A day picked from the next month's rows over the turn of the year.
        {[](TMainController& M) {
             M.Calendar1Change({2011, 1, 2});
         },
         {2011, 1, 2}},
        {[](TMainController& M) { M.EditYearChange(u"12011"); }, {12011, 1, 2}},
        {[](TMainController& M) { M.EditYearChange(u"2000+11"); }, {2011, 1, 2}},
    };
    for (const Step& S : Steps) {
        S.Run(C);
        EXPECT_EQ(C.Date(), S.Want) << S.Want.Year << "-" << int(S.Want.Month);
        EXPECT_EQ(View.Month, S.Want.Month);
    }
    EXPECT_EQ(View.Year, u"2011");
    C.EditYearChange(u"-1");
    EXPECT_EQ(View.Calendar.Year, 9999);
    EXPECT_EQ(View.DateText, u"-1-01-02");
    C.Today1Click();
    EXPECT_EQ(C.Date(), Today);
    EXPECT_FALSE(View.TodayEnabled);
    C.DayClick(1);
    EXPECT_TRUE(View.TodayEnabled);
}

// Before 1583 the calendar counts in the Julian calendar, as the solar routine does: the
// year 1500 has a 29 February, and the control is told so.
TEST_F(MainController, EarlyYearsAreJulian) {
    C.EditYearChange(u"1500");
    C.ComboBoxMChange(2);
    C.Calendar1Change({1500, 2, 28});
    C.DayClick(1);
    EXPECT_EQ(C.Date(), (TCalendarDate{1500, 2, 29}));
    EXPECT_TRUE(View.Julian);
    C.YearClick(200);
    EXPECT_EQ(C.Date(), (TCalendarDate{1700, 2, 28}));
    EXPECT_FALSE(View.Julian);
}

TEST_F(MainController, ExtremesMoveTheDateOrLeaveIt) {
    C.EditCXChange(u"14.42");
    C.EditCYChange(u"-50.08");
    C.EditYearChange(u"2011");
    C.ComboBoxMChange(9);
    C.Calendar1Change({2011, 9, 25});
    C.ShortestDay1Click(ekShortestDay);
    EXPECT_LE(std::abs(JulianDayNumber(C.Date()) - JulianDayNumber({2011, 12, 22})), 1);
    EXPECT_EQ(View.Month, 12);
    C.Calendar1Change({2011, 9, 25});
    C.ShortestDay1Click(ekLongestDay);
    EXPECT_EQ(C.Date().Year, 2012);
    EXPECT_EQ(View.Year, u"2012");
    // At 69.6 degrees north neither search finds a day.
    C.EditCYChange(u"-69.6");
    C.EditYearChange(u"2011");
    C.Calendar1Change({2011, 9, 25});
    View.Calls.clear();
    C.ShortestDay1Click(ekShortestDay);
    C.ShortestDay1Click(ekLongestDay);
    EXPECT_EQ(C.Date(), (TCalendarDate{2011, 9, 25}));
    EXPECT_TRUE(View.Calls.empty());
}

TEST_F(MainController, SettingsRoundTripAndMonthDayOneAfterTheOther) {
    C.EditCXChange(u"-74.25");
    C.EditYearChange(u"2012");
    C.ComboBoxMChange(2);
    C.Calendar1Change({2012, 2, 29});
    TMainSettings S;
    C.GetSettings(S, true);
    EXPECT_TRUE(S.HasPlaces);
    EXPECT_EQ(S.Place.X, -74.25);
    EXPECT_EQ(S.Year, 2012);
    EXPECT_EQ(S.Month, 2);
    EXPECT_EQ(S.Day, 29);

    TRecordingView Other;
    TMainController D(Other, [] { return TCalendarDate{2011, 1, 31}; });
    D.Db.SetItems(1);
    D.PutSettings(S);
    EXPECT_EQ(D.Date(), (TCalendarDate{2012, 2, 29}));
    EXPECT_EQ(D.Place().X, -74.25);
    // A day the stored month lacks leaves the day clamped to the month.
    S.Year = 2011;
    S.Day = 30;
    D.PutSettings(S);
    EXPECT_EQ(D.Date(), (TCalendarDate{2011, 2, 28}));
}

TEST_F(MainController, EmptyListReadsNoPlace) {
    TRecordingView Other;
    TMainController D(Other, [] { return TCalendarDate{2011, 6, 21}; });
    D.Db.SetItems(0);
    D.Start();
    EXPECT_TRUE(Other.Longitude.empty());
    EXPECT_EQ(Other.Texts.DayLength, u" 0:00:00.00"); // day kind 0 with no pass: zero times
    TMainSettings S;
    D.GetSettings(S, true);
    EXPECT_FALSE(S.HasPlaces);
}

TEST_F(MainController, TwilightRowsAndPolarCommands) {
    C.EditCXChange(u"18.9");
    C.EditCYChange(u"-69.6"); // Tromso, 69.6 degrees north
    C.EditYearChange(u"2011");
    C.Calendar1Change({2011, 12, 21});
    EXPECT_EQ(View.PolarText, u"Polar night since 27 Nov, sunrise on 15 Jan: 49 days");
    EXPECT_EQ(View.Twilight.SolarNoon.empty(), false);
    // "Next Polar Day/Night Ends" goes to the first sunrise; the line is then empty.
    C.PolarEnd1Click();
    EXPECT_EQ(C.Date(), (TCalendarDate{2012, 1, 15}));
    EXPECT_EQ(View.PolarText, u"");
    // "Earliest Sunset" skips the polar night's days that have none.
    C.EditCYChange(u"-50.08");
    C.Calendar1Change({2011, 9, 25});
    View.Calls.clear();
    C.EventExtreme1Click(eeEarliestSunset);
    EXPECT_EQ(C.Date(), (TCalendarDate{2011, 12, 12}));
    EXPECT_EQ(View.Calls,
              (TCalls{"DateText", "Year", "Calculate", "DayLine", "Azimuth", "Enabled"}));
    C.EventExtreme1Click(eeLatestSunrise);
    EXPECT_EQ(C.Date(), (TCalendarDate{2011, 12, 31}));
    // Nothing found: the date stays.
    C.PolarEnd1Click();
    EXPECT_EQ(C.Date(), (TCalendarDate{2011, 12, 31}));
}

// A row chosen in the place-list grid makes its entry current; the results then show what
// the grid's row showed.
TEST_F(MainController, PickedGridRowBecomesTheCurrentPlace) {
    C.Db.SetItems(3);
    C.Db.DbItems[2].Name = u"Prague";
    C.Db.DbItems[2].Data<TFloPoint>() = {14.42, -50.08};
    C.Db.DbItems[3].Data<TFloPoint>() = {-74, -40.7};
    C.PlaceRows.Reset();
    C.PlaceRowsToday();
    View.Calls.clear();
    C.PlaceRowPick(1);
    EXPECT_EQ(C.Db.DbItemIndex, 2);
    EXPECT_EQ(C.Db.DbItems[0].Data<TFloPoint>().X, 14.42); // copied into the working item
    EXPECT_EQ(View.Calls, (TCalls{"Calculate", "Edits", "Map", "DayLine", "Azimuth"}));
    EXPECT_EQ(View.Longitude, u"14.42");
    EXPECT_EQ(View.Texts.SunriseTime, C.PlaceRows.Text(pcSunrise, 1));
    EXPECT_EQ(View.Texts.SunsetTime, C.PlaceRows.Text(pcSunset, 1));
    EXPECT_EQ(View.Texts.DayLength, C.PlaceRows.Text(pcDayLength, 1));
    // A row the list no longer has changes nothing.
    View.Calls.clear();
    C.PlaceRowPick(3);
    C.PlaceRowPick(-1);
    EXPECT_EQ(C.Db.DbItemIndex, 2);
    EXPECT_TRUE(View.Calls.empty());
}

// Up and Down step a box's last good value by one unit and show it, a half-typed text and
// its message giving way.
TEST_F(MainController, UpAndDownStepTheBoxes) {
    C.Autoupdate = true;
    C.EditCXChange(u"14.5");
    C.EditCXChange(u"14.5+");
    C.StepNumberBox(nbLongitude, 1);
    EXPECT_EQ(C.Place().X, 15.5);
    EXPECT_EQ(View.Longitude, CoordinateText(15.5));
    EXPECT_TRUE(View.Messages[nbLongitude].empty());
    EXPECT_EQ(C.State.TimeZone, -1) << "the zone follows a stepped longitude";
    C.EditCYChange(u"-50");
    C.StepNumberBox(nbLatitude, -1);
    EXPECT_EQ(C.Place().Y, -51);
    EXPECT_EQ(View.Latitude, CoordinateText(-51));
    C.EditYearChange(u"20x");
    C.StepNumberBox(nbYear, -1);
    EXPECT_EQ(C.State.Year, 2010);
    EXPECT_EQ(View.Year, u"2010");
    EXPECT_FALSE(C.NumberBoxUnread(nbYear));
}
