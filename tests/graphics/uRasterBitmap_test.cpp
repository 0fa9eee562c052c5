/*
 * Checks a 32-bit picture class by setting known pixels, running an operation and reading raw
 * values back through Px. Each test builds its own bitmaps, so none depends on another having run.
 * Row 0 starts at Data and later rows lie at lower addresses. A stored pixel reads as 0xRRGGBB
 * until ChangeRB or a GL conversion puts red in the low byte, whereas TColor constants such as
 * clRed have red there from the start; that is why clRed in a call becomes 0xFF0000 in a check.
 */
#include "TestBitmaps.h"
#include "services/uMsg.h"
#include "graphics/uRasterBitmap.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Both values read the same with red and blue exchanged, so they suit raw pixels in either channel
// order.
constexpr std::uint32_t White = 0xFFFFFF, Black = 0;

TEST(RasterBitmap, StoreLayoutIsBottomUp) {
    TRasterBitmap B;
    EXPECT_TRUE(B.Empty());
    EXPECT_EQ(B.Data(), nullptr);
    B.SetSize(3, 2, clNone);
    EXPECT_EQ(B.ByteX(), 12);
    EXPECT_EQ(B.DataSize(), 24u);
    auto* Data = reinterpret_cast<std::uint8_t*>(B.Data());
    // Four bytes a pixel make a row 12 bytes long, and going down one row subtracts that length.
    // Pixel (2, 1) is therefore 2 * 4 - 1 * 12 = -4 bytes from Data, and GLData is the start of
    // the last row, the lowest address of the store.
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(B.GetPixelAddr(2, 1)), Data + 8 - 12);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(B.GLData()), Data - 12);
    EXPECT_TRUE(B.PixelOnBitmap(2, 1));
    EXPECT_FALSE(B.PixelOnBitmap(3, 1));
    EXPECT_FALSE(B.PixelOnBitmap(TPoint{0, -1}));
}

TEST(RasterBitmap, SetSizeKeepsOrResets) {
    TRasterBitmap B;
    B.SetSize(4, 4, clRed);
    EXPECT_EQ(Px(B, 3, 3), 0xFF0000u) << "the initial colour in store order";
    B.SetRect(1, 1, 2, 2);
    // The blue square lets the checks below tell kept contents from a refill in lime: (1, 1) must
    // stay blue and (0, 0), outside the window, must stay red.
    B.Bar(clBlue, ef16);
    B.SetSize(4, 4, clLime);
    EXPECT_EQ(B.CutWindow(), (TRect{1, 1, 2, 2})) << "same size: nothing changes";
    EXPECT_EQ(Px(B, 1, 1), 0x0000FFu);
    EXPECT_EQ(Px(B, 0, 0), 0xFF0000u);
    B.SetSize(5, 4, clLime);
    EXPECT_EQ(B.CutWindow(), (TRect{0, 0, 4, 3}));
    EXPECT_EQ(Px(B, 4, 3), 0x00FF00u);

    // A negative width counts as 0 while the height is kept; without an area there is no store, so
    // both addresses are null.
    B.SetSize(-5, 10, clRed);
    EXPECT_EQ(B.Width(), 0);
    EXPECT_EQ(B.Height(), 10);
    EXPECT_TRUE(B.Empty());
    EXPECT_EQ(B.Data(), nullptr);
    EXPECT_EQ(B.GLData(), nullptr);
    // No expectation follows these calls: they pass by returning although there is no store to
    // write to.
    B.Bar(clRed, ef16);
    B.Line(0, 0, 5, 5, clRed, ef16);
    B.SwapRB();
}

TEST(RasterBitmap, FailedSetSizeReportsAndLeavesEmpty) {
    TRecordingPresenter Recorder;
    TScopedPresenter Scope(Recorder);
    TRasterBitmap B;
    B.SetSize(2, 2, clRed);
    // 2^29 pixels of 4 bytes in 2^30 rows ask for 2^61 bytes, which cannot be had. The earlier 2
    // by 2 picture is given up too, but the object stays usable for the next SetSize.
    B.SetSize(0x20000000, 0x40000000, clRed);
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(Recorder.Messages[0].MsgType, mlError);
    EXPECT_EQ(Recorder.Messages[0].Param, std::vector<std::u16string>{u"TRasterBitmap"});
    const std::u16string& T = Recorder.Messages[0].Text;
    // The ending is 12 characters long and still holds %1, because text and parameters reach the
    // presenter separately.
    EXPECT_EQ(T.substr(T.size() - 12), u" in class %1");
    EXPECT_TRUE(B.Empty());
    EXPECT_EQ(B.Data(), nullptr);
    B.SetSize(2, 2, clRed);
    EXPECT_EQ(Px(B, 1, 1), 0xFF0000u);
}

