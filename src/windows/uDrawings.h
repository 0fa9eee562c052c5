#pragma once
// The drawings of the results and map windows, painted from the calculation state into a
// view's back buffer: the azimuth diagram, the 24-hour day bar, and the time-zone band and
// cross over the map.

#include "graphics/uRasterBitmap.h"

#include <cstdint>

// The compass rose over Background (copied to the top-left corner), with the sunrise
// direction as a red arrow when the day has a sunrise (kinds 0 and 2) and the sunset
// direction as a blue one when it has a sunset (kinds 0 and 1). Azimuths in degrees from
// north through east; north is up and east to the right.
void DrawAzimuthDiagram(TRasterBitmap& Bmp, const TRasterBitmap* Background, std::uint8_t DayKind,
                        long double RiseAzimuth, long double SetAzimuth);
// The diagram in two parts: the rose over Background, the same for every day, which a window
// keeps and copies; and the day's two arrows over it.
void DrawAzimuthFace(TRasterBitmap& Bmp, const TRasterBitmap* Background);
void DrawAzimuthRays(TRasterBitmap& Bmp, std::uint8_t DayKind, long double RiseAzimuth,
                     long double SetAzimuth);

// Column of the time Hours on a bar Width pixels wide spanning 0..24 hours.
int DayBarColumn(int Width, long double Hours);

// The day bar over the whole bitmap: black for night, yellow for day, a silver line at every
// hour and the even hours' numbers in red, centred on their lines.
void DrawDayBar(TRasterBitmap& Bmp, std::uint8_t DayKind, long double RiseTime,
                long double SetTime);

// The time-zone band: a half-blended 3D frame between the client columns West and East
// (as they come out, so a wrapped edge gives a reversed pair), from row 0 to Bottom, of
// Lines pixels.
void DrawZoneBand(TRasterBitmap& Bmp, double West, double East, int Bottom, int Lines);

// The cross through the client point (X, Y): an inverting horizontal line to Right and a
// vertical one to Bottom, each only when it crosses the bitmap.
void DrawMapCross(TRasterBitmap& Bmp, double X, double Y, int Right, int Bottom);

// The band's frame width for a view zoom: twice the zoom, rounded, at least 1.
int ZoneBandLines(double Zoom);
