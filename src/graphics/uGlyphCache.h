#pragma once
// Short single-line texts drawn from a cache of each character's antialiased shape. A grid
// repaints hundreds of cells at a time, and laying a text out through the painter costs far
// more than copying its few glyphs; characters that need the layout (combining marks,
// right-to-left scripts, surrogate pairs, characters the font lacks) are refused, and the
// caller draws such a text through the painter as before.

#include "graphics/uColor.h"

#include <QFont>

class QImage;
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class TRasterBitmap;
struct TRect;

class TGlyphCache {
  public:
    // Forgets every shape when the font differs from the one the cache was filled with.
    void SetFont(const QFont& Font);
    // The text's width in pixels, or -1 when the text has to go through the painter.
    int TextWidth(std::u16string_view Text);
    // Draws Text in Color with its left end at X and its baseline at Baseline, blended into
    // the pixels inside Clip (inclusive bounds) and the bitmap's cut window. The text must
    // have a width (TextWidth >= 0).
    void Draw(TRasterBitmap& Bitmap, int X, int Baseline, std::u16string_view Text, TColor Color,
              const TRect& Clip);

  private:
    struct TGlyph {
        bool Usable = false;
        double Advance = 0;
        // The shape's top-left corner relative to the pen position on the baseline.
        int Left = 0;
        int Top = 0;
        // Coverage 0..255, Width bytes a row.
        int Width = 0;
        int Height = 0;
        std::vector<std::uint8_t> Mask;
    };
    const TGlyph& Glyph(char16_t C);
    TGlyph MakeGlyph(char16_t C) const;
    static void KeepDrawnPart(TGlyph& G, const QImage& Mask);

    QFont FFont;
    bool FHasFont = false;
    // Latin letters, digits and signs are looked up by code, the rest by hashing.
    std::array<std::optional<TGlyph>, 0x250> FFirstGlyphs;
    std::unordered_map<char16_t, TGlyph> FGlyphs;
};
