#pragma once
// The in-memory 32-bit picture on which everything visible is drawn. Pixels are four bytes,
// blue, green, red, alpha (red first when ChangeRB is set), in one block of bottom-up rows:
// the top row lies at the highest address. Data points to the top row and GLData to the
// start of the block, so pixel (x, y) is at Data + 4x - ByteX*y. Every pixel-level drawing
// operation respects the cut window. Text, ellipses, polygons and antialiased lines go
// through the platform canvas, a QPainter on a QImage laid over the same pixels with a
// vertical flip, so that what it draws lands upright.

#include "graphics/uColor.h"
#include "graphics/uDrawStyle.h"
#include "text/uTypes.h"

#include <QImage>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QColor;
class QPainter;

// A rectangle; all four bounds are inclusive in the drawing operations.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TFloRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

// The canvas colour of a TColor, system colours resolved.
QColor ToQColor(TColor C);

// The four colours C0..C3 of a generated pattern.
using TGenColors = std::array<TColor, 4>;

// Called with the progress in 1024ths; returning true stops the work.
using TInterruptProcedure = std::function<bool(int Progress1024)>;

class TRasterBitmap {
  public:
    TRasterBitmap();
    // An empty bitmap, then LoadFromFile(FileName).
    explicit TRasterBitmap(std::u16string_view FileName);
    ~TRasterBitmap();
    TRasterBitmap(const TRasterBitmap&) = delete;
    TRasterBitmap& operator=(const TRasterBitmap&) = delete;

