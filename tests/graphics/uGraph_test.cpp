/*
 * Tests text output by drawing on a white bitmap through its QPainter canvas and then looking for
 * ink, that is, pixels that are not white. The fixture owns the bitmap, a canvas pointer and
 * helpers that measure text and locate ink, so positions are checked against font metrics rather
 * than against stored pictures. A test that draws several times resets the bitmap in between,
 * since ink would otherwise add up. The last test stands apart from the fixture and saves one
 * demonstration picture.
 */
#include "TestBitmaps.h"
#include "graphics/uGraph.h"
#include "graphics/uRasterBitmap.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A white bitmap whose canvas writes black 12-pixel DejaVu Sans on a clear brush.
class Text : public ::testing::Test {
  protected:
    TRasterBitmap B;
    // Points to the painter that belongs to B and is fetched again at each Reset; it must not be
    // deleted here.
    QPainter* C = nullptr;

    void SetUp() override { Reset(200, 60); }
    // Restores size, background, font, pen and background mode together, so no setting or ink from
    // an earlier drawing carries over. A test that changes the size must use C only after this
    // call.
    void Reset(int W, int H) {
        B.SetSize(W, H, clWhite);
        B.Bar(clWhite, ef16);
        C = &B.Canvas();
        QFont F(QStringLiteral("DejaVu Sans"));
        F.setPixelSize(12);
        C->setFont(F);
        C->setPen(Qt::black);
        C->setBackgroundMode(Qt::TransparentMode);
    }
    // Measured against the canvas's own device, so that the widths match what is drawn there.
    int Width(const QString& S) const {
        return QFontMetrics(C->font(), C->device()).horizontalAdvance(S);
    }
    int LineHeight() const { return QFontMetrics(C->font(), C->device()).height(); }
    // Rows that hold any ink.
    std::vector<bool> InkRows() const {
        // One entry per row, indexed by Y. Alpha is masked out, so only the colour decides what
        // counts as ink.
        std::vector<bool> Rows;
        for (int Y = 0; Y < B.Height(); ++Y) {
            bool Ink = false;
            for (int X = 0; X < B.Width(); ++X)
                Ink |= (Px(B, X, Y) & 0xFFFFFF) != 0xFFFFFF;
            Rows.push_back(Ink);
        }
        return Rows;
    }
    int InkRight() const {
        // Stays -1 when the bitmap is blank.
        int Right = -1;
        for (int Y = 0; Y < B.Height(); ++Y)
            for (int X = 0; X < B.Width(); ++X)
                if ((Px(B, X, Y) & 0xFFFFFF) != 0xFFFFFF) Right = std::max(Right, X);
        return Right;
    }
};

TEST_F(Text, ShortenText) {
    const std::u16string Long = u"Sunrise and sunset";
    EXPECT_EQ(ShortenText(*C, Long, 1000), Long);
    EXPECT_EQ(ShortenText(*C, u"&File", Width("File")), u"&File") << "marks do not count";
    const std::u16string S = ShortenText(*C, Long, 60);
    // At least one character before the dots; this also keeps size() - 3 below from wrapping
    // around.
    ASSERT_GE(S.size(), 4u);
    EXPECT_EQ(S.substr(S.size() - 3), u"...");
    EXPECT_LE(Width(QString::fromStdU16String(S)), 60);
    // S keeps size() - 3 characters of the text, so size() - 2 takes exactly one more, and that
    // must no longer fit.
    const std::u16string OneMore = Long.substr(0, S.size() - 2) + u"...";
    EXPECT_GT(Width(QString::fromStdU16String(OneMore)), 60) << "as much as fits";

    // Narrower than "...": the dots themselves are cut.
    struct Case {
        int Width;
        std::u16string Result;
    } Cases[] = {{Width(".."), u".."}, {Width("."), u"."}, {Width(".") - 1, u""}};
    for (const Case& K : Cases)
        EXPECT_EQ(ShortenText(*C, Long, K.Width), K.Result) << K.Width;
}

TEST_F(Text, ShadowSizeFollowsTheFontHeight) {
    struct Case {
        // The sizes sit on both sides of the steps: 9 and 10 pixels, then 29 and 30.
        int Pixels, Shadow;
    } Cases[] = {{8, 0}, {9, 0}, {10, 1}, {29, 1}, {30, 2}, {49, 2}};
    for (const Case& K : Cases) {
        QFont F = C->font();
        F.setPixelSize(K.Pixels);
        C->setFont(F);
        EXPECT_EQ(ShadowSize(*C), K.Shadow) << K.Pixels;
    }
}