TEST(RasterBitmap, CutWindowRectangles) {
    TRasterBitmap B;
    B.SetSize(100, 100, clNone);
    // Left and right are clipped to 0 and 99. The bottom, 2, lies above the top, 5, and is raised
    // to it, so the window keeps one row instead of turning inside out.
    B.SetRect(-3, 5, 1000, 2);
    EXPECT_EQ(B.CutWindow(), (TRect{0, 5, 99, 5}));
    EXPECT_EQ(B.GetFullRect(), B.CutWindow());
    B.SetCutWindow({10, 11, 12, 13});
    EXPECT_EQ(B.CutWindow(), (TRect{10, 11, 12, 13}));
    B.SetFullRect();
    EXPECT_EQ(B.GetFullRect(), (TRect{0, 0, 99, 99}));
}

TEST(RasterBitmap, ColourConversionsFollowTheStoreOrder) {
    TRasterBitmap B;
    EXPECT_EQ(B.ColorToRGBStack(clRed), 0x00FF0000u);
    EXPECT_EQ(B.ColorToRGB(clRed), 0x0000FFu);
    EXPECT_EQ(B.ColorToRGBStack(clBtnHighlight), 0xFFFFFFu);
    B.ChangeRB = true;
    EXPECT_EQ(B.ColorToRGBStack(clRed), 0x000000FFu);
    EXPECT_EQ(B.ColorToRGB(clRed), 0xFF0000u);
}

TEST(RasterBitmap, TransparentCornerVote) {
    // The vote widens only on a tie. Black at (0, 0) and (4, 4) ties the four corners 2 to 2; over
    // eight points that is 2 to 6, so white wins. If the tie cannot be broken, or a side is one
    // pixel long, the expected result is no transparency and clNone.
    struct Case {
        int W, H;
        // Pixels set to black on a white picture.
        std::vector<TPoint> BlackPixels;
        bool Transparent;
        TColor Color;
    } Cases[] = {
        {5, 5, {}, true, clWhite},
        // Two black corners, but the eight-point vote finds more white.
        {5, 5, {{0, 0}, {4, 4}}, true, clWhite},
        // Two black corners and their neighbours along the vote: black wins 6 to 2.
        {5, 5, {{0, 0}, {4, 4}, {0, 3}, {4, 3}, {3, 0}, {3, 4}}, true, clBlack},
        // A 4 to 4 tie over eight points goes on to twelve.
        {5, 5, {{0, 0}, {4, 0}, {0, 3}, {4, 3}, {0, 1}, {4, 1}, {1, 0}}, true, clBlack},
        // Two rows: the four corners only, tied.
        {5, 2, {{0, 0}, {4, 1}}, false, clNone},
        {1, 5, {}, false, clNone},
        {5, 1, {}, false, clNone},
    };
    for (const Case& C : Cases) {
        TRasterBitmap B;
        Fill(B, C.W, C.H, White);
        for (TPoint P : C.BlackPixels)
            *B.GetPixelAddr(P.X, P.Y) = TRGBA::FromL(Black);
        B.TryTransparent();
        EXPECT_EQ(B.Transparent, C.Transparent) << C.W << "x" << C.H;
        EXPECT_EQ(B.TransparentColor, C.Color) << C.W << "x" << C.H;
    }
}

TEST(RasterBitmap, DirtyImage) {
    TRasterBitmap B;
    Fill(B, 6, 5, White);
    B.TransparentColor = clWhite;
    TRect R;
    B.GetDirtyImage(R);
    // Without a pixel that differs from TransparentColor the rectangle comes back inverted, with
    // left and top at the size and right and bottom at -1, so right < left means nothing was
    // found.
    EXPECT_EQ(R, (TRect{6, 5, -1, -1}));
    *B.GetPixelAddr(1, 3) = TRGBA::FromL(Black);
    *B.GetPixelAddr(4, 1) = TRGBA::FromL(0x000010);
    B.GetDirtyImage(R);
    // The bounds are inclusive and combine both pixels: the smallest X and Y of (1, 3) and (4, 1),
    // then the largest.
    EXPECT_EQ(R, (TRect{1, 1, 4, 3}));
}

