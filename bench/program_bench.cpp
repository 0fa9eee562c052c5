// Daylark as a whole, side by side with the least a Qt Widgets program does.
//
// Start-up: the time from starting a process until its main window has painted, for the
// program's own entry sequence (all four windows shown, the map decoding on its worker, the
// splash screen shown), the same with the splash screen turned off, and a program that opens
// one empty window. All run as child processes of this benchmark (it starts itself in the
// child's role) on the offscreen platform, and print a marker line from the paint event; the
// parent times until it reads the marker. The first start in the benchmark's fresh home is a
// first run (the splash is drawn and cached then); the later ones are everyday starts.
//
// Drag step: the refresh after one step of dragging on the map (the place from the pixel,
// the calculation pass, the coordinate boxes, the map view filled at 1600 x 900, the day bar
// and the azimuth diagram) against one QPainter::drawImage of the same map area.
//
// The benchmark sits beside daylark, so that it finds the program's maps.

#include "BenchRatio.h"
#include "controls/uImageView.h"
#include "files/uFiles.h"
#include "model/uProjection.h"
#include "shell/uCommon.h"
#include "windows/uMain.h"
#include "windows/uMap.h"
#include "windows/uResults.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* Marker = "painted";
constexpr int ViewWidth = 1600, ViewHeight = 900;
std::string SelfPath;

// Prints the marker once, when the watched window has painted.
class TPaintWatch : public QObject {
  public:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) {
            std::printf("%s\n", Marker);
            std::fflush(stdout);
            Watched->removeEventFilter(this);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }
};

int RunDaylarkChild(int Argc, char** Argv) {
    QApplication App(Argc, Argv);
    QApplication::setApplicationName(QStringLiteral("Daylark"));
    const std::vector<std::u16string> CommandLine = {u"daylark"};
    if (!CommonStart(0, CommandLine)) return 1;
    auto* Main = new TfMain;
    CommonAfterCreate(Main, CommandLine);
    TPaintWatch Watch;
    Main->installEventFilter(&Watch);
    Main->show();
    QApplication::exec();
    CommonFree([Main] { delete Main; });
    return 0;
}

int RunMinimalChild(int Argc, char** Argv) {
    QApplication App(Argc, Argv);
    QWidget Window;
    TPaintWatch Watch;
    Window.installEventFilter(&Watch);
    Window.resize(400, 300);
    Window.show();
    return QApplication::exec();
}

