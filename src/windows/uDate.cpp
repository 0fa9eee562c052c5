/*
 * Builds the date window and passes what the user does in it to the main window's controller. The
 * opposite way, SelectMonth and ShowDate put a date into the controls with their signals blocked,
 * so that a date set by the program does not come back as an edit. FCalendar ties the two
 * directions together: ShowDate sets it, and Calendar1Change reads the chosen day with it. Showing
 * and hiding the window keeps Main->Date2 in step.
 */
#include "windows/uDate.h"

#include "controls/uEditBox.h"
#include "controls/uFlatButton.h"
#include "graphics/uQtText.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "windows/uMain.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLocale>
#include <QSignalBlocker>

TfDate::TfDate(TfMain* Owner) : TBaseForm(Owner, QStringLiteral("fDate")), Main(Owner) {
    setWindowFlags(Qt::Tool | Qt::WindowCloseButtonHint);
    SetCaption(tr("Date"));
    setMinimumSize(210, 278);

    ComboBoxM = new QComboBox(this);
    ComboBoxM->setObjectName("ComboBoxM");
    ComboBoxM->setGeometry(8, 8, 128, 23);
    ComboBoxM->setMaxVisibleItems(12);
    ComboBoxM->setUpdatesEnabled(false);
    QLocale Locale = QLocale::system();
    // Entries stand in month order, so the index is the month less one; SelectMonth and
    // ComboBoxMChange rely on it.
    for (int M = 1; M <= 12; ++M)
        ComboBoxM->addItem(Locale.standaloneMonthName(M, QLocale::LongFormat) + " (" +
                           Q(NumToText(M, 0, ofDisplay)) + ")");
    ComboBoxM->setUpdatesEnabled(true);
    EditYear = new TEditBox(this);
    EditYear->setObjectName("EditYear");
    EditYear->setGeometry(142, 8, 60, 23);
    EditYear->setMaxLength(7);
    Calendar1 = new QCalendarWidget(this);
    Calendar1->setObjectName("Calendar1");
    Calendar1->move(8, 34);
    Calendar1->setDateRange(QDate(1, 1, 1, FCalendar), QDate(9999, 12, 31, FCalendar));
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
    ComboBoxM->setToolTip(tr("Month of the date"));
    EditYear->SetHint(tr("Year of the date, any whole number or a sum; the calendar shows a year "
                         "outside 1 to 9999 as one within it. Up and Down step by one year"));
    Calendar1->setToolTip(tr("Click a day to see the Sun on it"));
    EditDate->setToolTip(tr("The date the results are for"));
    ButtonToday->setToolTip(tr("Set the date to today"));

    // The signals are connected after the controls are filled. The first addItem moves the month
    // box from no entry to January, which would otherwise reach the controller as a choice.
    connect(EditYear, &QLineEdit::textChanged, this,
            [this] { Main->Guard([this] { EditYearChange(); }); });
    connect(EditYear, &QLineEdit::editingFinished, this,
            [this] { Main->Controller().NumberBoxDone(nbYear); });
    EditYear->SetStepping(true);
    connect(EditYear, &TEditBox::Step, this, [this](int Delta) {
        Main->Guard([&] { Main->Controller().StepNumberBox(nbYear, Delta); });
    });
    connect(Calendar1, &QCalendarWidget::selectionChanged, this,
            [this] { Main->Guard([this] { Calendar1Change(); }); });
    connect(ComboBoxM, &QComboBox::currentIndexChanged, this,
            [this] { Main->Guard([this] { ComboBoxMChange(); }); });
    connect(ButtonToday, &QPushButton::clicked, this,
            [this] { Main->Guard([this] { Main->Controller().Today1Click(); }); });

    ButtonsTakeNoEnter();
    resize(250, 300);
    // Comes after the default size, so that the default cannot override what is read back.
    RWFormPos(false);
}

void TfDate::SelectMonth(int Month) {
    QSignalBlocker Block(ComboBoxM);
    ComboBoxM->setCurrentIndex(Month - 1);
}

void TfDate::ShowDate(const TCalendarDate& Date, bool Julian) {
    QSignalBlocker Block(Calendar1);
    const QCalendar Calendar(Julian ? QCalendar::System::Julian : QCalendar::System::Gregorian);
    // Only a switch between Julian and Gregorian needs the control set up anew. The limits are
    // days, and 1 January of year 1 is a different day in each calendar, so they are built again
    // too.
    if (Calendar.isGregorian() != FCalendar.isGregorian()) {
        FCalendar = Calendar;
        Calendar1->setCalendar(FCalendar);
        Calendar1->setDateRange(QDate(1, 1, 1, FCalendar), QDate(9999, 12, 31, FCalendar));
    }
    // The date must be built in FCalendar: 29 February 1500 exists in the Julian calendar but not
    // in the Gregorian.
    Calendar1->setSelectedDate(QDate(Date.Year, Date.Month, Date.Day, FCalendar));
}

void TfDate::EditYearChange() {
    Main->Controller().EditYearChange(U(EditYear->text()));
}

// Reads the day's numbers in FCalendar, as the plain QDate getters would count in Gregorian: the
// day that is 15 October 1582 there is 5 October in the Julian calendar.
void TfDate::Calendar1Change() {
    const QDate D = Calendar1->selectedDate();
    Main->Controller().Calendar1Change(
        {D.year(FCalendar), std::uint8_t(D.month(FCalendar)), std::uint8_t(D.day(FCalendar))});
}

void TfDate::ComboBoxMChange() {
    Main->Controller().ComboBoxMChange(std::uint8_t(ComboBoxM->currentIndex() + 1));
}

// At a height of 300 the calendar runs from 34 to 269, just where the 23 pixel date box begins.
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

// Ties the check mark to visibility itself, so it follows however the window is opened; hideEvent
// does the reverse.
void TfDate::showEvent(QShowEvent* Event) {
    TBaseForm::showEvent(Event);
    Main->Date2->setChecked(true);
}

void TfDate::hideEvent(QHideEvent* Event) {
    TBaseForm::hideEvent(Event);
    Main->Date2->setChecked(false);
}
