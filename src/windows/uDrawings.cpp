/*
 * Paints the sun's results and the map marks into bitmaps that the caller supplies, keeping no
 * state but one cache of laid-out hour numbers. The azimuth diagram is drawn in two layers, the
 * compass face and then the day's arrows, so that the face can be reused. The day bar paints its
 * night and day spans first and then the hour lines and numbers over them. The day kind decides
 * which times or azimuths are drawn.
 */
#include "windows/uDrawings.h"
#include "graphics/uQtText.h"

#include "astro/uSunInfo.h"
#include "model/uCalculation.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// Writes Text with its top-left corner at (X, Y) in Color on a transparent background.
void TextAt(QPainter& Canvas, int X, int Y, const QString& Text, TColor Color) {
    QFontMetrics FM(Canvas.font());
    Canvas.setPen(ToQColor(Color));
    Canvas.drawText(QRect(X, Y, FM.horizontalAdvance(Text) + 1, FM.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Text);
}

// The even hours' numbers of the day bar keep their layout from bar to bar: laying text out
// is most of the time of drawing a bar. Made for one font, kept to the end of the program.
struct THourNumbers {
    QFont Font;
    std::array<QStaticText, 11> Texts;
    std::array<int, 11> Advances{};
};

// Lays the numbers out on the first call, told by the empty first text, and again when the font
// differs. The result is one shared object that a call with another font overwrites, so use it at
// once and from one thread.
const THourNumbers& HourNumbers(const QFont& Font) {
    static auto* Numbers = new THourNumbers;
    if (Numbers->Texts[0].text().isEmpty() || Numbers->Font != Font) {
        Numbers->Font = Font;
        const QFontMetrics FM(Font);
        for (std::size_t I = 0; I < Numbers->Texts.size(); ++I) {
            const QString T = QString::number(2 * (I + 1));
            Numbers->Texts[I] = QStaticText(T);
            Numbers->Texts[I].setTextFormat(Qt::PlainText);
            Numbers->Advances[I] = FM.horizontalAdvance(T);
        }
    }
    return *Numbers;
}

} // namespace

void DrawAzimuthDiagram(TRasterBitmap& Bmp, const TRasterBitmap* Background, std::uint8_t DayKind,
                        long double RiseAzimuth, long double SetAzimuth) {
    // The face comes first, since its background would cover the arrows.
    DrawAzimuthFace(Bmp, Background);
    DrawAzimuthRays(Bmp, DayKind, RiseAzimuth, SetAzimuth);
}

void DrawAzimuthFace(TRasterBitmap& Bmp, const TRasterBitmap* Background) {
    const int W = Bmp.Width(), H = Bmp.Height();
    if (W <= 0 || H <= 0) return;
    const double W2 = W / 2.0, H2 = H / 2.0;
    // Without a background the bitmap keeps what it held under the rose.
    if (Background) Bmp.Bmp(0, 0, Background, ef16);
    Bmp.Ellipse({17, 17}, {double(W - 16), double(H - 16)}, clWindowText, ef16, 1);
    Bmp.Line(48.0, H2, double(W - 49), H2, clWindowText, ef16, 1.0);
    Bmp.Line(W2, 48.0, W2, double(H - 49), clWindowText, ef16, 1.0);
    // Sixteen points of the compass, the main eight marked longer.
    for (int I = 0; I < 16; ++I) {
        double A = I * 2 * std::numbers::pi / 16;
        double L = I % 2 == 0 ? 8 : 4;
        Bmp.Line(std::sin(A) * (W2 - 17 - L) + W2, std::cos(A) * (H2 - 17 - L) + H2,
                 std::sin(A) * (W2 - 17) + W2, std::cos(A) * (H2 - 17) + H2, clWindowText, ef16,
                 1.0);
    }
    QPainter& Canvas = Bmp.Canvas();
    if (Canvas.isActive()) {
        QFontMetrics FM(Canvas.font());
        auto Width = [&](const char16_t* T) { return FM.horizontalAdvance(Q(T)); };
        int TH = FM.height();
        TextAt(Canvas, W / 2 - Width(u"N") / 2, 2, Q(u"N"), clWindowText);
        TextAt(Canvas, W / 2 - Width(u"S") / 2, H - 2 - TH, Q(u"S"), clWindowText);
        TextAt(Canvas, 2, H / 2 - TH / 2, Q(u"W"), clWindowText);
        TextAt(Canvas, W - 2 - Width(u"E"), H / 2 - TH / 2, Q(u"E"), clWindowText);
    }
}