    // Size and store.
    void Init(TColor InitialColor);
    void SetSize(int NewWidth, int NewHeight, TColor InitialColor);
    // SetSize for a caller that writes every pixel before the picture is used (a picture
    // decoder): the new block is not filled. On the current size nothing changes.
    void SetSizeForOverwrite(int NewWidth, int NewHeight);
    void FreeImage() { SetSize(0, 0, clNone); }
    bool Empty() const { return FWidth < 1 || FHeight < 1; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    std::ptrdiff_t ByteX() const { return FByteX; }
    PPixel Data() const { return FData; }
    PPixel GLData() const { return FGLData; }
    std::size_t DataSize() const { return std::size_t(FByteX) * std::size_t(FHeight); }
    std::ptrdiff_t WidthToByte() const;
    PPixel GetPixelAddr(int X, int Y) const {
        return reinterpret_cast<PPixel>(reinterpret_cast<std::uint8_t*>(FData) +
                                        4 * std::ptrdiff_t(X) - FByteX * Y);
    }
    bool PixelOnBitmap(int X, int Y) const { return X >= 0 && X < FWidth && Y >= 0 && Y < FHeight; }
    bool PixelOnBitmap(TPoint P) const { return PixelOnBitmap(P.X, P.Y); }
    void Sample(int Width, int Height);

    // Cut window.
    void SetFullRect();
    void SetRect(int XMin, int YMin, int XMax, int YMax);
    TRect CutWindow() const { return {GraphMinX, GraphMinY, GraphMaxX, GraphMaxY}; }
    void SetCutWindow(const TRect& R);
    TRect GetFullRect() const { return CutWindow(); }

    // Colours and pixels.
    TColor ColorToRGB(TColor C) const;
    std::uint32_t ColorToRGBStack(TColor C) const;
    int BmpColorIn(TColor C) const;
    TRGBA GetMixedColor(double X, double Y) const;

    // Whole-picture transforms.
    void SwapRB();
    void Neg();
    void SwapUD();
    void SwapHorz();
    void SwapVert();
    void Crop(const TRect& Rect);
    std::unique_ptr<TRasterBitmap> GetBitmap(const TRect& Range) const;
    void GLSetSize();

    // Transparency.
    void TryTransparent();
    void GetDirtyImage(TRect& R) const;

    // Bridges to the platform.
    void FromBitmap(const TRasterBitmap* BmpS);
    void FromBitmap(const QImage* BmpS);
    // A top-down copy of the picture (the default format matches the store).
    void ToBitmap(QImage& BmpD) const;
    void ToBitmap(QImage& BmpD, QImage::Format DPixelFormat) const;
    void DrawToDC(QPainter& DC, int Left, int Top) const;
    void SaveToClipboard() const;
    void LoadFromIcon(const QImage& Icon);
    // The picture scaled to Wid x Hei as an icon image whose alpha is 0 where the scaled
    // picture is clPurple, the colour of icon holes.
    QImage CreateIcon(int Wid, int Hei) const;
    // The platform canvas on the same pixels, upright; inactive while the bitmap is empty.
    QPainter& Canvas();

    // Picture files, chosen by the extension (lower case, without the dot). Loading starts
    // from an empty bitmap, so a failed load leaves it empty. Problems are reported through
    // the message routines; a picture a reader cannot take is logged as a fatal error.
    bool LoadFromFileEx(std::u16string_view FileName);
    void LoadFromFile(std::u16string_view FileName) { LoadFromFileEx(FileName); }
    // The fast reader of uncompressed BMP files: 1 loaded, 0 failed with a message, -1 not
    // handled here (compressed, or a bit depth other than 4, 8, 24 and 32).
    int ReadBitmapFromFile(std::u16string_view FileName);
    // Decodes a whole picture file held in memory; raises EInvalidGraphic (uPictureFile.h)
    // for a picture it cannot take.
    void ReadFromStream(std::string_view Stream, std::u16string_view Ext);
    // Encodes by extension and writes the file; true when it was written. Quality is that of
    // JPEG files: 0 becomes -90, and a value <= 0 means the quality -Quality. A positive
    // value is the quality the user is asked to confirm; until that question exists it is
    // taken as it is.
    bool SaveToFileEx(std::u16string& FileName, int& Quality);
    // SaveToFileEx with the quality 90, without asking.
    void SaveToFile(std::u16string_view FileName);

    // Lines and points.
    void LineFast(int X1, int Y1, int X2, int Y2, TColor Color, TEffect Effect);
    void LineFast(int X1, int Y1, int X2, int Y2, TColor Color, TEffect Effect, int Width);
    void Line(int X1, int Y1, int X2, int Y2, TColor Color, TEffect Effect);
    void Line(double X1, double Y1, double X2, double Y2, TColor Color, TEffect Effect,
              double Width);
    void Cross(int X1, int Y1, int Size, TColor C, TEffect Effect);
    void Ellipse(TFloPoint P1, TFloPoint P2, TColor Color, TEffect Effect, double Width);
    void Clip(TFloPoint P, TColor C);

    // Rectangles, bars and borders.
    void Rec(int X1, int Y1, int X2, int Y2, TColor C, TEffect Effect);
    void Rec(TPoint& P1, TPoint& P2, TColor C, TEffect Effect);
    void Rec(double X1, double Y1, double X2, double Y2, TColor C, TEffect Effect, double Width);
    void Rec(TFloPoint& P1, TFloPoint& P2, TColor C, TEffect Effect, double Width);
    void Bar(int XD1, int YD1, int XD2, int YD2, TColor C, TEffect Effect);
    void Bar(TColor C, TEffect Effect);
    void Bar(const TRect& Rect, TColor C, TEffect Effect);
    void Bar(double XD1, double YD1, double XD2, double YD2, TColor C, TEffect Effect);
    void AntiBar(int XD1, int YD1, int XD2, int YD2, TColor C, TEffect Effect);
    void BarBorder(int X1, int Y1, int X2, int Y2, TColor C, TEffect Effect);
    void BarBorder(const TRect& Rect, TColor C, TEffect Effect);
    void BarBrg(int X1, int Y1, int X2, int Y2);
    void Border(int X1, int Y1, int X2, int Y2, TColor C1, TColor C2, int Lines, TEffect Effect);
    void Border(TColor C1, TColor C2, int Lines, TEffect Effect);
    void Border(const TRect& Rect, TColor C1, TColor C2, int Lines, TEffect Effect);
    void Border(double X1, double Y1, double X2, double Y2, TColor C1, TColor C2, int Lines,
                TEffect Effect);
    void Border(const TFloRect& Rect, TColor C1, TColor C2, int Lines, TEffect Effect);

    // Bitmaps and arrows.
    void Bmp(int XD1, int YD1, const TRasterBitmap* BmpS, int XS1, int YS1, int XS2, int YS2,
             TEffect Effect);
    void Bmp(int XD1, int YD1, const TRasterBitmap* BmpS, const TRect& RectS, TEffect Effect);
    void Bmp(int XD1, int YD1, const TRasterBitmap* BmpS, TEffect Effect);
    void Arrow(int X, int Y, int X2, int Y2, int Size, TColor Color, TEffect Effect);
    void Arrow(double X, double Y, double X2, double Y2, int Size, TColor Color, TEffect Effect,
               double Width);
    // A scroll button face; Orient 0 points up, 1 left, 2 down, 3 right.
    void DrawArrow(int X1, int Y1, int X2, int Y2, bool Down, bool Hot, int Orient,
                   TEffect ScrollEf);
    // A clock hand; Angle in 1024ths of a turn, 0 up, clockwise.
    void DrawHand(int CX, int CY, int Angle, int Len, int Size, TColor Color, TEffect Effect);

    // Generated patterns, textures, resizing and colour counting.
    void GenerateRGBEx(int X1, int Y1, int X2, int Y2, TGenFunc Func, const TGenColors& Colors,
                       TEffect Effect, int Ofs, const TInterruptProcedure& InterruptProcedure);
    void GenerateRGBEx(const TRect& Rect, TGenFunc Func, const TGenColors& Colors, TEffect Effect,
                       int Ofs, const TInterruptProcedure& InterruptProcedure);
    void GenerateRGB(TGenFunc Func, const TGenColors& Colors, TEffect Effect,
                     const TInterruptProcedure& InterruptProcedure);
    void FormBitmap(TColor Color);
    void Texture(const TRasterBitmap* BmpS, TEffect Effect);
    void Texture(const TRasterBitmap* BmpS, TRect& Range, TEffect Effect);
    void Resize(int NewX, int NewY, const TRasterBitmap* BmpS,
                const TInterruptProcedure& InterruptProcedure);
    int ColorCount(std::uint32_t Limit) const;

    bool ChangeRB = false;
    bool Transparent = false;
    TColor TransparentColor = clNone;

  private:
    struct TCanvasState;

    void ReleaseCanvas();
    // The size change of SetSize; Fill false leaves the new block as it comes.
    void MakeBlock(int NewWidth, int NewHeight, TColor InitialColor, bool Fill);
    // Writes the converted colour S at (X, Y) within the cut window.
    void Pix(int X, int Y, std::uint32_t S, TEffect Effect);
    // Spreads the colour over the four pixels around a real position.
    void AntiPoint(double X, double Y, TColor C);
    // Prepares the canvas for one antialiased outline in the opaque colour; false when there
    // is nothing to draw.
    bool BeginAntialiased(TColor Color, double Width);
    void EndAntialiased();
    // An antialiased horizontal or vertical line drawn without the canvas: each pixel takes
    // the opaque colour by the share of its area the line's rectangle covers. False when the
    // line is neither (or degenerate), for the canvas to draw.
    bool AxisLine(double X1, double Y1, double X2, double Y2, TColor Color, double Width);
    // Orders and clips a rectangle to the cut window; false when nothing remains.
    bool ClipRect(int& X1, int& Y1, int& X2, int& Y2) const;

    int FWidth = 0;
    int FHeight = 0;
    std::ptrdiff_t FByteX = 0;
    PPixel FData = nullptr;
    PPixel FGLData = nullptr;
    int GraphMinX = 0;
    int GraphMinY = 0;
    int GraphMaxX = -1;
    int GraphMaxY = -1;
    std::unique_ptr<std::uint8_t, void (*)(void*)> FBlock;
    TColor FInitialColor = clNone;
    std::unique_ptr<TCanvasState> FCanvas;
};
