// A window with an image view showing a world map and a fill handler drawing a time-zone band
// and a place cross over it, as the map window will. Used for looking at the controls while
// the program's windows are being built.
//
//   imageview_demo [--map FILE] [--zoom Z] [--scroll X,Y] [--grate] [--fps]
//                  [--screenshot FILE.png]
//
// Without --map it shows Maps/Basic.jpg beside the program when present, else a generated
// map-sized picture. --screenshot saves the window as the toolkit draws it and quits.

#include "controls/uBaseForm.h"
#include "controls/uDisplayLabel.h"
#include "files/uFiles.h"
#include "controls/uFlatButton.h"
#include "controls/uImageView.h"

#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// Prague: longitude east positive, latitude south positive (north negative), time zone in
// hours to add to the clock for Universal Time.
constexpr double PlaceLongitudeDeg = 14.42, PlaceLatitudeSouthDeg = -50.08, PlaceTimeZone = -1;

std::unique_ptr<TRasterBitmap> GeneratedMap() {
    auto Map = std::make_unique<TRasterBitmap>();
    Map->SetSize(2048, 1024, 0x804000);
    Map->GenerateRGB(gfFadeVert, {0x703000, 0x703000, 0xA06020, 0x502000}, ef16, nullptr);
    // Blobs of land and a graticule every 15 degrees; the left edge is longitude -185.
    const TFloPoint Land[][2] = {{{300, 180}, {620, 520}},   {{520, 560}, {700, 900}},
                                 {{960, 150}, {1500, 420}},  {{1000, 430}, {1200, 760}},
                                 {{1560, 600}, {1760, 760}}, {{0, 930}, {2047, 1023}}};
    QPainter& Canvas = Map->Canvas();
    Canvas.setPen(ToQColor(0x2C6C40));
    Canvas.setBrush(ToQColor(0x3C8C50));
    for (const auto& L : Land)
        Canvas.drawEllipse(QRectF(L[0].X, L[0].Y, L[1].X - L[0].X, L[1].Y - L[0].Y));
    for (int Deg = -180; Deg <= 180; Deg += 15) {
        const int X = int(std::lround((Deg + 185) / 360.0 * 2048));
        Map->Line(X, 0, X, 1023, clWhite, ef04);
    }
    for (int Deg = -90; Deg <= 90; Deg += 15) {
        const int Y = int(std::lround((Deg + 90) / 180.0 * 1024));
        Map->Line(0, Y, 2047, Y, clWhite, ef04);
    }
    return Map;
}

// Map pixel of a longitude and a south-positive latitude.
TFloPoint PosToPix(const TRasterBitmap& Map, double LongitudeDeg, double LatitudeSouthDeg) {
    double X = std::fmod(LongitudeDeg + 185, 360);
    if (X < 0) X += 360;
    return {X / 360 * Map.Width(), (LatitudeSouthDeg + 90) / 180 * Map.Height()};
}

} // namespace

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    InitFolders();
    const QStringList Args = App.arguments();
    auto Option = [&](const QString& Name) {
        const qsizetype I = Args.indexOf(Name);
        return I >= 0 && I + 1 < Args.size() ? Args[I + 1] : QString();
    };

    std::unique_ptr<TRasterBitmap> Map = std::make_unique<TRasterBitmap>();
    QString MapFile = Option("--map");
    if (MapFile.isEmpty()) MapFile = QString::fromStdU16String(ExeDir + u"Maps/Basic.jpg");
    if (FileExistsEx(MapFile.toStdU16String())) Map->LoadFromFile(MapFile.toStdU16String());
    if (Map->Empty()) Map = GeneratedMap();

    TBaseForm Form(nullptr, "fMap");
    SetMainForm(&Form);
    Form.SetCaption("Map");
    Form.resize(1000, 640);
    auto* MenuBar = new QMenuBar(&Form);
    QMenu* ZoomMenu = MenuBar->addMenu("&Zoom");
    auto* Title = new TDisplayLabel(&Form);
    Title->setGeometry(8, 28, 760, 24);
    Title->SetCaption("&Map of the world: Prague, time zone UTC+1");
    Title->SetFontShadow(1);
    auto* ButtonZoomIn = new TFlatButton("/", &Form);
    ButtonZoomIn->setObjectName("ButtonZoomIn");
    ButtonZoomIn->setGeometry(776, 28, 100, 24);
    auto* ButtonFit = new TFlatButton("/", &Form);
    ButtonFit->setObjectName("ButtonFitImage");
    ButtonFit->setGeometry(884, 28, 100, 24);
    ButtonFit->setDefault(true);

    auto* Image = new TImageView(&Form);
    Image->setObjectName("Image");
    Image->setGeometry(8, 60, 984, 572);
    Image->SetUserBitmap(Map.get());
    Image->SetUserArea({0, 0, Map->Width() - 1, Map->Height() - 1});
    Image->SetHandScroll(true);
    Image->SetAreaCursor(Qt::CrossCursor);
    Image->CreateZoom(ZoomMenu);
    Title->SetFocusControl(Image);
    Image->OnFill = [&](QObject*) {
        TRasterBitmap& B = Image->Bitmap();
        const double Z = Image->Zoom();
        const TRect Area = Image->UserArea();
        // The time-zone band between the meridians 7.5 degrees either side of the zone's.
        const TFloPoint R1 =
            Image->GetFloPoint(PosToPix(*Map, -15 * PlaceTimeZone - 7.5, PlaceLatitudeSouthDeg));
        const TFloPoint R2 =
            Image->GetFloPoint(PosToPix(*Map, -15 * PlaceTimeZone + 7.5, PlaceLatitudeSouthDeg));
        const int Lines = std::max(1, int(std::nearbyint(Z * 2)));
        B.Border(int(std::nearbyint(R1.X)), 0, int(std::nearbyint(R2.X)),
                 Image->GetPosY(Area.Bottom), cl3DDkShadow, cl3DLight, Lines, ef08);
        // The cross through the place, drawn by inverting.
        const TFloPoint C =
            Image->GetFloPoint(PosToPix(*Map, PlaceLongitudeDeg, PlaceLatitudeSouthDeg));
        if (C.Y >= 0 && C.Y < B.Height())
            B.Line(0.0, C.Y, double(Image->GetPosX(Area.Right)), C.Y, clWhite, efNeg, 1.0);
        if (C.X >= 0 && C.X < B.Width())
            B.Line(C.X, 0.0, C.X, double(Image->GetPosY(Area.Bottom)), clWhite, efNeg, 1.0);
    };
    QObject::connect(ButtonZoomIn, &QPushButton::clicked, [&] { Image->ZoomCommand(zcZoomIn); });
    QObject::connect(ButtonFit, &QPushButton::clicked, [&] { Image->ZoomCommand(zcFitImage); });

    if (const QString Z = Option("--zoom"); !Z.isEmpty()) {
        Image->SetDisplayMode(dmCustom);
        Image->SetZoom(Z.toDouble());
    }
    if (const QString S = Option("--scroll"); !S.isEmpty())
        Image->ScrollTo(S.section(',', 0, 0).toInt(), S.section(',', 1, 1).toInt());
    if (Args.contains("--grate")) Image->ZoomCommand(zcGrate);
    Image->SetDrawFPS(Args.contains("--fps"));

    Form.show();
    Image->setFocus();
    if (const QString Shot = Option("--screenshot"); !Shot.isEmpty()) {
        QTimer::singleShot(1500, [&] {
            Form.grab().save(Shot);
            App.quit();
        });
    }
    return App.exec();
}
