/*
 * Keeps a picture of 32-bit pixels in one memory block, bottom row first, and draws on it in two
 * ways. Integer shapes are clipped to the cut window and go straight to memory through the row
 * routines of effects, while slanted and real-coordinate shapes go through a QPainter that Canvas
 * opens over the same memory. MakeBlock sets size, block, row pointers and cut window together,
 * and first releases the canvas, which points into the old block. Colours arrive as TColor and
 * pass through ColorToRGBStack into the byte order that ChangeRB selects. Failed allocation leaves
 * a bitmap of zero size, so methods test Empty before touching pixels.
 */
#include "graphics/uRasterBitmap.h"

#include "graphics/Effects.h"
#include "graphics/GraphArith.h"
#include "graphics/uPictureFile.h"
#include "services/uMsg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <utility>
#include <vector>

using effects::DispatchEffect;

// The canvas: a QImage over the store (whose first line in memory is the bottom row) and a
// painter flipped so that its y grows downwards like the bitmap's.
struct TRasterBitmap::TCanvasState {
    // Declared before the painter on purpose: members are destroyed in reverse order, so the
    // painter goes first and never outlives the image it paints on.
    QImage Image;
    QPainter Painter;
    // The byte order Image was opened with. Canvas compares it with ChangeRB and reopens the
    // painter when they differ, since a QImage keeps the format it was built with.
    bool RedFirst = false;
};

namespace {

// The PPM loader holds its header fields to the same two bounds, 536870912 and 1073741824, so a
// size it accepts is not cut down here.
constexpr int MaxWidth = 0x20000000;
constexpr int MaxHeight = 0x40000000;

std::uint32_t* Row32(PPixel P) {
    return reinterpret_cast<std::uint32_t*>(P);
}

// Exchanges the lowest and the third byte and leaves green and the top byte alone, so applying it
// twice gives the value back: 0x00112233 becomes 0x00332211 and returns.
std::uint32_t SwapBytes02(std::uint32_t V) {
    return (V & 0xFF00FF00) | ((V & 0xFF) << 16) | ((V >> 16) & 0xFF);
}

// The canvas format that reads the store's byte order.
QImage::Format StoreFormat(bool RedFirst) {
    return RedFirst ? QImage::Format_RGBX8888 : QImage::Format_RGB32;
}

// When Lo is greater than Hi the test against Lo comes first, so a V below Lo still gives Lo.
int Limit(int V, int Lo, int Hi) {
    return V < Lo ? Lo : (V > Hi ? Hi : V);
}

} // namespace

// The block's deleter is std::free, which fits all three calls AllocateBlock may use: malloc,
// calloc and aligned_alloc.
TRasterBitmap::TRasterBitmap() : FBlock(nullptr, std::free) {
    Init(clNone);
}

// The painter has to end while the pixels still exist, so the canvas is closed here, before the
// members and with them the block are destroyed.
TRasterBitmap::~TRasterBitmap() {
    ReleaseCanvas();
}

// Remembers the colour and, if a painter is open, makes it the fill brush, with clNone meaning no
// fill. Without an open painter the colour waits in FInitialColor until Canvas applies it.
void TRasterBitmap::Init(TColor InitialColor) {
    FInitialColor = InitialColor;
    if (FCanvas && FCanvas->Painter.isActive())
        FCanvas->Painter.setBrush(InitialColor == clNone ? QBrush(Qt::NoBrush)
                                                         : QBrush(ToQColor(InitialColor)));
}

std::ptrdiff_t TRasterBitmap::WidthToByte() const {
    // The store is always 32 bits a pixel, so rows are 32-bit aligned by construction.
    constexpr std::ptrdiff_t BitsPerPixel = 32;
    // The width is widened before multiplying, because 0x20000000 * 32 does not fit an int. A
    // width of 5 gives (160 + 31) / 32 * 4 = 20 bytes, exactly 5 pixels, so FByteX / 4 is the row
    // step in pixels.
    return (std::ptrdiff_t(FWidth) * BitsPerPixel + 31) / 32 * 4;
}

// Must run before the block is freed or replaced, since the canvas image only borrows its memory.
// References obtained from Canvas are dead afterwards.
void TRasterBitmap::ReleaseCanvas() {
    if (!FCanvas) return;
    if (FCanvas->Painter.isActive()) FCanvas->Painter.end();
    FCanvas.reset();
}

void TRasterBitmap::SetSize(int NewWidth, int NewHeight, TColor InitialColor) {
    MakeBlock(NewWidth, NewHeight, InitialColor, true);
}

// For callers that write every pixel themselves, as the PPM loader does: the new block's contents
// are undefined until then.
void TRasterBitmap::SetSizeForOverwrite(int NewWidth, int NewHeight) {
    MakeBlock(NewWidth, NewHeight, clNone, false);
}

namespace {

// A pixel block. Touching a fresh page costs a page fault, and on a virtual machine that is
// several microseconds: two thousand of them are most of the time of filling a fresh 8 MiB
// block. Blocks from half a huge page up are therefore laid on huge pages, a handful of
// faults at the price of some unused memory at the end; smaller ones that still fill many
// pages have their pages mapped in one call. Zeroed asks for a block of zero bytes.
void* AllocateBlock(std::size_t Size, bool Zeroed) {
    constexpr std::size_t Page = 4096, HugePage = std::size_t(2) << 20;
    // From 1 MiB up the block is placed on a 2 MiB boundary, because the kernel can back only
    // aligned stretches with huge pages.
    if (Size >= HugePage / 2) {
        // Rounded up to whole huge pages, as aligned_alloc expects a size that is a multiple of
        // the alignment: 3 MiB becomes 4 MiB.
        const std::size_t Rounded = (Size + HugePage - 1) / HugePage * HugePage;
        void* Block = std::aligned_alloc(HugePage, Rounded);
        if (!Block) return nullptr;
        ::madvise(Block, Rounded, MADV_HUGEPAGE);
        // Cleared only after the madvise call, since the first write is what brings the pages in
        // and the advice must be there by then. The rounding tail past Size holds no pixels and
        // stays as it is.
        if (Zeroed) std::memset(Block, 0, Size);
        return Block;
    }
    void* Block = Zeroed ? std::calloc(Size, 1) : std::malloc(Size);
    // Reached by blocks of 64 KiB up to 1 MiB. Mapping the pages ahead leaves their contents
    // alone, so a calloc block is still zero.
    if (Block && Size >= 16 * Page) {
        // Only whole pages inside the block; a kernel without the call just faults as usual.
        const auto First = (reinterpret_cast<std::uintptr_t>(Block) + Page - 1) / Page * Page;
        // The start is rounded up and the end down to a page boundary, so the call never reaches
        // into pages shared with neighbouring heap data.
        const auto End = (reinterpret_cast<std::uintptr_t>(Block) + Size) / Page * Page;
        if (End > First)
            ::madvise(reinterpret_cast<void*>(First), End - First, MADV_POPULATE_WRITE);
    }
    return Block;
}

} // namespace

