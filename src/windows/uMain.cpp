/*
 * Builds the main window and joins its menus, place box and number boxes, and the map, date and
 * results windows, to FController. User actions go from Qt signals, many of them through Guard,
 * into FController or Db; what they change comes back through the Show and Repaint methods, which
 * block a box's signals where writing its text would call the controller again. The constructor
 * makes the menus and controls first, then the database adapters, the child windows and the
 * settings, and only then starts the controller. Meanwhile a worker decodes the map picture, and
 * an event brings it to the view.
 */
#include "windows/uMain.h"
#include "graphics/uQtText.h"

#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "controls/uImageView.h"
#include "controls/ufFileExt.h"
#include "documents/uOpenedFiles.h"
#include "documents/uPlaceDocument.h"
#include "files/uFiles.h"
#include "model/uProjection.h"
#include "model/uWindowLayout.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "places/uPlaceFiles.h"
#include "services/uMsg.h"
#include "services/uStatistics.h"
#include "windows/uDate.h"
#include "windows/uDrawings.h"
#include "windows/uExportTable.h"
#include "windows/uGetStr.h"
#include "windows/uMap.h"
#include "windows/uPlaceList.h"
#include "windows/uResults.h"
#include "windows/uYear.h"

#include <QActionGroup>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

// BuildMapMenu scans the folder once for each extension in this order, so the order here is also
// that of the Map menu: the bmp files stand before the jpg files.
const std::vector<std::u16string> MapExtensions = {u"bmp", u"jpg", u"jpeg", u"jfif", u"gif",
                                                   u"png", u"ppm", u"tga",  u"tif",  u"tiff"};

namespace {

// Set at the start of the constructor and cleared in the destructor, so MainWindow gives null
// outside the window's life.
TfMain* TheMainWindow = nullptr;
// The start's map worker has finished.
const QEvent::Type MapArrivedEvent = QEvent::Type(QEvent::registerEventType());

// The name box as the place database sees it. Only the user's own picks and typing reach the
// handler, so the database's changes of the box never call it back.
class TComboBoxAdapter : public TDbComboBox {
  public:
    explicit TComboBoxAdapter(QComboBox* Box) : FBox(Box) {
        // activated comes only from a pick by the user and textEdited only from typing. A signal
        // such as currentIndexChanged would also come from SetItemIndex, ItemsClear and
        // ItemsDelete, and so call the database back from its own changes.
        QObject::connect(Box, &QComboBox::activated, [this](int) {
            if (FOnChange) FOnChange();
        });
        QObject::connect(Box->lineEdit(), &QLineEdit::textEdited, [this](const QString&) {
            if (FOnChange) FOnChange();
        });
    }
    // The selection of a typed name that differs from the selected item's is none.
    int ItemIndex() const override {
        // Typing does not move the box's current index: with item 3 "Prague" chosen and "Praha"
        // typed over it, the index is still 3, but the texts differ and the result is -1.
        int I = FBox->currentIndex();
        return I >= 0 && FBox->itemText(I) == FBox->currentText() ? I : -1;
    }
    void SetItemIndex(int Position) override {
        FBox->setCurrentIndex(Position);
        // No selection also means no name, so the editable text is emptied along with the index.
        if (Position < 0) FBox->setEditText(QString());
    }
    std::u16string Text() const override { return U(FBox->currentText()); }
    void ItemsClear() override { FBox->clear(); }
    void ItemsAdd(const std::u16string& Name) override { FBox->addItem(Q(Name)); }
    void ItemsDelete(int Position) override { FBox->removeItem(Position); }
    // This is a plain switch and not a count: in nested pairs the inner EndUpdate would already
    // turn painting on again.
    void BeginUpdate() override { FBox->setUpdatesEnabled(false); }
    void EndUpdate() override { FBox->setUpdatesEnabled(true); }
    void SetOnChange(std::function<void()> Handler) override { FOnChange = std::move(Handler); }

  private:
    QComboBox* FBox;
    std::function<void()> FOnChange;
};

class TLabelAdapter : public TDbLabel {
  public:
    explicit TLabelAdapter(QLabel* Label) : FLabel(Label) {}
    void SetText(const std::u16string& Text) override { FLabel->setText(Q(Text)); }

  private:
    QLabel* FLabel;
};

class TButtonAdapter : public TDbButton {
  public:
    explicit TButtonAdapter(QWidget* Button) : FButton(Button) {}
    void SetEnabled(bool Enabled) override { FButton->setEnabled(Enabled); }

  private:
    QWidget* FButton;
};

QAction* AddItem(QMenu* Menu, const char* Name, const QString& Caption,
                 const QKeySequence& Shortcut = {}) {
    QAction* A = Menu->addAction(Caption);
    A->setObjectName(Name);
    if (!Shortcut.isEmpty()) A->setShortcut(Shortcut);
    return A;
}

QAction* AddCheck(QMenu* Menu, const char* Name, const QString& Caption) {
    QAction* A = AddItem(Menu, Name, Caption);
    A->setCheckable(true);
    // Checked is the state that holds when there are no settings to read; otherwise RWOptions
    // replaces it with the stored one.
    A->setChecked(true);
    return A;
}

// The parent passed to the constructor owns the new widget, so callers keep the plain pointer and
// never delete it.
template <class T> T* Placed(QWidget* Parent, const char* Name, int X, int Y, int W, int H) {
    T* C = new T(Parent);
    C->setObjectName(Name);
    C->setGeometry(X, Y, W, H);
    return C;
}

QLabel* NamedLabel(QWidget* Parent, const char* Name, const QString& Text, int X, int Y, int W,
                   QWidget* Buddy = nullptr) {
    QLabel* L = Placed<QLabel>(Parent, Name, X, Y, W, 21);
    L->setText(Text);
    // The buddy is the box that gets the focus when the label's access key is pressed: Alt+P for
    // "&Place" goes to ComboBoxItems.
    if (Buddy) L->setBuddy(Buddy);
    return L;
}

// The frame the window manager gives a window is known only once the window is shown; until
// then the layout reckons with a usual one, so that windows side by side leave room for it.
QMargins FrameAllowance(const QWidget* Form) {
    // Each margin is the distance between the frame and the inside: a frame starting at (100, 100)
    // around an inside starting at (108, 131) gives 8 at the left and 31 at the top. Four zeros
    // mean that the frame is not known yet.
    const QRect F = Form->frameGeometry(), G = Form->geometry();
    const QMargins Known(G.left() - F.left(), G.top() - F.top(), F.right() - G.right(),
                         F.bottom() - G.bottom());
    return Known.isNull() ? QMargins(4, 30, 4, 4) : Known;
}

// The folder of the map pictures, beside the program.
std::u16string MapsDir() {
    // The result ends in a slash because file names are appended to it as they are.
    return ExeDir + u"Maps/";
}

} // namespace

