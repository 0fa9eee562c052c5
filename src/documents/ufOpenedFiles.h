#pragma once
// The opened-files window: the open documents in a grid, for switching between them from the
// keyboard. Ctrl+Tab opens it with the next document highlighted; Tab and Shift+Tab move the
// highlight while Ctrl is held, releasing Ctrl makes the highlighted document current and
// closes the window, Escape closes it without a change. The window keeps its position and
// the grid's layout in the configuration.

#include "controls/uBaseForm.h"

class TGridView;
class TOpenedFiles;

class TfOpenedFiles : public TBaseForm {
    Q_OBJECT

  public:
    TfOpenedFiles(TOpenedFiles& Files, QWidget* Owner);
    ~TfOpenedFiles() override;

    // Shows the window with the document Step places after the current one highlighted.
    void ShowStep(int Step);
    // The highlight moved by Step, round the list.
    void MoveHighlight(int Step);
    // Makes the highlighted document current and closes the window.
    void Choose();
    TGridView* Grid() const { return FGrid; }

  protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

  private:
    TOpenedFiles& FFiles;
    TGridView* FGrid;

    std::u16string CellText(int Column, int Row) const;
    void RWOptions(bool Save);
};