void DrawAzimuthRays(TRasterBitmap& Bmp, std::uint8_t DayKind, long double RiseAzimuth,
                     long double SetAzimuth) {
    const int W = Bmp.Width(), H = Bmp.Height();
    if (W <= 0 || H <= 0) return;
    const double W2 = W / 2.0, H2 = H / 2.0;
    auto Ray = [&](long double Azimuth, TColor Color) {
        // The azimuth turns clockwise from north, so x takes the sine, and y subtracts the cosine
        // because rows grow downwards. In a 200 x 200 bitmap 60 degrees ends near (171.9, 58.5).
        double R = double(Azimuth * 2 * std::numbers::pi_v<long double> / 360);
        Bmp.Arrow(W2, H2, W2 + std::sin(R) * (W2 - 17), H2 - std::cos(R) * (H2 - 17), 10, Color,
                  ef16, 1.0);
    };
    if (HasSunrise(DayKind)) Ray(RiseAzimuth, clRed);
    if (HasSunset(DayKind)) Ray(SetAzimuth, clBlue);
}

// Truncates to the column the time falls in: on 240 pixels, 6.5 hours give 65. A time of 24 gives
// Width itself, one past the last column.
int DayBarColumn(int Width, long double Hours) {
    return int(std::trunc(Width * Hours / 24));
}

void DrawDayBar(TRasterBitmap& Bmp, std::uint8_t DayKind, long double RiseTime,
                long double SetTime) {
    const int W = Bmp.Width(), H = Bmp.Height();
    if (W <= 0 || H <= 0) return;
    const int Rise = DayBarColumn(W, RiseTime), Set = DayBarColumn(W, SetTime);
    auto Span = [&](int X1, int X2, TColor C) { Bmp.Bar(X1, 0, X2, H - 1, C, ef16); };
    switch (DayKind) {
    case dkRiseAndSet:
        // Sunrise at 6 and sunset at 18 on 240 pixels give columns 60 and 180: black up to 60,
        // yellow 61 to 179, black from 180.
        if (SetTime > RiseTime) {
            Span(0, Rise, clBlack);
            Span(Rise + 1, Set - 1, clYellow);
            Span(Set, W - 1, clBlack);
        } else {
            // By the clock the sun sets before it rises, so daylight runs across midnight. Sunrise
            // at 20 and sunset at 2 on 240 pixels give yellow up to 20, black 21 to 199 and yellow
            // from 200.
            Span(0, Set, clYellow);
            Span(Set + 1, Rise - 1, clBlack);
            Span(Rise, W - 1, clYellow);
        }
        break;
    case dkNoSunrise:
        // The day begins in daylight that ends at the sunset; the rise column is not used.
        Span(0, Set, clYellow);
        Span(Set + 1, W - 1, clBlack);
        break;
    case dkNoSunset:
        Span(0, Rise, clBlack);
        Span(Rise + 1, W - 1, clYellow);
        break;
    case dkSunDownAllDay:
        Span(0, W - 1, clBlack);
        break;
    case dkSunUpAllDay:
        Span(0, W - 1, clYellow);
        break;
    default:
        break;
    }
    QPainter& Canvas = Bmp.Canvas();
    const THourNumbers& Numbers = HourNumbers(Canvas.font());
    const int Top = (H - QFontMetrics(Canvas.font()).height()) / 2;
    Canvas.setPen(ToQColor(clRed));
    for (int I = 1; I <= 23; ++I) {
        // For whole hours this truncates as DayBarColumn does, so a sunrise at exactly 6 falls on
        // the line of hour 6.
        int X = I * W / 24;
        Bmp.Line(X, 0, X, H - 1, clSilver, ef08);
        if (I % 2 == 0 && Canvas.isActive()) {
            const std::size_t N = std::size_t(I / 2 - 1);
            // I * W / 12 is twice the line's column, so taking off the text's width and halving
            // centres the number. For hour 6 on 240 pixels and a text 14 wide, (120 - 14) / 2 =
            // 53, which is 7 left of column 60.
            Canvas.drawStaticText(QPointF((I * W / 12 - Numbers.Advances[N]) / 2, Top),
                                  Numbers.Texts[N]);
        }
    }
}

void DrawZoneBand(TRasterBitmap& Bmp, double West, double East, int Bottom, int Lines) {
    Bmp.Border(int(std::nearbyint(West)), 0, int(std::nearbyint(East)), Bottom, cl3DDkShadow,
               cl3DLight, Lines, ef08);
}

void DrawMapCross(TRasterBitmap& Bmp, double X, double Y, int Right, int Bottom) {
    // Each line has its own test, so a point left of the bitmap but within its height still gets
    // the horizontal line.
    if (Y >= 0 && Y < Bmp.Height()) Bmp.Line(0.0, Y, double(Right), Y, clWhite, efNeg, 1.0);
    if (X >= 0 && X < Bmp.Width()) Bmp.Line(X, 0.0, X, double(Bottom), clWhite, efNeg, 1.0);
}

// Ties go to the even number in the default rounding mode: zoom 1.25 gives 2.5 and so 2 lines.
// Zoom 0.2 rounds to 0 and is raised to 1.
int ZoneBandLines(double Zoom) {
    return std::max(1, int(std::nearbyint(Zoom * 2)));
}