TfMain* MainWindow() {
    return TheMainWindow;
}

// Holds the adapters through which Db works with the widgets. Db is given only their addresses, so
// this object has to live as long as Db uses them, and it can be made only after CreateControls
// has made the widgets it wraps.
struct TfMain::TDbWidgets {
    TDbWidgets(TfMain& F)
        : Box(F.ComboBoxItems), Index(F.PanelIndex), Count(F.PanelCount), Add(F.ButtonAdd),
          Rename(F.ButtonRename), Delete(F.ButtonDelete) {}
    TComboBoxAdapter Box;
    TLabelAdapter Index, Count;
    TButtonAdapter Add, Rename, Delete;
};

// The order of the steps matters. CreateMenus makes the menu bar that CreateControls lays out, the
// adapters need the finished controls, and the file manager needs File1. RWOptions uses fMap and
// fResults without a check, so both exist before it is registered.
TfMain::TfMain(QWidget* Parent)
    : TBaseForm(Parent, QStringLiteral("fMain")),
      FController(
          *this,
          [] {
              // The date is read at each call and not once at the start, so a program left open
              // past midnight gets the new day.
              const QDate D = QDate::currentDate();
              return TCalendarDate{D.year(), std::uint8_t(D.month()), std::uint8_t(D.day())};
          }),
      Db(FController.Db) {
    TheMainWindow = this;
    SetMainForm(this);
    SetCaption(QStringLiteral("Daylark"));
    // The map picture takes longest to load, so a worker decodes it while the windows are
    // made and shown, under the name the settings will give; LoadMap checks the name. The
    // windows do not wait for it: the map view shows it when it arrives.
    const std::u16string Guess =
        MapsDir() + (MainIni ? StoredMapName(*MainIni, FController.MapName) : FController.MapName);
    // If the guessed file does not exist, no worker starts and LoadMap gets the map by itself. The
    // callback touches no widget: postEvent may be called from any thread, and the event is then
    // handled on the window's own thread.
    if (FileExistsEx(Guess))
        MapLoad.Start(Guess, [this] {
            // After the events already waiting, so that the windows paint before the map is
            // scaled into its view.
            QCoreApplication::postEvent(this, new QEvent(MapArrivedEvent), Qt::LowEventPriority);
        });
    // setWindowFlags hides a window that is already shown, so the flags are set while this one is
    // still being made.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    CreateMenus();
    CreateControls();
    // Only declared here; the desktop is asked about them when the File Extensions dialog
    // shows, so the start never waits for its helpers.
    DeclarePlaceFileTypes();

    // The place database and its widgets.
    DbWidgets = std::make_unique<TDbWidgets>(*this);
    Db.DbComboBoxItems = &DbWidgets->Box;
    Db.DbPanelIndex = &DbWidgets->Index;
    Db.DbPanelCount = &DbWidgets->Count;
    Db.DbButtonAdd = &DbWidgets->Add;
    Db.DbButtonRename = &DbWidgets->Rename;
    Db.DbButtonDelete = &DbWidgets->Delete;
    // One guarded handler is given to both Db and the box, so a change reaches the controller the
    // same way whichever of them calls it.
    Db.DbComboBoxItemsChange = [this] { Guard([this] { FController.ComboBoxItemsChange(); }); };
    DbWidgets->Box.SetOnChange(Db.DbComboBoxItemsChange);
    Db.DbGetString = [](const std::u16string& Caption, std::u16string& S) {
        // S is the starting text and the default at once, so both small buttons are disabled until
        // the user edits the text. The dialog copies both before GetString writes S, so passing
        // the same string twice does not mix them up.
        return GetString(Caption, S, S);
    };
    // The place list is the document of the manager, which builds the file commands at the
    // top of the File menu and reopens the lists of the last run.
    OpenedFiles = new TOpenedFiles(this);
    BindPlaceDocument(*OpenedFiles, Db, [this] { FController.InitEnabled(); });
    // The menu has to be known before CreateMenuFile puts the file commands into it.
    OpenedFiles->File1 = File1;
    InitPlaceFileDialogs(*OpenedFiles);
    OpenedFiles->CreateMenuFile(false);

    // These three windows exist from here until the destructor, while fPlaceList and fYear are
    // made when first asked for.
    fDate = new TfDate(this);
    fMap = new TfMap(this);
    fResults = new TfResults(this);
    // Fills FController.MapNames, which MapFile indexes when LoadMap runs below. With no names
    // LoadMap would have no file and would draw a sample picture.
    BuildMapMenu();

    if (MainIni) {
        MainIni->RegisterRW(this, [this](bool Save) { RWOptions(Save); });
        SettingsRegistered = true;
    }
    OpenSampleListOnFirstRun(*OpenedFiles);

    FController.Start();
    LoadMap();
    if (IsFirstRun()) ArrangeFirstRun();
    // Setting a check by code emits no triggered signal, so reading the settings opens no window.
    // The windows are shown here to match their checks, after a first run has placed them.
    if (Date2->isChecked()) fDate->show();
    if (Map2->isChecked()) fMap->show();
    if (Results1->isChecked()) fResults->show();
}

// Both closing and destruction come here, and the flag lets only the first one through. It is
// cleared before the call, so coming back in during the call does nothing. RWOptions reads fMap
// and fResults, so this must run while they exist.
void TfMain::UnregisterSettings() {
    if (!SettingsRegistered) return;
    SettingsRegistered = false;
    if (MainIni) MainIni->UnregisterRW(this, [this](bool Save) { RWOptions(Save); });
}

