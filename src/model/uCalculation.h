#pragma once
// The calculation pass: the current place, date and time zone in, the shared calculation
// state and the six result texts of the results window out. The main window runs it after
// every change of an input; the command-line tool runs it for its text results.

#include "numbers/uOutputFormat.h"
#include "text/uTypes.h"

#include <array>
#include <cstdint>
#include <string>

// The program-wide calculation state.
struct TCalculationState {
    std::int32_t Year = 0;    // kept apart from the calendar, which holds years 1..9999 only
    long double TimeZone = 0; // hours to add to the clock time for UT, west positive
    std::uint8_t DayKind = 0; // the last day kind computed; 0 until the first pass
    long double RiseTime = 0; // hours after the zone's midnight
    long double SetTime = 0;
    long double RiseAzimuth = 0; // degrees from north through east
    long double SetAzimuth = 0;
};

// The six fields of the results window; empty where the day kind has no such event.
struct TResultTexts {
    std::u16string SunriseTime;    // EditSU
    std::u16string SunriseAzimuth; // EditAU
    std::u16string SunsetTime;     // EditSD
    std::u16string SunsetAzimuth;  // EditAD
    std::u16string DayLength;      // EditDayLength
    std::u16string NightLength;    // EditNightLength
};

// The rows under the six classic fields: the three twilights' dawn and dusk (indexed by
// TTwilightKind), the solar noon with the altitude of the Sun's centre, and how much longer
// the day is than the day before. A twilight that does not begin or end on the date has an
// empty field; one missing all day, or lasting all night, has its words in the dawn field.
struct TTwilightTexts {
    std::array<std::u16string, 3> Dawn;
    std::array<std::u16string, 3> Dusk;
    std::u16string SolarNoon;
    std::u16string NoonAltitude;
    std::u16string DayLengthChange; // "+2:13": minutes and seconds, hours from one hour on
};

// The words for a twilight that does not come and go on a date (empty for day kinds 0..2):
// "no twilight" when the Sun stays deeper all day, "all night twilight" when it never gets
// that deep.
std::u16string TwilightWords(std::uint8_t DayKind);

// Whether a day of the kind has a sunrise, and a sunset.
bool HasSunrise(std::uint8_t DayKind);
bool HasSunset(std::uint8_t DayKind);

// Hours of daylight for a day kind and its event times: the gap between sunrise and sunset,
// from midnight to the sunset, from the sunrise to midnight, 0 or 24.
long double DayLengthHours(std::uint8_t DayKind, long double RiseTime, long double SetTime);

// The solar half of the pass: the four values and the day kind for the date Year (from
// State), Month and Day at Place (null for an empty place list: the four values read 0 and
// the day kind stays). Place holds a south-positive latitude; the solar routine is given its
// negation.
void SunPass(TCalculationState& State, const TFloPoint* Place, std::uint8_t Month,
             std::uint8_t Day);

// The six texts of the state a pass left, in the display form of the user's regional
// settings, or in the file form for tables (the same on every machine).
TResultTexts ResultTexts(const TCalculationState& State, TOutputFormat Format = ofDisplay);

// One pass for the date Year (from State), Month and Day at Place (null for an empty place
// list: nothing is computed, the four values read 0 and the day kind stays). Place holds a
// south-positive latitude; the solar routine is given its negation. The texts use the
// display form of the user's regional settings.
void Calculate(TCalculationState& State, const TFloPoint* Place, std::uint8_t Month,
               std::uint8_t Day, TResultTexts& Texts);

// The twilight rows for the same date and place as the pass just run on State (null Place:
// all empty). The day before is the day the solar routine counts before the date, so the
// change is that over 24 hours even across the 1582/1583 calendar switch.
void CalculateTwilight(const TCalculationState& State, const TFloPoint* Place, std::uint8_t Month,
                       std::uint8_t Day, TTwilightTexts& Texts, TOutputFormat Format = ofDisplay);

// The time zone the Autoupdate switch derives from a longitude (degrees east): the whole
// hours of the zone whose meridian band holds it, west positive.
long double AutoTimeZone(long double Longitude);

// A stored 64-bit coordinate as the display form shows it: the shortest decimal that reads
// back to the same 64-bit value (14.42, not the 19 digits of its exact binary value); in the
// file form for tables.
std::u16string CoordinateText(double Value, TOutputFormat Format = ofDisplay);
