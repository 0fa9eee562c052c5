#pragma once
// Types shared by every layer: points, the date-and-time number and the message levels.

#include <cstdint>

// A point of two integers: pixels, or a window position stored as "X;Y".
struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// A point of two 64-bit values. For a place: X is the longitude in degrees, east positive;
// Y is the latitude in degrees, SOUTH positive and north negative, the direction in which
// map rows grow. Only the solar routine is given the negated, north-positive latitude.
struct TFloPoint {
    double X;
    double Y;
};

// Levels of messages and log lines, lowest first.
enum TMessageLevel : std::uint8_t {
    mlConfirmation,
    mlDebug,
    mlInformation,
    mlWarning,
    mlError,
    mlFatalError,
    mlNone
};

// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;