TEST_F(Text, SavedFontComesBack) {
    SaveFont(*C);
    QFont F = C->font();
    F.setPixelSize(30);
    C->setFont(F);
    C->setPen(Qt::red);
    // Brings back the pen as well as the font: the red set above turns black again.
    RestoreFont(*C);
    EXPECT_EQ(C->font().pixelSize(), 12);
    EXPECT_EQ(C->pen().color(), QColor(Qt::black));
}

TEST_F(Text, LinesAlignAndShorten) {
    // The result tells whether the text had to be shortened: false for this short word, true for
    // the long text in a 40-pixel box below.
    EXPECT_FALSE(DrawTextLine(*C, {10, 5, 190, 20}, u"Dawn", 0, taRightJustify));
    EXPECT_NEAR(InkRight(), 190, 2) << "right-aligned ink ends at the right bound";
    Reset(200, 60);
    EXPECT_TRUE(DrawTextLine(*C, {10, 5, 50, 20}, u"Astronomical twilight", 0, taLeftJustify));
    EXPECT_LE(InkRight(), 50);
    Reset(200, 60);
    DrawTextLine(*C, {10, 5, 190, 20}, u"Noon", 0, taLeftJustify);
    const int Plain = InkRight();
    Reset(200, 60);
    DrawTextLine(*C, {10, 5, 190, 20}, u"Noon", 2, taLeftJustify);
    EXPECT_EQ(InkRight(), Plain + 2) << "the shadow lies two pixels right and down";
    Reset(200, 60);
    // With a negative size the text itself stays in place, so its right edge equals that of the
    // plain drawing.
    DrawTextLine(*C, {10, 5, 190, 20}, u"Noon", -2, taLeftJustify);
    EXPECT_EQ(InkRight(), Plain) << "a negative shadow lies up and left";
}

TEST_F(Text, BlocksBreakAtLineEnds) {
    const int H = LineHeight();
    // The pair \r\n must count as one break. If each character broke the line, "Second" would fall
    // into the third line, where no ink is allowed.
    EXPECT_FALSE(
        DrawTextBlock(*C, {0, 0, 199, 59}, taLeftJustify, tlTop, u"First\r\nSecond", false, 0));
    std::vector<bool> Rows = InkRows();
    // Looks at rows From up to but not including To, with To cut to the height of the bitmap.
    auto InkIn = [&](int From, int To) {
        bool Any = false;
        for (int Y = From; Y < std::min(To, int(Rows.size())); ++Y)
            Any |= Rows[std::size_t(Y)];
        return Any;
    };
    EXPECT_TRUE(InkIn(0, H));
    EXPECT_TRUE(InkIn(H, 2 * H));
    EXPECT_FALSE(InkIn(2 * H, 60)) << "exactly two lines";
}

TEST_F(Text, WrappedBlockShortensItsLastLine) {
    const int H = LineHeight();
    // Leaves room for two lines of a text that needs more at this width, so the block must both
    // wrap and shorten.
    Reset(80, 2 * H + 4);
    const bool Shortened =
        DrawTextBlock(*C, {0, 0, 79, 2 * H + 1}, taLeftJustify, tlTop,
                      u"The sun rises in the east and sets in the west", true, 0);
    EXPECT_TRUE(Shortened);
    std::vector<bool> Rows = InkRows();
    bool First = false, Second = false;
    for (int Y = 0; Y < H; ++Y)
        First |= Rows[std::size_t(Y)];
    for (int Y = H; Y < 2 * H; ++Y)
        Second |= Rows[std::size_t(Y)];
    EXPECT_TRUE(First);
    EXPECT_TRUE(Second);
    EXPECT_LE(InkRight(), 79);
}

TEST_F(Text, LayoutsPlaceTheBlock) {
    const int H = LineHeight();
    DrawTextBlock(*C, {0, 0, 199, 59}, taCenter, tlBottom, u"Dusk", false, 0);
    std::vector<bool> Rows = InkRows();
    int Top = 0;
    while (Top < 60 && !Rows[std::size_t(Top)])
        ++Top;
    // A single line set on the bottom edge of 60 rows starts at 60 - H, and its ink can't begin
    // higher.
    EXPECT_GE(Top, 60 - H);
}

