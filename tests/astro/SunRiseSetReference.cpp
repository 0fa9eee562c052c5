/*
 * Finds the local times and azimuths at which the Sun crosses a given altitude during one civil
 * day. The date becomes a day number, which yields the sidereal angle at local midnight and the
 * Sun's position at that midnight and the next. The position is interpolated linearly between the
 * two, and each of the 24 hours is tested for a change of sign in the altitude function. The
 * sunrise routine is the general one called with a fixed zenith distance and delay. No state is
 * kept between calls.
 */
#include "SunRiseSetReference.h"

#include <cmath>

namespace {

using ld = long double;

constexpr ld DegRad = 0.017453292519943295769L;
constexpr ld TwoPi = 6.283185307179586477L;
constexpr ld HourStep = 0.2625161683430047278L;
constexpr ld ZenithDist = 1.5853349194640093846L;
constexpr ld EventDelay = 0.0083333333333333333L;

ld Sign(ld X) {
    return X < 0 ? -1 : (X > 0 ? 1 : 0);
}
// Keeps the sign of X, so Frac(-1.25) is -0.25; the angles made from it go through sines and
// cosines, where a whole turn more or less doesn't matter.
ld Frac(ld X) {
    return X - std::trunc(X);
}

// T is in days from day number 2451545, TT in centuries with 1 added; RA and Dec come back in
// radians. RA is L plus a small correction and isn't reduced to one turn.
void SunPosition(ld T, ld TT, ld& RA, ld& Dec) {
    ld L = 0.779072L + 0.00273790931L * T;
    ld G = 0.993126L + 0.0027377785L * T;
    L = Frac(L);
    G = Frac(G);
    L = L * TwoPi;
    G = G * TwoPi;
    ld V = 0.39785L * std::sin(L);
    V = V - 0.01L * std::sin(L - G);
    V = V + 0.00333L * std::sin(L + G);
    V = V - 0.00021L * TT * std::sin(L);
    ld U = 1 - 0.03349L * std::cos(G);
    U = U - 0.00014L * std::cos(2 * L);
    U = U + 0.00008L * std::cos(L);
    ld W = -0.0001L - 0.04129L * std::sin(2 * L);
    W = W + 0.03211L * std::sin(G);
    W = W + 0.00104L * std::sin(2 * L - G);
    W = W - 0.00035L * std::sin(2 * L + G);
    W = W - 0.00008L * TT * std::sin(G);
    ld S = W / std::sqrt(U - V * V);
    // The arctangent of S / sqrt(1 - S * S) is the arcsine of S.
    RA = L + std::atan(S / std::sqrt(1 - S * S));
    S = V / std::sqrt(U);
    Dec = std::atan(S / std::sqrt(1 - S * S));
}

} // namespace

