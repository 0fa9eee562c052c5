/*
 * Connects a grid to the place rows held by the main window's controller: the grid asks for its
 * row count and texts through callbacks, and a column click sorts the rows by way of the grid's
 * row order. Refresh brings the rows up to date and then tells the grid, each time the window is
 * shown or becomes active. Clicks go back through Choose to the controller. The check of
 * PlaceList1 follows the window's visibility.
 */
#include "windows/uPlaceList.h"

#include "controls/uGridView.h"
#include "files/uConfigFile.h"
#include "model/uPlaceRows.h"
#include "windows/uMain.h"

#include <QEvent>
#include <QVBoxLayout>

#include <span>

TfPlaceList::TfPlaceList(TfMain* Owner)
    : TBaseForm(Owner, QStringLiteral("fPlaceList")), Main(Owner) {
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    SetCaption(tr("Place List"));
    resize(600, 400);
    Grid = new TGridView(this);
    Grid->setObjectName("Grid");
    auto* Box = new QVBoxLayout(this);
    Box->setContentsMargins(0, 0, 0, 0);
    Box->addWidget(Grid);
    Grid->AddColumns({{u"Name", 160, taLeftJustify},
                      {u"Longitude", 80, taRightJustify},
                      {u"Latitude", 80, taRightJustify},
                      {u"Sunrise", 80, taRightJustify},
                      {u"Sunset", 80, taRightJustify},
                      {u"Day Length", 80, taRightJustify}});

    // The callbacks below keep this reference, so the controller must outlive the grid.
    TPlaceRows& Rows = Main->Controller().PlaceRows;
    Grid->OnGetRowCount = [&Rows](TGridView&) { return Rows.RowCount(); };
    Grid->OnGetData = [&Rows](TGridView&, std::u16string& Data, int Column, int Row, const TRect&) {
        Data = Rows.Text(Column, Row);
    };
    // Coordinates and sun figures sort by value, not by their texts.
    Grid->OnColumnClick = [&Rows](TGridView& Sender, const TColumn&) {
        // The span covers only the rows that passed the filter, the first FilteredRowCount entries
        // of the row order.
        Rows.Sort(std::span(Sender.RowOrder().data(), std::size_t(Sender.FilteredRowCount())),
                  Sender.SortByColumn());
    };
    // A click or a move of the current row picks it; selecting all or none picks nothing.
    Grid->OnCellClick = [this](TGridView&, int, int Row, Qt::KeyboardModifiers) {
        if (Row >= 0) Choose();
    };
    Grid->OnDblClick = [this](TGridView&) { Choose(); };
    if (MainIni) MainIni->RegisterRW(this, [this](bool Save) { RWOptions(Save); });
}

TfPlaceList::~TfPlaceList() {
    if (MainIni) MainIni->UnregisterRW(this, [this](bool Save) { RWOptions(Save); });
}

void TfPlaceList::RWOptions(bool Save) {
    RWFormPos(Save);
    Grid->Serialize(*MainIni, Save);
}

void TfPlaceList::Refresh() {
    TMainController& C = Main->Controller();
    // The controller's rows come first, because the count and the texts are read from them.
    C.PlaceRowsToday();
    Grid->SetRowCount(C.PlaceRows.RowCount());
    Grid->DataChanged();
}

void TfPlaceList::Choose() {
    // The row comes from the grid and not from the click's arguments, so a click and a double
    // click share this path.
    const int Row = Grid->ActualRow();
    Main->Guard([this, Row] { Main->Controller().PlaceRowPick(Row); });
}

void TfPlaceList::showEvent(QShowEvent* Event) {
    TBaseForm::showEvent(Event);
    Refresh();
    Main->PlaceList1->setChecked(true);
}

void TfPlaceList::hideEvent(QHideEvent* Event) {
    TBaseForm::hideEvent(Event);
    Main->PlaceList1->setChecked(false);
}

void TfPlaceList::changeEvent(QEvent* Event) {
    TBaseForm::changeEvent(Event);
    // The list may have been edited in the main window meanwhile.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow()) Refresh();
}
