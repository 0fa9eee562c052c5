#include "astro/uSunInfo.h"

#include "astro/uCalendar.h"

#include <algorithm>
#include <cmath>
#include <math.h>

// All arithmetic is 80-bit extended. The hourly horizon test needs the sine and cosine of
// the Sun's declination and hour angle at each of 25 hour marks and 24 mid-hours. Both angles
// advance by a constant amount per clock hour (the position is interpolated linearly and the
// sidereal time runs uniformly), so their sines and cosines are carried from hour to hour by
// rotation instead of being evaluated afresh; full trigonometric calls remain only for the
// starting values and at the (usually two) hours that hold an event. The results agree with
// the formulas evaluated one by one to far below the hundredth of a second and of a degree
// that the program shows.

namespace {

using ld = long double;

constexpr ld DegRad = 0.017453292519943295769L; // radians per degree
constexpr ld TwoPi = 6.283185307179586477L;
constexpr ld HourStep = 0.2625161683430047278L;   // 15 degrees times 1.0027379, radians
constexpr ld ZenithDist = 1.5853349194640093846L; // 90.833 degrees: centre at rise and set
constexpr ld EventDelay = 0.0083333333333333333L; // 30 seconds, in hours
constexpr std::int32_t YearLimit = 900000;

ld Sign(ld X) {
    return X < 0 ? -1 : (X > 0 ? 1 : 0);
}
ld Frac(ld X) {
    return X - std::trunc(X);
}

// A unit vector (cosine, sine) standing for an angle; Rotate adds an angle to it.
struct TTurn {
    ld Cos;
    ld Sin;
};

TTurn Rotate(TTurn A, TTurn B) {
    return {A.Cos * B.Cos - A.Sin * B.Sin, A.Sin * B.Cos + A.Cos * B.Sin};
}

// The processor's own sine-and-cosine instruction reduces arguments of a few turns with an
// absolute error below 1e-18, far inside what the results need, and runs about eight times
// faster than the library's software routine. Outside a million radians (absurd input only)
// its reduction degrades, and the library takes over.
TTurn TurnOf(ld Angle) {
    TTurn R;
#if defined(__x86_64__) || defined(__i386__)
    if (std::fabs(Angle) < 1048576.0L) {
        asm("fsincos" : "=t"(R.Cos), "=u"(R.Sin) : "0"(Angle));
        return R;
    }
#endif
    sincosl(Angle, &R.Sin, &R.Cos);
    return R;
}

// Sine and cosine of an angle of at most 0.01 radians in magnitude by their series; the
// terms left out are below 1e-24. Larger angles go to the library.
TTurn SmallTurnOf(ld X) {
    if (std::fabs(X) > 0.01L) return TurnOf(X);
    ld X2 = X * X;
    ld Sin = X * (1 - X2 / 6 * (1 - X2 / 20 * (1 - X2 / 42)));
    ld Cos = 1 - X2 / 2 * (1 - X2 / 12 * (1 - X2 / 30 * (1 - X2 / 56)));
    return {Cos, Sin};
}

// The angle whose sine is X, for |X| up to 0.01 by its series (terms left out below 1e-25).
ld SmallArcSin(ld X) {
    if (std::fabs(X) > 0.01L) return std::asin(X);
    ld X2 = X * X;
    return X * (1 + X2 * (1.0L / 6 + X2 * (3.0L / 40 + X2 * (15.0L / 336 + X2 * (105.0L / 3456)))));
}

const TTurn HourStepTurn = TurnOf(HourStep);
const TTurn HalfHourStepTurn = TurnOf(HourStep / 2);

// The Sun's right ascension (radians) and declination (as a turn) at T days since the
// 2000 January 1.5 epoch; TT is in Julian centuries since 1900.0 and serves the two secular
// terms. The terms are summed in the order of the series.
void SunPosition(ld T, ld TT, ld& RA, TTurn& Dec) {
    ld L = Frac(0.779072L + 0.00273790931L * T) * TwoPi; // mean longitude
    ld G = Frac(0.993126L + 0.0027377785L * T) * TwoPi;  // mean anomaly
    TTurn TL = TurnOf(L), TG = TurnOf(G);
    TTurn T2L = {TL.Cos * TL.Cos - TL.Sin * TL.Sin, 2 * TL.Sin * TL.Cos};
    ld SinLMinusG = TL.Sin * TG.Cos - TL.Cos * TG.Sin;
    ld SinLPlusG = TL.Sin * TG.Cos + TL.Cos * TG.Sin;
    ld Sin2LMinusG = T2L.Sin * TG.Cos - T2L.Cos * TG.Sin;
    ld Sin2LPlusG = T2L.Sin * TG.Cos + T2L.Cos * TG.Sin;

    ld V = 0.39785L * TL.Sin - 0.01L * SinLMinusG + 0.00333L * SinLPlusG - 0.00021L * TT * TL.Sin;
    ld U = 1 - 0.03349L * TG.Cos - 0.00014L * T2L.Cos + 0.00008L * TL.Cos;
    ld W = -0.0001L - 0.04129L * T2L.Sin + 0.03211L * TG.Sin + 0.00104L * Sin2LMinusG -
           0.00035L * Sin2LPlusG - 0.00008L * TT * TG.Sin;

    ld S = W / std::sqrt(U - V * V);
    RA = L + std::atan(S / std::sqrt(1 - S * S));
    S = V / std::sqrt(U);
    Dec = {std::sqrt(1 - S * S), S}; // the declination is the angle whose sine is S
}

// Calendar date to Julian day: J + F is the Julian date of 0 h Universal Time. Dates up to
// the end of 1582 are taken in the Julian calendar.
void JulianDay(ld Year, ld Month, ld Day, ld& J, ld& F) {
    ld Greg = Year >= FirstGregorianYear ? 1 : 0;
    ld DayInt = std::trunc(Day);
    F = Day - DayInt - 0.5L;
    J = -std::trunc(7 * (std::trunc((Month + 9) / 12) + Year) / 4);
    ld Corr = 0;
    if (Greg == 1) {
        Corr = std::trunc(Year + Sign(Month - 9) * std::trunc(std::fabs(Month - 9) / 7));
        Corr = -std::trunc((std::trunc(Corr / 100) + 1) * 3 / 4);
    }
    J = J + std::trunc(275 * Month / 9) + DayInt + Greg * Corr;
    J = J + 1721027 + 2 * Greg + 367 * Year;
    if (F < 0) {
        F = F + 1;
        J = J - 1;
    }
}

// Local sidereal time in radians at T days since the epoch (0 h UT of the date) moved to the
// zone's midnight (ZoneDay in days) at the longitude LonTurn (in turns).
ld LocalSiderealTime(ld T, ld ZoneDay, ld LonTurn) {
    ld t = T / 36525;
    ld s = 24110.5L + 8640184.813L * t;
    s = s + 86636.6L * ZoneDay + 86400 * LonTurn;
    s = s / 86400;
    s = s - std::trunc(s);
    return s * 360 * DegRad;
}

// Horizon value: positive while the Sun's centre is above the altitude whose zenith distance
// has the cosine CosZ.
ld HorizonValue(ld SinLat, ld CosLat, TTurn Dec, ld CosZ, ld CosH) {
    return SinLat * Dec.Sin + CosLat * Dec.Cos * CosH - CosZ;
}

// What every horizon test of one date shares: the Sun's position at the zone's midnight and
// how it moves per clock hour, the sidereal time, and the latitude.
struct TSunDay {
    ld Theta0;                  // local sidereal time at the zone's midnight, radians
    ld RA1;                     // right ascension at the zone's midnight, radians
    ld DeltaRA;                 // its change over the 24 hours, radians (wrap past 2 pi removed)
    ld DeltaDec;                // the declination's change over the 24 hours, radians
    TTurn Dec1;                 // declination at the zone's midnight
    TTurn Lat;                  // latitude, north positive
    TTurn H0;                   // hour angle at the zone's midnight
    TTurn DecStep, DecHalfStep; // declination advance per hour and per half hour
    TTurn HStep, HHalfStep;     // hour angle advance per hour and per half hour
};

TSunDay PrepareDay(std::int32_t Year, std::uint8_t Month, std::uint8_t Day, ld Longitude,
                   ld Latitude, ld TimeZone) {
    if (Year > YearLimit) Year = YearLimit;
    if (Year < -YearLimit) Year = -YearLimit;
    ld LonTurn = Longitude / 360;
    ld ZoneDay = TimeZone / 24;

    ld J, F;
    JulianDay(Year, Month, Day, J, F);
    ld T = (J - 2451545) + F;
    ld TT = T / 36525 + 1;
    TSunDay S;
    S.Theta0 = LocalSiderealTime(T, ZoneDay, LonTurn);

    T = T + ZoneDay;
    ld RA2;
    TTurn Dec2;
    SunPosition(T, TT, S.RA1, S.Dec1);
    SunPosition(T + 1, TT, RA2, Dec2);
    if (S.RA1 > RA2) RA2 = RA2 + TwoPi; // right ascension wrapped past 2 pi during the day

    S.Lat = TurnOf(Latitude * DegRad);
    S.DeltaRA = RA2 - S.RA1;
    S.DeltaDec = SmallArcSin(Dec2.Sin * S.Dec1.Cos - Dec2.Cos * S.Dec1.Sin);

    // Per clock hour the declination moves by DeltaDec/24 and the hour angle by HourStep
    // less DeltaRA/24; half of each gives the mid-hour values.
    S.DecStep = SmallTurnOf(S.DeltaDec / 24);
    S.DecHalfStep = SmallTurnOf(S.DeltaDec / 48);
    TTurn RAStep = SmallTurnOf(S.DeltaRA / 24), RAHalfStep = SmallTurnOf(S.DeltaRA / 48);
    S.HStep = Rotate(HourStepTurn, {RAStep.Cos, -RAStep.Sin});
    S.HHalfStep = Rotate(HalfHourStepTurn, {RAHalfStep.Cos, -RAHalfStep.Sin});
    S.H0 = TurnOf(S.Theta0 - S.RA1);
    return S;
}

// The hourly test of one date against one altitude of the Sun's centre (given by the cosine
// CosZ of its zenith distance): the last upward and the last downward crossing on the clock,
// Delay hours added to each, their azimuths, and the day kind. Times and azimuths are written
// only for crossings found.
void HorizonCrossings(const TSunDay& S, ld CosZ, ld Delay, ld& RiseTime, ld& SetTime,
                      ld& RiseAzimuth, ld& SetAzimuth, std::uint8_t& DayKind) {
    TTurn DecAt = S.Dec1;
    TTurn HAt = S.H0;
    ld VStart = HorizonValue(S.Lat.Sin, S.Lat.Cos, DecAt, CosZ, HAt.Cos);
    ld VEnd = VStart;
    bool RiseFound = false, SetFound = false;

    for (std::uint8_t Hour = 0; Hour <= 23; ++Hour) {
        TTurn DecNext = Rotate(DecAt, S.DecStep);
        TTurn HNext = Rotate(HAt, S.HStep);
        VEnd = HorizonValue(S.Lat.Sin, S.Lat.Cos, DecNext, CosZ, HNext.Cos);

        if (Sign(VStart) != Sign(VEnd)) {
            TTurn DecMid = Rotate(DecAt, S.DecHalfStep);
            ld VMid =
                HorizonValue(S.Lat.Sin, S.Lat.Cos, DecMid, CosZ, Rotate(HAt, S.HHalfStep).Cos);
            ld QA = 2 * VEnd - 4 * VMid + 2 * VStart;
            ld QB = 4 * VMid - 3 * VStart - VEnd;
            ld Disc = QB * QB - 4 * QA * VStart;
            if (Disc >= 0) { // a negative discriminant: the Sun only touches the altitude
                Disc = std::sqrt(Disc);
                ld Root;
                if (QA == 0) {
                    // The three values lie on a line: its root. (QB cannot be 0 here, as
                    // that would make the start and end values equal.)
                    Root = -VStart / QB;
                } else {
                    Root = (-QB + Disc) / (2 * QA);
                    if (Root > 1 || Root < 0) Root = (-QB - Disc) / (2 * QA);
                }
                ld EventTime = Hour + Root + Delay;

                ld RAStart = S.RA1 + ld(Hour) / 24 * S.DeltaRA;
                ld RAEnd = S.RA1 + ld(Hour + 1) / 24 * S.DeltaRA;
                ld LStart = S.Theta0 + Hour * HourStep;
                ld HStart = LStart - RAStart;
                ld HEnd = LStart + HourStep - RAEnd;
                TTurn HEvent = TurnOf(HStart + Root * (HEnd - HStart));
                ld AzY = -DecMid.Cos * HEvent.Sin;
                ld AzX = S.Lat.Cos * DecMid.Sin - S.Lat.Sin * DecMid.Cos * HEvent.Cos;
                ld Az;
                if (AzX == 0) {
                    // Due north or south: the limit of the quotient's arctangent, and north
                    // for a direction that is not defined at all.
                    Az = AzY > 0 ? 90 : (AzY < 0 ? 270 : 0);
                } else {
                    Az = std::atan(AzY / AzX) / DegRad;
                    if (AzX < 0) Az = Az + 180;
                    if (Az < 0) Az = Az + 360;
                    if (Az > 360) Az = Az - 360;
                }
                if (VStart < 0 && VEnd > 0) {
                    RiseTime = EventTime;
                    RiseAzimuth = Az;
                    RiseFound = true;
                }
                if (VStart > 0 && VEnd < 0) {
                    SetTime = EventTime;
                    SetAzimuth = Az;
                    SetFound = true;
                }
            }
        }
        DecAt = DecNext;
        HAt = HNext;
        VStart = VEnd;
    }

    DayKind = dkRiseAndSet;
    if (!RiseFound && !SetFound) {
        if (VEnd < 0) DayKind = dkSunDownAllDay;
        if (VEnd > 0) DayKind = dkSunUpAllDay;
    } else {
        if (!RiseFound) DayKind = dkNoSunrise;
        if (!SetFound) DayKind = dkNoSunset;
    }
}

// The Sun's transit: the hour angle runs linearly through the day (the position is
// interpolated linearly and the sidereal time runs uniformly), so the moments at which it
// passes a whole number of turns are solved exactly; the last on the clock counts, as for the
// other events. The altitude of the centre follows from the declination interpolated to it.
TSolarNoon Transit(const TSunDay& S) {
    TSolarNoon Noon;
    ld Rate = HourStep - S.DeltaRA / 24; // hour angle advance per clock hour, radians
    ld Start = std::fmod(S.Theta0 - S.RA1, TwoPi);
    if (Start < 0) Start = Start + TwoPi;
    ld Time = Start == 0 ? 0 : (TwoPi - Start) / Rate;
    if (Time >= 24) return Noon;
    while (Time + TwoPi / Rate < 24)
        Time = Time + TwoPi / Rate;
    ld Dec = std::asin(S.Dec1.Sin) + Time / 24 * S.DeltaDec;
    ld SinAlt = S.Lat.Sin * std::sin(Dec) + S.Lat.Cos * std::cos(Dec);
    Noon.Time = Time;
    Noon.Altitude = std::asin(std::clamp(SinAlt, ld(-1), ld(1))) / DegRad;
    Noon.Found = true;
    return Noon;
}

const ld RiseSetCosZ = std::cos(ZenithDist);

} // namespace

