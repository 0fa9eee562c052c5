/*
 * Computes the Sun's events for a place and date and turns them into display texts. Calculate runs
 * SunPass, which stores times, azimuths and the day kind in the shared state, and ResultTexts then
 * formats that state. The day kind decides which of the stored values mean anything.
 * CalculateTwilight must follow a pass for the same place and date, because it takes that day's
 * length from the state and compares it with a newly computed day before.
 */
#include "model/uCalculation.h"

#include "astro/uSunInfo.h"
#include "numbers/uOutputFormat.h"

#include <charconv>
#include <cmath>

namespace {

// Times and lengths: hours always, two decimals of seconds, fixed width.
std::u16string TimeText(long double Hours, TOutputFormat Format) {
    // Hours become whole milliseconds, rounded to the nearest: 6.5 gives 23400000.
    return MsToText(std::llrint(Hours * 3600000), tdHourMinSec, 2, true, Format);
}

// Azimuths: degrees with exactly two decimals.
std::u16string AzimuthText(long double Degrees, TOutputFormat Format) {
    // The value is passed as a whole number of hundredths: 123.456 becomes 12346, shown with two
    // decimals.
    return NumToText(std::llrint(Degrees * 100), 2, Format);
}

// The change of the day length in whole seconds with its sign: "+2:13", "-0:05", "+1:30:00".
std::u16string ChangeText(long double Hours, TOutputFormat Format) {
    std::int64_t Seconds = std::llrint(Hours * 3600);
    // The sign is chosen after rounding, so a change of -0.36 seconds counts as zero and gets "+".
    // MsToText receives the absolute value: 133 seconds become 133000 and read "+2:13".
    std::u16string Text = Seconds < 0 ? u"-" : u"+";
    return Text + MsToText(std::llabs(Seconds) * 1000, tdMinSec, 0, false, Format);
}

} // namespace

std::u16string TwilightWords(std::uint8_t DayKind) {
    if (DayKind == dkSunDownAllDay) return u"no twilight";
    if (DayKind == dkSunUpAllDay) return u"all night twilight";
    return u"";
}

// The kind names the event that is missing, so a day without sunset still has a sunrise.
bool HasSunrise(std::uint8_t DayKind) {
    return DayKind == dkRiseAndSet || DayKind == dkNoSunset;
}

bool HasSunset(std::uint8_t DayKind) {
    return DayKind == dkRiseAndSet || DayKind == dkNoSunrise;
}

long double DayLengthHours(std::uint8_t DayKind, long double RiseTime, long double SetTime) {
    switch (DayKind) {
    case dkRiseAndSet:
        return std::fabs(SetTime - RiseTime);
    case dkNoSunrise:
        return SetTime;
    case dkNoSunset:
        // A sunrise at 22 hours leaves 2 hours of daylight before midnight.
        return 24 - RiseTime;
    case dkSunDownAllDay:
        return 0;
    // Every kind not listed above, dkSunUpAllDay among them, counts as full daylight.
    default:
        return 24;
    }
}

void SunPass(TCalculationState& State, const TFloPoint* Place, std::uint8_t Month,
             std::uint8_t Day) {
    // Clearing first keeps an earlier place's values from surviving when Place is null. DayKind is
    // not cleared and still steers ResultTexts: after a day with both events, a null place gives a
    // day of 0 and a night of 24 hours.
    State.RiseTime = 0;
    State.SetTime = 0;
    State.RiseAzimuth = 0;
    State.SetAzimuth = 0;
    if (Place)
        SunRiseSet(State.Year, Month, Day, Place->X, -Place->Y, State.TimeZone, State.RiseTime,
                   State.SetTime, State.RiseAzimuth, State.SetAzimuth, State.DayKind);
}

