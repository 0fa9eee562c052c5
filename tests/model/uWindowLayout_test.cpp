#include "model/uWindowLayout.h"

#include <gtest/gtest.h>

namespace {

// The program's windows with a frame: main and results of fixed size, date and map sizeable.
const std::vector<TWindowSize> Windows = {
    {448, 190, 448, 190}, {425, 400, 425, 400}, {258, 334, 218, 312}, {1208, 614, 40, 98}};
constexpr int Title = 30;
enum { Main, Results, Date, Map };

void ExpectApart(const std::vector<TWindowRect>& Placed, const TWindowRect& Area) {
    ASSERT_EQ(Placed.size(), Windows.size());
    for (std::size_t I = 0; I < Placed.size(); ++I) {
        EXPECT_TRUE(Inside(Placed[I], Area)) << "window " << I;
        EXPECT_GE(Placed[I].Width, Windows[I].MinWidth) << "window " << I;
        EXPECT_GE(Placed[I].Height, Windows[I].MinHeight) << "window " << I;
        for (std::size_t J = 0; J < I; ++J)
            EXPECT_FALSE(Overlap(Placed[I], Placed[J])) << "windows " << J << " and " << I;
    }
}

TEST(FirstRunLayout, SideBySideWhenTheAreaHoldsThem) {
    // A full HD screen below a top panel: one row, the map below it at its own size.
    const TWindowRect Area{0, 27, 1920, 1053};
    const std::vector<TWindowRect> Placed = FirstRunLayout(Area, Windows, Title);
    ExpectApart(Placed, Area);
    EXPECT_EQ(Placed[Main], (TWindowRect{0, 27, 448, 190}));
    EXPECT_EQ(Placed[Results], (TWindowRect{448, 27, 425, 400}));
    EXPECT_EQ(Placed[Date], (TWindowRect{873, 27, 258, 334}));
    EXPECT_EQ(Placed[Map], (TWindowRect{0, 427, 1208, 614}));
}

TEST(FirstRunLayout, SmallerAreasGetTheBestArrangementLeft) {
    struct Case {
        TWindowRect Area;
        const char* Why;
    };
    const Case Cases[] = {
        {{0, 0, 1366, 768}, "a laptop: one row, the map shorter below"},
        {{0, 0, 800, 800}, "too narrow for one row: the results below the main window"},
        {{100, 50, 1024, 600}, "an area away from the origin, the date below the main window"},
        {{0, 0, 1107, 700}, "exactly the row's width"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Why);
        const std::vector<TWindowRect> Placed = FirstRunLayout(C.Area, Windows, Title);
        ExpectApart(Placed, C.Area);
        EXPECT_EQ(Placed[Main].Left, C.Area.Left);
        EXPECT_EQ(Placed[Main].Top, C.Area.Top);
        // The map is below the main window, never beside it.
        EXPECT_GE(Placed[Map].Top, Placed[Main].Top + Placed[Main].Height);
    }
    // Where the width allows, results and date stand to the right of the main window.
    const std::vector<TWindowRect> Laptop = FirstRunLayout({0, 0, 1366, 768}, Windows, Title);
    EXPECT_EQ(Laptop[Results].Left, Laptop[Main].Left + Laptop[Main].Width);
    EXPECT_EQ(Laptop[Date].Left, Laptop[Results].Left + Laptop[Results].Width);
    EXPECT_EQ(Laptop[Map].Height, 768 - 400);
}

TEST(FirstRunLayout, TheDateWindowShrinksBeforeTheWindowsCascade) {
    // 448 + 425 + 218 = 1091 holds the row only with the date window at its smallest; the
    // preferred 258 would push it onto a second row, leaving the map no room.
    const TWindowRect Area{0, 0, 1100, 500};
    const std::vector<TWindowRect> Placed = FirstRunLayout(Area, Windows, Title);
    ExpectApart(Placed, Area);
    EXPECT_EQ(Placed[Date], (TWindowRect{873, 0, 218, 312}));
}

TEST(FirstRunLayout, AnAreaTooSmallCascadesWithEveryTitleBarVisible) {
    for (const TWindowRect& Area :
         {TWindowRect{0, 0, 640, 480}, TWindowRect{10, 20, 300, 200}, TWindowRect{0, 0, 0, 0}}) {
        const std::vector<TWindowRect> Placed = FirstRunLayout(Area, Windows, Title);
        ASSERT_EQ(Placed.size(), Windows.size());
        for (std::size_t I = 0; I < Placed.size(); ++I) {
            // Each window's top left steps down and right by a title bar, so the windows
            // above leave every title bar below uncovered.
            EXPECT_EQ(Placed[I].Left, Area.Left + int(I) * Title);
            EXPECT_EQ(Placed[I].Top, Area.Top + int(I) * Title);
            EXPECT_GE(Placed[I].Width, Windows[I].MinWidth);
            EXPECT_LE(Placed[I].Width, Windows[I].Width);
        }
        // A sizeable window gives up size to stay inside, down to its minimum.
        if (Area.Width == 640) {
            EXPECT_EQ(Placed[Map], (TWindowRect{90, 90, 550, 390}));
            EXPECT_TRUE(Inside(Placed[Date], Area));
        }
    }
}

TEST(WindowRect, OverlapAndInside) {
    const TWindowRect A{0, 0, 10, 10};
    EXPECT_FALSE(Overlap(A, {10, 0, 5, 5})); // touching edges share no pixel
    EXPECT_FALSE(Overlap(A, {0, 10, 5, 5}));
    EXPECT_TRUE(Overlap(A, {9, 9, 5, 5}));
    EXPECT_TRUE(Overlap(A, {2, 2, 2, 2}));
    EXPECT_TRUE(Inside({0, 0, 10, 10}, A));
    EXPECT_FALSE(Inside({1, 0, 10, 10}, A));
    EXPECT_FALSE(Inside({-1, 0, 5, 5}, A));
}

} // namespace
