#include "windows/uSplash.h"
#include "graphics/uQtText.h"

#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "graphics/uColor.h"
#include "graphics/uGraph.h"
#include "graphics/uPictureFile.h"
#include "graphics/uPictureLoad.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "services/uStatistics.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <filesystem>

namespace {

QPointer<TfSplash> TheSplash;
bool CursorBusy = false;

constexpr std::uint32_t WaitMs = 2000;
constexpr std::uint32_t FadeMs = 1500;
constexpr int Opacity = 240;

QRect WorkArea() {
    const QScreen* Screen = QGuiApplication::primaryScreen();
    return Screen ? Screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// "Logo." with the first picture extension, from the last of the list back to the first,
// whose file exists in the graphics folder; empty when there is none.
std::u16string LogoFile() {
    for (auto Type = PictureTypes.rbegin(); Type != PictureTypes.rend(); ++Type) {
        const std::u16string Name = GraphDir + u"Logo." + std::u16string(Type->Extension);
        if (FileExistsEx(Name)) return Name;
    }
    return {};
}

void RestoreCursor() {
    if (std::exchange(CursorBusy, false)) QApplication::restoreOverrideCursor();
}

// The finished picture is kept in the per-user cache under a name made from everything it
// depends on: drawing its texts needs the system's fonts, whose reading is the longest part of
// a start, while the finished picture reads in a fraction of that time.
std::u16string CachedPictureName(const std::u16string& Logo, const QRect& Area,
                                 const std::u16string& Texts) {
    std::u16string Key = Texts + u'\n' + Logo + u'\n' + NumToText(Area.width(), 0, ofIO) + u'x' +
                         NumToText(Area.height(), 0, ofIO);
    std::error_code Error;
    const std::filesystem::path LogoPath(SystemName(Logo));
    if (!Logo.empty()) {
        Key +=
            u'\n' + NumToText(std::int64_t(std::filesystem::file_size(LogoPath, Error)), 0, ofIO);
        Key +=
            u'\n' +
            NumToText(std::filesystem::last_write_time(LogoPath, Error).time_since_epoch().count(),
                      0, ofIO);
    }
    // FNV-1a, the same on every run.
    std::uint64_t Hash = 14695981039346656037ull;
    for (const char16_t C : Key)
        Hash = (Hash ^ std::uint16_t(C)) * 1099511628211ull;
    char Hex[17];
    std::snprintf(Hex, sizeof Hex, "%016llx", static_cast<unsigned long long>(Hash));
    return CacheDir + u"Splash-" + std::u16string(Hex, Hex + 16) + u".bmp";
}

// Written beside and renamed, so that a start never reads half a file; the pictures of other
// versions or screens go.
void WriteCachedPicture(const std::u16string& Name, const TRasterBitmap& Picture) {
    std::error_code Error;
    const std::filesystem::path Path(SystemName(Name));
    std::filesystem::create_directories(Path.parent_path(), Error);
    if (Error) return;
    for (const auto& Entry : std::filesystem::directory_iterator(Path.parent_path(), Error))
        if (Entry.path().filename().string().starts_with("Splash-"))
            std::filesystem::remove(Entry.path(), Error);
    QImage Image;
    Picture.ToBitmap(Image);
    const std::filesystem::path Part = Path.string() + ".part";
    if (Image.save(QString::fromStdString(Part.string()), "BMP"))
        std::filesystem::rename(Part, Path, Error);
    else
        std::filesystem::remove(Part, Error);
}

} // namespace

void SplashPictureSize(int& Width, int& Height, int AreaWidth, int AreaHeight) {
    if (Width <= 0 || Height <= 0) return;
    bool Halved = false;
    while (Width > AreaWidth / 2 || Height > AreaHeight / 2) {
        if (Width < 2 || Height < 2) return;
        Width /= 2;
        Height /= 2;
        Halved = true;
    }
    if (Halved) return;
    while (Width < 200 || Height < 192) {
        Width *= 2;
        Height *= 2;
    }
    if (Width > AreaWidth / 2 || Height > AreaHeight / 2) {
        Width /= 2;
        Height /= 2;
    }
}

int SplashFadeOpacity(std::uint32_t Elapsed) {
    if (Elapsed >= FadeMs) return 0;
    return int((360000 - std::int64_t(Elapsed) * Opacity) / FadeMs);
}

TfSplash::TfSplash(QWidget* Parent)
    : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FTimer(new QTimer(this)) {
    setObjectName("fSplash");
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    MakePicture();
    setFixedSize(FPicture.Width(), FPicture.Height());
    const QRect Area = WorkArea();
    move(Area.center() - QPoint(width() / 2, height() / 2));
    setWindowOpacity(Opacity / 255.0);
    FTimer->setInterval(40);
    connect(FTimer, &QTimer::timeout, this, [this] { Step(TickCount()); });
}

TfSplash::~TfSplash() {
    RestoreCursor();
}

void TfSplash::MakePicture() {
    const QRect Area = WorkArea();
    const std::u16string Logo = LogoFile();
    const std::u16string Title = ProjectInfo(piProductName) + u" " + ProjectInfo(piProductVersion);
    const TDateTime Release = TextToDate(ProjectInfo(piRelease), ifIO, nullptr);
    const std::u16string Date = Release != 0 ? DateToText(Release, ofDisplay) : std::u16string();
    const std::u16string Author =
        ProjectInfo(piAuthor).empty() ? std::u16string() : u"by " + ProjectInfo(piAuthor);
    const std::u16string Cached =
        CachedPictureName(Logo, Area, Title + u'\n' + Date + u'\n' + Author);
    // A missing, damaged or foreign cache file is only a reason to draw the picture again.
    if (ReadPictureQuietly(Cached, FPicture)) return;
    if (!Logo.empty()) FPicture.LoadFromFile(Logo);
    if (!FPicture.Empty()) {
        int W = FPicture.Width(), H = FPicture.Height();
        SplashPictureSize(W, H, Area.width(), Area.height());
        if (W != FPicture.Width() || H != FPicture.Height()) {
            TRasterBitmap Source;
            Source.FromBitmap(&FPicture);
            FPicture.Resize(W, H, &Source, {});
        }
    } else {
        int W = 512, H = 384;
        SplashPictureSize(W, H, Area.width(), Area.height());
        FPicture.SetSize(W, H, clBlack);
        FPicture.GenerateRGB(gfTriaHorz, {clRed, clLime, clBlue, clSilver}, ef16, {});
        FPicture.GenerateRGB(gfFade2x, {clWhite, clBlack, clWhite, clBlack}, ef10, {});
    }
    // The texts are drawn on a silver sheet whose silver is left out when it is merged.
    TRasterBitmap Sheet;
    Sheet.SetSize(FPicture.Width(), FPicture.Height(), clSilver);
    Sheet.Transparent = true;
    Sheet.TransparentColor = clSilver;
    QPainter& Canvas = Sheet.Canvas();
    const TRect Whole{0, 0, Sheet.Width() - 1, Sheet.Height() - 1};
    QFont TitleFont(QStringLiteral("Times New Roman"));
    TitleFont.setBold(true);
    TitleFont.setPixelSize(38);
    Canvas.setFont(TitleFont);
    OutlinedText(Canvas, {Whole.Left + 16, Whole.Top + 16, Whole.Right - 16, Whole.Bottom - 16},
                 Title, clBlack, clWhite, clSilver, taCenter, tlCenter);
    QFont Small(QStringLiteral("Tahoma"));
    Small.setBold(true);
    Small.setPixelSize(16);
    Canvas.setFont(Small);
    Canvas.setPen(QColor(Qt::black));
    const int Bottom = Sheet.Height() - 9;
    if (!Date.empty())
        DrawTextLine(Canvas, {9, Bottom - 20, Sheet.Width() / 2, Bottom}, Date, 0, taLeftJustify);
    if (!Author.empty())
        DrawTextLine(Canvas, {Sheet.Width() / 2, Bottom - 20, Sheet.Width() - 10, Bottom}, Author,
                     0, taRightJustify);
    FPicture.Bmp(0, 0, &Sheet, ef12);
    FPicture.Border(clWhite, clBlack, 7, ef08);
    WriteCachedPicture(Cached, FPicture);
}

void TfSplash::StartClosing() {
    if (FState == stClosing) return;
    FState = stClosing;
    StartTime = TickCount();
}

void TfSplash::Step(std::uint32_t Now) {
    const std::uint32_t Elapsed = Now - StartTime;
    if (FState == stWait) {
        if (Elapsed > WaitMs - 1) StartClosing();
        return;
    }
    if (Elapsed > FadeMs) {
        FClosing = true;
        close();
        return;
    }
    setWindowOpacity(SplashFadeOpacity(Elapsed) / 255.0);
}

void TfSplash::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    FPicture.DrawToDC(Painter, 0, 0);
}

