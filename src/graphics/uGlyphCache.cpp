#include "graphics/uGlyphCache.h"

#include "graphics/uRasterBitmap.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Characters whose shape does not depend on their neighbours: no marks that sit on the
// previous letter, nothing that turns the line right to left, no halves of a pair.
bool StandsAlone(char16_t C) {
    if (C < 0x20 || QChar::isSurrogate(C)) return false;
    const QChar Q(C);
    switch (Q.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
        return false;
    default:
        break;
    }
    switch (Q.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
    case QChar::DirNSM:
        return false;
    default:
        return true;
    }
}

// Src over Dst with coverage A (0..255), the two outer colour bytes and the middle one each
// in one multiplication; Dst's fourth byte is kept.
std::uint32_t Blend(std::uint32_t Dst, std::uint32_t Src, unsigned A) {
    const std::uint32_t W = A + (A >> 7), InvW = 256 - W;
    const std::uint32_t RB = ((Src & 0xFF00FFu) * W + (Dst & 0xFF00FFu) * InvW) >> 8;
    const std::uint32_t G = ((Src & 0x00FF00u) * W + (Dst & 0x00FF00u) * InvW) >> 8;
    return (Dst & 0xFF000000u) | (RB & 0xFF00FFu) | (G & 0x00FF00u);
}

} // namespace

// The drawn shape is smaller than the font's box around it: only the rows and columns with
// ink are kept, fewer pixels to look at for every copy of the glyph.
void TGlyphCache::KeepDrawnPart(TGlyph& G, const QImage& Mask) {
    int X1 = Mask.width(), Y1 = Mask.height(), X2 = -1, Y2 = -1;
    for (int Y = 0; Y < Mask.height(); ++Y) {
        const std::uint8_t* Row = Mask.constScanLine(Y);
        for (int X = 0; X < Mask.width(); ++X)
            if (Row[X] != 0) {
                X1 = std::min(X1, X);
                X2 = std::max(X2, X);
                Y1 = std::min(Y1, Y);
                Y2 = std::max(Y2, Y);
            }
    }
    if (X2 < 0) return;
    G.Left += X1;
    G.Top += Y1;
    G.Width = X2 - X1 + 1;
    G.Height = Y2 - Y1 + 1;
    G.Mask.resize(std::size_t(G.Width) * std::size_t(G.Height));
    for (int Y = 0; Y < G.Height; ++Y)
        std::copy_n(Mask.constScanLine(Y1 + Y) + X1, G.Width,
                    G.Mask.begin() + std::ptrdiff_t(Y) * G.Width);
}

void TGlyphCache::SetFont(const QFont& Font) {
    if (FHasFont && Font == FFont) return;
    FFont = Font;
    FHasFont = true;
    FGlyphs.clear();
    for (std::optional<TGlyph>& G : FFirstGlyphs)
        G.reset();
}

TGlyphCache::TGlyph TGlyphCache::MakeGlyph(char16_t C) const {
    TGlyph G;
    const QFontMetrics M(FFont);
    if (!StandsAlone(C) || !M.inFont(QChar(C))) return G;
    G.Usable = true;
    G.Advance = QFontMetricsF(FFont).horizontalAdvance(QChar(C));
    const QRect Box = M.boundingRect(QChar(C));
    if (Box.isEmpty()) return G;
    // Room on every side for the antialiased edge, cut away again below.
    constexpr int Margin = 3;
    G.Left = Box.left() - Margin;
    G.Top = Box.top() - Margin;
    QImage Mask(Box.width() + 2 * Margin, Box.height() + 2 * Margin, QImage::Format_Alpha8);
    Mask.fill(0);
    QPainter P(&Mask);
    P.setFont(FFont);
    P.setPen(Qt::black);
    P.drawText(-G.Left, -G.Top, QString(QChar(C)));
    P.end();
    KeepDrawnPart(G, Mask);
    return G;
}

const TGlyphCache::TGlyph& TGlyphCache::Glyph(char16_t C) {
    if (C < FFirstGlyphs.size()) {
        std::optional<TGlyph>& G = FFirstGlyphs[C];
        if (!G) G = MakeGlyph(C);
        return *G;
    }
    auto It = FGlyphs.find(C);
    if (It == FGlyphs.end()) It = FGlyphs.emplace(C, MakeGlyph(C)).first;
    return It->second;
}

int TGlyphCache::TextWidth(std::u16string_view Text) {
    double W = 0;
    for (char16_t C : Text) {
        const TGlyph& G = Glyph(C);
        if (!G.Usable) return -1;
        W += G.Advance;
    }
    return int(std::ceil(W));
}

void TGlyphCache::Draw(TRasterBitmap& Bitmap, int X, int Baseline, std::u16string_view Text,
                       TColor Color, const TRect& Clip) {
    const TRect Cut = Bitmap.CutWindow();
    const int CX1 = std::max(Clip.Left, Cut.Left), CX2 = std::min(Clip.Right, Cut.Right);
    const int CY1 = std::max(Clip.Top, Cut.Top), CY2 = std::min(Clip.Bottom, Cut.Bottom);
    if (CX1 > CX2 || CY1 > CY2) return;
    const std::uint32_t Src = Bitmap.ColorToRGBStack(Color);
    double Pen = X;
    for (char16_t C : Text) {
        const TGlyph& G = Glyph(C);
        const int GX = int(std::lround(Pen)) + G.Left, GY = Baseline + G.Top;
        Pen += G.Advance;
        if (G.Mask.empty()) continue;
        const int X1 = std::max(GX, CX1), X2 = std::min(GX + G.Width - 1, CX2);
        const int Y1 = std::max(GY, CY1), Y2 = std::min(GY + G.Height - 1, CY2);
        for (int Y = Y1; Y <= Y2; ++Y) {
            const std::uint8_t* A = G.Mask.data() + std::ptrdiff_t(Y - GY) * G.Width + (X1 - GX);
            auto* D = reinterpret_cast<std::uint32_t*>(Bitmap.GetPixelAddr(X1, Y));
            for (int XX = X1; XX <= X2; ++XX, ++A, ++D)
                if (*A != 0) *D = Blend(*D, Src, *A);
        }
    }
}
