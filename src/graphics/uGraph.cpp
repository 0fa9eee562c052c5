/*
 * Draws text on a QPainter with shortening, wrapping, shadows and outlines. The calls build on
 * each other: OutlinedText repeats DrawTextBlock, which splits the text into lines for
 * DrawTextLine, which fits each with ShortenText and paints it through TextOut. Measuring and
 * painting treat accelerator marks alike, so computed widths match what appears. SaveFont and
 * RestoreFont share one file-wide slot, and ShadowText and OutlinedText leave the pen colour
 * changed.
 */
#include "graphics/uGraph.h"
#include "graphics/uQtText.h"

#include "graphics/GraphArith.h"
#include "text/uStrings.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct TSavedFont {
    QFont Font;
    QColor Color;
};
// There is a single slot, so saves do not nest: a second SaveFont replaces the first, whichever
// canvas it came from.
TSavedFont SavedFont;

// The device's resolution affects the size of a font given in points, so it is used whenever the
// painter has a device.
QFontMetrics Metrics(const QPainter& Canvas) {
    return Canvas.device() ? QFontMetrics(Canvas.font(), Canvas.device())
                           : QFontMetrics(Canvas.font());
}

int LogicalDpi(const QPainter& Canvas) {
    return Canvas.device() ? Canvas.device()->logicalDpiY() : 96;
}

// The em height of the canvas font in pixels.
int FontPixels(const QPainter& Canvas) {
    const QFont& F = Canvas.font();
    // A QFont holds its size in pixels or in points and reports -1 for the other. At 96 dpi, 12
    // points give 12 * 96 / 72 = 16 pixels.
    if (F.pixelSize() > 0) return F.pixelSize();
    return int(std::lround(F.pointSizeF() * LogicalDpi(Canvas) / 72));
}

int FontPoints(const QPainter& Canvas) {
    const QFont& F = Canvas.font();
    if (F.pointSize() > 0) return F.pointSize();
    return int(std::lround(F.pixelSize() * 72.0 / LogicalDpi(Canvas)));
}

// TextOut shows mnemonics, so the marks take no room on screen and are removed before measuring.
int TextWidth(const QFontMetrics& M, const std::u16string& Text) {
    return M.horizontalAdvance(Q(RemoveAccelerators(Text)));
}

// Single-line output with its top-left corner at (X, Y), not clipped.
void TextOut(QPainter& Canvas, int X, int Y, const std::u16string& Text) {
    // The empty rectangle serves only as an anchor: with left and top alignment and clipping off,
    // the text runs out of it freely.
    Canvas.drawText(QRectF(X, Y, 0, 0),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic |
                        Qt::TextDontClip,
                    Q(Text));
}

} // namespace

void SaveFont(const QPainter& Canvas) {
    SavedFont.Font = Canvas.font();
    SavedFont.Color = Canvas.pen().color();
}

void RestoreFont(QPainter& Canvas) {
    Canvas.setFont(SavedFont.Font);
    // Only the colour is put back; the pen keeps its present width and style.
    QPen Pen = Canvas.pen();
    Pen.setColor(SavedFont.Color);
    Canvas.setPen(Pen);
}

int ShadowSize(const QPainter& Canvas) {
    // The platform's font height is negative when it gives the character height.
    return int(std::abs(RoundDiv(-FontPixels(Canvas), 20)));
}

std::u16string ShortenText(const QPainter& Canvas, const std::u16string& Text, int Width) {
    const QFontMetrics M = Metrics(Canvas);
    if (TextWidth(M, Text) <= Width) return Text;
    // Tries the longest beginning first, down to one character: "Hello" becomes "Hell...",
    // "Hel..." and so on to "H...". If none fits, the dots alone are tried and cut one by one, so
    // a very narrow width gives an empty string.
    for (std::size_t N = Text.size(); N-- > 1;) {
        std::u16string S = Text.substr(0, N) + u"...";
        if (TextWidth(M, S) <= Width) return S;
    }
    std::u16string Dots = u"...";
    while (!Dots.empty() && TextWidth(M, Dots) > Width)
        Dots.pop_back();
    return Dots;
}

bool DrawTextLine(QPainter& Canvas, TRect Rect, const std::u16string& Text, int Shadow,
                  TAlignment Alignment) {
    const std::u16string S = ShortenText(Canvas, Text, Rect.Right - Rect.Left);
    const int W = TextWidth(Metrics(Canvas), S);
    // Right is taken as the last column, hence the + 1: with Right 100, Shadow 2 and a width of 30
    // the text starts at 69, leaving two columns for the shadow.
    if (Alignment == taRightJustify)
        Rect.Left = Rect.Right - Shadow - W + 1;
    else if (Alignment == taCenter)
        Rect.Left += (Rect.Right - Rect.Left - Shadow - W + 1) / 2;
    if (Shadow != 0) {
        const QPen Pen = Canvas.pen();
        const Qt::BGMode Mode = Canvas.backgroundMode();
        // With an opaque background each copy would wipe out part of the one before. The caller's
        // mode and pen return before the text itself is drawn.
        Canvas.setBackgroundMode(Qt::TransparentMode);
        QPen Grey = Pen;
        Grey.setColor(ToQColor(clGray));
        Canvas.setPen(Grey);
        // The farthest copy first, each one a step closer.
        const int Sign = Shadow > 0 ? 1 : -1;
        for (int D = std::abs(Shadow); D > 0; --D)
            TextOut(Canvas, Rect.Left + Sign * D, Rect.Top + Sign * D, S);
        Canvas.setPen(Pen);
        Canvas.setBackgroundMode(Mode);
    }
    TextOut(Canvas, Rect.Left, Rect.Top, S);
    return S != Text;
}