TfMain::~TfMain() {
    // A window freed without being closed still writes its settings while it can.
    UnregisterSettings();
    FreeForm(fYear);
    FreeForm(fPlaceList);
    FreeForm(fResults);
    FreeForm(fMap);
    FreeForm(fDate);
    delete OpenedFiles;
    OpenedFiles = nullptr;
    // The map view was given a bare pointer to this picture, so fMap is freed before it.
    MapBitmap.reset();
    Db.DbComboBoxItems = nullptr;
    TheMainWindow = nullptr;
    // Another form may have become the main form since; it is left in place.
    if (MainForm() == this) SetMainForm(nullptr);
}

// Makes the menus with their names, keys, hints and handlers. Items that share a handler carry a
// number in their data that tells them apart. The Map menu gets its pictures later, from
// BuildMapMenu.
void TfMain::CreateMenus() {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName("MainMenu");
    auto NewMenu = [this](const char* Name, const QString& Caption) {
        QMenu* M = MainMenu->addMenu(Caption);
        M->setObjectName(Name);
        return M;
    };
    File1 = NewMenu("File1", tr("&File"));
    SortByName1 = AddItem(File1, "SortByName1", tr("Sort By Name"));
    SortByLongitude1 = AddItem(File1, "SortByLongitude1", tr("Sort By Longitude"));
    SortByLatitude1 = AddItem(File1, "SortByLatitude1", tr("Sort By Latitude"));
    SortByName1->setToolTip(tr("Sort the places of the list by name"));
    SortByLongitude1->setToolTip(tr("Sort the places of the list from west to east"));
    SortByLatitude1->setToolTip(tr("Sort the places of the list from north to south"));
    // The tags 0, 1 and 2 follow the order of the list below and are cast to TPlaceSort in
    // SortByX1Click, so that order has to match the values of the enum.
    int Tag = 0;
    for (QAction* A : {SortByName1, SortByLongitude1, SortByLatitude1}) {
        A->setData(Tag++);
        connect(A, &QAction::triggered, this, [this, A] { SortByX1Click(A->data().toInt()); });
    }
    File1->addSeparator();
    FileExtensions1 = AddItem(File1, "FileExtensions1", tr("File Extensions..."));
    connect(FileExtensions1, &QAction::triggered, this, [this] { ShowFileTypesDialog(this); });

    File1->addSeparator();
    ExportTable1 = AddItem(File1, "ExportTable1", tr("Export Table..."));
    connect(ExportTable1, &QAction::triggered, this,
            [this] { Guard([this] { ExportTable1Click(); }); });

    Date1 = NewMenu("Date1", tr("&Date"));
    Today1 = AddItem(Date1, "Today1", tr("Today"));
    Date1->addSeparator();
    PreviousYear1 = AddItem(Date1, "PreviousYear1", tr("Prev Year"));
    NextYear1 = AddItem(Date1, "NextYear1", tr("Next Year"));
    // The date steps use keys no box of the program types with, so they work from every
    // program window, the date window included.
    PreviousMonth1 = AddItem(Date1, "PreviousMonth1", tr("Prev Month"), QKeySequence("Alt+PgUp"));
    NextMonth1 = AddItem(Date1, "NextMonth1", tr("Next Month"), QKeySequence("Alt+PgDown"));
    PreviousDay1 = AddItem(Date1, "PreviousDay1", tr("Prev Day"), QKeySequence("Alt+Left"));
    NextDay1 = AddItem(Date1, "NextDay1", tr("Next Day"), QKeySequence("Alt+Right"));
    for (QAction* A : {PreviousMonth1, NextMonth1, PreviousDay1, NextDay1})
        A->setShortcutContext(Qt::ApplicationShortcut);
    Date1->addSeparator();
    ShortestDay1 = AddItem(Date1, "ShortestDay1", tr("Shortest Day"), QKeySequence("Shift+S"));
    LongestDay1 = AddItem(Date1, "LongestDay1", tr("Longest Day"), QKeySequence("Shift+L"));
    // The data holds the enum value as an int, and the handlers below cast it back. The type must
    // be the one it came from: TExtremeKind for these two, TEventExtremeKind for the sunset and
    // sunrise items.
    ShortestDay1->setData(int(ekShortestDay));
    LongestDay1->setData(int(ekLongestDay));
    EarliestSunset1 = AddItem(Date1, "EarliestSunset1", tr("Earliest Sunset"));
    LatestSunrise1 = AddItem(Date1, "LatestSunrise1", tr("Latest Sunrise"));
    PolarEnd1 = AddItem(Date1, "PolarEnd1", tr("Next Polar Day/Night Ends"));
    EarliestSunset1->setData(int(eeEarliestSunset));
    LatestSunrise1->setData(int(eeLatestSunrise));
    // Wraps each date command in Guard, because an exception must not leave a Qt slot.
    auto Run = [this](QAction* A, auto Handler) {
        connect(A, &QAction::triggered, this, [this, Handler] { Guard(Handler); });
    };
    // The handlers capture C by reference, which means FController itself. It lives as long as the
    // window, so they still work after this method has returned.
    TMainController& C = FController;
    Run(Today1, [&C] { C.Today1Click(); });
    Run(PreviousYear1, [&C] { C.YearClick(-1); });
    Run(NextYear1, [&C] { C.YearClick(1); });
    Run(PreviousMonth1, [&C] { C.MonthClick(-1); });
    Run(NextMonth1, [&C] { C.MonthClick(1); });
    Run(PreviousDay1, [&C] { C.DayClick(-1); });
    Run(NextDay1, [&C] { C.DayClick(1); });
    for (QAction* A : {ShortestDay1, LongestDay1})
        Run(A, [&C, A] { C.ShortestDay1Click(TExtremeKind(A->data().toInt())); });
    for (QAction* A : {EarliestSunset1, LatestSunrise1})
        Run(A, [&C, A] { C.EventExtreme1Click(TEventExtremeKind(A->data().toInt())); });
    Run(PolarEnd1, [&C] { C.PolarEnd1Click(); });
    Today1->setToolTip(tr("Set the date to today"));
    ShortestDay1->setToolTip(tr("Go to the next shortest day of the year after the date"));
    LongestDay1->setToolTip(tr("Go to the next longest day of the year after the date"));
    EarliestSunset1->setToolTip(tr("Go to the next day of the earliest sunset of the year"));
    LatestSunrise1->setToolTip(tr("Go to the next day of the latest sunrise of the year"));
    PolarEnd1->setToolTip(
        tr("Go to the day the polar day or night at the place ends, when it has one"));

    View1 = NewMenu("View1", tr("&View"));
    Date2 = AddCheck(View1, "Date2", tr("Date"));
    View1->addSeparator();
    Map2 = AddCheck(View1, "Map2", tr("Map"));
    Cross1 = AddCheck(View1, "Cross1", tr("|- Cross"));
    TimeZone1 = AddCheck(View1, "TimeZone1", tr("|- Time Zone"));
    View1->addSeparator();
    Results1 = AddCheck(View1, "Results1", tr("Results"));
    Azimuth1 = AddCheck(View1, "Azimuth1", tr("|- Azimuth"));
    DayLine1 = AddCheck(View1, "DayLine1", tr("|- Day Bar"));
    Twilight1 = AddCheck(View1, "Twilight1", tr("|- Twilight"));
    // The window items follow their windows: showing and hiding checks and unchecks them.
    for (QAction* A : {Date2, Map2, Results1})
        A->setCheckable(true);
    connect(Date2, &QAction::triggered, this, [this] { Date2Click(); });
    connect(Map2, &QAction::triggered, this, [this] { Map2Click(); });
    connect(Results1, &QAction::triggered, this, [this] { Results1Click(); });
    // These two items only ask for a repaint; ImageFill reads their checks when it draws over the
    // map.
    connect(Cross1, &QAction::triggered, this, [this] { MapRepaint(); });
    connect(TimeZone1, &QAction::triggered, this, [this] { MapRepaint(); });
    connect(Azimuth1, &QAction::triggered, this, [this] { Azimuth1Click(); });
    connect(DayLine1, &QAction::triggered, this, [this] { DayLine1Click(); });
    connect(Twilight1, &QAction::triggered, this, [this] { Twilight1Click(); });
    View1->addSeparator();
    PlaceList1 = AddItem(View1, "PlaceList1", tr("Place List"));
    PlaceList1->setCheckable(true);
    Date2->setToolTip(tr("Show or hide the date window"));
    Map2->setToolTip(tr("Show or hide the map window"));
    Cross1->setToolTip(tr("Mark the place on the map with a cross"));
    TimeZone1->setToolTip(tr("Mark the time zone on the map with a band"));
    Results1->setToolTip(tr("Show or hide the results window"));
    Azimuth1->setToolTip(tr("Show the directions of sunrise and sunset in the results window"));
    DayLine1->setToolTip(tr("Show the day and the night over 24 hours in the results window"));
    Twilight1->setToolTip(tr("Show the twilight, noon and day change rows in the results window"));
    PlaceList1->setToolTip(tr("Show the places in a table with their sunrise and sunset"));
    connect(PlaceList1, &QAction::triggered, this, [this] { PlaceList1Click(); });
    Year1 = AddItem(View1, "Year1", tr("Year"));
    Year1->setCheckable(true);
    connect(Year1, &QAction::triggered, this, [this] { Year1Click(); });

    Map1 = NewMenu("Map1", tr("&Map"));
    // BuildMapMenu inserts the map items before this separator, so they stand above Go to Cross.
    N5 = Map1->addSeparator();
    N5->setObjectName("N5");
    GotoCross1 = AddItem(Map1, "GotoCross1", tr("Go to Cross"), QKeySequence("Ctrl+G"));
    connect(GotoCross1, &QAction::triggered, this, [this] { GotoCross1Click(); });
    GotoCross1->setToolTip(tr("Scroll the map so that the cross is in the middle"));
    // An action group is exclusive by default: checking one map unchecks the one before it.
    MapGroup = new QActionGroup(this);

    Zoom1 = NewMenu("Zoom1", tr("&Zoom"));
    Options1 = NewMenu("Options1", tr("&Options"));
    Help1 = NewMenu("Help1", tr("&Help"));
}

