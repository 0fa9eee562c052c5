#pragma once
// The main window: the place list with its name box and buttons, the coordinate and time-zone
// boxes, the Autoupdate switch and the menus. It owns the place database, the map picture and
// the three secondary windows, and every input ends here in the calculation pass followed by
// the repaints that read its state.

#include "controls/uBaseForm.h"
#include "graphics/uPictureLoad.h"
#include "model/uMainController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class TEditBox;
class TfDate;
class TFlatButton;
class TfMap;
class TfPlaceList;
class TOpenedFiles;
class TfResults;
class TfYear;
class TImageView;

// The picture extensions the Map menu lists, in the order of the menu.
extern const std::vector<std::u16string> MapExtensions;

// The main window is the view of the main controller, which holds the state and decides
// what is refreshed when; the window shows it and turns its controls' events into the
// controller's handlers.
class TfMain : public TBaseForm, private TMainView {
    Q_OBJECT

  public:
    explicit TfMain(QWidget* Parent = nullptr);
    ~TfMain() override;

    TMainController& Controller() { return FController; }

    // Closes the program as its close button does but asks nothing: changed documents are
    // kept for the next start to offer back. For an end the user did not ask for here, such
    // as a logout or a signal.
    void EndWithoutQuestions();

    void MapRepaint();
    void InitEnabledGoToCross();

    // The map projection between the picture and the current place; see uProjection.h.
    TFloPoint PosToPix(const TFloPoint& P) const;

    // Runs a handler of any window and shows what it raises, as the application's error
    // report does: a reader's conversion error as an error message, anything else as fatal.
    void Guard(const std::function<void()>& Handler);

  protected:
    bool event(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    // Escape and the window's close button both go through the close question.
    void reject() override;

  private:
    // The secondary windows reach the menu items that follow them and the map's handlers.
    friend class TfDate;
    friend class TfMap;
    friend class TfPlaceList;
    friend class TfResults;
    friend class TfYear;

    // The view's side of the controller.
    bool HasResults() const override;
    void ShowResults(const TResultTexts& Texts) override;
    void ShowTwilight(const TTwilightTexts& Texts, const std::u16string& PolarText) override;
    void ShowCoordinates(const std::u16string& Longitude, const std::u16string& Latitude) override;
    void ShowTimeZone(const std::u16string& Text) override;
    void ShowDateText(const std::u16string& Text) override;
    void ShowYear(const std::u16string& Text) override;
    void ShowCalendar(const TCalendarDate& Date, bool Julian) override;
    void ShowMonth(std::uint8_t Month) override;
    void ShowEnabled(bool NotToday, int MapIndex) override;
    void RepaintMap() override { MapRepaint(); }
    void RepaintDayLine() override;
    void RepaintAzimuth() override;
    void RepaintYear() override;
    void ShowBoxMessage(TNumberBox Box, const std::u16string& Message) override;
    TEditBox* NumberBox(TNumberBox Box) const;

    void SortByX1Click(int Tag);
    void MapClick(int Tag);
    void GotoCross1Click();
    void Date2Click();
    void Map2Click();
    void Results1Click();
    void PlaceList1Click();
    void Year1Click();
    void ExportTable1Click();
    void Azimuth1Click();
    void DayLine1Click();
    void Twilight1Click();
    // The map view's fill and mouse handlers; the map window calls ImageMouseMove only while
    // the left button is held.
    void ImageFill(TImageView& View);
    void ImageMouseDown(Qt::MouseButton Button, int X, int Y);
    void ImageMouseMove(int X, int Y);
    // The place at a map picture's pixel, none without a picture.
    std::optional<TFloPoint> PixToPos(const TPoint& Pix) const;

    // The settings routine of the configuration file.
    void RWOptions(bool Save);

    void CreateMenus();
    void CreateControls();
    void BuildMapMenu();
    // The chosen map into the map view. The map the start's worker is still decoding only
    // lays the view out for its size; MapArrived puts it in.
    void LoadMap();
    void MapArrived();
    // The chosen map's file; empty when the maps folder has none.
    std::u16string MapFile() const;
    // The map view takes the map bitmap as its picture.
    void ShowMapBitmap();
    // The first run opens the four windows side by side inside the screen's available area.
    void ArrangeFirstRun();
    // Writes the settings once and leaves the configuration's periodic saves.
    void UnregisterSettings();

    TMainController FController;
    TDb& Db;
    // The manager of the place list document; owned, freed before the database.
    TOpenedFiles* OpenedFiles = nullptr;

    QMenuBar* MainMenu;
    QMenu *File1, *Date1, *View1, *Map1, *Zoom1, *Options1, *Help1;
    QAction *SortByName1, *SortByLongitude1, *SortByLatitude1, *FileExtensions1;
    QAction *Today1, *PreviousYear1, *NextYear1, *PreviousMonth1, *NextMonth1, *PreviousDay1,
        *NextDay1, *ShortestDay1, *LongestDay1, *EarliestSunset1, *LatestSunrise1, *PolarEnd1;
    QAction *Date2, *Map2, *Cross1, *TimeZone1, *Results1, *Azimuth1, *DayLine1, *Twilight1;
    QAction *PlaceList1, *Year1;
    QAction* ExportTable1;
    QAction *N5, *GotoCross1;
    QActionGroup* MapGroup;
    std::vector<QAction*> MapItems;

    QLabel *LabelPlace, *PanelIndex, *Label2, *PanelCount;
    QComboBox* ComboBoxItems;
    TFlatButton *ButtonAdd, *ButtonRename, *ButtonDelete, *ButtonUpdate;
    QLabel *LabelLongitude, *LabelTimeZone, *LabelLatitude;
    TEditBox *EditCX, *EditTZ, *EditCY;

    TfDate* fDate = nullptr;
    TfMap* fMap = nullptr;
    TfResults* fResults = nullptr;
    // Made when first shown.
    TfPlaceList* fPlaceList = nullptr;
    TfYear* fYear = nullptr;

    std::unique_ptr<TRasterBitmap> MapBitmap;
    // The map picture decoded ahead on a worker.
    TPictureLoad MapLoad;
    TRect CrossR;

    struct TDbWidgets;
    std::unique_ptr<TDbWidgets> DbWidgets;
    bool SettingsRegistered = false;
    bool NoQuestions = false;
};

// The main window while it exists, else null.
TfMain* MainWindow();
