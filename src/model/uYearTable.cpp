/*
 * Builds a place's year of sun figures day by day, then scans the finished days once to mark the
 * extremes by index, with -1 for none. The other functions work on a finished table: they tell
 * whether it still fits given inputs, find a date's index, and word a chart title or a single day.
 * The day's text computes its times afresh and takes the date, place, zone and twilight kinds from
 * the table.
 */
#include "model/uYearTable.h"

#include "model/uCalculation.h"
#include "model/uExtremes.h"
#include "numbers/uOutputFormat.h"

#include <string>

TYearTable MakeYearTable(const TFloPoint& Place, long double TimeZone, std::int32_t Year) {
    TYearTable T;
    MakeYearTable(T, Place, TimeZone, Year);
    return T;
}

void MakeYearTable(TYearTable& T, const TFloPoint& Place, long double TimeZone, std::int32_t Year) {
    // The old day list is set aside before T is reset, so that a rebuild reuses its storage. Place
    // is read after the reset and so must not refer to T's own.
    std::vector<TYearDay> Days = std::move(T.Days);
    Days.clear();
    Days.reserve(366);
    T = TYearTable();
    T.Days = std::move(Days);
    T.Place = Place;
    T.TimeZone = TimeZone;
    T.Year = Year;
    const long double LatNorth = -Place.Y; // the solar routine takes north-positive latitudes
    // Month by month rather than by day numbers: 1582 keeps all its Julian days, although the
    // day numbers jump from its 21 December to 1 January 1583.
    for (std::uint8_t Month = 1; Month <= 12; ++Month)
        for (std::uint8_t Day = 1; Day <= DaysInMonth(Year, Month); ++Day) {
            TYearDay D;
            D.Date = {Year, Month, Day};
            long double RiseAzimuth = 0, SetAzimuth = 0;
            SunRiseSet(Year, Month, Day, Place.X, LatNorth, TimeZone, D.RiseTime, D.SetTime,
                       RiseAzimuth, SetAzimuth, D.DayKind);
            D.DayLength = DayLengthHours(D.DayKind, D.RiseTime, D.SetTime);
            D.Sun = SunTwilight(Year, Month, Day, Place.X, LatNorth, TimeZone);
            T.Days.push_back(D);
        }
    for (int I = 0; I < int(T.Days.size()); ++I) {
        const TYearDay& D = T.Days[std::size_t(I)];
        T.HasPolarNight = T.HasPolarNight || D.DayKind == dkSunDownAllDay;
        T.HasPolarDay = T.HasPolarDay || D.DayKind == dkSunUpAllDay;
        const auto Day = [&T](int J) -> const TYearDay& { return T.Days[std::size_t(J)]; };
        // Days with only one of the two events still compete here. The strict comparisons keep the
        // first of equal days.
        if (D.DayKind != dkSunDownAllDay && D.DayKind != dkSunUpAllDay) {
            if (T.ShortestDay < 0 || D.DayLength < Day(T.ShortestDay).DayLength) T.ShortestDay = I;
            if (T.LongestDay < 0 || D.DayLength > Day(T.LongestDay).DayLength) T.LongestDay = I;
        }
        // A sunset after midnight precedes that day's sunrise on the clock; with set 0.2 and rise
        // 3.1 it would win as the earliest sunset, so such days are passed over.
        if (D.DayKind == dkRiseAndSet && D.SetTime > D.RiseTime) {
            if (T.EarliestSunset < 0 || D.SetTime < Day(T.EarliestSunset).SetTime)
                T.EarliestSunset = I;
            if (T.LatestSunrise < 0 || D.RiseTime > Day(T.LatestSunrise).RiseTime)
                T.LatestSunrise = I;
        }
    }
    // Done after the scan, since polar days or nights may come later in the year than the
    // candidate. A year with polar night has no shortest day but may keep its longest.
    if (T.HasPolarNight) T.ShortestDay = -1;
    if (T.HasPolarDay) T.LongestDay = -1;
}

