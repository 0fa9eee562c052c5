#pragma once
// The File Extensions dialog: the file types the program declares, one a row, with what
// opening such a file runs; a type that is not registered has its extension struck out. The
// pop-up menu registers or unregisters the selected types or all of them. The caption counts
// the registered types; the states are asked afresh when the dialog shows and after every
// command. The dialog keeps its position and the grid's layout in the configuration.

#include "controls/uBaseForm.h"
#include "files/uFileExt.h"

class QAction;
class QMenu;
class TGridView;

class TfFileExt : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfFileExt(QWidget* Owner);
    ~TfFileExt() override;

    TGridView* ViewFileExtensions;
    QMenu* PopupMenu1;
    QAction* Register1;
    QAction* Unregister1;
    QAction* RegisterAll1;
    QAction* UnregisterAll1;

    // Asks every declared type for its state and shows the states and the count.
    void RefreshStates();
    // Registers or unregisters the selected types (the current one when none is selected), or
    // every type with All, then shows the new states.
    void Apply(TFileTypeAction Action, bool All);
    // Enables and checks Register and Unregister for the current row, as the menu shows them.
    void PopupMenu1Popup();

  protected:
    void hideEvent(QHideEvent* Event) override;

  private:
    void RWOptions(bool Save);
    void DrawExtension(TGridView& Grid, int Row, const TRect& Rect);
};

// Makes the dialog on the first call, sizes the grid to the declared types, asks their states
// and shows the dialog modally.
void ShowFileTypesDialog(QWidget* Owner);
// At shutdown: the declared types forgotten and the dialog gone.
void FreeFileTypes();