// Lays out the face of the window at fixed positions and connects the boxes and buttons. The menu
// bar must exist already, since the layout takes it in.
void TfMain::CreateControls() {
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setMenuBar(MainMenu);
    auto* Client = new QWidget(this);
    Client->setFixedSize(440, 132);
    Layout->addWidget(Client);
    // The window starts with the focus on its face, not in the place box, so that the plain
    // letter short cuts of the menus (Shift+S, Shift+L) act at once instead of being typed over
    // the place's name; a click on the face leaves a box the same way.
    Client->setFocusPolicy(Qt::ClickFocus);
    Client->setFocus();

    ComboBoxItems = Placed<QComboBox>(Client, "ComboBoxItems", 84, 8, 250, 23);
    ComboBoxItems->setEditable(true);
    ComboBoxItems->setMaxVisibleItems(30);
    // Otherwise Enter would add the typed text to the box as an item that Db does not have; names
    // come into the list through Db.
    ComboBoxItems->setInsertPolicy(QComboBox::NoInsert);
    // The completer an editable box has by default would finish a typed name to one already in the
    // list, which gets in the way of a new name: typing "York" could turn into "Yorkshire".
    ComboBoxItems->setCompleter(nullptr);
    ComboBoxItems->setToolTip(tr("The place: choose one of the list, or type a new name and "
                                 "press Add to keep the coordinates below under it"));
    LabelPlace = NamedLabel(Client, "LabelPlace", tr("&Place"), 8, 9, 70, ComboBoxItems);
    PanelIndex = NamedLabel(Client, "PanelIndex", QStringLiteral("0"), 340, 9, 40);
    PanelIndex->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = NamedLabel(Client, "Label2", QStringLiteral("/"), 383, 9, 8);
    PanelCount = NamedLabel(Client, "PanelCount", QStringLiteral("0"), 393, 9, 40);
    PanelIndex->setToolTip(tr("Position of the place in the list; 0 is a place not in the list"));
    PanelCount->setToolTip(tr("Number of places in the list"));

    ButtonAdd = Placed<TFlatButton>(Client, "ButtonAdd", 84, 38, 80, 25);
    ButtonAdd->SetCaption(tr("&Add"));
    ButtonRename = Placed<TFlatButton>(Client, "ButtonRename", 169, 38, 80, 25);
    ButtonRename->SetCaption(tr("&Rename"));
    ButtonDelete = Placed<TFlatButton>(Client, "ButtonDelete", 254, 38, 80, 25);
    ButtonDelete->SetCaption(tr("&Delete"));
    ButtonAdd->setToolTip(tr("Add the place with the name typed in the place box to the list"));
    ButtonRename->setToolTip(tr("Give the chosen place of the list another name"));
    ButtonDelete->setToolTip(tr("Delete the chosen place from the list"));
    connect(ButtonAdd, &QPushButton::clicked, this, [this] { Guard([this] { Db.DbAdd(); }); });
    connect(ButtonRename, &QPushButton::clicked, this,
            [this] { Guard([this] { Db.DbRename(); }); });
    connect(ButtonDelete, &QPushButton::clicked, this,
            [this] { Guard([this] { Db.DbDelete(); }); });

    EditCX = Placed<TEditBox>(Client, "EditCX", 84, 72, 110, 23);
    EditCX->setMaxLength(15);
    LabelLongitude = NamedLabel(Client, "LabelLongitude", tr("Lon&gitude"), 8, 73, 70, EditCX);
    EditTZ = Placed<TEditBox>(Client, "EditTZ", 274, 72, 60, 23);
    EditTZ->setMaxLength(7);
    LabelTimeZone = NamedLabel(Client, "LabelTimeZone", tr("&Time Zone"), 204, 73, 68, EditTZ);
    ButtonUpdate = Placed<TFlatButton>(Client, "ButtonUpdate", 340, 71, 92, 25);
    ButtonUpdate->SetCaption(tr("&Autoupdate"));
    ButtonUpdate->SetAutoChange(true);
    ButtonUpdate->SetDown(true);
    EditCY = Placed<TEditBox>(Client, "EditCY", 84, 102, 110, 23);
    EditCY->setMaxLength(15);
    LabelLatitude = NamedLabel(Client, "LabelLatitude", tr("Lat&itude"), 8, 103, 70, EditCY);
    EditCX->SetHint(tr("Longitude in degrees, east positive and west negative; a sum such as "
                       "14+25/60 is read too, and Up and Down step by one degree"));
    EditCY->SetHint(tr("Latitude in degrees, SOUTH positive: a northern latitude is negative, "
                       "Prague is -50.08; Up and Down step by one degree"));
    EditTZ->SetHint(tr("Time zone: the hours to add to the clock time to get Universal Time, "
                       "west positive, so Central European Time is -1"));
    ButtonUpdate->setToolTip(tr("While down, the time zone follows the longitude whenever the "
                                "place changes"));
    // Autoupdate has no handler of its own: the switch takes effect at the next change.
    connect(ButtonUpdate, &QPushButton::clicked, this,
            [this] { FController.Autoupdate = ButtonUpdate->Down(); });
    // textChanged comes on typing and also when the program sets the text. ShowCoordinates and
    // ShowTimeZone therefore block the signals of these boxes while they write.
    connect(EditCX, &QLineEdit::textChanged, this,
            [this](const QString& T) { Guard([&] { FController.EditCXChange(U(T)); }); });
    connect(EditCY, &QLineEdit::textChanged, this,
            [this](const QString& T) { Guard([&] { FController.EditCYChange(U(T)); }); });
    connect(EditTZ, &QLineEdit::textChanged, this,
            [this](const QString& T) { Guard([&] { FController.EditTZChange(U(T)); }); });
    // editingFinished comes on Enter or when the box loses the focus, so the controller hears of
    // the end of the typing apart from the single changes above.
    for (TNumberBox Box : {nbLongitude, nbLatitude, nbTimeZone})
        connect(NumberBox(Box), &QLineEdit::editingFinished, this,
                [this, Box] { FController.NumberBoxDone(Box); });
    // The time zone box is left out, so here Up and Down step only the two coordinates.
    for (TNumberBox Box : {nbLongitude, nbLatitude}) {
        NumberBox(Box)->SetStepping(true);
        connect(NumberBox(Box), &TEditBox::Step, this,
                [this, Box](int Delta) { Guard([&] { FController.StepNumberBox(Box, Delta); }); });
    }
    ButtonsTakeNoEnter();
    // The size is that of the fixed 440 by 132 face with the menu bar above it, so it is taken
    // once the layout is complete.
    setFixedSize(sizeHint());
}

