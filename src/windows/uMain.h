#pragma once
// The main window: the place list with its name box and buttons, the coordinate and time-zone
// boxes, the Autoupdate switch and the menus. It owns the place database, the map picture and
// the three secondary windows, and every input ends here in the calculation pass followed by
// the repaints that read its state.

#include "controls/uBaseForm.h"
#include "model/uCalculation.h"
#include "model/uDateSteps.h"
#include "places/uDb.h"
#include "model/uExtremes.h"
#include "model/uMainSettings.h"
#include "graphics/uPictureLoad.h"

#include <QDate>

#include <functional>
#include <memory>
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
class TOpenedFiles;
class TfResults;
class TImageView;

// The program-wide calculation state: Year, TimeZone and the results of the last pass.
extern TCalculationState CalcState;

// The picture extensions the Map menu lists, in the order of the menu.
extern const std::vector<std::u16string> MapExtensions;

class TfMain : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfMain(QWidget* Parent = nullptr);
    ~TfMain() override;

    // The calculation pass and the repaints that follow it.
    void Calculate();
    void DrawEdits();
    void DrawEditDate();
    void DrawEditYear();
    void DrawDayLine();
    void DrawAzimuth();
    void InitEnabled();
    void InitEnabledGoToCross();
    void MapRepaint();

    // The map projection between the picture and the current place; see uProjection.h.
    void PixToPos(const TPoint& Pix);
    TFloPoint PosToPix(const TFloPoint& P) const;

    // The calendar's date with the program's Year.
    TCalendarDate CurrentDate() const;
    // Sets the calendar (its handler detached) to the substitute year of Year and the month
    // and day of Date, a day the month lacks becoming its last; the month box follows.
    void SetCalendar(const TCalendarDate& Date);
    // The current place: the database's current item.
    TFloPoint& Place();
    bool PlaceListEmpty() const { return Db.DbItemCount < 1; }

    // Handlers, public so that the windows and the tests reach them.
    void ComboBoxItemsChange();
    void EditCXChange();
    void EditCYChange();
    void EditTZChange();
    void Today1Click();
    void YearClick(int Delta);
    void MonthClick(int Delta);
    void DayClick(int Delta);
    void ShortestDay1Click(TExtremeKind Kind);
    void SortByX1Click(int Tag);
    void MapClick(int Tag);
    void GotoCross1Click();
    void Date2Click();
    void Map2Click();
    void Results1Click();
    void Azimuth1Click();
    void DayLine1Click();
    // The map view's fill and mouse handlers; the map window calls ImageMouseMove only while
    // the left button is held.
    void ImageFill(TImageView& View);
    void ImageMouseDown(Qt::MouseButton Button, int X, int Y);
    void ImageMouseMove(int X, int Y);
    // The date refresh: date text, pass, drawings, enabled states.
    void DateRefresh();
    // The place refresh: pass, map, drawings.
    void PlaceRefresh();

    // The settings routine of the configuration file.
    void RWOptions(bool Save);
    // Runs a handler of any window and shows what it raises, as the application's error
    // report does: a reader's conversion error as an error message, anything else as fatal.
    void Guard(const std::function<void()>& Handler);

    TDb Db;
    // The manager of the place list document; owned, freed before the database.
    TOpenedFiles* OpenedFiles = nullptr;

    QMenuBar* MainMenu;
    QMenu *File1, *Date1, *View1, *Map1, *Zoom1, *Options1, *Help1;
    QAction *SortByName1, *SortByLongitude1, *SortByLatitude1;
    QAction *Today1, *PreviousYear1, *NextYear1, *PreviousMonth1, *NextMonth1, *PreviousDay1,
        *NextDay1, *ShortestDay1, *LongestDay1;
    QAction *Date2, *Map2, *Cross1, *TimeZone1, *Results1, *Azimuth1, *DayLine1;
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

    std::vector<std::u16string> MapNames;
    int MapIndex = 0;
    std::u16string MapName = u"Basic.jpg";
    std::unique_ptr<TRasterBitmap> MapBitmap;
    // The map picture decoded ahead on a worker.
    TPictureLoad MapLoad;
    TRect CrossR;

  protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    // Escape and the window's close button both go through the close question.
    void reject() override;

  private:
    void CreateMenus();
    void CreateControls();
    void BuildMapMenu();
    void LoadMap();
    // A reader's value of a coordinate or time-zone box.
    static long double ReadBox(const TEditBox* Box);
    void SetZoneBox();
    // Writes the settings once and leaves the configuration's periodic saves.
    void UnregisterSettings();

    struct TDbWidgets;
    std::unique_ptr<TDbWidgets> DbWidgets;
    bool SettingsRegistered = false;
};

// The main window while it exists, else null.
TfMain* MainWindow();