// Common body of SetSize and SetSizeForOverwrite. It frees the old block before asking for the new
// one, so the two never take memory together, but the old picture is gone even if the new one
// fails. Errors are reported by message and not thrown on; a caller learns of them by finding the
// bitmap empty.
void TRasterBitmap::MakeBlock(int NewWidth, int NewHeight, TColor InitialColor, bool Fill) {
    NewWidth = Limit(NewWidth, 0, MaxWidth);
    NewHeight = Limit(NewHeight, 0, MaxHeight);
    // An unchanged size ends the call here: pixels, cut window, brush colour and open canvas all
    // stay as they were, and InitialColor is not applied.
    if (NewWidth == FWidth && NewHeight == FHeight) return;
    Init(InitialColor);
    // Before FBlock.reset, because the canvas image points into that block.
    ReleaseCanvas();
    FBlock.reset();
    FData = FGLData = nullptr;
    FWidth = NewWidth;
    FHeight = NewHeight;
    FByteX = WidthToByte();
    // A zero width or height is a valid request: it leaves no block and null row pointers.
    if (!Empty()) {
        try {
            // A size computed from outside input (a resize to a typed size, a window grown
            // without end) would otherwise take any amount of memory.
            CheckPictureSize(FWidth, FHeight);
            std::size_t Size = DataSize();
            // A fresh block is zeroed even without a colour so that nothing stale shows,
            // unless the caller writes every pixel.
            void* Block = AllocateBlock(Size, Fill && InitialColor == clNone);
            if (!Block) throw std::bad_alloc();
            FBlock.reset(static_cast<std::uint8_t*>(Block));
            if (Fill && InitialColor != clNone)
                std::fill_n(reinterpret_cast<std::uint32_t*>(Block), Size / 4,
                            ColorToRGBStack(InitialColor));
        } catch (const std::exception& E) {
            // Back to a consistent empty state. FBlock and the row pointers were already cleared
            // above, so the sizes are what must follow, or later calls would address rows that do
            // not exist.
            FWidth = FHeight = 0;
            FByteX = 0;
            SetFullRect();
            std::string What = E.what();
            ShowMsg(mlError, std::u16string(What.begin(), What.end()) + u" in class %1",
                    {u"TRasterBitmap"});
            return;
        }
        FGLData = reinterpret_cast<PPixel>(FBlock.get());
        // FGLData is the start of the block and holds the bottom row; FData is the top row, last
        // in memory. With 10 rows it lies 9 * FByteX past the start, and going down one line on
        // screen means stepping back by FByteX.
        FData = reinterpret_cast<PPixel>(FBlock.get() + FByteX * (FHeight - 1));
    }
    // Any real change of size drops the cut window that was set before, so callers set theirs
    // after sizing.
    SetFullRect();
}

void TRasterBitmap::Sample(int Width, int Height) {
    SetSize(Width, Height, clRed);
    Border(clWhite, clBlack, 2, ef16);
    Line(0, 0, FWidth - 1, FHeight - 1, clBlue, ef16);
    Line(FWidth - 1, 0, 0, FHeight - 1, clGreen, ef16);
}

void TRasterBitmap::SetFullRect() {
    GraphMinX = 0;
    GraphMinY = 0;
    GraphMaxX = FWidth - 1;
    GraphMaxY = FHeight - 1;
}

// Both ends are held on the bitmap and the far end never falls before the near one, so a window
// wholly outside shrinks to the edge: on a width of 100, 150..200 becomes the single column
// 99..99.
void TRasterBitmap::SetRect(int XMin, int YMin, int XMax, int YMax) {
    GraphMinX = Limit(XMin, 0, FWidth - 1);
    GraphMaxX = Limit(XMax, GraphMinX, FWidth - 1);
    GraphMinY = Limit(YMin, 0, FHeight - 1);
    GraphMaxY = Limit(YMax, GraphMinY, FHeight - 1);
}

// Takes the rectangle unchecked, which may reach past the bitmap or be empty. That is why the
// integer drawing methods combine these limits with 0 and the bitmap's size each time.
void TRasterBitmap::SetCutWindow(const TRect& R) {
    GraphMinX = R.Left;
    GraphMinY = R.Top;
    GraphMaxX = R.Right;
    GraphMaxY = R.Bottom;
}

// Gives the opposite byte order to ColorToRGBStack for the same ChangeRB, so the two are not
// interchangeable; pixels are written and compared with the other one.
TColor TRasterBitmap::ColorToRGB(TColor C) const {
    C = ::ColorToRGB(C);
    if (ChangeRB) C = SwapBytes02(C);
    return C & 0xFFFFFF;
}

// The pixel value for a colour, with the top byte zero. A TColor has red in its lowest byte and
// the store normally has blue there, so pure red 0x0000FF becomes 0xFF0000; with ChangeRB the
// orders agree and nothing is swapped.
std::uint32_t TRasterBitmap::ColorToRGBStack(TColor C) const {
    C = ::ColorToRGB(C);
    if (!ChangeRB) C = SwapBytes02(C);
    return C & 0xFFFFFF;
}

int TRasterBitmap::BmpColorIn(TColor C) const {
    if (Empty()) return 0;
    std::uint32_t S = ColorToRGBStack(C);
    const std::uint32_t* P = Row32(FGLData);
    std::size_t N = DataSize() / 4;
    // The top byte is masked off because canvas drawing leaves it at 0xFF and direct drawing may
    // leave it at 0; both count as the same colour.
    return int(
        std::count_if(P, P + N, [S](std::uint32_t V) { return (V & effects::ColourBytes) == S; }));
}

// Blends the four pixels around a real position, each weighted by its closeness. For X = 2.25, Y =
// 3.5 the weights are 0.375 and 0.125 on row 3 and the same on row 4.
TRGBA TRasterBitmap::GetMixedColor(double X, double Y) const {
    double FX = std::floor(X), FY = std::floor(Y);
    int X0 = int(FX), Y0 = int(FY);
    double DX = X - FX, DY = Y - FY;
    const double Weights[4] = {(1 - DX) * (1 - DY), DX * (1 - DY), (1 - DX) * DY, DX * DY};
    double Sum[4] = {0, 0, 0, 0};
    for (int K = 0; K < 4; ++K) {
        // Bit 0 of K picks the right column and bit 1 the lower row, the same order as in Weights.
        int PX = X0 + (K & 1), PY = Y0 + (K >> 1);
        // Neighbours off the bitmap add nothing and the remaining weights are not scaled up, so
        // the result, alpha included, fades towards zero at the edges.
        if (!PixelOnBitmap(PX, PY)) continue;
        TRGBA P = *GetPixelAddr(PX, PY);
        Sum[0] += Weights[K] * P.R;
        Sum[1] += Weights[K] * P.G;
        Sum[2] += Weights[K] * P.B;
        Sum[3] += Weights[K] * P.A;
    }
    auto Byte = [](double V) { return std::uint8_t(std::min(std::lround(V), 255L)); };
    return TRGBA{Byte(Sum[0]), Byte(Sum[1]), Byte(Sum[2]), Byte(Sum[3])};
}

QColor ToQColor(TColor C) {
    C = ::ColorToRGB(C);
    return QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF));
}

// Whole-picture transforms.

void TRasterBitmap::SwapRB() {
    if (Empty() || GraphMinY > GraphMaxY) return;
    // The cut window chooses the rows, but each chosen row is changed over its full width.
    for (int Y = std::max(GraphMinY, 0); Y <= std::min(GraphMaxY, FHeight - 1); ++Y) {
        std::uint32_t* P = Row32(GetPixelAddr(0, Y));
        std::transform(P, P + FWidth, P, SwapBytes02);
    }
}

void TRasterBitmap::Neg() {
    if (Empty()) return;
    for (int Y = std::max(GraphMinY, 0); Y <= std::min(GraphMaxY, FHeight - 1); ++Y) {
        std::uint32_t* P = Row32(GetPixelAddr(0, Y));
        // Flipping the colour bits inverts each channel and leaves the alpha byte; a second call
        // restores the picture.
        std::transform(P, P + FWidth, P, [](std::uint32_t V) { return V ^ effects::ColourBytes; });
    }
}

void TRasterBitmap::SwapUD() {
    if (Empty()) return;
    // Pairs are exchanged from the outside in, and with an odd height the middle row stays where
    // it is.
    for (int Y = 0; Y < FHeight / 2; ++Y) {
        auto* A = reinterpret_cast<std::uint8_t*>(GetPixelAddr(0, Y));
        auto* B = reinterpret_cast<std::uint8_t*>(GetPixelAddr(0, FHeight - 1 - Y));
        std::swap_ranges(A, A + FByteX, B);
    }
}

void TRasterBitmap::SwapHorz() {
    if (Empty()) return;
    for (int Y = 0; Y < FHeight; ++Y) {
        std::uint32_t* P = Row32(GetPixelAddr(0, Y));
        std::reverse(P, P + FWidth);
    }
}

// Rows hold no padding, so mirroring the pixels of a row pair is mirroring whole rows.
void TRasterBitmap::SwapVert() {
    SwapUD();
}

void TRasterBitmap::Crop(const TRect& Rect) {
    std::unique_ptr<TRasterBitmap> Piece = GetBitmap(Rect);
    // The piece is a separate copy, so this bitmap can free its own block while taking the new
    // size.
    FromBitmap(Piece.get());
}