// One picture with gradients, primitives and text, saved for looking at.
TEST(Demo, PictureForLooking) {
    TRasterBitmap B;
    B.SetSize(480, 320, clNone);
    B.FormBitmap(clBtnFace);
    const TGenFunc Funcs[8] = {gfSpecHorz, gfTriaHorz, gfLineHorz, gfCLineVert,
                               gfFade2x,   gfFadeIOH,  gfFade2xx,  gfRandom};
    const TGenColors Colors = {0x2060E0, 0xF0C040, 0x30A030, 0x803010};
    QPainter& C = B.Canvas();
    QFont F(QStringLiteral("DejaVu Sans"));
    F.setPixelSize(11);
    C.setFont(F);
    C.setBackgroundMode(Qt::TransparentMode);
    for (int I = 0; I < 8; ++I) {
        // Two rows of four cells, 115 by 70 pixels each: I = 5 lands at X = 125, Y = 80.
        int X = 10 + (I % 4) * 115, Y = 10 + (I / 4) * 70;
        B.GenerateRGBEx(X, Y, X + 104, Y + 44, Funcs[I], Colors, ef16, 0, nullptr);
        B.Border(X - 1, Y - 1, X + 105, Y + 45, clBtnShadow, clBtnHighlight, 1, ef16);
        C.setPen(Qt::black);
        // The name is looked up by the function's own value, not by I, because Funcs holds a
        // selection in its own order.
        DrawTextLine(C, {X, Y + 48, X + 104, Y + 62}, std::u16string(GenFuncNames[Funcs[I]]), 0,
                     taCenter);
    }
    // Primitives.
    B.BarBorder(10, 150, 120, 200, 0x60A0E0, ef16);
    B.Border(130, 150, 240, 200, clBtnHighlight, cl3DDkShadow, 2, ef16);
    B.Bar(140, 160, 230, 190, clRed, ef08);
    B.Rec(250, 150, 300, 200, clNavy, ef16);
    B.LineFast(310, 150, 310, 200, clGreen, ef16, 3);
    B.Line(320.0, 150.0, 370.0, 200.0, clMaroon, ef16, 2.5);
    B.Ellipse({380, 150}, {470, 200}, clPurple, ef16, 1.5);
    B.Arrow(20.0, 290.0, 110.0, 220.0, 0, clBlack, ef16, 1.0);
    for (int O = 0; O < 4; ++O)
        B.DrawArrow(130 + O * 20, 220, 147 + O * 20, 237, O == 1, O == 2, O, ef16);
    B.DrawHand(250, 270, 128, 40, 8, clNavy, ef16);
    B.DrawHand(250, 270, 700, 30, 1, clMaroon, ef16);
    // Centred on (250, 270), the pivot of both hands, with a radius of 42, so the longer hand of
    // 40 stays inside.
    B.Ellipse({208, 228}, {292, 312}, clBlack, ef16, 1);
    B.Cross(60, 30, 12, clBlack, efNeg);
    // Text.
    QFont Big = F;
    Big.setPixelSize(20);
    Big.setBold(true);
    C.setFont(Big);
    OutlinedText(C, {300, 215, 470, 245}, u"Daylark", clBlack, clWhite, clSilver, taCenter,
                 tlCenter);
    // Back to the small font, as the big one was set only for the outlined title.
    C.setFont(F);
    ShadowText(C, 300, 250, u"Sunrise 06:12  Sunset 19:48", clNavy, clNone);
    C.setPen(Qt::black);
    DrawTextBlock(
        C, {300, 268, 470, 312}, taLeftJustify, tlTop,
        u"A &wrapped block of text that runs over three lines at most, shortened at the end", true,
        1);

    QImage Picture;
    B.ToBitmap(Picture);
    // DAYLARK_GRAPHICS_OUT has to be a string literal, since it is joined to the file name at
    // compile time. The picture is compared with nothing; this test fails here only if saving
    // does, for instance when the folder does not exist.
    ASSERT_TRUE(Picture.save(QStringLiteral(DAYLARK_GRAPHICS_OUT "/graphics_demo.png")));
}

} // namespace