// Starts this program in a child's role and returns the seconds until it printed the marker.
double TimeChild(const char* Role, const QTemporaryDir& Home) {
    int Pipe[2];
    if (pipe(Pipe) != 0) return 0;
    auto Start = std::chrono::steady_clock::now();
    pid_t Pid = fork();
    if (Pid == 0) {
        dup2(Pipe[1], 1);
        close(Pipe[0]);
        close(Pipe[1]);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", Home.filePath("config").toLocal8Bit().constData(), 1);
        setenv("XDG_CACHE_HOME", Home.filePath("cache").toLocal8Bit().constData(), 1);
        setenv("XDG_RUNTIME_DIR", Home.filePath("runtime").toLocal8Bit().constData(), 1);
        execl(SelfPath.c_str(), SelfPath.c_str(), Role, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(Pipe[1]);
    std::string Output;
    char Buffer[256];
    double Seconds = 0;
    while (ssize_t N = read(Pipe[0], Buffer, sizeof Buffer)) {
        if (N < 0) break;
        Output.append(Buffer, std::size_t(N));
        if (Output.find(Marker) != std::string::npos) {
            Seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
            break;
        }
    }
    close(Pipe[0]);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    return Seconds;
}

void StartUp(benchmark::State& State, const char* Role, const char* Settings = nullptr) {
    QTemporaryDir Home;
    QDir().mkpath(Home.filePath("runtime"));
    QFile::setPermissions(Home.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (Settings) {
        QDir().mkpath(Home.filePath("config/Morvex/Daylark"));
        QFile Ini(Home.filePath("config/Morvex/Daylark/Daylark.ini"));
        if (Ini.open(QIODevice::WriteOnly)) Ini.write(Settings);
    }
    // This machine's speed drifts by more than the difference measured, so each start is
    // paired with a minimal window started right after it, and the median of the pairs'
    // ratios is reported beside the mean times.
    std::vector<double> Ratios;
    for (auto _ : State) {
        const double Seconds = TimeChild(Role, Home);
        if (Seconds <= 0) State.SkipWithError("the child printed no marker");
        State.SetIterationTime(Seconds);
        const double Minimal = TimeChild("--minimal-child", Home);
        if (Minimal > 0) Ratios.push_back(Seconds / Minimal);
    }
    if (!Ratios.empty()) {
        std::nth_element(Ratios.begin(), Ratios.begin() + Ratios.size() / 2, Ratios.end());
        State.counters["x_minimal"] = Ratios[Ratios.size() / 2];
    }
}

void BM_StartUpDaylark(benchmark::State& State) {
    StartUp(State, "--daylark-child");
}
void BM_StartUpDaylarkNoSplash(benchmark::State& State) {
    StartUp(State, "--daylark-child",
            "\r\n[Global Options]\r\nShowSplashScreenWhenApplicationStarts=0\r\n");
}
void BM_StartUpMinimalQt(benchmark::State& State) {
    StartUp(State, "--minimal-child");
}
BENCHMARK(BM_StartUpDaylark)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpDaylarkNoSplash)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpMinimalQt)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The program's windows, made once in this process.
TfMain& Program() {
    static TfMain* Main = [] {
        InitFolders();
        auto* M = new TfMain;
        M->show();
        M->findChild<TfMap*>()->Image->resize(ViewWidth, ViewHeight);
        return M;
    }();
    return *Main;
}

void BM_DragStep(benchmark::State& State) {
    TfMain& Main = Program();
    TImageView& View = *Main.findChild<TfMap*>()->Image;
    TfResults& Results = *Main.findChild<TfResults*>();
    const TRasterBitmap& Map = *View.UserBitmap();
    int Step = 0;
    for (auto _ : State) {
        // The pointer moves back and forth over the map, one pixel per step.
        const TFloPoint P = PixelPlace(700 + (Step++ & 63), 300, Map.Width(), Map.Height());
        Main.Controller().MapMovePlace(&P, false);
        View.FillBitmap();
        Results.ImageDay->FillBitmap();
        Results.ImageAzimuth->FillBitmap();
        benchmark::DoNotOptimize(View.Bitmap().Data());
    }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

void BM_DrawImageOfTheMapArea(benchmark::State& State) {
    TfMain& Main = Program();
    QImage Map;
    Main.findChild<TfMap*>()->Image->UserBitmap()->ToBitmap(Map);
    QImage Target(ViewWidth, ViewHeight, QImage::Format_RGB32);
    for (auto _ : State) {
        QPainter P(&Target);
        P.drawImage(QPoint(0, 0), Map, QRect(0, 0, ViewWidth, ViewHeight));
        P.end();
        benchmark::DoNotOptimize(Target.constBits());
    }
}
BENCHMARK(BM_DrawImageOfTheMapArea)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int Argc, char** Argv) {
    SelfPath = QFile::decodeName(Argv[0]).toStdString();
    if (char Resolved[4096]; realpath(Argv[0], Resolved)) SelfPath = Resolved;
    if (Argc > 1 && std::strcmp(Argv[1], "--daylark-child") == 0) return RunDaylarkChild(1, Argv);
    if (Argc > 1 && std::strcmp(Argv[1], "--minimal-child") == 0) return RunMinimalChild(1, Argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir Home;
    setenv("XDG_CONFIG_HOME", Home.filePath("config").toLocal8Bit().constData(), 1);
    QApplication App(Argc, Argv);
    return RunWithRatios(Argc, Argv,
                         {{"BM_StartUpDaylark/iterations:8/manual_time",
                           "BM_StartUpMinimalQt/iterations:8/manual_time"},
                          {"BM_StartUpDaylarkNoSplash/iterations:8/manual_time",
                           "BM_StartUpMinimalQt/iterations:8/manual_time"},
                          {"BM_StartUpDaylark/iterations:8/manual_time",
                           "BM_StartUpDaylarkNoSplash/iterations:8/manual_time"},
                          {"BM_DragStep", "BM_DrawImageOfTheMapArea"}});
}
