#include "windows/uDate.h"

#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "numbers/uInputFormat.h"
#include "windows/uMain.h"
#include "numbers/uOutputFormat.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLocale>
#include <QSignalBlocker>

#include <climits>

TfDate::TfDate(TfMain* Owner) : TBaseForm(Owner, QStringLiteral("fDate")), Main(Owner) {
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    SetCaption(tr("Date"));
    setMinimumSize(210, 278);

    ComboBoxM = new QComboBox(this);
    ComboBoxM->setObjectName("ComboBoxM");
    ComboBoxM->setGeometry(8, 8, 128, 23);
    ComboBoxM->setMaxVisibleItems(12);
    ComboBoxM->setUpdatesEnabled(false);
    QLocale Locale = QLocale::system();
    for (int M = 1; M <= 12; ++M)
        ComboBoxM->addItem(Locale.standaloneMonthName(M, QLocale::LongFormat) + " (" +
                           QString::fromStdU16String(NumToText(M, 0, ofDisplay)) + ")");
    ComboBoxM->setUpdatesEnabled(true);
    EditYear = new TEditBox(this);
    EditYear->setObjectName("EditYear");
    EditYear->setGeometry(142, 8, 60, 23);
    EditYear->setMaxLength(7);
    Calendar1 = new QCalendarWidget(this);
    Calendar1->setObjectName("Calendar1");
    Calendar1->move(8, 34);
    Calendar1->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    Calendar1->setFirstDayOfWeek(Qt::Monday);
    Calendar1->setNavigationBarVisible(false);
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar1->setCursor(Qt::PointingHandCursor);
    EditDate = new TEditBox(this);
    EditDate->setObjectName("EditDate");
    EditDate->setReadOnly(true);
    EditDate->resize(110, 23);
    ButtonToday = new TFlatButton(this);
    ButtonToday->setObjectName("ButtonToday");
    ButtonToday->SetCaption(tr("&Today"));
    ButtonToday->resize(75, 25);

    connect(EditYear, &QLineEdit::textChanged, this,
            [this] { Main->Guard([this] { EditYearChange(); }); });
    connect(Calendar1, &QCalendarWidget::selectionChanged, this,
            [this] { Main->Guard([this] { Calendar1Change(); }); });
    connect(ComboBoxM, &QComboBox::currentIndexChanged, this,
            [this] { Main->Guard([this] { ComboBoxMChange(); }); });
    connect(ButtonToday, &QPushButton::clicked, this,
            [this] { Main->Guard([this] { Main->Today1Click(); }); });

    resize(250, 300);
    RWFormPos(false);
}

void TfDate::SelectMonth(int Month) {
    QSignalBlocker Block(ComboBoxM);
    ComboBoxM->setCurrentIndex(Month - 1);
}

void TfDate::EditYearChange() {
    CalcState.Year = TextToInt(EditYear->text().toStdU16String(), ifDisplay, INT_MIN,
                               QDate::currentDate().year(), INT_MAX, 1, nullptr);
    Main->SetCalendar(Main->CurrentDate());
    Main->DateRefresh();
}

void TfDate::Calendar1Change() {
    // A day picked from the neighbouring month's rows moves the month, and over the turn of
    // the year the year too: the month box and Year go with it.
    QDate D = Calendar1->selectedDate();
    int YearStep = D.year() - CalendarYear(CalcState.Year);
    if (YearStep == 1 || YearStep == -1) {
        CalcState.Year = StepYear(CalcState.Year, YearStep);
        Main->DrawEditYear();
    }
    SelectMonth(D.month());
    Main->DateRefresh();
}

void TfDate::ComboBoxMChange() {
    TCalendarDate D = Main->CurrentDate();
    D.Month = std::uint8_t(ComboBoxM->currentIndex() + 1);
    D.Day = MonthBoxDay(D.Year, D.Month, D.Day);
    Main->SetCalendar(D);
    Main->DateRefresh();
}

void TfDate::resizeEvent(QResizeEvent* Event) {
    TBaseForm::resizeEvent(Event);
    const int W = width(), H = height();
    ButtonToday->move(W - 8 - ButtonToday->width(), H - 8 - ButtonToday->height());
    EditDate->move(8, H - 8 - EditDate->height());
    Calendar1->resize(W - 16, H - 65);
}

void TfDate::closeEvent(QCloseEvent* Event) {
    RWFormPos(true);
    TBaseForm::closeEvent(Event);
}

void TfDate::showEvent(QShowEvent* Event) {
    TBaseForm::showEvent(Event);
    Main->Date2->setChecked(true);
}

void TfDate::hideEvent(QHideEvent* Event) {
    TBaseForm::hideEvent(Event);
    Main->Date2->setChecked(false);
}
