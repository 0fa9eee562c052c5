/*
 * Walks the calendar one day at a time by Julian day number, running the solar routine for each
 * day and comparing it with its neighbours. The searches for extremes keep the two preceding
 * values in a sliding window, so the day they report lies one behind the day just computed. The
 * polar searches compare day kinds instead of values. Each scan is bounded by ExtremeScanDays,
 * which exceeds a year, and a failed search yields no date. The text functions at the end turn a
 * polar period into its line for the results window.
 */
#include "model/uExtremes.h"

#include "astro/uSunInfo.h"
#include "model/uCalculation.h"

std::optional<TCalendarDate> FindDayLengthExtreme(const TFloPoint& Place, long double TimeZone,
                                                  const TCalendarDate& Start, TExtremeKind Kind) {
    std::int64_t D = JulianDayNumber(Start);
    // Zero stands both for "not computed yet" and for a day of 0 hours. Either way the window
    // cannot match until two days of non-zero length stand in it.
    long double Prev2 = 0, Prev1 = 0;
    for (int I = 0; I < ExtremeScanDays; ++I) {
        TCalendarDate Date = DateOfJulianDayNumber(D);
        long double RiseTime = 0, SetTime = 0, RiseAzimuth = 0, SetAzimuth = 0;
        std::uint8_t DayKind = 0;
        SunRiseSet(Date.Year, Date.Month, Date.Day, Place.X, -Place.Y, TimeZone, RiseTime, SetTime,
                   RiseAzimuth, SetAzimuth, DayKind);
        long double DL = DayLengthHours(DayKind, RiseTime, SetTime);
        // With lengths of 7.9, 7.8 and 7.9 hours for D - 2, D - 1 and D, the minimum shows only
        // once D is computed, hence the D - 1 below. Two equal neighbours fail the strict
        // comparison.
        if (Prev2 != 0 && Prev1 != 0) {
            bool Found =
                Kind == ekLongestDay ? Prev2 < Prev1 && Prev1 > DL : Prev2 > Prev1 && Prev1 < DL;
            if (Found) return DateOfJulianDayNumber(D - 1);
        }
        ++D;
        Prev2 = Prev1;
        Prev1 = DL;
    }
    return std::nullopt;
}

namespace {

struct TDaySun {
    std::uint8_t DayKind = 0;
    long double RiseTime = 0, SetTime = 0;
};

// The solar routine for the day numbered N, at a place with a south-positive latitude.
TDaySun SunOfDay(const TFloPoint& Place, long double TimeZone, std::int64_t N) {
    const TCalendarDate Date = DateOfJulianDayNumber(N);
    TDaySun S;
    long double RiseAzimuth = 0, SetAzimuth = 0;
    SunRiseSet(Date.Year, Date.Month, Date.Day, Place.X, -Place.Y, TimeZone, S.RiseTime, S.SetTime,
               RiseAzimuth, SetAzimuth, S.DayKind);
    return S;
}

bool IsPolar(std::uint8_t DayKind) {
    return DayKind == dkSunDownAllDay || DayKind == dkSunUpAllDay;
}

} // namespace

std::optional<TCalendarDate> FindEventExtreme(const TFloPoint& Place, long double TimeZone,
                                              const TCalendarDate& Start, TEventExtremeKind Kind) {
    std::int64_t D = JulianDayNumber(Start);
    // Empty means that the day lacks the event. Zero would not do here as it does for day lengths,
    // because it can be a real clock time.
    std::optional<long double> Prev2, Prev1;
    for (int I = 0; I < ExtremeScanDays; ++I, ++D) {
        const TDaySun S = SunOfDay(Place, TimeZone, D);
        std::optional<long double> Time;
        if (Kind == eeEarliestSunset && (S.DayKind == dkRiseAndSet || S.DayKind == dkNoSunrise))
            Time = S.SetTime;
        if (Kind == eeLatestSunrise && (S.DayKind == dkRiseAndSet || S.DayKind == dkNoSunset))
            Time = S.RiseTime;
        // A day without the event enters the window as empty, so after such a gap three days in a
        // row must have the event before a match is possible.
        if (Prev2 && Prev1 && Time) {
            const bool Found = Kind == eeEarliestSunset ? *Prev2 > *Prev1 && *Prev1 < *Time
                                                        : *Prev2<*Prev1&& * Prev1> * Time;
            if (Found) return DateOfJulianDayNumber(D - 1);
        }
        Prev2 = Prev1;
        Prev1 = Time;
    }
    return std::nullopt;
}

