#pragma once
// The picture the drawing benchmarks work on: the size of the program's maps, with smooth
// areas and fine detail, made once per process.

#include "graphics/uRasterBitmap.h"

constexpr int MapWidth = 2048, MapHeight = 1024;

inline const TRasterBitmap& MapPicture() {
    static const TRasterBitmap& Map = *[] {
        auto* B = new TRasterBitmap;
        B->SetSize(MapWidth, MapHeight, clNone);
        B->GenerateRGB(gfTriaHorz, {}, ef16, nullptr);
        B->GenerateRGB(gfRandom, {0x303030}, efAdd, nullptr);
        for (int Y = 0; Y < MapHeight; Y += 16)
            B->Line(0, Y, MapWidth - 1, Y, clNavy, ef08);
        return B;
    }();
    return Map;
}
