#include "windows/uYearChart.h"
#include "graphics/uQtText.h"

#include "files/uDictionary.h"

#include "model/uCalculation.h"
#include "model/uExtremes.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Room around the bands: the hours on the left, the title above, the polar strip, the months
// and two rows of legend below.
constexpr int MarginLeft = 46, MarginRight = 14, MarginTop = 30;
constexpr int StripGap = 3, StripHeight = 8, MonthRow = 16, LegendRow = 17;
constexpr int MarginBottom = StripGap + StripHeight + MonthRow + 2 * LegendRow + 6;

constexpr TColor FaceColor = clWhite, TextColor = 0x202020, StripEmptyColor = 0xE4E4E4;
constexpr TColor SunriseColor = 0x1E5AE6, SunsetColor = 0x7A1EB4, NoonColor = 0x006496;
constexpr TColor ShortestColor = 0xC04000, LongestColor = 0x008C00, TodayColor = clRed;

// A curve does not join two days whose times lie further apart than this (hours): the event
// jumped over midnight or the days between lacked it.
constexpr long double CurveJump = 3;

// The band levels, darkest first: each later level is a part of the one before.
constexpr std::array<TColor, 5> BandColors = {YearNightColor, YearAstronomicalColor,
                                              YearNauticalColor, YearCivilColor, YearDayColor};

// The rows of one day during which the Sun is above one level: [From, To) when it rises
// above it and sets again (Inverted: above outside [To, From) instead), all or nothing.
struct TAbove {
    int From = 0, To = 0;
    bool Inverted = false;
    bool Contains(int Row) const {
        return Inverted ? Row < To || Row >= From : Row >= From && Row < To;
    }
};

TAbove AboveRows(const TYearChartLayout& L, std::uint8_t Kind, long double Rise, long double Set) {
    const int Top = L.Plot.Top, End = L.Plot.Bottom + 1;
    switch (Kind) {
    case dkRiseAndSet:
        if (Set >= Rise) return {L.Row(Rise), L.Row(Set), false};
        return {L.Row(Rise), L.Row(Set), true};
    case dkNoSunrise:
        return {Top, L.Row(Set), false};
    case dkNoSunset:
        return {L.Row(Rise), End, false};
    case dkSunUpAllDay:
        return {Top, End, false};
    default:
        return {End, End, false};
    }
}

void TextAt(QPainter& Canvas, int X, int Y, const QString& Text) {
    Canvas.drawText(X, Y + Canvas.fontMetrics().ascent(), Text);
}

// The four levels of a day: twilights from the deepest to civil, then the day itself.
std::array<TAbove, 4> DayLevels(const TYearChartLayout& L, const TYearDay& D) {
    std::array<TAbove, 4> A;
    for (std::size_t K = 0; K < 3; ++K) {
        const TTwilight& T = D.Sun.Twilight[2 - K];
        A[K] = AboveRows(L, T.DayKind, T.Dawn, T.Dusk);
    }
    A[3] = AboveRows(L, D.DayKind, D.RiseTime, D.SetTime);
    return A;
}

// One day's column of bands: the rows where the level changes, and the colour from each on.
struct TBandColumn {
    std::array<int, 10> Cuts;
    std::array<std::uint32_t, 9> Colors;
    std::size_t Segment = 0;
};

TBandColumn BandColumn(const TYearChartLayout& L, const TYearDay& D,
                       const std::array<std::uint32_t, 5>& Pixel) {
    const std::array<TAbove, 4> A = DayLevels(L, D);
    const int Top = L.Plot.Top, End = L.Plot.Bottom + 1;
    // The level changes only at the rows where a level's span begins or ends: between two
    // such rows it is worked out once.
    TBandColumn C;
    std::size_t N = 0;
    C.Cuts[N++] = Top;
    for (const TAbove& Level : A)
        for (int Row : {Level.From, Level.To})
            if (Row > Top && Row < End) C.Cuts[N++] = Row;
    std::sort(C.Cuts.begin(), C.Cuts.begin() + std::ptrdiff_t(N));
    for (std::size_t I = 0; I < N; ++I) {
        std::size_t Level = 0;
        while (Level < 4 && A[Level].Contains(C.Cuts[I]))
            ++Level;
        C.Colors[I] = Pixel[Level];
    }
    std::fill(C.Cuts.begin() + std::ptrdiff_t(N), C.Cuts.end(), End);
    return C;
}

