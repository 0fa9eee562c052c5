#pragma once
// How drawn colour combines with the pixels under it, and the generated fill patterns.

#include <array>
#include <cstdint>
#include <string_view>

// How a new colour S (the drawing colour or a pixel of a source bitmap) combines with the
// pixel D in the store, byte by byte over blue, green and red.
enum TEffect : std::uint8_t {
    ef00, // nothing
    ef01, // blends (N*S + (16 - N)*D) / 16
    ef02,
    ef03,
    ef04,
    ef05,
    ef06,
    ef07,
    ef08,
    ef09,
    ef10,
    ef11,
    ef12,
    ef13,
    ef14,
    ef15,
    ef16,     // copy: S, the whole 32-bit value
    efAdd,    // min(D + S, 255)
    efSub,    // max(D - S, 0)
    efAdd127, // D + S - 127, within 0..255
    efSub127, // D - S + 127, within 0..255
    efXor,    // D xor S
    efNeg,    // 255 where the input byte is below 127, else 0
    efDif     // D unchanged
};
constexpr int EffectCount = 24;

constexpr std::array<std::u16string_view, EffectCount> EffectNames = {
    u"0% (None)",   u"6.25%",  u"12.5%", u"18.75%", u"25%",  u"31.25%", u"37.5%", u"43.75%",
    u"50%",         u"56.25%", u"62.5%", u"68.75%", u"75%",  u"81.25%", u"87.5%", u"93.75%",
    u"100% (Copy)", u"Add",    u"Sub",   u"Add-",   u"Sub+", u"Xor",    u"Neg",   u"Dif"};

// The pattern generators; the C-numbers of the names say which of the four colours a
// pattern uses.
enum TGenFunc : std::uint8_t {
    gfSpecHorz,
    gfSpecVert,
    gfTriaHorz,
    gfTriaVert,
    gfLineHorz,
    gfLineVert,
    gfCLineHorz,
    gfCLineVert,
    gfRandomLines,
    gfRandom,
    gfFadeHorz,
    gfFadeVert,
    gfFade2x,
    gfFadeIOH,
    gfFadeIOV,
    gfFade2xx,
    gfNone
};
constexpr int GenFuncCount = 17;

constexpr std::array<std::u16string_view, GenFuncCount> GenFuncNames = {
    u"Spectrum",
    u"Spectrum - Rotated",
    u"Triangle",
    u"Triangle - Rotated",
    u"Linear (C012)",
    u"Linear - Rotated (C012)",
    u"Custom Linear (C012)",
    u"Custom Linear -  Rotated (C012)",
    u"Random Lines (C0)",
    u"Random (C0)",
    u"Fade (C01)",
    u"Fade - Rotated (C23)",
    u"Fade 2x (C0123)",
    u"Fade IO (C01)",
    u"Fade IO - Rotated (C23)",
    u"Fade 2x (C0123)",
    u"None (C0)"};