// Runs a handler called by Qt and turns its exceptions into messages. The first matching catch
// wins, so a text that cannot be converted is reported as a plain error, and only the other
// standard exceptions go to Fatal.
void TfMain::Guard(const std::function<void()>& Handler) {
    try {
        Handler();
    } catch (const EConvertError& E) {
        ErrorMsg(E.Text());
    } catch (const std::exception& E) {
        Fatal(E, "TfMain");
    }
}

// The view's side of the controller.

bool TfMain::HasResults() const {
    // ShowResults and ShowTwilight use fResults without a check, so this has to be asked before
    // either is called while the window is being built.
    return fResults != nullptr;
}

void TfMain::ShowResults(const TResultTexts& Texts) {
    fResults->ShowTexts(Texts);
}

void TfMain::ShowTwilight(const TTwilightTexts& Texts, const std::u16string& PolarText) {
    fResults->ShowTwilightTexts(Texts, PolarText);
}

void TfMain::ShowCoordinates(const std::u16string& Longitude, const std::u16string& Latitude) {
    // Without the blockers the first setText would call EditCXChange while the latitude box still
    // held the old place, and the controller would work with a mix of two places.
    QSignalBlocker BlockX(EditCX), BlockY(EditCY);
    EditCX->setText(Q(Longitude));
    EditCY->setText(Q(Latitude));
}

void TfMain::ShowTimeZone(const std::u16string& Text) {
    QSignalBlocker Block(EditTZ);
    EditTZ->setText(Q(Text));
}