std::optional<TCalendarDate> FindPolarPeriodEnd(const TFloPoint& Place, long double TimeZone,
                                                const TCalendarDate& Start) {
    std::int64_t D = JulianDayNumber(Start);
    std::uint8_t Previous = SunOfDay(Place, TimeZone, D).DayKind;
    for (int I = 0; I < ExtremeScanDays; ++I) {
        // D advances before the routine runs, so the first comparison is between Start and the day
        // after it.
        const std::uint8_t Kind = SunOfDay(Place, TimeZone, ++D).DayKind;
        // Any change of kind ends the period, even one from polar night straight to polar day.
        if (IsPolar(Previous) && Kind != Previous) return DateOfJulianDayNumber(D);
        Previous = Kind;
    }
    return std::nullopt;
}

std::optional<TPolarPeriod> FindPolarPeriod(const TFloPoint& Place, long double TimeZone,
                                            const TCalendarDate& Date) {
    const std::int64_t N = JulianDayNumber(Date);
    TPolarPeriod P;
    P.DayKind = SunOfDay(Place, TimeZone, N).DayKind;
    if (!IsPolar(P.DayKind)) return std::nullopt;
    // Looks backwards for the nearest day of another kind; the period begins on the day after it.
    // If N is 100 and day 97 is the first to differ, First is day 98. When no day within the limit
    // differs, First stays empty.
    for (std::int64_t D = N - 1; D >= N - ExtremeScanDays; --D)
        if (SunOfDay(Place, TimeZone, D).DayKind != P.DayKind) {
            P.First = DateOfJulianDayNumber(D + 1);
            break;
        }
    // End is the first day that no longer belongs to the period, so End minus First is its length
    // in days.
    for (std::int64_t D = N + 1; D <= N + ExtremeScanDays; ++D)
        if (SunOfDay(Place, TimeZone, D).DayKind != P.DayKind) {
            P.End = DateOfJulianDayNumber(D);
            break;
        }
    return P;
}

const char16_t* MonthAbbreviation(std::uint8_t Month) {
    static const char16_t* const Names[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                              u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    // Month 1 gives 12 % 12 = 0 and month 12 gives 23 % 12 = 11. The remainder keeps the index
    // inside the table for every value of the byte.
    return Names[(Month + 11) % 12];
}

std::u16string DayMonthText(const TCalendarDate& Date) {
    std::string Day = std::to_string(Date.Day);
    return std::u16string(Day.begin(), Day.end()) + u" " + MonthAbbreviation(Date.Month);
}

std::u16string PolarPeriodText(const TPolarPeriod& Period) {
    const bool Night = Period.DayKind == dkSunDownAllDay;
    std::u16string Text = Night ? u"Polar night" : u"Polar day";
    if (Period.First) Text += u" since " + DayMonthText(*Period.First);
    if (Period.End)
        Text += u", " + std::u16string(Night ? u"sunrise" : u"sunset") + u" on " +
                DayMonthText(*Period.End);
    // The length needs both ends. From 27 Nov to 16 Jan it is 4 + 31 + 15 = 50, and day numbers
    // carry the count over the turn of the year.
    if (Period.First && Period.End) {
        const std::string Days =
            std::to_string(JulianDayNumber(*Period.End) - JulianDayNumber(*Period.First));
        Text += u": " + std::u16string(Days.begin(), Days.end()) + u" days";
    }
    return Text;
}