// The bands row by row, each row written from left to right in one sweep of the memory.
void DrawBands(TRasterBitmap& Bmp, const TYearChartLayout& L, const TYearTable& T) {
    std::array<std::uint32_t, 5> Pixel;
    for (std::size_t I = 0; I < Pixel.size(); ++I)
        Pixel[I] = Bmp.ColorToRGBStack(BandColors[I]);
    std::vector<TBandColumn> Columns;
    std::vector<int> Left;
    Columns.reserve(std::size_t(L.Days));
    for (int Day = 0; Day <= L.Days; ++Day) {
        if (Day < L.Days) Columns.push_back(BandColumn(L, T.Days[std::size_t(Day)], Pixel));
        Left.push_back(L.DayLeft(Day));
    }
    for (int Y = L.Plot.Top; Y <= L.Plot.Bottom; ++Y) {
        auto* P = reinterpret_cast<std::uint32_t*>(Bmp.GetPixelAddr(0, Y));
        // Neighbouring days mostly share the colour of a row: a run of them is one fill.
        int RunStart = Left[0];
        std::uint32_t RunColor = 0;
        for (std::size_t Day = 0; Day < Columns.size(); ++Day) {
            TBandColumn& C = Columns[Day];
            while (Y >= C.Cuts[C.Segment + 1])
                ++C.Segment;
            const std::uint32_t Color = C.Colors[C.Segment];
            if (Day == 0) RunColor = Color;
            if (Color == RunColor) continue;
            std::fill(P + RunStart, P + Left[Day], RunColor);
            RunStart = Left[Day];
            RunColor = Color;
        }
        std::fill(P + RunStart, P + Left.back(), RunColor);
    }
}

void DrawGrid(TRasterBitmap& Bmp, const TYearChartLayout& L, const TYearTable& T) {
    for (int Hour = 3; Hour < 24; Hour += 3) {
        const int Y = L.Row(Hour);
        Bmp.Line(L.Plot.Left, Y, L.Plot.Right, Y, clWhite, ef04);
    }
    int First = 0;
    for (std::uint8_t Month = 1; Month <= 12; ++Month) {
        const int X = L.DayLeft(First);
        if (Month > 1) Bmp.Line(X, L.Plot.Top, X, L.Plot.Bottom, clWhite, ef04);
        Bmp.Line(X, L.Plot.Bottom + 1, X, L.PolarStrip.Bottom + 3, TextColor, ef16);
        First += DaysInMonth(T.Year, Month);
    }
}

// The curve of one time of each day; Time gives it, or a negative value for a day without.
template <class TTime>
void DrawCurve(TRasterBitmap& Bmp, const TYearChartLayout& L, const TYearTable& T, TColor Color,
               TTime Time) {
    long double Last = -1;
    int LastX = 0;
    for (int Day = 0; Day < L.Days; ++Day) {
        const long double Now = Time(T.Days[std::size_t(Day)]);
        const int X = (L.DayLeft(Day) + L.DayLeft(Day + 1) - 1) / 2;
        if (Now >= 0) {
            if (Last >= 0 && std::fabs(Now - Last) < CurveJump) {
                Bmp.Line(LastX, L.Row(Last), X, L.Row(Now), Color, ef16);
                Bmp.Line(LastX, L.Row(Last) + 1, X, L.Row(Now) + 1, Color, ef16);
            } else {
                Bmp.Bar(X, L.Row(Now), X, L.Row(Now) + 1, Color, ef16);
            }
        }
        Last = Now;
        LastX = X;
    }
}

