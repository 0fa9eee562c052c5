/*
 * Converts between map pixels, places on the globe and view offsets with stateless arithmetic;
 * both map conversions share the left edge at longitude -185.
 */
#include "model/uProjection.h"

#include <cmath>

TFloPoint PixelPlace(int Px, int Py, int Width, int Height) {
    int XNum = 360 * Px - 185 * Width + 180;
    int YNum = 180 * Py - 90 * Height + 90;
    return {double(XNum) / Width, double(YNum) / Height};
}

namespace {

// V reduced into 0..360.
double Wrap360(double V) {
    return V - 360 * std::floor(V / 360);
}

} // namespace

TFloPoint PlaceUserPoint(const TFloPoint& P, int Right, int Bottom) {
    double Y = Wrap360(P.Y + 90);
    double TurnHalf = 0;
    // Latitude 100 gives 190 here, folds to 170 and so is drawn at latitude 80.
    if (Y >= 180) {
        // Beyond a pole: back onto the globe on the opposite meridian.
        Y = 360 - Y;
        TurnHalf = 180;
    }
    Y = (Bottom + 1) * Y / 180;
    double X = Wrap360(P.X + 185 + TurnHalf);
    X = (Right + 1) * X / 360;
    return {X, Y};
}

TZoneMeridians ZoneMeridians(long double TimeZone) {
    // Zone -1, one hour ahead of UT, centres on 15 degrees east and spans 7.5 to 22.5.
    double Centre = double(-15 * TimeZone);
    return {Centre - 7.5, Centre + 7.5};
}

TOffsetRect CrossOffsetRect(int OfsX, int OfsY, int CrossX, int CrossY, int ViewWidth,
                            int ViewHeight) {
    int X = OfsX + CrossX - ViewWidth / 2;
    int Y = OfsY + CrossY - ViewHeight / 2;
    return {X - 16, Y - 16, X + 16, Y + 16};
}
