#pragma once
// Text routines with which owner-drawn controls write their captions on a platform canvas
// (a QPainter, usually a bitmap's Canvas). The canvas's font and pen colour are the text's
// font and colour; its background is the text brush: opaque background mode is a solid
// brush, transparent mode a clear one. Accelerator marks "&" are shown underlined and do
// not count in widths ("&&" is one "&").

#include "graphics/uColor.h"
#include "graphics/uRasterBitmap.h"

#include <string>

class QPainter;

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };

// Keep the canvas's font and text colour in the unit's one saved font, and put them back.
// A save, drawing and restore must not be interleaved with another save.
void SaveFont(const QPainter& Canvas);
void RestoreFont(QPainter& Canvas);

// The shadow depth for the canvas font: 0 up to 9 pixels, 1 from 10 to 29, 2 from 30 to 49.
int ShadowSize(const QPainter& Canvas);

// Text, or as much of it as fits in Width followed by "...".
std::u16string ShortenText(const QPainter& Canvas, const std::u16string& Text, int Width);

// One line in Rect, shortened to fit and aligned, with a grey shadow of depth Shadow
// (negative: up and to the left); true when shortened.
bool DrawTextLine(QPainter& Canvas, TRect Rect, const std::u16string& Text, int Shadow,
                  TAlignment Alignment);

// Lines broken at line ends and, with WordWrap, at blanks to fit the width; true when any
// line was shortened.
bool DrawTextBlock(QPainter& Canvas, TRect Rect, TAlignment Alignment, TTextLayout Layout,
                   const std::u16string& Text, bool WordWrap, int Shadow);

// Text in Color over a shadow one step down and right; with BackColor clNone on a clear
// brush, otherwise on BackColor.
void ShadowText(QPainter& Canvas, int X, int Y, const std::u16string& Text, TColor Color,
                TColor BackColor);

// Engraved text: outlines in the dark and light colours and their mix, the text on top.
void OutlinedText(QPainter& Canvas, TRect Rect, const std::u16string& Text, TColor DarkColor,
                  TColor LightColor, TColor TextColor, TAlignment Alignment, TTextLayout Layout);