bool DrawTextBlock(QPainter& Canvas, TRect Rect, TAlignment Alignment, TTextLayout Layout,
                   const std::u16string& Text, bool WordWrap, int Shadow) {
    const QFontMetrics M = Metrics(Canvas);
    // At least 1, because the height is a divisor below.
    const int H = std::max(M.size(Qt::TextSingleLine, QStringLiteral("W")).height(), 1);
    // The number of whole lines that fit. Wrapping stops at N - 1 lines, so the last one takes the
    // rest and is shortened if needed: a height of 50 with lines of 16 gives N = 3 and at most two
    // wraps. Line breaks in the text are obeyed beyond that limit.
    const int N = (Rect.Bottom - Rect.Top) / H;
    const int Width = Rect.Right - Rect.Left;

    std::vector<std::u16string> Lines;
    std::size_t Start = 0;
    for (;;) {
        bool Broken = false;
        std::size_t Blank = std::u16string::npos;
        for (std::size_t I = Start; I < Text.size(); ++I) {
            char16_t Ch = Text[I];
            if (Ch == u'\r' || Ch == u'\n') {
                Lines.push_back(Text.substr(Start, I - Start));
                // A carriage return followed by a line feed counts as one break.
                Start = I + ((Ch == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') ? 2 : 1);
                Broken = true;
                break;
            }
            if (Ch == u' ') Blank = I;
            // Requiring I > Start leaves at least one character on a line cut without a blank, so
            // the loop advances even when the width is too small for any.
            if (WordWrap && int(Lines.size()) < N - 1 && I > Start &&
                TextWidth(M, Text.substr(Start, I - Start + 1)) > Width) {
                // The line ends at its last blank, which is dropped; a word longer than the line
                // is cut before the character that overflows.
                if (Blank != std::u16string::npos) {
                    Lines.push_back(Text.substr(Start, Blank - Start));
                    Start = Blank + 1;
                } else {
                    Lines.push_back(Text.substr(Start, I - Start));
                    Start = I;
                }
                Broken = true;
                break;
            }
        }
        if (!Broken) {
            // After a final line break this adds an empty line, which counts in the vertical
            // placement.
            Lines.push_back(Text.substr(std::min(Start, Text.size())));
            break;
        }
    }

    const int Count = int(Lines.size());
    int Y = Rect.Top;
    if (Layout == tlBottom)
        Y = Rect.Bottom - H * Count + 1;
    else if (Layout == tlCenter)
        Y = Rect.Top + (Rect.Bottom - Rect.Top - H * Count + 1) / 2;
    bool Shortened = false;
    for (const std::u16string& L : Lines) {
        // Empty lines draw nothing but keep their height. The |= calls DrawTextLine for every
        // other line, where || would stop drawing after the first shortened one.
        if (!L.empty())
            Shortened |=
                DrawTextLine(Canvas, {Rect.Left, Y, Rect.Right, Y + H}, L, Shadow, Alignment);
        Y += H;
    }
    return Shortened;
}

void ShadowText(QPainter& Canvas, int X, int Y, const std::u16string& Text, TColor Color,
                TColor BackColor) {
    TColor ShadowColor;
    if (BackColor == clNone) {
        Canvas.setBackgroundMode(Qt::TransparentMode);
        // The shadow's lightness moves 64 towards the middle.
        THLSColor HLS = RGBToHLS(Color);
        // 200 becomes 136 and 100 becomes 164, so the sum stays within a byte.
        HLS.L = std::uint8_t(HLS.L >= 128 ? HLS.L - 64 : HLS.L + 64);
        ShadowColor = HLSToRGB(HLS);
    } else {
        Canvas.setBackgroundMode(Qt::OpaqueMode);
        Canvas.setBackground(ToQColor(BackColor));
        ShadowColor = MixColors(Color, BackColor);
    }
    // The offset grows with the font: 1 pixel below 16 points, 2 from 16 to 31.
    const int S = FontPoints(Canvas) / 16 + 1;
    QPen Pen = Canvas.pen();
    Pen.setColor(ToQColor(ShadowColor));
    Canvas.setPen(Pen);
    TextOut(Canvas, X + S, Y + S, Text);
    // The shadow pass may have filled its background; the text over it must not, or it would cover
    // the shadow.
    Canvas.setBackgroundMode(Qt::TransparentMode);
    Pen.setColor(ToQColor(Color));
    Canvas.setPen(Pen);
    TextOut(Canvas, X, Y, Text);
}

void OutlinedText(QPainter& Canvas, TRect Rect, const std::u16string& Text, TColor DarkColor,
                  TColor LightColor, TColor TextColor, TAlignment Alignment, TTextLayout Layout) {
    const TColor Mixed = MixColors(DarkColor, LightColor);
    const struct {
        TColor Color;
        int DX, DY;
    } Passes[5] = {
        {Mixed, 1, -1}, {Mixed, -1, 1}, {DarkColor, 1, 1}, {LightColor, -1, -1}, {TextColor, 0, 0}};
    QPen Pen = Canvas.pen();
    // The order matters: later passes paint over earlier ones, so the text comes last, on top of
    // its four shifted copies. Each shifted rectangle keeps its size, so the lines break at the
    // same places in every pass.
    for (const auto& P : Passes) {
        Pen.setColor(ToQColor(P.Color));
        Canvas.setPen(Pen);
        TRect R{Rect.Left + P.DX, Rect.Top + P.DY, Rect.Right + P.DX, Rect.Bottom + P.DY};
        DrawTextBlock(Canvas, R, Alignment, Layout, Text, true, 0);
    }
}
