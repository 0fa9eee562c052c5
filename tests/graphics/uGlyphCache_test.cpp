#include "graphics/uGlyphCache.h"
#include "graphics/uRasterBitmap.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QFont CellFont() {
    QFont F(QStringLiteral("DejaVu Sans"));
    F.setPixelSize(12);
    return F;
}

// The smallest rectangle holding every pixel that is not white; Right < Left when none is.
TRect InkBox(const TRasterBitmap& B) {
    TRect Box{B.Width(), B.Height(), -1, -1};
    for (int Y = 0; Y < B.Height(); ++Y)
        for (int X = 0; X < B.Width(); ++X)
            if ((*reinterpret_cast<const std::uint32_t*>(B.GetPixelAddr(X, Y)) & 0xFFFFFF) !=
                0xFFFFFF) {
                Box.Left = std::min(Box.Left, X);
                Box.Top = std::min(Box.Top, Y);
                Box.Right = std::max(Box.Right, X);
                Box.Bottom = std::max(Box.Bottom, Y);
            }
    return Box;
}

class GlyphCache : public ::testing::Test {
  protected:
    TGlyphCache Cache;
    TRasterBitmap B;
    void SetUp() override {
        Cache.SetFont(CellFont());
        B.SetSize(160, 30, clWhite);
    }
};

// The cached drawing lands where the painter's own drawing of the same text does.
TEST_F(GlyphCache, InkAndWidthMatchThePainter) {
    for (const char16_t* Text : {u"07:23", u"Příbram", u"-14.4333", u"Wąchock (Świętokrzyskie)"}) {
        SCOPED_TRACE(QString::fromUtf16(Text).toStdString());
        const QString S = QString::fromUtf16(Text);
        const int Width = Cache.TextWidth(Text);
        EXPECT_NEAR(Width, QFontMetrics(CellFont()).horizontalAdvance(S), 2);

        B.Bar(clWhite, ef16);
        Cache.Draw(B, 4, 20, Text, clBlack, {0, 0, B.Width() - 1, B.Height() - 1});
        const TRect Cached = InkBox(B);

        B.Bar(clWhite, ef16);
        QPainter& Canvas = B.Canvas();
        Canvas.setFont(CellFont());
        Canvas.setPen(Qt::black);
        Canvas.drawText(4, 20, S);
        const TRect Painted = InkBox(B);

        EXPECT_NEAR(Cached.Left, Painted.Left, 1);
        EXPECT_NEAR(Cached.Right, Painted.Right, 2);
        // The bitmap's canvas draws through a vertical flip, which may move an antialiased
        // edge by a row.
        EXPECT_NEAR(Cached.Top, Painted.Top, 1);
        EXPECT_NEAR(Cached.Bottom, Painted.Bottom, 1);
    }
}

// Texts whose shapes depend on their neighbours or on the line's direction are left to the
// painter.
TEST_F(GlyphCache, RefusesWhatNeedsTheLayout) {
    for (const char16_t* Text : {u"e\u0301", u"\u05E9\u05DC\u05D5\u05DD", u"\u0645\u0631\u062D\u0628\u0627",
                                 u"a\U0001F600", u"a\tb"})
        EXPECT_EQ(Cache.TextWidth(Text), -1);
    EXPECT_EQ(Cache.TextWidth(u""), 0);
}

// Nothing is drawn outside the clip rectangle, and full coverage gives the exact colour.
TEST_F(GlyphCache, KeepsToTheClipAndTheColour) {
    const TRect Clip{10, 0, 30, B.Height() - 1};
    Cache.Draw(B, 4, 20, u"\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588", clRed, Clip);
    const TRect Ink = InkBox(B);
    EXPECT_GE(Ink.Left, Clip.Left);
    EXPECT_LE(Ink.Right, Clip.Right);
    bool Exact = false;
    for (int Y = Ink.Top; Y <= Ink.Bottom; ++Y)
        for (int X = Ink.Left; X <= Ink.Right; ++X)
            Exact |= ((*reinterpret_cast<const std::uint32_t*>(B.GetPixelAddr(X, Y)) ^
                       B.ColorToRGBStack(clRed)) & 0xFFFFFF) == 0;
    EXPECT_TRUE(Exact);
}

} // namespace
