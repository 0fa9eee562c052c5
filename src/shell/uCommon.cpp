#include "shell/uCommon.h"
#include "graphics/uQtText.h"

#include "controls/uAPI.h"
#include "controls/uMenus.h"
#include "controls/uMsgDlg.h"
#include "controls/uSounds.h"
#include "controls/uTranslateForms.h"
#include "controls/ufFileExt.h"
#include "files/uConfigFile.h"
#include "files/uDictionary.h"
#include "files/uFileExt.h"
#include "files/uShortcuts.h"
#include "files/uFiles.h"
#include "files/uMultiIns.h"
#include "files/uParams.h"
#include "files/uProjectInfo.h"
#include "files/uWatch.h"
#include "log/uLog.h"
#include "services/uMsg.h"
#include "services/uStatistics.h"
#include "shell/uEndSignals.h"
#include "shell/uGlobalOptions.h"
#include "shell/uUpdateCheck.h"
#include "windows/uAbout.h"
#include "windows/uSplash.h"

#include <QActionGroup>
#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>

#include <future>
#include <memory>
#include <utility>

namespace {

QTimer* SaveTimer = nullptr;
// Reading the system's fonts costs more than making a window, so a worker reads them while
// the windows are made; the font database may be used from any thread.
std::future<void> FontDatabaseRead;
QSocketNotifier* InstanceNotifier = nullptr;
bool Minimized = false;
// Identifies the global options' read-or-write routine with the configuration.
const int GlobalOptionsOwner = 0;
// The main window from the after-create hook to the free hook.
QWidget* TheMainForm = nullptr;

void BringToFront(QWidget* Form) {
    if (Form->isMinimized()) Form->showNormal();
    Form->raise();
    Form->activateWindow();
}
bool InstanceStarted = false;
// The program's end on a signal, and whether a signal came before it was set.
std::function<void()> EndOnSignal;
bool EndPending = false;

void SignalArrived(int Signal) {
    const char16_t* Name = Signal == SIGTERM  ? u"SIGTERM"
                           : Signal == SIGINT ? u"SIGINT"
                                              : u"SIGHUP";
    MainLogAdd(std::u16string(u"Ending on the signal ") + Name, mlInformation);
    if (EndOnSignal) {
        EndOnSignal();
        return;
    }
    // Nobody answers a question now: a dialog shown during the start returns as cancelled.
    EndPending = true;
    QCoreApplication::exit(0);
}

// The owner of the update check's settings in the configuration.
const int UpdateOwner = 0;

void RWUpdate(bool Save) {
    RWUpdateCheck(*MainIni, Save);
}

// The command line asks for a minimized start: an item "Minimized" after up to two dashes,
// as the parameter table reads it.
bool MinimizedOnCommandLine(const std::vector<std::u16string>& CommandLine) {
    for (std::size_t I = 1; I < CommandLine.size(); ++I) {
        const QString Item = Q(CommandLine[I]);
        const int Dashes = Item.startsWith(QLatin1String("--")) ? 2 : Item.startsWith('-') ? 1 : 0;
        if (Item.mid(Dashes).startsWith(QLatin1String("minimized"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QMenu* FindMenu(QWidget* MainForm, const char* Name) {
    return MainForm->findChild<QMenu*>(QString::fromLatin1(Name));
}

QAction* AddItem(QMenu* Menu, const char* Name, const QString& Caption,
                 const QString& Hint = QString()) {
    QAction* A = Menu->addAction(Caption);
    A->setObjectName(Name);
    A->setToolTip(Hint);
    return A;
}

void AddFileEntries(QWidget* MainForm) {
    QMenu* File1 = FindMenu(MainForm, "File1");
    if (!File1) return;
    if (!File1->isEmpty()) File1->addSeparator();
    QAction* Exit1 = AddItem(File1, "Exit1", QObject::tr("Exit"));
    Exit1->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));
    QObject::connect(Exit1, &QAction::triggered, MainForm, [MainForm] { MainForm->close(); });
}

void AddOptionsEntries(QWidget* MainForm) {
    QMenu* Options1 = FindMenu(MainForm, "Options1");
    if (!Options1) return;
    CreateLanguageMenu(Options1);
    if (!Options1->isEmpty()) Options1->addSeparator();
    QObject::connect(AddItem(Options1, "GlobalOptions1", QObject::tr("Global Options..."),
                             QObject::tr("Shortcuts, start at logon, the windows' look and the "
                                         "update check")),
                     &QAction::triggered, [] { ShowGlobalOptions(true); });
    QObject::connect(AddItem(Options1, "Sounds1", QObject::tr("Sounds..."),
                             QObject::tr("Choose the sounds of the program's events")),
                     &QAction::triggered, [] { ShowSoundsDialog(); });
    QAction* ViewIniFile1 =
        AddItem(Options1, "ViewIniFile1", QObject::tr("View Options File"),
                QObject::tr("Open the program's settings file with the system's text editor"));
    QObject::connect(ViewIniFile1, &QAction::triggered, [] {
        if (MainIni) MainIni->SaveToFile();
        ShellOpen(MainIniFile);
    });
    QMenu* Log1 = Options1->addMenu(QObject::tr("Log"));
    Log1->setObjectName("Log1");
    Log1->menuAction()->setToolTip(QObject::tr("The record of the program's messages and file "
                                               "operations"));
    QObject::connect(AddItem(Log1, "ViewLogFile1", QObject::tr("View Log File"),
                             QObject::tr("Open the log of the program's messages")),
                     &QAction::triggered, [] {
                         auto* Log = dynamic_cast<TLog*>(MainLog());
                         if (Log) Log->Flush();
                         ShellOpen(Log && !Log->FileName().empty() ? Log->FileName() : MainLogFile);
                     });
    QObject::connect(AddItem(Log1, "ViewAllLogFiles1", QObject::tr("View All Log Files"),
                             QObject::tr("Open the folder of the log and its older parts")),
                     &QAction::triggered, [] {
                         std::u16string Dir = MainLogFile;
                         ParentDir(Dir);
                         ShellOpen(Dir);
                     });
    QMenu* LoggingLevel1 = Log1->addMenu(QObject::tr("Logging Level"));
    LoggingLevel1->setObjectName("LoggingLevel1");
    LoggingLevel1->menuAction()->setToolTip(
        QObject::tr("The least important messages the log still keeps"));
    auto* Group = new QActionGroup(LoggingLevel1);
    for (int L = mlConfirmation; L <= mlNone; ++L) {
        QAction* A = LoggingLevel1->addAction(Q(MessageLevelName(TMessageLevel(L))));
        A->setCheckable(true);
        A->setChecked(MainLog() && MainLog()->LoggingLevel() == L);
        Group->addAction(A);
        QObject::connect(A, &QAction::triggered, [L] {
            if (MainLog()) MainLog()->SetLoggingLevel(TMessageLevel(L));
        });
    }
}

void AddHelpEntries(QWidget* MainForm) {
    QMenu* Help1 = FindMenu(MainForm, "Help1");
    if (!Help1) return;
    if (!Help1->isEmpty()) Help1->addSeparator();
    QObject::connect(AddItem(Help1, "WebHomepage1", QObject::tr("Web Homepage"),
                             QObject::tr("Open the program's web page in the browser")),
                     &QAction::triggered, [] { ShellOpen(ProjectInfo(piWeb)); });
    std::u16string Local = ExeDir + u"ReadMe/index.html";
    if (FileExistsEx(Local))
        QObject::connect(AddItem(Help1, "LocalHomepage1", QObject::tr("Local Homepage"),
                                 QObject::tr("Open the program's help pages on this computer")),
                         &QAction::triggered, [Local] { ShellOpen(Local); });
    QObject::connect(AddItem(Help1, "Messages1", QObject::tr("View Messages..."),
                             QObject::tr("Look through the messages the program has shown")),
                     &QAction::triggered, [] { ShowMessages(); });
    QObject::connect(AddItem(Help1, "Parameters1", QObject::tr("View Parameters..."),
                             QObject::tr("List the parameters the program takes on its command "
                                         "line")),
                     &QAction::triggered, [] { ShowHelp(); });
    Help1->addSeparator();
    QAction* CheckForUpdate1 =
        AddItem(Help1, "CheckForUpdate1", QObject::tr("Check For Update..."));
    QObject::connect(CheckForUpdate1, &QAction::triggered, CheckForUpdate1, [CheckForUpdate1] {
        CheckForUpdate1->setEnabled(false);
        CheckForUpdate(true, CheckForUpdate1,
                       [CheckForUpdate1] { CheckForUpdate1->setEnabled(true); });
    });
    QObject::connect(AddItem(Help1, "About", QObject::tr("About...")), &QAction::triggered,
                     MainForm, [MainForm] { ShowAbout(MainForm, false); });
}

} // namespace

std::vector<std::u16string> CommandLineItems(int Argc, char** Argv) {
    std::vector<std::u16string> Items;
    for (int I = 0; I < Argc; ++I)
        Items.push_back(QString::fromLocal8Bit(Argv[I]).toStdU16String());
    return Items;
}

bool CommonStart(int Mode, const std::vector<std::u16string>& CommandLine) {
    // The folders are checked first of all; a refused one is shown to the user, and logged
    // once the log exists.
    SetMessagePresenter(&MsgDlgPresenter());
    InitFolders();
    InitDisplaySettings();
    if (Mode != 1) {
        // A later start hands its command line to this one, which reads it as its own once
        // the main window exists.
        if (!InitInstance(CommandLine,
                          [](const std::u16string& Dir, const std::vector<std::u16string>& Items) {
                              ReadCommandLine(Items, Dir);
                              if (TheMainForm) BringToFront(TheMainForm);
                          }))
            return false;
        InstanceStarted = true;
        if (int Handle = InstanceHandle(); Handle >= 0) {
            InstanceNotifier = new QSocketNotifier(Handle, QSocketNotifier::Read);
            QObject::connect(InstanceNotifier, &QSocketNotifier::activated,
                             [] { ReceiveCommandLines(); });
        }
        StartLog();
        EndOnSignal = nullptr;
        EndPending = false;
        WatchEndSignals(SignalArrived);
    }
    // Only a start that goes on reads the fonts: one that handed its command line over ends
    // at once, and the worker must not outlive the application.
    FontDatabaseRead = std::async(std::launch::async, [] { QFontDatabase::families(); });
    CreateMainIni();
    if (MainIni) {
        MainIni->RegisterRW(&GlobalOptionsOwner,
                            [](bool Save) { RWGlobalOptions(*MainIni, Save); });
        MainIni->RegisterRW(&UpdateOwner, RWUpdate);
    }
    CreateDictionary();
    // Every window appears in the chosen language, the dialogs made later included.
    InstallFormTranslator();
    if (Mode != 1) {
        if (GlobalOptionOn(goShowSplashScreenWhenApplicationStarts) &&
            !MinimizedOnCommandLine(CommandLine))
            ShowSplash(true);
        CheckForUpdateAtStart();
    }
    // Files another program may have changed (the configuration, open place lists) are
    // checked each time the user comes back to the program.
    static bool WatchConnected = false;
    if (!std::exchange(WatchConnected, true))
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp,
                         [](Qt::ApplicationState State) {
                             if (State == Qt::ApplicationActive) WatchActivated();
                         });
    SaveTimer = new QTimer;
    QObject::connect(SaveTimer, &QTimer::timeout, [] {
        if (MainIni) MainIni->Tick(TickCount());
    });
    SaveTimer->start(1000);
    return true;
}

void CommonAfterCreate(QWidget* MainForm, const std::vector<std::u16string>& CommandLine) {
    Minimized = false;
    TheMainForm = MainForm;
    RegisterParam(u"Help", u"Displays this help dialog",
                  [](const std::u16string&) { QTimer::singleShot(0, [] { ShowHelp(); }); });
    RegisterParam(u"Minimized", u"Minimizes application", [](const std::u16string&) {
        Minimized = true;
        if (TheMainForm && TheMainForm->isVisible()) TheMainForm->showMinimized();
    });
    RegisterParam(u"Exit", u"Exits program", [](const std::u16string&) {
        if (QWidget* Main = TheMainForm) QTimer::singleShot(0, Main, [Main] { Main->close(); });
    });
    ReadCommandLine(CommandLine, WorkDir);
    // Command lines handed over meanwhile find the parameters registered and the window.
    InstanceReady();
    AddFileEntries(MainForm);
    AddOptionsEntries(MainForm);
    AddHelpEntries(MainForm);
    // Menu items that do not say all themselves carry a hint, shown while the pointer rests.
    for (QMenu* Menu : MainForm->findChildren<QMenu*>())
        Menu->setToolTipsVisible(true);
    // The menus take the program's look once the common entries are in, so that they get
    // their pictures too.
    if (auto* Bar = MainForm->findChild<QMenuBar*>())
        MenuOwnerDraw(Bar);
    else
        MenuOwnerDraw(MainForm->findChild<QMenu*>());
    // A first run puts the program into the application menu, unless its package did.
    if (IsFirstRun() && !ProgramEntryInstalled()) SetShortcut(scStartMenu, true);
    ReadSystemGlobalOptions();
    TranslateForm(MainForm);
    // Shown beside the program rather than before it, so that the program can be used at
    // once and closing it closes the options too.
    if (IsFirstRun()) QTimer::singleShot(0, MainForm, [] { ShowGlobalOptions(false); });
    SplashClosesWith(MainForm);
    HideSplash(false);
}

void CommonOnEndSignal(std::function<void()> EndWithoutQuestions) {
    EndOnSignal = std::move(EndWithoutQuestions);
    if (EndPending && EndOnSignal)
        QTimer::singleShot(0, qApp, [] {
            if (EndOnSignal) EndOnSignal();
        });
}

bool StartMinimized() {
    return Minimized;
}

void CommonFree(const std::function<void()>& FreeMainForm) {
    UnwatchEndSignals();
    EndOnSignal = nullptr;
    EndPending = false;
    delete SaveTimer;
    SaveTimer = nullptr;
    if (FontDatabaseRead.valid()) FontDatabaseRead.wait();
    if (Dictionary) Dictionary->UnregisterLanguage();
    FreeSounds();
    FreeFileTypes();
    HideSplash(true);
    if (FreeMainForm) FreeMainForm();
    TheMainForm = nullptr;
    if (MainIni) {
        MainIni->UnregisterRW(&GlobalOptionsOwner,
                              [](bool Save) { RWGlobalOptions(*MainIni, Save); });
        MainIni->UnregisterRW(&UpdateOwner, RWUpdate);
    }
    FreeDictionary();
    FreeMainIni();
    delete InstanceNotifier;
    InstanceNotifier = nullptr;
    if (InstanceStarted) {
        DoneInstance();
        InstanceStarted = false;
    }
    FreeLog();
    SetMessagePresenter(nullptr);
}