TEST(RasterBitmap, RowTransformsRespectTheCutWindowRows) {
    TRasterBitmap B;
    Fill(B, 2, 3, 0x00112233);
    B.SetRect(1, 1, 1, 1);
    B.SwapRB();
    EXPECT_EQ(Px(B, 0, 1), 0x00332211u) << "the whole row, not just the window";
    EXPECT_EQ(Px(B, 0, 0), 0x00112233u);
    B.Neg();
    // Each colour byte is subtracted from 0xFF, here from the swapped value: 0x332211 becomes
    // 0xCCDDEE.
    EXPECT_EQ(Px(B, 1, 1), 0x00CCDDEEu);
    EXPECT_EQ(Px(B, 1, 2), 0x00112233u);
    *B.GetPixelAddr(0, 1) = TRGBA::FromL(0xAA000000);
    B.Neg();
    EXPECT_EQ(Px(B, 0, 1), 0xAAFFFFFFu) << "alpha is not inverted";
}

TEST(RasterBitmap, Mirrors) {
    TRasterBitmap B;
    B.SetSize(3, 3, clNone);
    for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < 3; ++X)
            *B.GetPixelAddr(X, Y) = TRGBA::FromL(std::uint32_t(10 * Y + X));
    // Each pixel holds 10 * Y + X, so a value names the place it came from: 20 at (0, 0) means
    // that the bottom row is now on top.
    B.SwapUD();
    EXPECT_EQ(Px(B, 0, 0), 20u);
    EXPECT_EQ(Px(B, 2, 1), 12u);
    B.SwapVert();
    EXPECT_EQ(Px(B, 0, 0), 0u);
    B.SwapHorz();
    EXPECT_EQ(Px(B, 0, 0), 2u);
    EXPECT_EQ(Px(B, 2, 2), 20u);
}

TEST(RasterBitmap, PiecesAndCrop) {
    TRasterBitmap B;
    B.SetSize(4, 3, clNone);
    for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < 4; ++X)
            *B.GetPixelAddr(X, Y) = TRGBA::FromL(std::uint32_t(10 * Y + X));
    B.Transparent = true;
    B.TransparentColor = 11;
    // Both corners belong to the rectangle, so 1 to 2 gives two columns and two rows. Pixel 11 is
    // the transparent colour and sits in the piece's first corner.
    auto Piece = B.GetBitmap({1, 1, 2, 2});
    ASSERT_EQ(Piece->Width(), 2);
    ASSERT_EQ(Piece->Height(), 2);
    EXPECT_EQ(Px(*Piece, 0, 0), 11u) << "transparent pixels are copied too";
    EXPECT_EQ(Px(*Piece, 1, 1), 22u);
    EXPECT_TRUE(Piece->Transparent);
    EXPECT_EQ(Piece->TransparentColor, 11u);
    // Unlike GetBitmap, this changes the bitmap itself: old pixel (2, 0) becomes (0, 0).
    B.Crop({2, 0, 3, 1});
    ASSERT_EQ(B.Width(), 2);
    ASSERT_EQ(B.Height(), 2);
    EXPECT_EQ(Px(B, 0, 0), 2u);
    EXPECT_EQ(Px(B, 1, 1), 13u);
}

TEST(RasterBitmap, ColourSearchAndSampling) {
    TRasterBitmap B;
    Fill(B, 2, 2, 0x00000000);
    *B.GetPixelAddr(1, 0) = TRGBA::FromL(0xFF0000FF); // blue in store order, alpha set
    EXPECT_EQ(B.BmpColorIn(clBlue), 1) << "alpha ignored";
    EXPECT_EQ(B.BmpColorIn(clBlack), 3);
    *B.GetPixelAddr(1, 0) = TRGBA::FromL(0x000000FF);
    *B.GetPixelAddr(0, 1) = TRGBA::FromL(0x00000064);
    // R is the low byte of the pixel. Halfway between 0 and 255 is 127.5, which rounds to 128.
    EXPECT_EQ(B.GetMixedColor(0.5, 0).R, 128);
    EXPECT_EQ(B.GetMixedColor(0.5, 0.5).R, 89); // (255 + 100) / 4
    EXPECT_EQ(B.GetMixedColor(1, 0).R, 255);
    // Half the weight falls on column 2, which does not exist. The sum is not scaled up to make
    // good for it, or the result would be 255.
    EXPECT_EQ(B.GetMixedColor(1.5, 0).R, 128) << "outside pixels contribute nothing";
}

TEST(RasterBitmap, GLSetSizeHalvesUntilBothFit) {
    TRasterBitmap B;
    B.SetSize(3000, 500, clRed);
    // Both sides are halved together, which keeps the proportions: 3000 by 500, 1500 by 250, 750
    // by 125.
    B.GLSetSize();
    EXPECT_EQ(B.Width(), 750);
    EXPECT_EQ(B.Height(), 125);
    EXPECT_EQ(Px(B, 10, 10), 0x0000FFu) << "red moved into red-first order";
}

