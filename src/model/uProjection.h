#pragma once
// The map projection. Map pictures are plate carree world maps: 360 degrees of longitude over
// the full width, the left edge at longitude -185 (175 degrees east) growing eastward, and 180
// degrees of latitude over the full height, the top edge at -90 (the North Pole, latitudes
// being SOUTH-positive) and the bottom edge at +90.

#include "text/uTypes.h"

// The place at the centre of the map pixel (Px, Py) of a picture Width x Height pixels:
// longitude 360 (Px + 0.5) / Width - 185, latitude 180 (Py + 0.5) / Height - 90. The
// products are formed in whole numbers and divided once, so the values are the same on every
// machine.
TFloPoint PixelPlace(int Px, int Py, int Width, int Height);

// The point of the user area 0..Right x 0..Bottom (map pixels, inclusive) that shows the
// place P. A latitude beyond a pole is folded back with the longitude turned by half a turn,
// and longitudes wrap to the map's span. Right or Bottom 0 marks a missing picture: the
// caller then takes the client point (0, 0) without converting.
TFloPoint PlaceUserPoint(const TFloPoint& P, int Right, int Bottom);

// The two meridians (degrees east) that bound the time zone of TimeZone hours (west
// positive), west edge first before wrapping.
struct TZoneMeridians {
    double West;
    double East;
};
TZoneMeridians ZoneMeridians(long double TimeZone);

// The rectangle of view offsets that puts the cross within 16 pixels of the view's centre:
// the point (OfsX + CrossX - ViewWidth / 2, OfsY + CrossY - ViewHeight / 2) grown by 16 on
// every side (whole-number halving).
struct TOffsetRect {
    int Left, Top, Right, Bottom;
};
TOffsetRect CrossOffsetRect(int OfsX, int OfsY, int CrossX, int CrossY, int ViewWidth,
                            int ViewHeight);
