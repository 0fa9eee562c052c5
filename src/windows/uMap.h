#pragma once
// The map window: the chosen world map in an image view, with the current place's cross and
// time-zone band drawn over it by the main window's fill handler. Clicking or dragging with
// the left button moves the place.

#include "controls/uBaseForm.h"

class TfMain;
class TImageView;

class TfMap : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfMap(TfMain* Main);

    TImageView* Image;

  protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

  private:
    TfMain* Main;
    // The left button went down on the map and is still held: a drag moves the place.
    bool LeftHeld = false;
};