// Longitude is positive to the east. TimeZone is the hours added to local time to get universal
// time, so a zone one hour ahead passes -1. A time or azimuth whose event doesn't occur is left as
// the caller set it; DayKind tells which are valid.
void HorizonEventsReference(std::int32_t Year, std::uint8_t Month, std::uint8_t Day,
                            long double Longitude, long double Latitude, long double TimeZone,
                            long double ZenithDistance, long double Delay, long double& RiseTime,
                            long double& SetTime, long double& RiseAzimuth, long double& SetAzimuth,
                            std::uint8_t& DayKind) {
    if (Year > 900000) Year = 900000;
    if (Year < -900000) Year = -900000;
    ld LonTurn = Longitude / 360;
    ld ZoneDay = TimeZone / 24;

    ld Y = Year, M = Month, D = Day;
    // The Gregorian correction starts with the whole year 1583; all of 1582 is read as Julian.
    ld Greg = Year >= 1583 ? 1 : 0;
    ld DayInt = std::trunc(D);
    ld F = D - DayInt - 0.5L;
    ld J = -std::trunc(7 * (std::trunc((M + 9) / 12) + Y) / 4);
    ld Corr = 0;
    if (Greg == 1) {
        ld S = Sign(M - 9);
        ld A = std::fabs(M - 9);
        Corr = std::trunc(Y + S * std::trunc(A / 7));
        Corr = -std::trunc((std::trunc(Corr / 100) + 1) * 3 / 4);
    }
    J = J + std::trunc(275 * M / 9) + DayInt + Greg * Corr;
    J = J + 1721027 + 2 * Greg + 367 * Y;
    // Days count from noon, so midnight belongs to the previous number: 1 January 2000 gives J =
    // 2451545 and F = -0.5, then 2451544 and 0.5, hence T = -0.5.
    if (F < 0) {
        F = F + 1;
        J = J - 1;
    }

    ld T = (J - 2451545) + F;
    ld TT = T / 36525 + 1;

    // Must use T before ZoneDay is added: the zone's share of the sidereal advance is already in
    // the 86636.6 term and would be counted twice.
    ld t = T / 36525;
    ld s = 24110.5L + 8640184.813L * t;
    s = s + 86636.6L * ZoneDay + 86400 * LonTurn;
    s = s / 86400;
    s = s - std::trunc(s);
    ld Theta0 = s * 360 * DegRad;

    T = T + ZoneDay;
    ld RA1, Dec1, RA2, Dec2;
    SunPosition(T, TT, RA1, Dec1);
    T = T + 1;
    SunPosition(T, TT, RA2, Dec2);
    // Right ascension drops by a turn when L wraps between the two days; without this the
    // interpolation would run backwards through the whole circle.
    if (RA1 > RA2) RA2 = RA2 + TwoPi;

    ld SinLat = std::sin(Latitude * DegRad);
    ld CosLat = std::cos(Latitude * DegRad);
    ld CosZ = std::cos(ZenithDistance);
    bool RiseFound = false, SetFound = false;

    ld RAStart = RA1, DecStart = Dec1, VStart = 0, VEnd = 0;
    ld DeltaRA = RA2 - RA1, DeltaDec = Dec2 - Dec1;
    for (std::uint8_t Hour = 0; Hour <= 23; ++Hour) {
        ld P = ld(Hour + 1) / 24;
        ld RAEnd = RA1 + P * DeltaRA;
        ld DecEnd = Dec1 + P * DeltaDec;

        ld LStart = Theta0 + Hour * HourStep;
        ld LEnd = LStart + HourStep;
        ld HStart = LStart - RAStart;
        ld HEnd = LEnd - RAEnd;
        ld HMid = (HEnd + HStart) / 2;
        ld DecMid = (DecEnd + DecStart) / 2;
        // Only the first hour needs its starting value computed; later hours inherit the previous
        // end. The value is the sine of the altitude less that of the sought altitude, so it is
        // positive above it.
        if (Hour == 0)
            VStart =
                SinLat * std::sin(DecStart) + CosLat * std::cos(DecStart) * std::cos(HStart) - CosZ;
        VEnd = SinLat * std::sin(DecEnd) + CosLat * std::cos(DecEnd) * std::cos(HEnd) - CosZ;
        if (Sign(VStart) != Sign(VEnd)) {
            ld VMid = SinLat * std::sin(DecMid) + CosLat * std::cos(DecMid) * std::cos(HMid) - CosZ;
            // Fits QA * x^2 + QB * x + VStart through the start, middle and end of the hour, x
            // running from 0 to 1. Values -1, 0.5 and 1 give QA = -2, QB = 4 and a root near
            // 0.293.
            ld QA = 2 * VEnd - 4 * VMid + 2 * VStart;
            ld QB = 4 * VMid - 3 * VStart - VEnd;
            ld Disc = QB * QB - 4 * QA * VStart;
            if (Disc >= 0) {
                Disc = std::sqrt(Disc);
                ld Root;
                // With no curvature QB equals VEnd - VStart, which is nonzero because the signs
                // differ.
                if (QA == 0) {
                    Root = -VStart / QB;
                } else {
                    Root = (-QB + Disc) / (2 * QA);
                    if (Root > 1 || Root < 0) Root = (-QB - Disc) / (2 * QA);
                }
                // Hours from local midnight; a crossing late in the last hour can pass 24 once
                // Delay is added.
                ld EventTime = Hour + Root + Delay;
                ld HEvent = HStart + Root * (HEnd - HStart);
                ld AzY = -std::cos(DecMid) * std::sin(HEvent);
                ld AzX = CosLat * std::sin(DecMid) - SinLat * std::cos(DecMid) * std::cos(HEvent);
                ld Az;
                if (AzX == 0) {
                    Az = AzY > 0 ? 90 : (AzY < 0 ? 270 : 0);
                } else {
                    // Arctangent covers only half the circle, so the sign of AzX picks the other
                    // half. Azimuth runs from north through east: AzY = 1, AzX = -1 gives -45,
                    // then 135.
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
        RAStart = RAEnd;
        DecStart = DecEnd;
        VStart = VEnd;
    }

    // 0 means both events occurred, 1 no rise, 2 no set, 3 below the altitude all day and 4 above
    // it; the last two are told apart by the value at the end of the day.
    DayKind = 0;
    if (!RiseFound && !SetFound) {
        if (VEnd < 0) DayKind = 3;
        if (VEnd > 0) DayKind = 4;
    } else {
        if (!RiseFound) DayKind = 1;
        if (!SetFound) DayKind = 2;
    }
}

void SunRiseSetReference(std::int32_t Year, std::uint8_t Month, std::uint8_t Day,
                         long double Longitude, long double Latitude, long double TimeZone,
                         long double& RiseTime, long double& SetTime, long double& RiseAzimuth,
                         long double& SetAzimuth, std::uint8_t& DayKind) {
    HorizonEventsReference(Year, Month, Day, Longitude, Latitude, TimeZone, ZenithDist, EventDelay,
                           RiseTime, SetTime, RiseAzimuth, SetAzimuth, DayKind);
}