std::unique_ptr<TRasterBitmap> TRasterBitmap::GetBitmap(const TRect& Range) const {
    auto Result = std::make_unique<TRasterBitmap>();
    Result->Transparent = Transparent;
    Result->TransparentColor = TransparentColor;
    Result->ChangeRB = ChangeRB;
    // The edges of Range are inclusive. It may reach past this bitmap: the parts outside keep the
    // zero bytes that clNone asks for. With Left = -2 and Right = 5 the piece is 8 wide and its
    // first two columns stay zero.
    Result->SetSize(Range.Right - Range.Left + 1, Range.Bottom - Range.Top + 1, clNone);
    if (Result->Empty() || Empty()) return Result;
    // Copied raw: the transparent pixels belong to the piece too.
    int X1 = std::max(Range.Left, 0), X2 = std::min(Range.Right, FWidth - 1);
    // With no common column the count below could be negative and turn into a huge size for
    // memcpy.
    if (X1 > X2) return Result;
    for (int Y = std::max(Range.Top, 0); Y <= std::min(Range.Bottom, FHeight - 1); ++Y)
        std::memcpy(Result->GetPixelAddr(X1 - Range.Left, Y - Range.Top), GetPixelAddr(X1, Y),
                    std::size_t(X2 - X1 + 1) * 4);
    return Result;
}

void TRasterBitmap::GLSetSize() {
    int W = FWidth, H = FHeight;
    // Both sides are halved together to keep the proportions, until neither passes 1024: 3000 x
    // 500 goes to 1500 x 250 and then 750 x 125.
    while (W > 1024 || H > 1024) {
        W /= 2;
        H /= 2;
    }
    if (W != FWidth || H != FHeight) Resize(W, H, nullptr, nullptr);
    SwapRB();
}

// Transparency.

void TRasterBitmap::TryTransparent() {
    std::optional<std::uint32_t> Winner;
    if (FWidth > 1 && FHeight > 1) {
        std::vector<std::pair<std::uint32_t, int>> Counts;
        auto Count = [&](int X, int Y) {
            std::uint32_t V = GetPixelAddr(X, Y)->L();
            // A linear search is enough, as at most 12 pixels are ever counted.
            auto It = std::find_if(Counts.begin(), Counts.end(),
                                   [V](const auto& C) { return C.first == V; });
            if (It == Counts.end())
                Counts.emplace_back(V, 1);
            else
                ++It->second;
        };
        // The value with the largest count; a tie with the leader leaves no winner until a
        // later value passes it.
        auto Vote = [&]() -> std::optional<std::uint32_t> {
            std::optional<std::uint32_t> Result;
            int Best = 0;
            for (const auto& [Value, N] : Counts) {
                if (N > Best) {
                    Best = N;
                    Result = Value;
                } else if (N == Best) {
                    // For counts 2, 2 the second value ties and clears the result; for 2, 2, 3 the
                    // third passes the leader and wins.
                    Result.reset();
                }
            }
            return Result;
        };
        const int W = FWidth, H = FHeight;
        Count(0, 0);
        Count(W - 1, 0);
        Count(W - 1, H - 1);
        Count(0, H - 1);
        if (H < 3) {
            Winner = Vote();
        } else {
            // One neighbour per corner and direction is added to the counts already held, so the
            // second vote is over all pixels seen so far and not over the new ones alone. With
            // fewer than 3 rows the corners decide by themselves.
            Count(0, H - 2);
            Count(W - 1, H - 2);
            Count(W - 2, 0);
            Count(W - 2, H - 1);
            Winner = Vote();
            if (!Winner) {
                Count(0, 1);
                Count(W - 1, 1);
                Count(1, 0);
                Count(1, H - 1);
                Winner = Vote();
            }
        }
    }
    // The pixel value back in colour order; the alpha byte is no part of a colour.
    TransparentColor = Winner ? (ChangeRB ? *Winner : SwapBytes02(*Winner)) & 0xFFFFFF : clNone;
    // Set here in both directions: a bitmap that was transparent before loses the flag when no
    // winner is found.
    Transparent = TransparentColor != clNone;
}

// Finds the smallest rectangle, edges inclusive, that holds every pixel not of the transparent
// colour.
void TRasterBitmap::GetDirtyImage(TRect& R) const {
    // Starts inside out so that the first hit sets every edge. An empty or wholly transparent
    // bitmap returns it like this, with Right and Bottom at -1, which callers can test.
    R = {FWidth, FHeight, -1, -1};
    if (Empty()) return;
    std::uint32_t T = ColorToRGBStack(TransparentColor);
    for (int X = 0; X < FWidth; ++X) {
        const std::uint32_t* P = Row32(GetPixelAddr(X, 0));
        bool Found = false;
        // Rows carry no padding, so stepping back by FWidth pixels moves exactly one line down the
        // screen.
        for (int Y = 0; Y < FHeight; ++Y, P -= FWidth) {
            if ((*P & effects::ColourBytes) == T) continue;
            R.Top = std::min(R.Top, Y);
            R.Bottom = std::max(R.Bottom, Y);
            Found = true;
        }
        if (!Found) continue;
        // Columns are visited from left to right, so the first hit fixes Left and each later one
        // only moves Right.
        if (R.Right < 0) R.Left = X;
        R.Right = X;
    }
}

// Bridges to the platform.

void TRasterBitmap::FromBitmap(const TRasterBitmap* BmpS) {
    if (!BmpS) return;
    SetSize(BmpS->FWidth, BmpS->FHeight, clNone);
    // SetSize may have failed or cut the size down, and then the source's byte count would not fit
    // this block.
    if (!Empty() && FWidth == BmpS->FWidth && FHeight == BmpS->FHeight)
        std::memcpy(FGLData, BmpS->FGLData, DataSize());
    TransparentColor = BmpS->TransparentColor;
    Transparent = BmpS->Transparent;
}

void TRasterBitmap::FromBitmap(const QImage* BmpS) {
    if (!BmpS) return;
    SetSize(BmpS->width(), BmpS->height(), clNone);
    if (Empty() || FWidth != BmpS->width() || FHeight != BmpS->height()) return;
    // Converted first to the store's own byte order, so that whole 32-bit values can be copied
    // below whatever format the source has.
    QImage Source = BmpS->convertToFormat(StoreFormat(ChangeRB));
    for (int Y = 0; Y < FHeight; ++Y) {
        auto* Line = reinterpret_cast<const std::uint32_t*>(Source.constScanLine(Y));
        // The alpha byte is cleared as in every pixel the drawing code writes.
        std::transform(Line, Line + FWidth, Row32(GetPixelAddr(0, Y)),
                       [](std::uint32_t V) { return V & effects::ColourBytes; });
    }
    // A platform picture carries no transparent colour.
    TransparentColor = clNone;
    Transparent = false;
}

void TRasterBitmap::ToBitmap(QImage& BmpD) const {
    ToBitmap(BmpD, StoreFormat(ChangeRB));
}

void TRasterBitmap::ToBitmap(QImage& BmpD, QImage::Format DPixelFormat) const {
    if (Empty()) {
        BmpD = QImage();
        return;
    }
    QImage View(reinterpret_cast<const uchar*>(FGLData), FWidth, FHeight, FByteX,
                StoreFormat(ChangeRB));
    // The view borrows the store, whose first line is the bottom row, so it is mirrored vertically
    // to get the top-first order a QImage normally has.
    BmpD = View.mirrored(false, true).convertToFormat(DPixelFormat);
}

void TRasterBitmap::DrawToDC(QPainter& DC, int Left, int Top) const {
    if (Empty()) return;
    QImage View(reinterpret_cast<const uchar*>(FGLData), FWidth, FHeight, FByteX,
                StoreFormat(ChangeRB));
    DC.save();
    // The origin moves to the bottom edge and y is turned round, so the store's upside-down lines
    // come out upright without a copy. With Top = 10 and a height of 20, the first line in memory
    // lands on row 29. The save and restore around it keep the caller's transform.
    DC.translate(Left, Top + FHeight);
    DC.scale(1, -1);
    DC.drawImage(0, 0, View);
    DC.restore();
}

