#pragma once
// The place-list window: the whole place list in a grid with each place's coordinates and
// today's sunrise, sunset and day length, sortable by any column and filtered by the find
// dialog (Ctrl+F). Choosing a row makes that place the current one of the main window.

#include "controls/uBaseForm.h"

class TfMain;
class TGridView;

class TfPlaceList : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfPlaceList(TfMain* Main);
    ~TfPlaceList() override;

    // The list, the day or the zone may have changed since the rows were last shown: the
    // rows are counted, computed, filtered and sorted anew.
    void Refresh();

    TGridView* Grid;

  protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void changeEvent(QEvent* Event) override;

  private:
    // The window's position and the grid's column layout, sorting and zoom.
    void RWOptions(bool Save);
    // The grid's current row becomes the main window's place.
    void Choose();

    TfMain* Main;
};