TEST(RasterBitmap, SamplePicture) {
    TRasterBitmap B;
    B.Sample(16, 12);
    EXPECT_EQ(Px(B, 0, 5), 0xFFFFFFu);
    EXPECT_EQ(Px(B, 1, 5), 0xFFFFFFu);
    EXPECT_EQ(Px(B, 15, 5), 0u);
    EXPECT_EQ(Px(B, 14, 5), 0u);
    EXPECT_EQ(Px(B, 7, 3), 0xFF0000u) << "red ground";
    EXPECT_EQ(Px(B, 8, 3), 0xFF0000u) << "red ground";
}

TEST(RasterBitmap, CanvasDrawsUprightOnTheSamePixels) {
    TRasterBitmap B;
    B.SetSize(8, 6, clWhite);
    QPainter& C = B.Canvas();
    ASSERT_TRUE(C.isActive());
    C.fillRect(0, 0, 2, 1, QColor(255, 0, 0));
    // The mask drops the top byte, which painting may set; the untouched pixel below is compared
    // whole.
    EXPECT_EQ(B.Data()->L() & 0xFFFFFF, 0xFF0000u) << "the logical top-left is at Data";
    EXPECT_EQ(Px(B, 1, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Px(B, 0, 1), 0xFFFFFFu);
    B.ChangeRB = true;
    // The painter is asked for again after the switch, so that it draws in the new channel order.
    B.Canvas().fillRect(3, 5, 1, 1, QColor(255, 0, 0));
    EXPECT_EQ(Px(B, 3, 5) & 0xFFFFFF, 0x0000FFu) << "red first";
}

TEST(RasterBitmap, PlatformBridges) {
    QImage Source(3, 2, QImage::Format_RGB32);
    Source.fill(QColor(10, 20, 30));
    Source.setPixel(2, 0, qRgb(200, 100, 50));
    TRasterBitmap B;
    B.Transparent = true;
    B.FromBitmap(&Source);
    EXPECT_FALSE(B.Transparent);
    EXPECT_EQ(Px(B, 2, 0), 0xC86432u) << "top row first, alpha cleared";
    EXPECT_EQ(Px(B, 0, 1), 0x0A141Eu);
    QImage Back;
    B.ToBitmap(Back);
    EXPECT_EQ(Back.pixel(2, 0) & 0xFFFFFF, 0xC86432u);

    TRasterBitmap Copy;
    B.Transparent = true;
    B.TransparentColor = 0x123456;
    // A bitmap source hands over its transparency settings, while the image source above reset the
    // flag.
    Copy.FromBitmap(&B);
    EXPECT_EQ(Px(Copy, 2, 0), 0xC86432u);
    EXPECT_TRUE(Copy.Transparent);
    EXPECT_EQ(Copy.TransparentColor, 0x123456u);

    QImage Target(5, 4, QImage::Format_RGB32);
    Target.fill(Qt::black);
    QPainter P(&Target);
    B.DrawToDC(P, 1, 1);
    // Painting has to end before the target's pixels are read. The offset (1, 1) moves source
    // pixel (2, 0) to (3, 1).
    P.end();
    EXPECT_EQ(Target.pixel(3, 1) & 0xFFFFFF, 0xC86432u);
    EXPECT_EQ(Target.pixel(1, 2) & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(Target.pixel(0, 0) & 0xFFFFFF, 0u);
}

TEST(RasterBitmap, Icons) {
    QImage Icon(4, 4, QImage::Format_ARGB32);
    Icon.fill(Qt::transparent);
    for (int Y = 2; Y < 4; ++Y)
        for (int X = 0; X < 2; ++X)
            Icon.setPixel(X, Y, qRgba(0, 0, 255, 255));
    TRasterBitmap B;
    // Only the lower left quarter of the icon is opaque; the clear pixels turn purple, which
    // becomes the transparent colour.
    B.LoadFromIcon(Icon);
    EXPECT_TRUE(B.Transparent);
    EXPECT_EQ(B.TransparentColor, clPurple);
    EXPECT_EQ(Px(B, 0, 0), 0x800080u);
    EXPECT_EQ(Px(B, 1, 2) & 0xFFFFFF, 0x0000FFu) << "blue in store order";

    // At half size each quarter of the picture becomes one pixel: (0, 1) comes from the blue
    // quarter, (1, 0) from a purple one.
    QImage Made = B.CreateIcon(2, 2);
    ASSERT_EQ(Made.width(), 2);
    EXPECT_EQ(qAlpha(Made.pixel(1, 0)), 0) << "a hole where the picture is purple";
    EXPECT_EQ(qAlpha(Made.pixel(0, 1)), 255);
}

} // namespace
