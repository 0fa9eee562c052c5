// Text needs a QGuiApplication for its fonts; the tests run it on the offscreen platform so
// that no display is needed.

#include <QGuiApplication>

#include <cstdlib>

namespace {

QGuiApplication* MakeApp() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int Argc = 1;
    static char Name[] = "graphics_tests";
    static char* Argv[] = {Name, nullptr};
    return new QGuiApplication(Argc, Argv);
}

[[maybe_unused]] QGuiApplication* App = MakeApp();

} // namespace