void TfMain::ShowDateText(const std::u16string& Text) {
    // fDate is null until the constructor makes it, so the methods that write to the date window
    // do nothing before then.
    if (fDate) fDate->EditDate->setText(Q(Text));
}

void TfMain::ShowYear(const std::u16string& Text) {
    if (!fDate) return;
    QSignalBlocker Block(fDate->EditYear);
    fDate->EditYear->setText(Q(Text));
}

void TfMain::ShowCalendar(const TCalendarDate& Date, bool Julian) {
    if (fDate) fDate->ShowDate(Date, Julian);
}

void TfMain::ShowMonth(std::uint8_t Month) {
    if (fDate) fDate->SelectMonth(Month);
}

void TfMain::ShowEnabled(bool NotToday, int MapIndex) {
    Today1->setEnabled(NotToday);
    if (fDate) fDate->ButtonToday->setEnabled(NotToday);
    // An index with no item is ignored, such as -1, or 0 when no map was found. Checking the item
    // emits no triggered signal, so it does not call MapClick and load the map again.
    if (MapIndex >= 0 && std::size_t(MapIndex) < MapItems.size())
        MapItems[std::size_t(MapIndex)]->setChecked(true);
}

void TfMain::RepaintDayLine() {
    if (fResults) fResults->ImageDay->Invalidate();
}

void TfMain::RepaintAzimuth() {
    if (fResults) fResults->ImageAzimuth->Invalidate();
}

// Gives null only for the year box before fDate exists, or for a value outside the enum.
// CreateControls asks just for the three boxes it has made itself and so uses the result
// unchecked.
TEditBox* TfMain::NumberBox(TNumberBox Box) const {
    switch (Box) {
    case nbLongitude:
        return EditCX;
    case nbLatitude:
        return EditCY;
    case nbTimeZone:
        return EditTZ;
    case nbYear:
        return fDate ? fDate->EditYear : nullptr;
    }
    return nullptr;
}

void TfMain::ShowBoxMessage(TNumberBox Box, const std::u16string& Message) {
    if (TEditBox* Edit = NumberBox(Box)) Edit->ShowProblem(Q(Message));
}

void TfMain::MapRepaint() {
    if (fMap) fMap->Image->Invalidate();
}

// Brings the Go to Cross item and CrossR up to date with the place, the scroll position and the
// size of the view. ImageFill calls it at each drawing and GotoCross1Click just before it uses
// CrossR. It needs fMap.
void TfMain::InitEnabledGoToCross() {
    TImageView* View = fMap->Image;
    // When the view can scroll in neither direction, there is nowhere to go and the item is
    // disabled, as it is for an empty place list.
    GotoCross1->setEnabled(!FController.PlaceListEmpty() &&
                           (View->MaxOfsX() > 0 || View->MaxOfsY() > 0));
    TFloPoint C = PosToPix(FController.Place());
    // nearbyint rounds to the nearest whole pixel, and in the default rounding mode a half goes to
    // the even one: 100.5 gives 100 and 101.5 gives 102.
    TOffsetRect R = CrossOffsetRect(View->OfsX(), View->OfsY(), int(std::nearbyint(C.X)),
                                    int(std::nearbyint(C.Y)), View->width(), View->height());
    CrossR = {R.Left, R.Top, R.Right, R.Bottom};
}

// The projection.

std::optional<TFloPoint> TfMain::PixToPos(const TPoint& Pix) const {
    const TRasterBitmap* Map = fMap->Image->UserBitmap();
    if (!Map) return std::nullopt;
    return PixelPlace(Pix.X, Pix.Y, Map->Width(), Map->Height());
}

// Goes the other way from PixToPos, in two steps: PlaceUserPoint finds the point within the
// picture's area, and GetFloPoint turns it into a point of the view.
TFloPoint TfMain::PosToPix(const TFloPoint& P) const {
    TRect Area = fMap->Image->UserArea();
    // Right and Bottom are the last pixel and not the size: a picture of 1024 by 768 has 1023 and
    // 767. A zero means that there is no area to place the point in, and the corner is given
    // instead.
    if (Area.Right == 0 || Area.Bottom == 0) return {0, 0};
    return fMap->Image->GetFloPoint(PlaceUserPoint(P, Area.Right, Area.Bottom));
}

void TfMain::ImageFill(TImageView& View) {
    // Comes before the test for an empty list, so that Go to Cross is also disabled when the last
    // place has gone.
    InitEnabledGoToCross();
    if (FController.PlaceListEmpty()) return;
    const TFloPoint Place = FController.Place();
    TRect Area = View.UserArea();
    if (TimeZone1->isChecked()) {
        TZoneMeridians M = ZoneMeridians(FController.State.TimeZone);
        // Only the X of the two ends is used for the band; the latitude of the place just
        // completes the points. The band is drawn before the cross, which therefore lies on top.
        TFloPoint R1 = PosToPix({M.West, Place.Y}), R2 = PosToPix({M.East, Place.Y});
        DrawZoneBand(View.Bitmap(), R1.X, R2.X, Area.Bottom, ZoneBandLines(View.Zoom()));
    }
    if (Cross1->isChecked()) {
        TFloPoint C = PosToPix(Place);
        DrawMapCross(View.Bitmap(), C.X, C.Y, Area.Right, Area.Bottom);
    }
}

void TfMain::ImageMouseDown(Qt::MouseButton Button, int X, int Y) {
    TImageView* View = fMap->Image;
    // A press of another button, or one during a mouse action of the view itself, leaves the place
    // alone.
    if (Button != Qt::LeftButton || View->MouseAction() != mwNone) return;
    // The view follows the pointer on moves only; the press point is converted the same way.
    TFloPoint U = View->SToL({X, Y});
    const std::optional<TFloPoint> P = PixToPos({int(U.X), int(U.Y)});
    // Null tells the controller that there is no map place under the pointer. The address points
    // to a local value and holds only during the call. The flag is true for a press and false for
    // a move.
    FController.MapMovePlace(P ? &*P : nullptr, true);
}

void TfMain::ImageMouseMove(int, int) {
    TImageView* View = fMap->Image;
    if (View->MouseAction() != mwNone) return;
    const std::optional<TFloPoint> P = PixToPos(View->UserMouse());
    FController.MapMovePlace(P ? &*P : nullptr, false);
}

