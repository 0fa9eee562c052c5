#include "astro/uCalendar.h"

namespace {

constexpr std::uint8_t CommonYearDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Both calendars are counted here from 1 March, so that the leap day ends a year and the
// month lengths of March to February follow the 153-days-in-5-months pattern.
std::int64_t DayOfMarchYear(unsigned Month, unsigned Day) {
    return (153 * (Month > 2 ? Month - 3 : Month + 9) + 2) / 5 + Day - 1;
}

void MonthAndDay(std::int64_t DayOfYear, unsigned& Month, unsigned& Day) {
    const std::int64_t MonthFromMarch = (5 * DayOfYear + 2) / 153;
    Day = unsigned(DayOfYear - (153 * MonthFromMarch + 2) / 5 + 1);
    Month = unsigned(MonthFromMarch < 10 ? MonthFromMarch + 3 : MonthFromMarch - 9);
}

// Division rounded toward minus infinity, for the counts before the epochs.
std::int64_t FloorDiv(std::int64_t A, std::int64_t B) {
    return (A >= 0 ? A : A - B + 1) / B;
}

// Julian day numbers of 1 March of the year 0 in either calendar.
constexpr std::int64_t JulianMarchEpoch = 1721118;
constexpr std::int64_t GregorianMarchEpoch = 1721120;

std::int64_t JulianCalendarDayNumber(std::int64_t Year, unsigned Month, unsigned Day) {
    const std::int64_t Y = Year - (Month <= 2 ? 1 : 0);
    return JulianMarchEpoch + 365 * Y + FloorDiv(Y, 4) + DayOfMarchYear(Month, Day);
}

// Cycles of 4 years of 1461 days, the leap day closing each.
TCalendarDate JulianCalendarDate(std::int64_t JulianDay) {
    const std::int64_t Z = JulianDay - JulianMarchEpoch;
    const std::int64_t Cycle = FloorDiv(Z, 1461);
    const std::int64_t DayOfCycle = Z - Cycle * 1461;
    const std::int64_t YearOfCycle = (DayOfCycle - DayOfCycle / 1460) / 365;
    unsigned Month, Day;
    MonthAndDay(DayOfCycle - 365 * YearOfCycle, Month, Day);
    return {std::int32_t(Cycle * 4 + YearOfCycle + (Month <= 2 ? 1 : 0)), std::uint8_t(Month),
            std::uint8_t(Day)};
}

} // namespace

bool IsLeapYear(std::int32_t Year) {
    // The remainders of a negative year are negative; the rules only ask for zero.
    return Year < FirstGregorianYear ? Year % 4 == 0 : IsGregorianLeapYear(Year);
}

std::uint8_t DaysInMonth(std::int32_t Year, std::uint8_t Month) {
    if (Month < 1 || Month > 12) return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : CommonYearDays[Month - 1];
}

std::int64_t JulianDayNumber(const TCalendarDate& Date) {
    return Date.Year < FirstGregorianYear ? JulianCalendarDayNumber(Date.Year, Date.Month, Date.Day)
                                          : GregorianDayNumber(Date.Year, Date.Month, Date.Day);
}

TCalendarDate DateOfJulianDayNumber(std::int64_t Number) {
    if (Number < GregorianDayNumber(FirstGregorianYear, 1, 1)) return JulianCalendarDate(Number);
    std::int64_t Year;
    unsigned Month, Day;
    GregorianDate(Number, Year, Month, Day);
    return {std::int32_t(Year), std::uint8_t(Month), std::uint8_t(Day)};
}

int WeekDay(std::int64_t JulianDay) {
    // Day number 0 was a Monday.
    return int(JulianDay + 1 - 7 * FloorDiv(JulianDay + 1, 7));
}

bool IsGregorianLeapYear(std::int64_t Year) {
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

std::uint8_t GregorianDaysInMonth(std::int64_t Year, std::uint8_t Month) {
    if (Month < 1 || Month > 12) return 0;
    return Month == 2 && IsGregorianLeapYear(Year) ? 29 : CommonYearDays[Month - 1];
}

// Eras of 400 years of 146097 days.
std::int64_t GregorianDayNumber(std::int64_t Year, unsigned Month, unsigned Day) {
    const std::int64_t Y = Year - (Month <= 2 ? 1 : 0);
    const std::int64_t Era = FloorDiv(Y, 400);
    const std::int64_t YearOfEra = Y - Era * 400;
    const std::int64_t DayOfEra =
        YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfMarchYear(Month, Day);
    return GregorianMarchEpoch + Era * 146097 + DayOfEra;
}

void GregorianDate(std::int64_t JulianDay, std::int64_t& Year, unsigned& Month, unsigned& Day) {
    const std::int64_t Z = JulianDay - GregorianMarchEpoch;
    const std::int64_t Era = FloorDiv(Z, 146097);
    const std::int64_t DayOfEra = Z - Era * 146097;
    const std::int64_t YearOfEra =
        (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    MonthAndDay(DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100), Month, Day);
    Year = YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0);
}