bool YearTableHolds(const TYearTable& Table, const TFloPoint& Place, long double TimeZone,
                    std::int32_t Year) {
    // The comparison is exact, so the slightest change of place or zone counts as another table;
    // an unfilled table never matches.
    return !Table.Days.empty() && Table.Place.X == Place.X && Table.Place.Y == Place.Y &&
           Table.TimeZone == TimeZone && Table.Year == Year;
}

int YearDayIndex(const TYearTable& Table, const TCalendarDate& Date) {
    if (Date.Year != Table.Year || Date.Month < 1 || Date.Month > 12) return -1;
    int Index = Date.Day - 1;
    // Sums the same month lengths that built the table, so the index fits 1582 too; 1 March of a
    // common year gives 0 + 31 + 28 = 59.
    for (std::uint8_t M = 1; M < Date.Month; ++M)
        Index += DaysInMonth(Table.Year, M);
    return Index >= 0 && Index < int(Table.Days.size()) ? Index : -1;
}

std::u16string YearDayText(const TYearTable& Table, int Index) {
    if (Index < 0 || Index >= int(Table.Days.size())) return {};
    const TCalendarDate& D = Table.Days[std::size_t(Index)].Date;
    // The same pass as the results window's, so that the figures read alike in both.
    TCalculationState State;
    State.Year = D.Year;
    State.TimeZone = Table.TimeZone;
    TResultTexts R;
    Calculate(State, &Table.Place, D.Month, D.Day, R);
    TTwilightTexts W;
    CalculateTwilight(State, &Table.Place, D.Month, D.Day, W);
    const auto Trimmed = [](std::u16string T) {
        T.erase(0, T.find_first_not_of(u' '));
        return T;
    };
    const std::string Year = std::to_string(D.Year);
    std::u16string Text = DayMonthText(D) + u" " + std::u16string(Year.begin(), Year.end()) + u":";
    if (!R.SunriseTime.empty()) Text += u" sunrise " + Trimmed(R.SunriseTime) + u",";
    if (!R.SunsetTime.empty()) Text += u" sunset " + Trimmed(R.SunsetTime) + u",";
    Text += u" day " + Trimmed(R.DayLength);
    static const char16_t* const Names[3] = {u"civil", u"nautical", u"astronomical"};
    for (std::size_t K = 0; K < 3; ++K) {
        Text += u"; " + std::u16string(Names[K]) + u" ";
        const std::uint8_t Kind = Table.Days[std::size_t(Index)].Sun.Twilight[K].DayKind;
        // A twilight with only one of its two events shows three dots for the missing side.
        if (!HasSunrise(Kind) && !HasSunset(Kind))
            Text += W.Dawn[K]; // the words for a twilight missing or lasting all night
        else
            Text += (HasSunrise(Kind) ? Trimmed(W.Dawn[K]) : u"...") + u" - " +
                    (HasSunset(Kind) ? Trimmed(W.Dusk[K]) : u"...");
    }
    if (!W.SolarNoon.empty())
        Text += u"; noon " + Trimmed(W.SolarNoon) + u" at " + W.NoonAltitude + u"\u00B0";
    return Text;
}

std::u16string YearChartTitle(const std::u16string& PlaceName, const TYearTable& Table) {
    const std::string Year = std::to_string(Table.Year);
    std::u16string Text = PlaceName.empty() ? u"" : PlaceName + u", ";
    Text += std::u16string(Year.begin(), Year.end()) + u", UTC";
    // The zone counts hours to add for UT, west positive; the clock is ahead by its negation.
    const long double Ahead = -Table.TimeZone;
    // Only the plus is added here; a negative number has to bring its own sign, and zone 0 leaves
    // plain UTC. Zone -5.5 puts 5.5 after the plus.
    if (Ahead > 0) Text += u"+" + RealToText(Ahead, ofDisplay);
    if (Ahead < 0) Text += RealToText(Ahead, ofDisplay);
    return Text;
}
