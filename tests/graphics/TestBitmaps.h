#pragma once
// Helpers of the graphics tests: tiny bitmaps filled with one value and pixel reads in the
// store's byte order.

#include "graphics/uRasterBitmap.h"

#include <cstdint>
#include <string>
#include <vector>

// A bitmap of the given size whose every pixel holds Value (store order, alpha included).
inline void Fill(TRasterBitmap& B, int W, int H, std::uint32_t Value) {
    B.SetSize(W, H, clNone);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            B.GetPixelAddr(X, Y)->operator=(TRGBA::FromL(Value));
}

inline std::uint32_t Px(const TRasterBitmap& B, int X, int Y) {
    return B.GetPixelAddr(X, Y)->L();
}

// The picture as rows of characters: '.' where a pixel equals Background, '#' elsewhere.
inline std::vector<std::string> Mask(const TRasterBitmap& B, std::uint32_t Background) {
    std::vector<std::string> Rows;
    for (int Y = 0; Y < B.Height(); ++Y) {
        std::string R;
        for (int X = 0; X < B.Width(); ++X)
            R += Px(B, X, Y) == Background ? '.' : '#';
        Rows.push_back(R);
    }
    return Rows;
}

inline int CountDifferent(const TRasterBitmap& B, std::uint32_t Background) {
    int N = 0;
    for (int Y = 0; Y < B.Height(); ++Y)
        for (int X = 0; X < B.Width(); ++X)
            N += Px(B, X, Y) != Background;
    return N;
}
