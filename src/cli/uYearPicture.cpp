#include "cli/uYearPicture.h"

#include "graphics/uRasterBitmap.h"
#include "windows/uYearChart.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace {

constexpr int ChartWidth = 1000, ChartHeight = 600;

// Text needs the toolkit's fonts, which need an application object; a tool for scripts runs
// it without a display.
std::unique_ptr<QGuiApplication> FontsApplication() {
    if (QGuiApplication::instance()) return nullptr;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int Argc = 1;
    static char Name[] = "daylark-cli";
    static char* Argv[] = {Name, nullptr};
    return std::make_unique<QGuiApplication>(Argc, Argv);
}

} // namespace

bool WriteYearPicture(const TYearTable& Table, const std::u16string& Title,
                      const TCalendarDate& Today, const std::u16string& FileName, std::ostream&) {
    const std::unique_ptr<QGuiApplication> App = FontsApplication();
    TRasterBitmap Bmp;
    Bmp.SetSize(ChartWidth, ChartHeight, clWhite);
    // No date is chosen on the command line: only today's line is drawn.
    DrawYearChart(Bmp, Table, Title, Today, {Table.Year, 0, 0});
    std::u16string Name = FileName;
    int Quality = -90; // a negative quality is used without asking
    return Bmp.SaveToFileEx(Name, Quality);
}