void TRasterBitmap::SaveToClipboard() const {
    // Without a running QGuiApplication there is no clipboard to ask for, so the call does
    // nothing.
    if (Empty() || !qGuiApp) return;
    QImage Copy;
    ToBitmap(Copy);
    QGuiApplication::clipboard()->setImage(Copy);
}

void TRasterBitmap::LoadFromIcon(const QImage& Icon) {
    // Purple marks the holes: where the icon is see-through the background keeps showing, and with
    // TransparentColor set to it, Bmp later skips those pixels.
    SetSize(Icon.width(), Icon.height(), clPurple);
    TransparentColor = clPurple;
    Transparent = true;
    if (Empty()) return;
    QPainter& C = Canvas();
    C.drawImage(0, 0, Icon);
}

// Works on a scaled copy and leaves this bitmap alone. The result has real alpha where the bitmap
// only has a key colour: purple pixels become holes.
QImage TRasterBitmap::CreateIcon(int Wid, int Hei) const {
    TRasterBitmap Scaled;
    Scaled.SetSize(Wid, Hei, clWhite);
    Scaled.Resize(Wid, Hei, this, nullptr);
    if (Scaled.Empty()) return QImage();
    QImage Icon(Scaled.Width(), Scaled.Height(), QImage::Format_ARGB32);
    std::uint32_t Hole = Scaled.ColorToRGBStack(clPurple);
    for (int Y = 0; Y < Scaled.Height(); ++Y) {
        const std::uint32_t* P = Row32(Scaled.GetPixelAddr(0, Y));
        auto* D = reinterpret_cast<std::uint32_t*>(Icon.scanLine(Y));
        for (int X = 0; X < Scaled.Width(); ++X) {
            std::uint32_t V = P[X] & effects::ColourBytes;
            if (Scaled.ChangeRB) V = SwapBytes02(V);
            // Pixels of the store may carry a zero top byte, which Format_ARGB32 would show as
            // fully transparent, so the visible ones get their alpha set here.
            D[X] = V == Hole ? 0 : (V | effects::AlphaByte);
        }
    }
    return Icon;
}

// Opens the painter on first use and keeps it. The reference holds until the size or ChangeRB
// changes. On an empty bitmap, or if begin fails, it returns a painter that is not active, so
// callers test isActive before drawing.
QPainter& TRasterBitmap::Canvas() {
    if (FCanvas && FCanvas->RedFirst == ChangeRB) return FCanvas->Painter;
    ReleaseCanvas();
    FCanvas = std::make_unique<TCanvasState>();
    if (Empty()) return FCanvas->Painter;
    FCanvas->RedFirst = ChangeRB;
    FCanvas->Image =
        QImage(reinterpret_cast<uchar*>(FGLData), FWidth, FHeight, FByteX, StoreFormat(ChangeRB));
    QPainter& P = FCanvas->Painter;
    if (!P.begin(&FCanvas->Image)) return P;
    // The image's first line is the bottom row: flip so that y grows downwards.
    P.setTransform(QTransform(1, 0, 0, -1, 0, FHeight));
    // Repeats the call for the brush alone: a new painter starts without the colour that was
    // remembered while none was open.
    Init(FInitialColor);
    return P;
}

// Pixels and lines.

void TRasterBitmap::Pix(int X, int Y, std::uint32_t S, TEffect Effect) {
    if (X < std::max(GraphMinX, 0) || X > std::min(GraphMaxX, FWidth - 1) ||
        Y < std::max(GraphMinY, 0) || Y > std::min(GraphMaxY, FHeight - 1))
        return;
    std::uint32_t* P = Row32(GetPixelAddr(X, Y));
    *P = effects::CombineOne<TCombine::Pixel>(Effect, S, *P);
}

// Spreads one pixel's worth of colour over the four pixels around a real position. X = 2.5, Y = 3
// gives 8 sixteenths each to (2, 3) and (3, 3); whole coordinates give all 16 to one pixel.
void TRasterBitmap::AntiPoint(double X, double Y, TColor C) {
    if (C == clNone || Empty()) return;
    std::uint32_t S = ColorToRGBStack(C);
    double FX = std::floor(X), FY = std::floor(Y);
    int X0 = int(FX), Y0 = int(FY);
    double DX = X - FX, DY = Y - FY;
    // Shares in sixteenths, rounded to the nearest with halves to even.
    const double Shares[4] = {(1 - DX) * (1 - DY), DX * (1 - DY), (1 - DX) * DY, DX * DY};
    for (int K = 0; K < 4; ++K) {
        int N = int(std::nearbyint(16 * Shares[K]));
        if (N > 0) Pix(X0 + (K & 1), Y0 + (K >> 1), S, TEffect(std::min(N, 16)));
    }
}

