#pragma once
// The year chart: the days of a year from left to right and the hours of the zone's clock
// from midnight at the top to midnight at the bottom, with night, the three twilights and day
// as bands, the sunrise, sunset and solar noon as curves, the polar periods on a strip under
// the days, the marked days, and the lines of today and of the chosen date. The year chart
// window draws it on screen and daylark-cli into picture files.

#include "graphics/uRasterBitmap.h"
#include "model/uYearTable.h"

#include <string>

// Where the days and the hours lie on a chart of Width by Height pixels for a year of Days
// days.
struct TYearChartLayout {
    TYearChartLayout(int Width, int Height, int Days);
    TRect Plot;       // the bands, inclusive bounds
    TRect PolarStrip; // the polar periods, under the bands
    int Days;
    // The first column of day Index (0-based); DayLeft(Days) is one past the last column.
    int DayLeft(int Index) const;
    // The day whose columns hold X; -1 outside the days.
    int DayAt(int X, int Y) const;
    // The row of Hours on the clock, 0..24.
    int Row(long double Hours) const;
};

// The smallest chart that reads well.
inline constexpr int YearChartMinWidth = 640, YearChartMinHeight = 360;

// The colours of the bands and of the strip, for the picture and its tests.
inline constexpr TColor YearNightColor = 0x3A1C12;        // deep blue
inline constexpr TColor YearAstronomicalColor = 0x6A3A24; // indigo
inline constexpr TColor YearNauticalColor = 0xA8683C;     // steel blue
inline constexpr TColor YearCivilColor = 0xE0B07C;        // light blue
inline constexpr TColor YearDayColor = 0x90ECFF;          // pale yellow
inline constexpr TColor YearPolarNightColor = 0x8A4A6A;   // dusky violet
inline constexpr TColor YearPolarDayColor = 0x00B4FF;     // amber

// Draws the chart of Table over the whole bitmap under the title Title. Today and Chosen are
// drawn as lines when they lie in the table's year.
void DrawYearChart(TRasterBitmap& Bmp, const TYearTable& Table, const std::u16string& Title,
                   const TCalendarDate& Today, const TCalendarDate& Chosen);
