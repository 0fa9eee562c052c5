#include "model/uCalculation.h"

#include "numbers/uOutputFormat.h"
#include "astro/uSunInfo.h"

#include <charconv>
#include <cmath>

namespace {

// Times and lengths: hours always, two decimals of seconds, fixed width.
std::u16string TimeText(long double Hours) {
    return MsToText(std::llrint(Hours * 3600000), tdHourMinSec, 2, true, ofDisplay);
}

// Azimuths: degrees with exactly two decimals.
std::u16string AzimuthText(long double Degrees) {
    return NumToText(std::llrint(Degrees * 100), 2, ofDisplay);
}

} // namespace

long double DayLengthHours(std::uint8_t DayKind, long double RiseTime, long double SetTime) {
    switch (DayKind) {
    case dkRiseAndSet:
        return std::fabs(SetTime - RiseTime);
    case dkNoSunrise:
        return SetTime;
    case dkNoSunset:
        return 24 - RiseTime;
    case dkSunDownAllDay:
        return 0;
    default:
        return 24;
    }
}

void Calculate(TCalculationState& State, const TFloPoint* Place, std::uint8_t Month,
               std::uint8_t Day, TResultTexts& Texts) {
    State.RiseTime = 0;
    State.SetTime = 0;
    State.RiseAzimuth = 0;
    State.SetAzimuth = 0;
    if (Place)
        SunRiseSet(State.Year, Month, Day, Place->X, -Place->Y, State.TimeZone, State.RiseTime,
                   State.SetTime, State.RiseAzimuth, State.SetAzimuth, State.DayKind);

    bool Rise = State.DayKind == dkRiseAndSet || State.DayKind == dkNoSunset;
    bool Set = State.DayKind == dkRiseAndSet || State.DayKind == dkNoSunrise;
    Texts.SunriseTime = Rise ? TimeText(State.RiseTime) : u"";
    Texts.SunriseAzimuth = Rise ? AzimuthText(State.RiseAzimuth) : u"";
    Texts.SunsetTime = Set ? TimeText(State.SetTime) : u"";
    Texts.SunsetAzimuth = Set ? AzimuthText(State.SetAzimuth) : u"";
    long double DL = DayLengthHours(State.DayKind, State.RiseTime, State.SetTime);
    Texts.DayLength = TimeText(DL);
    Texts.NightLength = TimeText(24 - DL);
}

long double AutoTimeZone(long double Longitude) {
    return std::floor((7.5L - Longitude) / 15);
}

std::u16string CoordinateText(double Value) {
    char Digits[32];
    auto Shortest = std::to_chars(Digits, Digits + sizeof Digits, Value);
    long double Decimal = Value;
    std::from_chars(Digits, Shortest.ptr, Decimal);
    return RealToText(Decimal, ofDisplay);
}