void TfSplash::mousePressEvent(QMouseEvent*) {
    StartClosing();
}

void TfSplash::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint P = Event->globalPosition().toPoint();
    if (MoveCount++ == 0) {
        FirstX = P.x();
        FirstY = P.y();
        return;
    }
    const std::int64_t DX = P.x() - FirstX, DY = P.y() - FirstY;
    if (DX * DX + DY * DY >= 256) StartClosing();
}

void TfSplash::closeEvent(QCloseEvent* Event) {
    // A close request of the user while the picture still waits only starts its fade; the
    // program's own requests (the end of the program among them) close it.
    if (!FClosing && Event->spontaneous()) {
        Event->ignore();
        StartClosing();
        return;
    }
    FClosing = true;
    RestoreCursor();
    FTimer->stop();
    FPicture.FreeImage();
    Event->accept();
}

void ShowSplash(bool Busy) {
    // A splash that has closed waits for its deletion; a new one takes its place.
    if (!TheSplash || TheSplash->FClosing) TheSplash = new TfSplash;
    TheSplash->show();
    TheSplash->raise();
    if (Busy && !CursorBusy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CursorBusy = true;
    }
    // The fade counts from the moment the picture is on the screen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TheSplash->StartTime = TickCount();
    TheSplash->FState = TfSplash::stWait;
    TheSplash->FTimer->start();
}

void HideSplash(bool Now) {
    if (!Splash()) return;
    RestoreCursor();
    if (Now) {
        TheSplash->FClosing = true;
        TheSplash->close();
        return;
    }
    if (TheSplash->State() == TfSplash::stWait && TickCount() - TheSplash->StartTime >= WaitMs)
        TheSplash->StartClosing();
}

void SplashClosesWith(QWidget* MainForm) {
    if (!Splash()) return;
    MainForm->installEventFilter(TheSplash);
}

bool TfSplash::eventFilter(QObject* Watched, QEvent* Event) {
    // The program ends when its main window closes; a splash still on the screen would keep
    // it running, so it goes at once.
    if (Event->type() == QEvent::Close)
        QTimer::singleShot(0, this,
                           [this, Form = QPointer<QWidget>(static_cast<QWidget*>(Watched))] {
                               if (Form && !Form->isVisible()) {
                                   FClosing = true;
                                   close();
                               }
                           });
    return false;
}

TfSplash* Splash() {
    return TheSplash && !TheSplash->FClosing && TheSplash->isVisible() ? TheSplash.data() : nullptr;
}