void DrawPolarStrip(TRasterBitmap& Bmp, const TYearChartLayout& L, const TYearTable& T) {
    const TRect& S = L.PolarStrip;
    Bmp.Bar(S.Left, S.Top, S.Right, S.Bottom, StripEmptyColor, ef16);
    for (int Day = 0; Day < L.Days; ++Day) {
        const std::uint8_t Kind = T.Days[std::size_t(Day)].DayKind;
        if (Kind != dkSunDownAllDay && Kind != dkSunUpAllDay) continue;
        Bmp.Bar(L.DayLeft(Day), S.Top, L.DayLeft(Day + 1) - 1, S.Bottom,
                Kind == dkSunDownAllDay ? YearPolarNightColor : YearPolarDayColor, ef16);
    }
}

void DayLine(TRasterBitmap& Bmp, const TYearChartLayout& L, int Day, TColor Color, bool Dashed) {
    if (Day < 0) return;
    const int X = (L.DayLeft(Day) + L.DayLeft(Day + 1) - 1) / 2;
    if (!Dashed) {
        Bmp.Bar(X, L.Plot.Top, X, L.Plot.Bottom, Color, ef16);
        return;
    }
    // The chosen date reads over dark and light bands alike: black and white dashes.
    for (int Y = L.Plot.Top; Y <= L.Plot.Bottom; Y += 4)
        Bmp.Bar(X, Y, X, std::min(Y + 1, L.Plot.Bottom), (Y / 4) % 2 ? clWhite : clBlack, ef16);
}

// A marked time: a white square framed twice in the colour of its curve.
void Dot(TRasterBitmap& Bmp, int X, int Y, TColor Color) {
    Bmp.Bar(X - 3, Y - 3, X + 3, Y + 3, clWhite, ef16);
    Bmp.Rec(X - 4, Y - 4, X + 4, Y + 4, Color, ef16);
    Bmp.Rec(X - 3, Y - 3, X + 3, Y + 3, Color, ef16);
}

void DrawMarks(TRasterBitmap& Bmp, const TYearChartLayout& L, const TYearTable& T) {
    const auto Span = [&](int Day, TColor Color) {
        if (Day < 0) return;
        const TYearDay& D = T.Days[std::size_t(Day)];
        const int X = (L.DayLeft(Day) + L.DayLeft(Day + 1) - 1) / 2;
        Bmp.Bar(X - 1, L.Row(D.RiseTime), X + 1, L.Row(D.SetTime), Color, ef16);
    };
    Span(T.ShortestDay, ShortestColor);
    Span(T.LongestDay, LongestColor);
    const auto DayDot = [&](int Day, long double Hours, TColor Color) {
        if (Day >= 0) Dot(Bmp, (L.DayLeft(Day) + L.DayLeft(Day + 1) - 1) / 2, L.Row(Hours), Color);
    };
    if (T.EarliestSunset >= 0)
        DayDot(T.EarliestSunset, T.Days[std::size_t(T.EarliestSunset)].SetTime, SunsetColor);
    if (T.LatestSunrise >= 0)
        DayDot(T.LatestSunrise, T.Days[std::size_t(T.LatestSunrise)].RiseTime, SunriseColor);
}

