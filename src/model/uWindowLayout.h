#pragma once
// Where the program's four windows open on a first run: side by side inside the screen's
// available area, none covering another, and the best arrangement left when the area cannot
// hold them side by side.

#include <vector>

// A window's outer rectangle, frame and title bar included, in screen pixels.
struct TWindowRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TWindowRect&, const TWindowRect&) = default;
};

// A window to place: its outer size and the smallest outer size it may be given; a window of
// fixed size has its size as its minimum.
struct TWindowSize {
    int Width = 0;
    int Height = 0;
    int MinWidth = 0;
    int MinHeight = 0;
};

// The windows in the order main, results, date, map. The main window goes to the area's top
// left; each further window but the map takes the free place nearest the top, then the left,
// so that results and date stand to the right of the main window while the width holds them
// and below it when it does not. The map goes below the others where it finds the most room,
// at most its own size and at least its smallest. When a window finds no place, even with the
// sizeable ones at their smallest, the windows cascade from the top left instead, each
// TitleHeight pixels lower and further right than the one before, so that every title bar
// stays visible and can be taken to move its window.
std::vector<TWindowRect> FirstRunLayout(const TWindowRect& Area,
                                        const std::vector<TWindowSize>& Windows, int TitleHeight);

// The two rectangles share at least one pixel.
bool Overlap(const TWindowRect& A, const TWindowRect& B);
// R lies wholly inside Area.
bool Inside(const TWindowRect& R, const TWindowRect& Area);
