// One full fill of an image view showing the 2048 x 1024 map in a 1600 x 900 view, at the
// zooms of dragging around the map, side by side with Qt drawing the same source rectangle
// scaled into an image of the same size (nearest-pixel sampling).

#include "BenchMap.h"
#include "BenchRatio.h"
#include "controls/uImageView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int ViewWidth = 1600, ViewHeight = 900;

// Zoom in thousandths and the scroll offsets of each case, in zoomed pixels.
struct TCase {
    int Zoom1000, OfsX, OfsY;
};
constexpr TCase Cases[] = {{500, 0, 0}, {1000, 200, 60}, {3000, 1500, 900}};

void BM_ImageViewFill(benchmark::State& State) {
    const TCase& C = Cases[State.range(0)];
    TImageView View;
    View.resize(ViewWidth, ViewHeight);
    View.SetUserBitmap(const_cast<TRasterBitmap*>(&MapPicture()));
    View.SetUserArea({0, 0, MapWidth - 1, MapHeight - 1});
    View.SetDisplayMode(dmCustom);
    View.SetEnableZoom(true);
    View.SetZoom(C.Zoom1000 / 1000.0);
    View.ScrollTo(C.OfsX, C.OfsY);
    View.FillBitmap();
    for (auto _ : State) {
        View.FillBitmap();
        benchmark::DoNotOptimize(View.Bitmap().Data());
        benchmark::ClobberMemory();
    }
}

void BM_QtDrawImage(benchmark::State& State) {
    const TCase& C = Cases[State.range(0)];
    QImage Map;
    MapPicture().ToBitmap(Map, QImage::Format_RGB32);
    QImage Target(ViewWidth, ViewHeight, QImage::Format_RGB32);
    Target.fill(Qt::gray);
    const double Z = C.Zoom1000 / 1000.0;
    const double SX = C.OfsX / Z, SY = C.OfsY / Z;
    const double SW = std::min(ViewWidth / Z, MapWidth - SX),
                 SH = std::min(ViewHeight / Z, MapHeight - SY);
    for (auto _ : State) {
        QPainter P(&Target);
        P.drawImage(QRectF(0, 0, SW * Z, SH * Z), Map, QRectF(SX, SY, SW, SH));
        P.end();
        benchmark::DoNotOptimize(Target.constBits());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_ImageViewFill)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtDrawImage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication App(argc, argv);
    // Arguments 0, 1, 2: zoom 0.5, 1 and 3.
    return RunWithRatios(argc, argv,
                         {{"BM_ImageViewFill/0", "BM_QtDrawImage/0"},
                          {"BM_ImageViewFill/1", "BM_QtDrawImage/1"},
                          {"BM_ImageViewFill/2", "BM_QtDrawImage/2"}});
}