// Prepares the painter for one shape. Only a true result leaves a saved state behind, so
// EndAntialiased must follow exactly then; the size and ChangeRB must not change in between, or
// the canvas would be replaced.
bool TRasterBitmap::BeginAntialiased(TColor Color, double Width) {
    if (Empty() || Color == clNone) return false;
    QPainter& P = Canvas();
    if (!P.isActive()) return false;
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    P.setPen(QPen(ToQColor(Color), Width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    P.setBrush(Qt::NoBrush);
    // Whole coordinates name pixel centres.
    P.translate(0.5, 0.5);
    return true;
}

void TRasterBitmap::EndAntialiased() {
    FCanvas->Painter.restore();
}

// Draws without smoothing and touches each pixel once. Upright and level lines are clipped first
// and written as runs; slanted ones are stepped pixel by pixel, with Pix doing the clipping.
void TRasterBitmap::LineFast(int X1, int Y1, int X2, int Y2, TColor Color, TEffect Effect) {
    if (Empty() || Color == clNone || Effect == ef00) return;
    const std::uint32_t S = ColorToRGBStack(Color);
    const int MinX = std::max(GraphMinX, 0), MaxX = std::min(GraphMaxX, FWidth - 1);
    const int MinY = std::max(GraphMinY, 0), MaxY = std::min(GraphMaxY, FHeight - 1);
    if (X1 == X2) {
        if (X1 < MinX || X1 > MaxX) return;
        if (Y1 > Y2) std::swap(Y1, Y2);
        Y1 = std::max(Y1, MinY);
        Y2 = std::min(Y2, MaxY);
        if (Y1 > Y2) return;
        DispatchEffect(Effect, [&](auto E) {
            std::uint32_t* P = Row32(GetPixelAddr(X1, Y1));
            const std::ptrdiff_t Step = FByteX / 4;
            // Lower lines on the screen lie at lower addresses, hence the step backwards.
            for (int Y = Y1; Y <= Y2; ++Y, P -= Step)
                effects::RowConst<decltype(E)::value, TCombine::Pixel>(P, 1, S);
        });
        return;
    }
    if (Y1 == Y2) {
        if (Y1 < MinY || Y1 > MaxY) return;
        if (X1 > X2) std::swap(X1, X2);
        X1 = std::max(X1, MinX);
        X2 = std::min(X2, MaxX);
        if (X1 > X2) return;
        DispatchEffect(Effect, [&](auto E) {
            effects::RowConst<decltype(E)::value, TCombine::Pixel>(Row32(GetPixelAddr(X1, Y1)),
                                                                   std::size_t(X2 - X1 + 1), S);
        });
        return;
    }
    // Bresenham: the longer axis steps every pixel, the shorter when the error allows.
    const int DX = std::abs(X2 - X1), DY = std::abs(Y2 - Y1);
    const bool XMajor = DY < DX;
    // Always starting at the low end of the longer axis makes a line cover the same pixels
    // whichever end is given first.
    if (XMajor ? X1 > X2 : Y1 > Y2) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    const int Major = XMajor ? DX : DY, Minor = XMajor ? DY : DX;
    const int MinorStep = XMajor ? (Y2 > Y1 ? 1 : -1) : (X2 > X1 ? 1 : -1);
    // Twice the distance from the ideal line, kept in whole numbers. From (0, 0) to (4, 2) it
    // starts at 0 and alternates between 0 and -4, giving (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
    int Error = 2 * Minor - Major;
    int X = X1, Y = Y1;
    for (int I = 0; I <= Major; ++I) {
        Pix(X, Y, S, Effect);
        if (XMajor)
            ++X;
        else
            ++Y;
        if (Error >= 0) {
            if (XMajor)
                Y += MinorStep;
            else
                X += MinorStep;
            Error += 2 * (Minor - Major);
        } else {
            Error += 2 * Minor;
        }
    }
}

void TRasterBitmap::LineFast(int X1, int Y1, int X2, int Y2, TColor Color, TEffect Effect,
                             int Width) {
    Width = std::max(Width, 1);
    if (X1 == X2) {
        if (Y1 > Y2) std::swap(Y1, Y2);
        // Parallel lines around the given one; an even width puts the extra line on the positive
        // side, so 4 runs from -1 to 2. Each line is longer by its distance at both ends.
        for (int I = -((Width - 1) / 2); I <= Width / 2; ++I)
            Line(X1 + I, Y1 - std::abs(I), X1 + I, Y2 + std::abs(I), Color, Effect);
    } else if (Y1 == Y2) {
        if (X1 > X2) std::swap(X1, X2);
        for (int I = -((Width - 1) / 2); I <= Width / 2; ++I)
            Line(X1 - std::abs(I), Y1 + I, X2 + std::abs(I), Y1 + I, Color, Effect);
    }
}

// Level and upright lines need no smoothing and keep the effect; other directions are blended by
// the painter.
void TRasterBitmap::Line(int X1, int Y1, int X2, int Y2, TColor Color, TEffect Effect) {
    if (X1 == X2 || Y1 == Y2) {
        LineFast(X1, Y1, X2, Y2, Color, Effect);
        return;
    }
    if (!BeginAntialiased(Color, 1)) return;
    FCanvas->Painter.drawLine(QPointF(X1, Y1), QPointF(X2, Y2));
    EndAntialiased();
}

// Draws level and upright real-coordinate lines directly by the area each pixel is covered. True
// means the line is dealt with, even when nothing was visible; false means the painter has to draw
// it.
bool TRasterBitmap::AxisLine(double X1, double Y1, double X2, double Y2, TColor Color,
                             double Width) {
    // The first test rejects both slanted lines and single points. Width is tested as "not greater
    // than 0" so that a NaN is refused too.
    if ((X1 != X2) == (Y1 != Y2) || !(Width > 0) || !std::isfinite(X1 + Y1 + X2 + Y2 + Width))
        return false;
    if (Empty() || Color == clNone) return true;
    // The pen's rectangle: whole coordinates name pixel centres, the pen is Width across and
    // the ends are cut flat at the end points.
    double Left = std::min(X1, X2) + 0.5, Right = std::max(X1, X2) + 0.5;
    // A level line at Y = 3.25 with a width of 1 covers 3.25 to 4.25: row 3 gets a share of 0.75
    // (alpha 192) and row 4 a share of 0.25 (alpha 64).
    double Top = std::min(Y1, Y2) + 0.5, Bottom = std::max(Y1, Y2) + 0.5;
    if (Y1 == Y2) {
        Top -= Width / 2;
        Bottom += Width / 2;
    } else {
        Left -= Width / 2;
        Right += Width / 2;
    }
    const int PX1 = int(std::max(0.0, std::floor(Left)));
    // The far edge is exclusive, hence the -1: Right = 5.5 gives column 5, and Right = 6 gives
    // column 5 as well. The limits are those of the bitmap, not of the cut window.
    const int PX2 = int(std::min(double(FWidth), std::ceil(Right))) - 1;
    const int PY1 = int(std::max(0.0, std::floor(Top)));
    const int PY2 = int(std::min(double(FHeight), std::ceil(Bottom))) - 1;
    if (PX1 > PX2 || PY1 > PY2) return true;
    auto Share = [](int P, double Low, double High) {
        return std::min(double(P + 1), High) - std::max(double(P), Low);
    };
    // The share in 1/256ths; red and blue blend together in one word, green in another. The
    // canvas's pixels are opaque, so the top byte is set as it would.
    const std::uint32_t S = ColorToRGBStack(Color);
    const std::uint32_t SRB = S & 0x00FF00FF, SG = S & 0x0000FF00;
    auto Blend = [SRB, SG](std::uint32_t* P, std::uint32_t* End, std::uint32_t A) {
        if (A == 0) return;
        // A runs from 0 to 256, so 256 gives the colour exactly. The added 0x80 per channel rounds
        // to nearest. The largest sum, 255 * 256 + 128 = 65408, stays below 65536, so red and blue
        // cannot carry into each other in the shared word.
        const std::uint32_t B = 256 - A, ARB = SRB * A + 0x00800080, AG = SG * A + 0x00008000;
        for (; P < End; ++P) {
            const std::uint32_t D = *P;
            const std::uint32_t RB = ((D & 0x00FF00FF) * B + ARB) >> 8;
            const std::uint32_t G = ((D & 0x0000FF00) * B + AG) >> 8;
            *P = 0xFF000000u | (RB & 0x00FF00FF) | (G & 0x0000FF00);
        }
    };
    // Only the end columns are cut; every column between them is covered whole, so its share
    // is the row's. Rows between the end rows share one set of alphas, worked out once.
    auto Alpha = [](double Cover) { return std::uint32_t(Cover * 256 + 0.5); };
    const double FirstShare = Share(PX1, Left, Right), LastShare = Share(PX2, Left, Right);
    // No share is negative, so the first row always works out its alphas.
    double Prev = -1;
    std::uint32_t AFirst = 0, ALast = 0, AInner = 0;
    for (int Y = PY1; Y <= PY2; ++Y) {
        const double RowShare = Share(Y, Top, Bottom);
        if (RowShare != Prev) {
            AFirst = Alpha(RowShare * FirstShare);
            ALast = Alpha(RowShare * LastShare);
            AInner = Alpha(RowShare);
            Prev = RowShare;
        }
        std::uint32_t* Row = Row32(GetPixelAddr(0, Y));
        Blend(Row + PX1, Row + PX1 + 1, AFirst);
        // With a single column FirstShare already accounts for both cut ends, and blending the
        // last column too would paint it twice.
        if (PX2 > PX1) {
            Blend(Row + PX1 + 1, Row + PX2, AInner);
            Blend(Row + PX2, Row + PX2 + 1, ALast);
        }
    }
    return true;
}

// Tries the direct way first and falls back to the painter. The effect has no name because it is
// not used: real-coordinate lines are blended by coverage alone.
void TRasterBitmap::Line(double X1, double Y1, double X2, double Y2, TColor Color, TEffect,
                         double Width) {
    if (AxisLine(X1, Y1, X2, Y2, Color, Width)) return;
    if (!BeginAntialiased(Color, Width)) return;
    FCanvas->Painter.drawLine(QPointF(X1, Y1), QPointF(X2, Y2));
    EndAntialiased();
}

void TRasterBitmap::Cross(int X1, int Y1, int Size, TColor C, TEffect Effect) {
    Line(X1 - Size, Y1, X1 + Size, Y1, C, Effect);
    Line(X1, Y1 - Size, X1, Y1 + Size, C, Effect);
}

// P1 and P2 are opposite corners of the box around the ellipse, and only the outline is drawn.
void TRasterBitmap::Ellipse(TFloPoint P1, TFloPoint P2, TColor Color, TEffect, double Width) {
    if (!BeginAntialiased(Color, Width)) return;
    FCanvas->Painter.drawEllipse(QRectF(P1.X, P1.Y, P2.X - P1.X, P2.Y - P1.Y));
    EndAntialiased();
}

void TRasterBitmap::Clip(TFloPoint P, TColor C) {
    Bar(P.X - 2, P.Y - 2, P.X + 2, P.Y + 2, C, ef16);
}

// Rectangles, bars and borders.

void TRasterBitmap::Rec(int X1, int Y1, int X2, int Y2, TColor C, TEffect Effect) {
    // A rectangle without width or height draws nothing. The sides below would have their ends
    // reversed, and Line would put them in order and draw them all the same.
    if (X1 == X2 || Y1 == Y2) return;
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    // Four sides that together touch every outline pixel once, so xor stays reversible.
    Line(X1, Y1, X2 - 1, Y1, C, Effect);
    // For 2..5 by 2..4 the sides take 3, 2, 3 and 2 pixels, which is the whole outline of 10
    // without an overlap.
    Line(X1, Y1 + 1, X1, Y2, C, Effect);
    Line(X1 + 1, Y2, X2, Y2, C, Effect);
    Line(X2, Y1, X2, Y2 - 1, C, Effect);
}

void TRasterBitmap::Rec(TPoint& P1, TPoint& P2, TColor C, TEffect Effect) {
    Rec(P1.X, P1.Y, P2.X, P2.Y, C, Effect);
}

void TRasterBitmap::Rec(double X1, double Y1, double X2, double Y2, TColor C, TEffect Effect,
                        double Width) {
    if (X1 == X2 || Y1 == Y2) return;
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    Line(X1, Y1, X2 - 1, Y1, C, Effect, Width);
    Line(X1, Y1 + 1, X1, Y2, C, Effect, Width);
    Line(X1 + 1, Y2, X2, Y2, C, Effect, Width);
    Line(X2, Y1, X2, Y2 - 1, C, Effect, Width);
}

void TRasterBitmap::Rec(TFloPoint& P1, TFloPoint& P2, TColor C, TEffect Effect, double Width) {
    Rec(P1.X, P1.Y, P2.X, P2.Y, C, Effect, Width);
}

// Orders the corners and cuts the rectangle in place. On false nothing is visible and the
// arguments may be partly changed, so callers must not use them.
bool TRasterBitmap::ClipRect(int& X1, int& Y1, int& X2, int& Y2) const {
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    // The cut window is trusted as set, but drawing never leaves the store.
    const int MinX = std::max(GraphMinX, 0), MaxX = std::min(GraphMaxX, FWidth - 1);
    const int MinY = std::max(GraphMinY, 0), MaxY = std::min(GraphMaxY, FHeight - 1);
    if (X1 > MaxX || Y1 > MaxY || X2 < MinX || Y2 < MinY) return false;
    X1 = std::max(X1, MinX);
    Y1 = std::max(Y1, MinY);
    X2 = std::min(X2, MaxX);
    Y2 = std::min(Y2, MaxY);
    // Still needed after the test above, because an inside-out cut window passes it and would
    // leave a negative extent.
    return X1 <= X2 && Y1 <= Y2;
}

void TRasterBitmap::Bar(int XD1, int YD1, int XD2, int YD2, TColor C, TEffect Effect) {
    if (Effect == ef00 || C == clNone || Empty()) return;
    if (!ClipRect(XD1, YD1, XD2, YD2)) return;
    const std::uint32_t S = ColorToRGBStack(C);
    // Full-width rows lie end to end in the store and are treated as one long row.
    const bool WholeRows = XD1 == 0 && XD2 == FWidth - 1;
    const int Rows = WholeRows ? 1 : YD2 - YD1 + 1;
    const std::size_t N = WholeRows ? std::size_t(FWidth) * (YD2 - YD1 + 1) : XD2 - XD1 + 1;
    // The long row starts at the lowest address, which is the bottom line. On a width of 100, rows
    // 10 to 19 become 1000 pixels starting at the first one of row 19.
    std::uint32_t* First = Row32(GetPixelAddr(XD1, WholeRows ? YD2 : YD1));
    const std::ptrdiff_t Step = FByteX / 4;
    if (!Transparent) {
        DispatchEffect(Effect, [&](auto E) {
            std::uint32_t* P = First;
            for (int R = 0; R < Rows; ++R, P -= Step)
                effects::RowConst<decltype(E)::value, TCombine::Bar>(P, N, S);
        });
        return;
    }
    // Pixels of the transparent colour are holes: the copy compares the whole value, the
    // other effects the colour bytes.
    const std::uint32_t T = ColorToRGBStack(TransparentColor);
    const std::uint32_t Mask = Effect == ef16 ? 0xFFFFFFFF : effects::ColourBytes;
    DispatchEffect(Effect, [&](auto E) {
        std::uint32_t* P = First;
        for (int R = 0; R < Rows; ++R, P -= Step)
            for (std::size_t I = 0; I < N; ++I)
                if ((P[I] & Mask) != T)
                    P[I] = effects::Combine<decltype(E)::value, TCombine::Bar>(S, P[I]);
    });
}

void TRasterBitmap::Bar(TColor C, TEffect Effect) {
    Bar(0, 0, FWidth - 1, FHeight - 1, C, Effect);
}

void TRasterBitmap::Bar(const TRect& Rect, TColor C, TEffect Effect) {
    Bar(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, C, Effect);
}

void TRasterBitmap::Bar(double XD1, double YD1, double XD2, double YD2, TColor C, TEffect) {
    if (!BeginAntialiased(C, 1)) return;
    FCanvas->Painter.drawRect(QRectF(XD1, YD1, XD2 - XD1, YD2 - YD1));
    EndAntialiased();
}

// Fills everything outside the rectangle with four strips that do not overlap, so effects that mix
// with the picture act once per pixel. On 10 x 10 with 3..6 both ways these are rows 0..2, rows
// 7..9, and columns 0..2 and 7..9 of rows 3..6.
void TRasterBitmap::AntiBar(int XD1, int YD1, int XD2, int YD2, TColor C, TEffect Effect) {
    // Bar orders its corners, so an empty strip must not reach it.
    if (YD1 > 0) Bar(0, 0, FWidth - 1, YD1 - 1, C, Effect);
    if (YD2 < FHeight - 1) Bar(0, YD2 + 1, FWidth - 1, FHeight - 1, C, Effect);
    if (YD1 > YD2) return;
    if (XD1 > 0) Bar(0, YD1, XD1 - 1, YD2, C, Effect);
    if (XD2 < FWidth - 1) Bar(XD2 + 1, YD1, FWidth - 1, YD2, C, Effect);
}

void TRasterBitmap::BarBorder(int X1, int Y1, int X2, int Y2, TColor C, TEffect Effect) {
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    // The inside exists only from a difference of 2 on; below that the corners would cross and Bar
    // would put them in order and fill over the border.
    if (X2 - X1 >= 2 && Y2 - Y1 >= 2) Bar(X1 + 1, Y1 + 1, X2 - 1, Y2 - 1, C, Effect);
    Border(X1, Y1, X2, Y2, clWhite, clBlack, 1, TEffect(Effect / 2));
}

void TRasterBitmap::BarBorder(const TRect& Rect, TColor C, TEffect Effect) {
    BarBorder(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, C, Effect);
}

// Halves the brightness of the rectangle. The cut window plays no part here.
void TRasterBitmap::BarBrg(int X1, int Y1, int X2, int Y2) {
    if (Empty()) return;
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    // Callers keep the rectangle on the bitmap; the limits only guard the memory.
    X1 = std::max(X1, 0);
    Y1 = std::max(Y1, 0);
    X2 = std::min(X2, FWidth - 1);
    Y2 = std::min(Y2, FHeight - 1);
    for (int Y = Y1; Y <= Y2; ++Y) {
        std::uint32_t* P = Row32(GetPixelAddr(0, Y));
        for (int X = X1; X <= X2; ++X)
            P[X] = ((P[X] >> 1) & 0x007F7F7F) | (P[X] & effects::AlphaByte);
    }
}

// Draws nested frames inwards, C1 at the top and left and C2 at the bottom and right, as on a
// raised button. Either colour may be clNone, which leaves its sides out and the mixed corners
// too.
void TRasterBitmap::Border(int X1, int Y1, int X2, int Y2, TColor C1, TColor C2, int Lines,
                           TEffect Effect) {
    if (Lines <= 0 || Empty()) return;
    // The corner colour halfway between the two, byte by byte.
    std::optional<std::uint32_t> M;
    if (C1 != clNone && C2 != clNone) {
        std::uint32_t A = ColorToRGBStack(C1), B = ColorToRGBStack(C2);
        // White and black give 0x7F7F7F. The value is already in the store's order, as Pix expects
        // it.
        M = effects::PerByte(A, B, [](int U, int V) { return (U + V) / 2; }) & effects::ColourBytes;
    }
    for (int I = 0; I < Lines; ++I) {
        int XA = X1 + I, YA = Y1 + I, XB = X2 - I, YB = Y2 - I;
        Line(XA, YA, XB - 1, YA, C1, Effect);
        // The upright sides stop one short of both ends, and the two corners where the colours
        // meet are left to Pix, so no pixel is painted twice.
        Line(XA, YA + 1, XA, YB - 1, C1, Effect);
        Line(XA + 1, YB, XB, YB, C2, Effect);
        Line(XB, YA + 1, XB, YB - 1, C2, Effect);
        if (M && Effect != ef00) {
            Pix(XA, YB, *M, Effect);
            Pix(XB, YA, *M, Effect);
        }
    }
}

void TRasterBitmap::Border(TColor C1, TColor C2, int Lines, TEffect Effect) {
    // A frame as thick as the bitmap is wide or high is skipped altogether and not drawn in part.
    if (Lines < FWidth && Lines < FHeight)
        Border(0, 0, FWidth - 1, FHeight - 1, C1, C2, Lines, Effect);
}

void TRasterBitmap::Border(const TRect& Rect, TColor C1, TColor C2, int Lines, TEffect Effect) {
    Border(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, C1, C2, Lines, Effect);
}

void TRasterBitmap::Border(double X1, double Y1, double X2, double Y2, TColor C1, TColor C2,
                           int Lines, TEffect Effect) {
    if (Lines <= 0 || Empty()) return;
    std::optional<TColor> M;
    // Mixed as a TColor here, unlike in the integer version, because AntiPoint converts to the
    // store's order itself.
    if (C1 != clNone && C2 != clNone)
        M = effects::PerByte(::ColorToRGB(C1), ::ColorToRGB(C2),
                             [](int U, int V) { return (U + V) / 2; }) &
            effects::ColourBytes;
    for (int I = 0; I < Lines; ++I) {
        double XA = X1 + I, YA = Y1 + I, XB = X2 - I, YB = Y2 - I;
        Line(XA, YA, XB - 1, YA, C1, Effect, 1.0);
        Line(XA, YA + 1, XA, YB - 1, C1, Effect, 1.0);
        Line(XA + 1, YB, XB, YB, C2, Effect, 1.0);
        Line(XB, YA + 1, XB, YB - 1, C2, Effect, 1.0);
        if (M) {
            AntiPoint(XA, YB, *M);
            AntiPoint(XB, YA, *M);
        }
    }
}

void TRasterBitmap::Border(const TFloRect& Rect, TColor C1, TColor C2, int Lines, TEffect Effect) {
    Border(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, C1, C2, Lines, Effect);
}

// Bitmaps and arrows.

void TRasterBitmap::Bmp(int XD1, int YD1, const TRasterBitmap* BmpS, int XS1, int YS1, int XS2,
                        int YS2, TEffect Effect) {
    if (Effect == ef00 || !BmpS || BmpS->Empty() || Empty()) return;
    // The source rectangle within the source's cut window.
    const int SMinX = std::max(BmpS->GraphMinX, 0),
              SMaxX = std::min(BmpS->GraphMaxX, BmpS->FWidth - 1);
    const int SMinY = std::max(BmpS->GraphMinY, 0),
              SMaxY = std::min(BmpS->GraphMaxY, BmpS->FHeight - 1);
    if (XS2 < SMinX || YS2 < SMinY) return;
    XS2 = std::min(XS2, SMaxX);
    YS2 = std::min(YS2, SMaxY);
    if (XS1 < SMinX) {
        // With XS1 = -3 and XD1 = 10 the first three columns do not exist, so copying starts at
        // source 0 and destination 13.
        XD1 += SMinX - XS1;
        XS1 = SMinX;
    }
    if (YS1 < SMinY) {
        YD1 += SMinY - YS1;
        YS1 = SMinY;
    }
    // The destination within this cut window.
    const int MinX = std::max(GraphMinX, 0), MaxX = std::min(GraphMaxX, FWidth - 1);
    const int MinY = std::max(GraphMinY, 0), MaxY = std::min(GraphMaxY, FHeight - 1);
    if (XD1 > MaxX || YD1 > MaxY) return;
    if (XD1 < MinX) {
        XS1 += MinX - XD1;
        XD1 = MinX;
    }
    if (YD1 < MinY) {
        YS1 += MinY - YD1;
        YD1 = MinY;
    }
    // The right and bottom overhang is taken off the source end. With XD1 = 95, source 0..9 and
    // MaxX = 99 the last column would be 104, so XS2 drops by 5 to 4.
    if (XD1 + (XS2 - XS1) > MaxX) XS2 -= XD1 + (XS2 - XS1) - MaxX;
    if (YD1 + (YS2 - YS1) > MaxY) YS2 -= YD1 + (YS2 - YS1) - MaxY;
    // The moves above can use up the whole rectangle; without this test the pixel counts below
    // would wrap around.
    if (XS1 > XS2 || YS1 > YS2 || XS1 >= BmpS->FWidth || YS1 >= BmpS->FHeight) return;

    // Copying a bitmap onto itself reads from a snapshot of the source rectangle.
    std::unique_ptr<TRasterBitmap> Snapshot;
    if (BmpS == this) {
        Snapshot = GetBitmap({XS1, YS1, XS2, YS2});
        BmpS = Snapshot.get();
        // The snapshot starts at its own 0, 0, so the ends are made relative before the starts are
        // cleared. It carries the transparent colour and flag along, so holes are still left out.
        XS2 -= XS1;
        YS2 -= YS1;
        XS1 = YS1 = 0;
    }
    const std::size_t N = std::size_t(XS2 - XS1 + 1);
    const int Rows = YS2 - YS1 + 1;
    const std::ptrdiff_t DStep = FByteX / 4, SStep = BmpS->FByteX / 4;
    std::uint32_t* D = Row32(GetPixelAddr(XD1, YD1));
    const std::uint32_t* S = Row32(BmpS->GetPixelAddr(XS1, YS1));
    if (!BmpS->Transparent) {
        // Whole rows of equally wide bitmaps lie end to end in both stores: one long row.
        if (N == std::size_t(FWidth) && N == std::size_t(BmpS->FWidth)) {
            // The last row of the rectangle has the lowest address in both stores, so the joined
            // run starts there.
            D = Row32(GetPixelAddr(0, YD1 + Rows - 1));
            S = Row32(BmpS->GetPixelAddr(0, YS2));
            DispatchEffect(Effect, [&](auto E) {
                effects::Row<decltype(E)::value, TCombine::Copy>(D, S, N * std::size_t(Rows));
            });
            return;
        }
        DispatchEffect(Effect, [&](auto E) {
            for (int R = 0; R < Rows; ++R, D -= DStep, S -= SStep)
                effects::Row<decltype(E)::value, TCombine::Copy>(D, S, N);
        });
        return;
    }
    // Taken from the source in its own byte order, since the source decides which pixels are
    // holes. The compare ignores the top byte, which canvas drawing may have set.
    const std::uint32_t T = BmpS->ColorToRGBStack(BmpS->TransparentColor);
    DispatchEffect(Effect, [&](auto E) {
        for (int R = 0; R < Rows; ++R, D -= DStep, S -= SStep)
            for (std::size_t I = 0; I < N; ++I)
                if ((S[I] & effects::ColourBytes) != T)
                    D[I] = effects::Combine<decltype(E)::value, TCombine::Copy>(S[I], D[I]);
    });
}

void TRasterBitmap::Bmp(int XD1, int YD1, const TRasterBitmap* BmpS, const TRect& RectS,
                        TEffect Effect) {
    Bmp(XD1, YD1, BmpS, RectS.Left, RectS.Top, RectS.Right, RectS.Bottom, Effect);
}

void TRasterBitmap::Bmp(int XD1, int YD1, const TRasterBitmap* BmpS, TEffect Effect) {
    if (!BmpS) return;
    Bmp(XD1, YD1, BmpS, 0, 0, BmpS->FWidth - 1, BmpS->FHeight - 1, Effect);
}

void TRasterBitmap::Arrow(int X, int Y, int X2, int Y2, int, TColor Color, TEffect Effect) {
    Line(X, Y, X2, Y2, Color, Effect);
    Bar(X - 1, Y - 1, X + 1, Y + 1, Color, Effect);
    // The vector points from the head at X2, Y2 back to the tail, so positive multiples of it run
    // along the shaft. From (0, 0) to (10, 0) the head strokes end at (2, 4) and (2, -4).
    double DX = X - X2, DY = Y - Y2, L = std::hypot(DX, DY);
    // Whole coordinates give a length of 0 or at least 1, so this stops exactly the case that
    // would divide by zero.
    if (std::lround(L) <= 0) return;
    // The head as the real-coordinate arrow has it: 8 pixels back along the shaft and 4
    // across, to either side.
    Line(X2, Y2, X2 + int(std::lround((8 * DX + 4 * DY) / L)),
         Y2 + int(std::lround((8 * DY - 4 * DX) / L)), Color, Effect);
    Line(X2, Y2, X2 + int(std::lround((8 * DX - 4 * DY) / L)),
         Y2 + int(std::lround((8 * DY + 4 * DX) / L)), Color, Effect);
}

void TRasterBitmap::Arrow(double X, double Y, double X2, double Y2, int, TColor Color,
                          TEffect Effect, double Width) {
    double DX = X - X2, DY = Y - Y2, L = std::hypot(DX, DY);
    // A shaft shorter than four times its thickness would vanish under its own strokes, so a thin
    // pen is used for all parts.
    if (4 * Width > L) Width = 1;
    Line(X, Y, X2, Y2, Color, Effect, Width);
    Bar(X - Width, Y - Width, X + Width, Y + Width, Color, Effect);
    if (L <= 0) return;
    Line(X2, Y2, X2 + (8 * DX + 4 * DY) / L, Y2 + (8 * DY - 4 * DX) / L, Color, Effect, Width);
    Line(X2, Y2, X2 + (8 * DX - 4 * DY) / L, Y2 + (8 * DY + 4 * DX) / L, Color, Effect, Width);
}

// Paints a scroll bar button: frame, two-tone gradient, then the chevron. Down gives a darker
// frame and moves the chevron by one pixel each way to look pressed.
void TRasterBitmap::DrawArrow(int X1, int Y1, int X2, int Y2, bool Down, bool Hot, int Orient,
                              TEffect ScrollEf) {
    const TColor Frame = Down ? clSilver : clWhite;
    Line(X1 + 1, Y1 + 1, X2 - 1, Y1 + 1, Frame, ef16);
    Line(X1 + 2, Y2 - 1, X2 - 2, Y2 - 1, Frame, ef16);
    Line(X1 + 1, Y1 + 1, X1 + 1, Y2 - 2, Frame, ef16);
    Line(X2 - 1, Y1 + 1, X2 - 1, Y2 - 2, Frame, ef16);
    const TGenColors Face = Hot ? TGenColors{0xFFFFFD, 0xFBDAB9, 0xFFFFFD, 0xFBDAB9}
                                : TGenColors{0xFFE6D6, 0xF1C3AE, 0xFFE6D6, 0xF1C3AE};
    GenerateRGBEx(X1 + 2, Y1 + 2, X2 - 2, Y2 - 2, gfFade2x, Face, ScrollEf, 0, nullptr);
    if (Down) {
        ++X1;
        ++Y1;
        ++X2;
        ++Y2;
    }
    // The chevron's box loses 3 pixels on each side, so a button needs at least 7 to leave any.
    if (X2 - X1 + 1 < 7 || Y2 - Y1 + 1 < 7) return;
    // The chevron: two parallel strokes of 45 degrees meeting at the tip, in the box 3
    // pixels in from each side. Orient 0 points up, 1 left, 2 down, 3 right, as the scroll
    // bars and the arrow buttons use them.
    const TColor Chevron = 0x85614D;
    const bool Vertical = (Orient & 1) == 0;
    const int IX1 = X1 + 3, IY1 = Y1 + 3, IX2 = X2 - 3, IY2 = Y2 - 3;
    const int Along = Vertical ? IY2 - IY1 + 1 : IX2 - IX1 + 1;
    const int Across = Vertical ? IX2 - IX1 + 1 : IY2 - IY1 + 1;
    // Half the box across, but short enough that both strokes fit along it: an arm spans Arm + 1
    // pixels and the second stroke adds one more. A box of 11 x 11 gives min(5, 9) = 5.
    const int Arm = std::max(0, std::min((Across - 1) / 2, Along - 2));
    const int Middle = Vertical ? (IX1 + IX2) / 2 : (IY1 + IY2) / 2;
    const bool Backwards = Orient == 2 || Orient == 3;
    // Centres those Arm + 2 pixels in the box. For a button of 0..16 pointing up the box is 3..13,
    // the margin is (11 - 7) / 2 = 2 and the tip lies on row 5, with the strokes ending on rows 10
    // and 11.
    const int Margin = (Along - (Arm + 2)) / 2;
    const int Tip = Backwards ? (Vertical ? IY2 : IX2) - Margin : (Vertical ? IY1 : IX1) + Margin;
    const int Dir = Backwards ? -1 : 1;
    for (int Stroke = 0; Stroke < 2; ++Stroke) {
        int T = Tip + Dir * Stroke, Back = T + Dir * Arm;
        if (Vertical) {
            LineFast(Middle - Arm, Back, Middle, T, Chevron, ef16);
            LineFast(Middle, T, Middle + Arm, Back, Chevron, ef16);
        } else {
            LineFast(Back, Middle - Arm, T, Middle, Chevron, ef16);
            LineFast(T, Middle, Back, Middle + Arm, Chevron, ef16);
        }
    }
}

// Draws a clock-like hand from CX, CY. A full turn is 1024 units, 0 points up and the angle grows
// clockwise.
void TRasterBitmap::DrawHand(int CX, int CY, int Angle, int Len, int Size, TColor Color,
                             TEffect Effect) {
    // sin(2 pi k / 1024) * 32767, rounded.
    static const std::array<int, 1024> Sine = [] {
        std::array<int, 1024> T{};
        for (int K = 0; K < 1024; ++K)
            T[std::size_t(K)] = int(std::lround(std::sin(2 * M_PI * K / 1024) * 32767));
        return T;
    }();
    auto At = [&](int R, int A) {
        // The mask wraps any angle into the table, negative ones too: -256 becomes 768. The cosine
        // is the sine a quarter turn, 256 entries, further on.
        int S = Sine[std::size_t(A & 1023)], C = Sine[std::size_t((A + 256) & 1023)];
        // Multiplied in 64 bits, because the product leaves the int range once R passes about
        // 65536.
        return QPoint(CX + int(RoundDiv(std::int64_t(R) * S, 32768)),
                      CY - int(RoundDiv(std::int64_t(R) * C, 32768)));
    };
    QPoint Tip = At(Len, Angle);
    if (Size == 1) {
        Line(CX, CY, Tip.x(), Tip.y(), Color, Effect);
        return;
    }
    if (Empty() || Color == clNone) return;
    QPainter& P = Canvas();
    if (!P.isActive()) return;
    // A kite in drawing order: tip, one side, a tail opposite the tip at a quarter of the length,
    // the other side. With Len = 64 and Size = 4 the sides lie 4 away from the centre and the tail
    // 16.
    const QPoint Points[4] = {Tip, At(Size * Len / 64, Angle + 256), At(Len * 16 / 64, Angle + 512),
                              At(Size * Len / 64, Angle - 256)};
    QPolygonF Polygon;
    for (QPoint Q : Points)
        Polygon << QPointF(Q.x() + 0.5, Q.y() + 0.5);
    // Saved because the pen and brush set for the hand would otherwise stay on the shared canvas
    // and replace the fill that Init chose.
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setPen(ToQColor(Color));
    P.setBrush(ToQColor(Color));
    P.drawPolygon(Polygon);
    P.restore();
}
