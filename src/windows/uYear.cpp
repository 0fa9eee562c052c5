/*
 * Shows the year chart in a tool window and links it to the main window's controller. The chart
 * view holds no year data: it passes filling, pointer moves and clicks to the callbacks that the
 * window's constructor sets. Drawing remakes FTable when place, zone or year no longer match, and
 * hover, click and the day's line then read that same table. Hover and click build their layout
 * from the bitmap's size, as the drawing does, so a pointer position finds the day painted there.
 */
#include "windows/uYear.h"
#include "graphics/uQtText.h"

#include "controls/uFlatButton.h"
#include "controls/uSavePicture.h"
#include "controls/uTranslateForms.h"
#include "files/uDictionary.h"
#include "windows/uMain.h"
#include "windows/uYearChart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

TYearChartView::TYearChartView(QWidget* Parent) : TBaseWinControl(Parent) {
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(YearChartMinWidth, YearChartMinHeight);
}

void TYearChartView::FillBitmap() {
    TBaseWinControl::FillBitmap();
    // OnFill is skipped while the bitmap is empty or no callback is set.
    if (OnFill && !FBitmap.Empty()) OnFill(FBitmap);
}

void TYearChartView::mouseMoveEvent(QMouseEvent* Event) {
    if (OnHover) OnHover(int(Event->position().x()), int(Event->position().y()));
}

void TYearChartView::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton && OnClick)
        OnClick(int(Event->position().x()), int(Event->position().y()));
}

void TYearChartView::leaveEvent(QEvent* Event) {
    TBaseWinControl::leaveEvent(Event);
    // The point (-1, -1) lies left of the plot, so DayAt gives -1 and ShowDay falls back to the
    // program's date.
    if (OnHover) OnHover(-1, -1);
}

TfYear::TfYear(TfMain* Owner) : TBaseForm(Owner, QStringLiteral("fYear")), Main(Owner) {
    setWindowFlags(Qt::Tool | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    SetCaption(tr("Year"));
    auto* Box = new QVBoxLayout(this);
    Box->setContentsMargins(6, 6, 6, 6);
    Chart = new TYearChartView(this);
    Chart->setObjectName("Chart");
    Box->addWidget(Chart, 1);
    auto* Row = new QHBoxLayout;
    LabelDay = new QLabel(this);
    LabelDay->setObjectName("LabelDay");
    LabelDay->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelDay->setWordWrap(true);
    // The day's line changes with the day under the pointer and is translated as it is set.
    MarkTranslated(LabelDay);
    LabelDay->setMinimumWidth(200);
    // With the Ignored policy a long day text wraps within the row instead of forcing the window
    // wider.
    LabelDay->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Row->addWidget(LabelDay, 1);
    ButtonSave = new TFlatButton(this);
    ButtonSave->setObjectName("ButtonSave");
    ButtonSave->SetCaption(tr("&Save Picture..."));
    ButtonSave->setFixedSize(110, 25);
    ButtonCopy = new TFlatButton(this);
    ButtonCopy->setObjectName("ButtonCopy");
    ButtonCopy->SetCaption(tr("&Copy"));
    ButtonCopy->setFixedSize(80, 25);
    Row->addWidget(ButtonSave);
    Row->addWidget(ButtonCopy);
    Box->addLayout(Row);
    connect(ButtonSave, &QPushButton::clicked, this, [this] { SavePicture(); });
    connect(ButtonCopy, &QPushButton::clicked, this, [this] { Chart->Bitmap().SaveToClipboard(); });
    ButtonsTakeNoEnter();

    Chart->OnFill = [this](TRasterBitmap& Bmp) { Draw(Bmp); };
    Chart->OnHover = [this](int X, int Y) {
        const TRasterBitmap& Bmp = Chart->Bitmap();
        ShowDay(TYearChartLayout(Bmp.Width(), Bmp.Height(), int(FTable.Days.size())).DayAt(X, Y));
    };
    Chart->OnClick = [this](int X, int Y) {
        const TRasterBitmap& Bmp = Chart->Bitmap();
        const int Day =
            TYearChartLayout(Bmp.Width(), Bmp.Height(), int(FTable.Days.size())).DayAt(X, Y);
        if (Day < 0) return;
        // The date is copied out and captured by value, so the guarded call holds no reference
        // into FTable, which a drawing may remake.
        const TCalendarDate Date = FTable.Days[std::size_t(Day)].Date;
        Main->Guard([this, Date] { Main->Controller().PickDate(Date); });
    };
    resize(960, 600);
    // The default size is set first, so that the position read here can replace it; closeEvent
    // passes true to save it.
    RWFormPos(false);
}

void TfYear::Refresh() {
    // A hidden window skips the work; showEvent invalidates the chart, so changes made meanwhile
    // still appear.
    if (isVisible()) Chart->Invalidate();
}

void TfYear::Draw(TRasterBitmap& Bmp) {
    TMainController& C = Main->Controller();
    const TFloPoint Place = C.Place();
    // A change of date alone keeps the table and only redraws the lines and the label.
    if (!YearTableHolds(FTable, Place, C.State.TimeZone, C.State.Year))
        MakeYearTable(FTable, Place, C.State.TimeZone, C.State.Year);
    const std::u16string& Name = C.Db.DbItems[std::size_t(C.Db.DbItemIndex)].Name;
    DrawYearChart(Bmp, FTable, YearChartTitle(Name, FTable), C.Today(), C.Date());
    // A day index from before the drawing may belong to another year, so the label returns to the
    // program's date.
    ShowDay(-1);
}

void TfYear::ShowDay(int Day) {
    if (Day < 0) Day = YearDayIndex(FTable, Main->Controller().Date());
    LabelDay->setText(Q(Translate(YearDayText(FTable, Day))));
}

void TfYear::SavePicture() {
    if (FileName.empty()) {
        // The number's characters are plain ASCII, so they can be widened one by one: 2024 gives
        // "Year 2024.png".
        const std::string Year = std::to_string(FTable.Year);
        FileName = u"Year " + std::u16string(Year.begin(), Year.end()) + u".png";
    }
    SaveToFileDialog(Chart->Bitmap(), FileName);
}

void TfYear::closeEvent(QCloseEvent* Event) {
    RWFormPos(true);
    TBaseForm::closeEvent(Event);
}

void TfYear::showEvent(QShowEvent* Event) {
    TBaseForm::showEvent(Event);
    // The main window's Year1 stays checked exactly while this window is shown; hideEvent clears
    // it.
    Main->Year1->setChecked(true);
    Chart->Invalidate();
}

void TfYear::hideEvent(QHideEvent* Event) {
    TBaseForm::hideEvent(Event);
    Main->Year1->setChecked(false);
}
