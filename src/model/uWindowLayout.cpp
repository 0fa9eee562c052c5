#include "model/uWindowLayout.h"

#include <algorithm>
#include <optional>

namespace {

bool FreeAt(const TWindowRect& R, const TWindowRect& Area, const std::vector<TWindowRect>& Placed) {
    if (!Inside(R, Area)) return false;
    for (const TWindowRect& P : Placed)
        if (Overlap(R, P)) return false;
    return true;
}

// The corners a new window may take: the area's top left, and the top right and the bottom
// left corners of the windows placed, also carried to the area's left edge.
std::vector<TWindowRect> Corners(const TWindowRect& Area, const std::vector<TWindowRect>& Placed) {
    std::vector<TWindowRect> C{{Area.Left, Area.Top, 0, 0}};
    for (const TWindowRect& P : Placed) {
        C.push_back({P.Left + P.Width, P.Top, 0, 0});
        C.push_back({P.Left, P.Top + P.Height, 0, 0});
        C.push_back({Area.Left, P.Top + P.Height, 0, 0});
    }
    return C;
}

// The largest rectangle from the corner (R.Left, R.Top), at most Width x Height, that stays
// inside the area and off the windows placed: each window in the way cuts it to its left or
// above it, whichever leaves more.
TWindowRect Largest(TWindowRect R, int Width, int Height, const TWindowRect& Area,
                    const std::vector<TWindowRect>& Placed) {
    R.Width = std::min(Width, Area.Left + Area.Width - R.Left);
    R.Height = std::min(Height, Area.Top + Area.Height - R.Top);
    for (const TWindowRect& P : Placed) {
        if (R.Width <= 0 || R.Height <= 0) break;
        if (!Overlap(R, P)) continue;
        const long long ByWidth = P.Left > R.Left ? 1LL * (P.Left - R.Left) * R.Height : 0;
        const long long ByHeight = P.Top > R.Top ? 1LL * (P.Top - R.Top) * R.Width : 0;
        if (ByWidth == 0 && ByHeight == 0) return {R.Left, R.Top, 0, 0};
        if (ByWidth >= ByHeight)
            R.Width = P.Left - R.Left;
        else
            R.Height = P.Top - R.Top;
    }
    return R;
}

// Every window but the last takes the free corner nearest the area's top, then its left, at
// its own size (or its smallest with Smallest); the last, the map, takes the corner below
// some window that gives it the most room, the upper and then the left one of equal room. None when
// a window finds no place.
std::optional<std::vector<TWindowRect>>
Packed(const TWindowRect& Area, const std::vector<TWindowSize>& Windows, bool Smallest) {
    std::vector<TWindowRect> Placed;
    for (std::size_t I = 0; I + 1 < Windows.size(); ++I) {
        const TWindowSize& W = Windows[I];
        std::optional<TWindowRect> Best;
        for (TWindowRect C : Corners(Area, Placed)) {
            C.Width = Smallest ? W.MinWidth : W.Width;
            C.Height = Smallest ? W.MinHeight : W.Height;
            if (!FreeAt(C, Area, Placed)) continue;
            if (!Best || C.Top < Best->Top || (C.Top == Best->Top && C.Left < Best->Left)) Best = C;
        }
        if (!Best) return std::nullopt;
        Placed.push_back(*Best);
    }
    if (Windows.empty()) return Placed;
    const TWindowSize& Map = Windows.back();
    std::optional<TWindowRect> Best;
    for (const TWindowRect& C : Corners(Area, Placed)) {
        // Below the other windows, not beside them.
        bool Below = Placed.empty();
        for (const TWindowRect& P : Placed)
            Below = Below || C.Top == P.Top + P.Height;
        if (!Below) continue;
        const TWindowRect R = Largest(C, Map.Width, Map.Height, Area, Placed);
        if (R.Width < Map.MinWidth || R.Height < Map.MinHeight) continue;
        const long long Room = 1LL * R.Width * R.Height,
                        BestRoom = Best ? 1LL * Best->Width * Best->Height : -1;
        if (Room > BestRoom || (Room == BestRoom &&
                                (R.Top < Best->Top || (R.Top == Best->Top && R.Left < Best->Left))))
            Best = R;
    }
    if (!Best) return std::nullopt;
    Placed.push_back(*Best);
    return Placed;
}

std::vector<TWindowRect> Cascade(const TWindowRect& Area, const std::vector<TWindowSize>& Windows,
                                 int TitleHeight) {
    std::vector<TWindowRect> Placed;
    for (std::size_t I = 0; I < Windows.size(); ++I) {
        const TWindowSize& W = Windows[I];
        const int Step = int(I) * TitleHeight;
        const int Left = Area.Left + Step, Top = Area.Top + Step;
        // A sizeable window gives up size down to its minimum to end inside the area; a
        // window that still does not fit keeps its top left, and with it its title bar, there.
        const int Width = std::max(W.MinWidth, std::min(W.Width, Area.Left + Area.Width - Left));
        const int Height = std::max(W.MinHeight, std::min(W.Height, Area.Top + Area.Height - Top));
        Placed.push_back({Left, Top, Width, Height});
    }
    return Placed;
}

} // namespace

bool Overlap(const TWindowRect& A, const TWindowRect& B) {
    return A.Left < B.Left + B.Width && B.Left < A.Left + A.Width && A.Top < B.Top + B.Height &&
           B.Top < A.Top + A.Height;
}

bool Inside(const TWindowRect& R, const TWindowRect& Area) {
    return R.Left >= Area.Left && R.Top >= Area.Top && R.Left + R.Width <= Area.Left + Area.Width &&
           R.Top + R.Height <= Area.Top + Area.Height;
}

std::vector<TWindowRect> FirstRunLayout(const TWindowRect& Area,
                                        const std::vector<TWindowSize>& Windows, int TitleHeight) {
    for (bool Smallest : {false, true})
        if (auto Placed = Packed(Area, Windows, Smallest)) return *Placed;
    return Cascade(Area, Windows, TitleHeight);
}