// The legend: the bands and the strip's colours in the first row, the curves and marks in
// the second.
void DrawLegend(TRasterBitmap& Bmp, QPainter& Canvas, const TYearChartLayout& L) {
    enum TMark : std::uint8_t { mkSwatch, mkLine, mkDot };
    struct TItem {
        const char16_t* Text;
        TColor Color;
        TMark Mark;
    };
    static const TItem Rows[2][8] = {{{u"Day", YearDayColor, mkSwatch},
                                      {u"Civil twilight", YearCivilColor, mkSwatch},
                                      {u"Nautical", YearNauticalColor, mkSwatch},
                                      {u"Astronomical", YearAstronomicalColor, mkSwatch},
                                      {u"Night", YearNightColor, mkSwatch},
                                      {u"Polar night", YearPolarNightColor, mkSwatch},
                                      {u"Midnight sun", YearPolarDayColor, mkSwatch},
                                      {nullptr, 0, mkSwatch}},
                                     {{u"Sunrise", SunriseColor, mkLine},
                                      {u"Sunset", SunsetColor, mkLine},
                                      {u"Solar noon", NoonColor, mkLine},
                                      {u"Shortest day", ShortestColor, mkSwatch},
                                      {u"Longest day", LongestColor, mkSwatch},
                                      {u"Latest sunrise", SunriseColor, mkDot},
                                      {u"Earliest sunset", SunsetColor, mkDot},
                                      {u"Today", TodayColor, mkLine}}};
    const QFontMetrics FM = Canvas.fontMetrics();
    for (int R = 0; R < 2; ++R) {
        int X = L.Plot.Left;
        const int Y = L.PolarStrip.Bottom + MonthRow + 4 + R * LegendRow;
        for (const TItem& Item : Rows[R]) {
            if (!Item.Text) break;
            const int Mid = Y + FM.height() / 2;
            if (Item.Mark == mkSwatch) {
                Bmp.Bar(X, Mid - 5, X + 11, Mid + 4, Item.Color, ef16);
                Bmp.Rec(X, Mid - 5, X + 11, Mid + 4, 0x808080, ef16);
            } else if (Item.Mark == mkLine) {
                Bmp.Bar(X, Mid - 1, X + 11, Mid, Item.Color, ef16);
            } else {
                Dot(Bmp, X + 6, Mid, Item.Color);
            }
            // The legend is drawn, not shown by a control, so it is translated here.
            const QString Text = Q(Translate(Item.Text));
            TextAt(Canvas, X + 16, Y, Text);
            X += 16 + FM.horizontalAdvance(Text) + 14;
        }
    }
}

void DrawTexts(TRasterBitmap& Bmp, const TYearChartLayout& L, const TYearTable& T,
               const std::u16string& Title) {
    QPainter& Canvas = Bmp.Canvas();
    if (!Canvas.isActive()) return;
    static const QFont Font = [] {
        QFont F(QStringLiteral("sans-serif"));
        F.setPixelSize(11);
        return F;
    }();
    Canvas.setFont(Font);
    Canvas.setPen(ToQColor(TextColor));
    const QFontMetrics FM(Font);
    for (int Hour = 0; Hour <= 24; Hour += 3) {
        const QString Text = QString::number(Hour) + QStringLiteral(":00");
        TextAt(Canvas, L.Plot.Left - 6 - FM.horizontalAdvance(Text), L.Row(Hour) - FM.height() / 2,
               Text);
    }
    int First = 0;
    for (std::uint8_t Month = 1; Month <= 12; ++Month) {
        const int Next = First + DaysInMonth(T.Year, Month);
        const QString Text = Q(Translate(MonthAbbreviation(Month)));
        const int Mid = (L.DayLeft(First) + L.DayLeft(Next)) / 2;
        TextAt(Canvas, Mid - FM.horizontalAdvance(Text) / 2, L.PolarStrip.Bottom + 3, Text);
        First = Next;
    }
    static const QFont Bold = [] {
        QFont F(QStringLiteral("sans-serif"));
        F.setPixelSize(13);
        F.setBold(true);
        return F;
    }();
    Canvas.setFont(Bold);
    TextAt(Canvas, L.Plot.Left, 8, Q(Title));
    Canvas.setFont(Font);
    DrawLegend(Bmp, Canvas, L);
}

} // namespace