void TfMain::SortByX1Click(int Tag) {
    SortPlaces(Db, TPlaceSort(Tag));
}

// The View and Map menus.

void TfMain::Date2Click() {
    fDate->setVisible(!fDate->isVisible());
}
void TfMain::Map2Click() {
    fMap->setVisible(!fMap->isVisible());
}
void TfMain::Results1Click() {
    fResults->setVisible(!fResults->isVisible());
}

void TfMain::PlaceList1Click() {
    // A new window is not visible yet, so the first call makes it and then shows it.
    if (!fPlaceList) fPlaceList = new TfPlaceList(this);
    fPlaceList->setVisible(!fPlaceList->isVisible());
}

void TfMain::Year1Click() {
    if (!fYear) fYear = new TfYear(this);
    fYear->setVisible(!fYear->isVisible());
}

void TfMain::ExportTable1Click() {
    TTableRequest Request;
    // The places have the indexes 1 to DbItemCount, both included: with three places the loop
    // reads items 1, 2 and 3 and leaves item 0 out.
    for (int I = 1; I <= Db.DbItemCount; ++I) {
        const TDbItem& Item = Db.DbItems[std::size_t(I)];
        Request.Places.push_back({Item.Name, Item.Data<TFloPoint>()});
    }
    if (Request.Places.empty()) {
        Information(u"The place list is empty.");
        return;
    }
    // The year of the calendar, as far as a date can hold it.
    const std::int32_t Year = CalendarYear(FController.State.Year);
    Request.From = {Year, 1, 1};
    Request.To = {Year, 12, 31};
    Request.Twilight = Twilight1->isChecked();
    // A name of the user's home: a bare name would be taken from the program's folder.
    std::u16string FileName = U(QDir::homePath() + QStringLiteral("/Sun %1.csv").arg(Year));
    TfExportTable Dialog(this);
    if (!Dialog.Ask(Request, FileName)) return;
    // Taken after the dialog, so it is the time of the export and not the time the dialog was
    // opened. It counts seconds in Universal Time, whatever the time zone of the computer.
    Request.Stamp = QDateTime::currentSecsSinceEpoch();
    RunTableExport(this, Request, FileName);
}

void TfMain::RepaintYear() {
    if (fYear) fYear->Refresh();
}

void TfMain::Azimuth1Click() {
    fResults->ShowAzimuth(Azimuth1->isChecked());
    if (Azimuth1->isChecked()) RepaintAzimuth();
}

void TfMain::DayLine1Click() {
    fResults->ShowDayLine(DayLine1->isChecked());
    if (DayLine1->isChecked()) RepaintDayLine();
}

void TfMain::Twilight1Click() {
    fResults->ShowTwilight(Twilight1->isChecked());
}

// Fills MapNames and the Map menu so that one number fits everywhere: MapNames[2], MapItems[2] and
// the item whose data is 2 are the same map. MapFile and ShowEnabled rely on this. MapNames is
// cleared first, but MapItems is only added to, so the method is meant for a single run.
void TfMain::BuildMapMenu() {
    std::vector<std::u16string>& MapNames = FController.MapNames;
    MapNames.clear();
    for (const std::u16string& Ext : MapExtensions) {
        TFileNames Names;
        ReadDir(Names, MapsDir(), false, false, true, {Ext}, true);
        MapNames.insert(MapNames.end(), Names.begin(), Names.end());
    }
    for (std::size_t I = 0; I < MapNames.size(); ++I) {
        auto* A = new QAction(QString::number(I) + ' ' + Q(MapNames[I]), Map1);
        A->setObjectName(QStringLiteral("Map%1").arg(I));
        A->setCheckable(true);
        A->setToolTip(tr("Show this map picture"));
        A->setData(int(I));
        MapGroup->addAction(A);
        // Each item goes in just before N5, so the menu keeps the order of MapNames.
        Map1->insertAction(N5, A);
        connect(A, &QAction::triggered, this, [this, A] { MapClick(A->data().toInt()); });
        MapItems.push_back(A);
    }
}

