#pragma once
// Types shared by everything that handles places.

// A point of two 64-bit values. For a place: X is the longitude in degrees, east positive;
// Y is the latitude in degrees, SOUTH positive and north negative, the direction in which
// map rows grow. Only the solar routine is given the negated, north-positive latitude.
struct TFloPoint {
    double X;
    double Y;
};