TResultTexts ResultTexts(const TCalculationState& State, TOutputFormat Format) {
    TResultTexts Texts;
    if (HasSunrise(State.DayKind)) {
        Texts.SunriseTime = TimeText(State.RiseTime, Format);
        Texts.SunriseAzimuth = AzimuthText(State.RiseAzimuth, Format);
    }
    if (HasSunset(State.DayKind)) {
        Texts.SunsetTime = TimeText(State.SetTime, Format);
        Texts.SunsetAzimuth = AzimuthText(State.SetAzimuth, Format);
    }
    const long double DL = DayLengthHours(State.DayKind, State.RiseTime, State.SetTime);
    Texts.DayLength = TimeText(DL, Format);
    // Night is the remainder, so a day of 11.75 hours gives 12.25.
    Texts.NightLength = TimeText(24 - DL, Format);
    return Texts;
}

void Calculate(TCalculationState& State, const TFloPoint* Place, std::uint8_t Month,
               std::uint8_t Day, TResultTexts& Texts) {
    SunPass(State, Place, Month, Day);
    Texts = ResultTexts(State);
}

void CalculateTwilight(const TCalculationState& State, const TFloPoint* Place, std::uint8_t Month,
                       std::uint8_t Day, TTwilightTexts& Texts, TOutputFormat Format) {
    // Emptied before any return, so fields that are not filled below never show an earlier date's
    // text.
    Texts = {};
    if (!Place) return;
    const long double LatNorth = -Place->Y; // places hold south-positive latitudes
    const TSunTwilight Sun =
        SunTwilight(State.Year, Month, Day, Place->X, LatNorth, State.TimeZone);
    for (std::size_t K = 0; K < Sun.Twilight.size(); ++K) {
        const TTwilight& T = Sun.Twilight[K];
        // The words appear in the dawn field only. For a twilight that merely lacks its dawn,
        // TwilightWords returns an empty text and the field stays blank.
        Texts.Dawn[K] = HasSunrise(T.DayKind) ? TimeText(T.Dawn, Format) : TwilightWords(T.DayKind);
        Texts.Dusk[K] = HasSunset(T.DayKind) ? TimeText(T.Dusk, Format) : u"";
    }
    if (Sun.Noon.Found) {
        Texts.SolarNoon = TimeText(Sun.Noon.Time, Format);
        Texts.NoonAltitude = AzimuthText(Sun.Noon.Altitude, Format);
    }
    // Day 0 of a month is, to the solar routine, the last day of the month before.
    if (Day >= 1) {
        long double Rise = 0, Set = 0, RiseAz = 0, SetAz = 0;
        std::uint8_t Kind;
        // On the 1st this passes day 0. The test above also keeps the 8-bit subtraction from
        // turning day 0 into 255.
        SunRiseSet(State.Year, Month, std::uint8_t(Day - 1), Place->X, LatNorth, State.TimeZone,
                   Rise, Set, RiseAz, SetAz, Kind);
        // Longer days give a positive change: 12.5 hours after 12.45 is 0.05 hours, shown as
        // "+3:00".
        Texts.DayLengthChange =
            ChangeText(DayLengthHours(State.DayKind, State.RiseTime, State.SetTime) -
                           DayLengthHours(Kind, Rise, Set),
                       Format);
    }
}

long double AutoTimeZone(long double Longitude) {
    // Zones count west as positive, hence the reversed sign: 13.4 degrees east gives floor(-0.39)
    // = -1, and 74 degrees west gives floor(5.43) = 5. Exactly 7.5 east still belongs to zone 0.
    return std::floor((7.5L - Longitude) / 15);
}

std::u16string CoordinateText(double Value, TOutputFormat Format) {
    char Digits[32];
    // Without a precision, to_chars writes the fewest digits that restore the double. Reading them
    // as long double gives the closest value to that decimal, without the double's rounding error
    // in its extra digits. The text has no terminating zero, so Shortest.ptr marks its end.
    auto Shortest = std::to_chars(Digits, Digits + sizeof Digits, Value);
    long double Decimal = Value;
    std::from_chars(Digits, Shortest.ptr, Decimal);
    return RealToText(Decimal, Format);
}
