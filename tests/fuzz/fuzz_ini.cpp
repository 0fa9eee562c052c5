// The configuration file on arbitrary files, read through the routines the program reads it
// with at start: the main window's settings with the map view's stored options, the window
// positions, and the documents' lists of open and recent files. Nothing here catches a
// conversion error: a value the readers reject must never end the reading. What is saved
// must read back as the same sections and keys.

#include "FuzzFile.h"
#include "controls/uImageView.h"
#include "documents/uOpenedFiles.h"
#include "files/uConfigFile.h"
#include "model/uMainSettings.h"
#include "services/uMsg.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace {

// Widgets need an application; the offscreen platform needs no display.
void StartApplication() {
    static int Argc = 1;
    static char Name[] = "fuzz_ini";
    static char* Argv[] = {Name, nullptr};
    static QApplication* App = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(Argc, Argv);
    }();
    (void)App;
}

// The messages of the readers are recorded, not shown.
TRecordingPresenter Presenter;

void ReadAsTheWindowsDo(TConfigFile& Config) {
    QWidget MapForm;
    MapForm.setObjectName(QStringLiteral("fMap"));
    TImageView Image(&MapForm);
    Image.setObjectName(QStringLiteral("Image"));
    TMainSettings Main;
    Main.HasPlaces = true;
    Main.HasMaps = true;
    RWMainSettings(
        Config, Main, [&Image](TConfigFile& Ini, bool Save) { Image.Serialize(Ini, Save); }, false);

    for (const std::u16string_view Form : {u"fMain", u"fMap", u"fResults", u"fDate"}) {
        TFormPos Pos;
        RWFormPos(Config, Form, Pos, true, false);
        RWFormPos(Config, Form, Pos, false, false);
    }
}

void ReadEveryValue(TConfigFile& Config) {
    for (const TIniSection& S : std::vector<TIniSection>(Config.Sections())) {
        for (const TStringPair& Key : S.Keys) {
            Config.ReadNum(S.Name, Key.Name, std::int64_t(1));
            Config.ReadNum(S.Name, Key.Name, 1.0L);
            Config.ReadDate(S.Name, Key.Name, 1);
            Config.ReadDateTime(S.Name, Key.Name, 1);
            std::u16string Text;
            Config.RWMultilineString(S.Name, Key.Name, Text, false);
        }
        std::vector<std::u16string> Lines;
        Config.RWStrings(S.Name, Lines, false);
        TFileNames Names;
        Config.RWFileNames(S.Name, u"", Names, false);
    }
}

} // namespace

// The system's font library keeps its caches to the end of the process; the leak checker
// would count them against the first input.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    StartApplication();
    TScopedPresenter Scope(Presenter);
    Presenter.Messages.clear();
    std::vector<TIniSection> Sections;
    {
        TConfigFile Config(WriteInput("input.ini", Data, Size));
        MainIni = &Config;
        ReadAsTheWindowsDo(Config);
        {
            // The manager reads its list and the recent files when its menu is built, and
            // writes them back when it goes.
            QWidget Owner;
            QMenu File;
            TOpenedFiles Documents(&Owner);
            Documents.File1 = &File;
            Documents.CreateMenuFile(false);
            ReadEveryValue(Config);
            Check(Config.FileSaved());
        }
        MainIni = nullptr;
        Sections = Config.Sections();
        Config.SaveToFile(UTF8ToText(FuzzFolder() + "copy.ini"));
    }
    TConfigFile Copy(UTF8ToText(FuzzFolder() + "copy.ini"));
    const std::vector<TIniSection>& Read = Copy.Sections();
    Check(Read.size() == Sections.size());
    for (std::size_t I = 0; I < Read.size(); ++I) {
        Check(Read[I].Name == Sections[I].Name && Read[I].Keys.size() == Sections[I].Keys.size());
        for (std::size_t K = 0; K < Read[I].Keys.size(); ++K)
            Check(Read[I].Keys[K].Name == Sections[I].Keys[K].Name &&
                  Read[I].Keys[K].Value == Sections[I].Keys[K].Value);
    }
    return 0;
}