TYearChartLayout::TYearChartLayout(int Width, int Height, int DayCount) : Days(DayCount) {
    Plot = {MarginLeft, MarginTop, std::max(MarginLeft, Width - MarginRight - 1),
            std::max(MarginTop, Height - MarginBottom - 1)};
    PolarStrip = {Plot.Left, Plot.Bottom + 1 + StripGap, Plot.Right,
                  Plot.Bottom + StripGap + StripHeight};
}

int TYearChartLayout::DayLeft(int Index) const {
    if (Days < 1) return Plot.Left;
    return Plot.Left + int(std::int64_t(Index) * (Plot.Right - Plot.Left + 1) / Days);
}

int TYearChartLayout::DayAt(int X, int Y) const {
    if (Days < 1 || X < Plot.Left || X > Plot.Right || Y < Plot.Top || Y > PolarStrip.Bottom)
        return -1;
    // The last day whose first column is not right of X.
    int Day = int(std::int64_t(X - Plot.Left) * Days / (Plot.Right - Plot.Left + 1));
    while (Day + 1 < Days && DayLeft(Day + 1) <= X)
        ++Day;
    while (Day > 0 && DayLeft(Day) > X)
        --Day;
    return Day;
}

int TYearChartLayout::Row(long double Hours) const {
    const double H = std::clamp(double(Hours), 0.0, 24.0);
    return Plot.Top + int(H * (Plot.Bottom - Plot.Top + 1) / 24);
}

void DrawYearChart(TRasterBitmap& Bmp, const TYearTable& Table, const std::u16string& Title,
                   const TCalendarDate& Today, const TCalendarDate& Chosen) {
    if (Bmp.Empty()) return;
    const TYearChartLayout L(Bmp.Width(), Bmp.Height(), int(Table.Days.size()));
    if (L.Days < 1 || Bmp.Width() < YearChartMinWidth || Bmp.Height() < YearChartMinHeight) {
        Bmp.Bar(0, 0, Bmp.Width() - 1, Bmp.Height() - 1, FaceColor, ef16);
        DrawTexts(Bmp, L, Table, Title);
        return;
    }
    // The face around the bands; the bands cover every pixel of their own.
    const int W = Bmp.Width() - 1, H = Bmp.Height() - 1;
    Bmp.Bar(0, 0, W, L.Plot.Top - 1, FaceColor, ef16);
    Bmp.Bar(0, L.Plot.Bottom + 1, W, H, FaceColor, ef16);
    Bmp.Bar(0, L.Plot.Top, L.Plot.Left - 1, L.Plot.Bottom, FaceColor, ef16);
    Bmp.Bar(L.Plot.Right + 1, L.Plot.Top, W, L.Plot.Bottom, FaceColor, ef16);
    DrawBands(Bmp, L, Table);
    DrawGrid(Bmp, L, Table);
    const auto Rise = [](const TYearDay& D) { return HasSunrise(D.DayKind) ? D.RiseTime : -1.0L; };
    const auto Set = [](const TYearDay& D) { return HasSunset(D.DayKind) ? D.SetTime : -1.0L; };
    const auto Noon = [](const TYearDay& D) { return D.Sun.Noon.Found ? D.Sun.Noon.Time : -1.0L; };
    DrawCurve(Bmp, L, Table, NoonColor, Noon);
    DrawCurve(Bmp, L, Table, SunriseColor, Rise);
    DrawCurve(Bmp, L, Table, SunsetColor, Set);
    DrawMarks(Bmp, L, Table);
    DrawPolarStrip(Bmp, L, Table);
    DayLine(Bmp, L, YearDayIndex(Table, Chosen), clBlack, true);
    DayLine(Bmp, L, YearDayIndex(Table, Today), TodayColor, false);
    Bmp.Rec(L.Plot.Left - 1, L.Plot.Top - 1, L.Plot.Right + 1, L.Plot.Bottom + 1, 0x808080, ef16);
    DrawTexts(Bmp, L, Table, Title);
}