void SunRiseSet(std::int32_t Year, std::uint8_t Month, std::uint8_t Day, long double Longitude,
                long double Latitude, long double TimeZone, long double& RiseTime,
                long double& SetTime, long double& RiseAzimuth, long double& SetAzimuth,
                std::uint8_t& DayKind) {
    TSunDay S = PrepareDay(Year, Month, Day, Longitude, Latitude, TimeZone);
    HorizonCrossings(S, RiseSetCosZ, EventDelay, RiseTime, SetTime, RiseAzimuth, SetAzimuth,
                     DayKind);
}

TSunTwilight SunTwilight(std::int32_t Year, std::uint8_t Month, std::uint8_t Day,
                         long double Longitude, long double Latitude, long double TimeZone) {
    TSunDay S = PrepareDay(Year, Month, Day, Longitude, Latitude, TimeZone);
    TSunTwilight R;
    for (std::size_t K = 0; K < R.Twilight.size(); ++K) {
        // The Sun's centre Depression degrees below the horizon: zenith distance 90 plus it.
        ld CosZ = -std::sin(TwilightDepression[K] * DegRad);
        ld Azimuth = 0;
        TTwilight& T = R.Twilight[K];
        HorizonCrossings(S, CosZ, 0, T.Dawn, T.Dusk, Azimuth, Azimuth, T.DayKind);
    }
    R.Noon = Transit(S);
    return R;
}