// Gets the map in the first way that works: it leaves it to the worker that is decoding this very
// file, takes the picture the worker has finished, or loads the file here. It does nothing while
// MapBitmap is set, so a caller that wants another map has to reset that first.
void TfMain::LoadMap() {
    if (MapBitmap) return;
    const std::u16string File = MapFile();
    // The view takes the size now, so that the stored scroll position and the cross hold
    // while the worker finishes.
    if (MapLoad.Pending(File) && MapLoad.Width() > 0 && MapLoad.Height() > 0) {
        if (fMap) fMap->Image->SetUserArea({0, 0, MapLoad.Width() - 1, MapLoad.Height() - 1});
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MapBitmap = MapLoad.Take(File);
    // With no map files at all File is empty, and a picture of 1024 by 768 is drawn, so that the
    // view still has something to show.
    if (!MapBitmap) {
        MapBitmap = std::make_unique<TRasterBitmap>();
        if (File.empty())
            MapBitmap->Sample(1024, 768);
        else
            MapBitmap->LoadFromFile(File);
    }
    ShowMapBitmap();
    QApplication::restoreOverrideCursor();
}

// Only an empty list is checked for, and it gives an empty name; with maps in the list, MapIndex
// has to be one of their indexes.
std::u16string TfMain::MapFile() const {
    const std::vector<std::u16string>& MapNames = FController.MapNames;
    return MapNames.empty() ? std::u16string()
                            : MapsDir() + MapNames[std::size_t(FController.MapIndex)];
}

// Takes the worker's event on the window's own thread, where widgets may be changed, and leaves
// the rest to the base class.
bool TfMain::event(QEvent* Event) {
    if (Event->type() != MapArrivedEvent) return TBaseForm::event(Event);
    MapArrived();
    return true;
}

void TfMain::MapArrived() {
    // Another map may have been chosen and loaded meanwhile.
    if (MapBitmap) return;
    // The name is worked out anew, because the map in use may differ from the one guessed when the
    // worker started.
    const std::u16string File = MapFile();
    if (File.empty()) return;
    MapBitmap = MapLoad.Take(File);
    // A worker that could not decode the map leaves it to the load that reports why.
    if (MapBitmap)
        ShowMapBitmap();
    else
        LoadMap();
}

// The view gets a bare pointer while MapBitmap stays the owner, so the view must be given null
// before the picture is freed, as MapClick does.
void TfMain::ShowMapBitmap() {
    if (!fMap) return;
    fMap->Image->SetUserArea({0, 0, MapBitmap->Width() - 1, MapBitmap->Height() - 1});
    fMap->Image->SetUserBitmap(MapBitmap.get());
}

void TfMain::ArrangeFirstRun() {
    if (!screen()) return;
    const QRect A = screen()->availableGeometry();
    const QMargins M = FrameAllowance(this);
    const int FrameW = M.left() + M.right(), FrameH = M.top() + M.bottom();
    const std::vector<TBaseForm*> Forms = {this, fResults, fDate, fMap};
    std::vector<TWindowSize> Sizes;
    // The layout reckons with outer sizes: with the usual frame of 4 pixels on either side, the
    // 440 wide face of this window counts as 448.
    for (const TBaseForm* F : Forms)
        Sizes.push_back({F->width() + FrameW, F->height() + FrameH, F->minimumWidth() + FrameW,
                         F->minimumHeight() + FrameH});
    const std::vector<TWindowRect> Placed =
        FirstRunLayout({A.left(), A.top(), A.width(), A.height()}, Sizes, M.top());
    for (std::size_t I = 0; I < Forms.size(); ++I) {
        TBaseForm* F = Forms[I];
        const TWindowRect& R = Placed[I];
        // A window's position is that of its frame; its size is that of its inside.
        F->move(R.Left, R.Top);
        // Equal smallest and largest sizes mark a window of fixed size, which is only moved. For
        // the others the frame is taken off again: a planned width of 408 with 8 for the frame
        // leaves 400 inside.
        if (F->minimumSize() != F->maximumSize()) F->resize(R.Width - FrameW, R.Height - FrameH);
    }
}

void TfMain::MapClick(int Tag) {
    FController.MapClick(Tag);
    // The view lets go of the old picture before reset frees it, or it would be left with a
    // pointer to freed memory. The reset is needed too, because LoadMap returns at once while a
    // picture is held.
    if (fMap) fMap->Image->SetUserBitmap(nullptr);
    MapBitmap.reset();
    LoadMap();
    MapRepaint();
}

void TfMain::GotoCross1Click() {
    if (!fMap || FController.PlaceListEmpty()) return;
    // CrossR holds the view offsets that put the cross near the view's centre; its middle is
    // the offset that centres it, held by the view within what it can scroll, both ways.
    InitEnabledGoToCross();
    // With Left 300 and Right 500, for example, the view is asked to scroll to 400 across.
    fMap->Image->ScrollTo((CrossR.Left + CrossR.Right) / 2, (CrossR.Top + CrossR.Bottom) / 2);
}

// Settings and the window's life.

void TfMain::RWOptions(bool Save) {
    if (!MainIni) return;
    TMainSettings S;
    FController.GetSettings(S, Save);
    S.FormDate = Date2->isChecked();
    S.FormMap = Map2->isChecked();
    S.FormResults = Results1->isChecked();
    S.Cross = Cross1->isChecked();
    S.TimeZoneBand = TimeZone1->isChecked();
    S.Azimuth = Azimuth1->isChecked();
    S.DayLine = DayLine1->isChecked();
    S.Twilight = Twilight1->isChecked();
    // The map view reads and writes its own part of the settings, so RWMainSettings is handed this
    // function for it. It uses fMap without a check.
    const auto MapView = [this](TConfigFile& Ini, bool Save) { fMap->Image->Serialize(Ini, Save); };
    RWMainSettings(*MainIni, S, MapView, Save);
    if (Save) {
        RWFormPos(true);
        return;
    }

    FController.PutSettings(S);
    ButtonUpdate->SetDown(S.AutoupdateTimeZone);
    Date2->setChecked(S.FormDate);
    Map2->setChecked(S.FormMap);
    Results1->setChecked(S.FormResults);
    Cross1->setChecked(S.Cross);
    TimeZone1->setChecked(S.TimeZoneBand);
    Azimuth1->setChecked(S.Azimuth);
    DayLine1->setChecked(S.DayLine);
    Twilight1->setChecked(S.Twilight);
    // Changing the checks above emits no triggered signal, so the results window is told of its
    // three switches directly.
    fResults->ShowAzimuth(S.Azimuth);
    fResults->ShowDayLine(S.DayLine);
    fResults->ShowTwilight(S.Twilight);
    RWFormPos(false);
}

// Uses OpenedFiles without a check, so the window must not be shown before the constructor has
// made it.
void TfMain::showEvent(QShowEvent* Event) {
    TBaseForm::showEvent(Event);
    OpenedFiles->OpenedFileChangeFile(this);
}

// Escape in a dialog leads here, and the default would only hide the window. Going through close
// lets closeEvent deal with unsaved changes, write the settings and end the program. closeEvent
// does not call the base class, whose version would lead back here.
void TfMain::reject() {
    close();
}

// The flag has to be set before close, because closeEvent reads it to decide between asking and
// keeping the changes aside.
void TfMain::EndWithoutQuestions() {
    NoQuestions = true;
    close();
}

void TfMain::closeEvent(QCloseEvent* Event) {
    // A list whose changes the user wants to keep and could not be saved keeps the program
    // open, and then nothing of the settings is written either. Without questions the changes
    // are kept aside instead.
    if (NoQuestions) {
        OpenedFiles->KeepChanges();
    } else if (!OpenedFiles->CanClose()) {
        // An end without questions may have come while the question was shown.
        if (!NoQuestions) Event->ignore();
        return;
    }
    // The settings are written while the windows are still open. Closing them unchecks their menu
    // items, so a later save would store all of them as hidden.
    UnregisterSettings();
    Event->accept();
    // The year window may never have been made; the three closed after it exist since the
    // constructor.
    if (fYear) fYear->close();
    fResults->close();
    fMap->close();
    fDate->close();
    QApplication::quit();
}
