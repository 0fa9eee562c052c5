#pragma once
// The "Sounds" dialog: the sound events in a grid with their switch, file and length, a
// pop-up menu that previews, switches and chooses the files of the selected rows, and OK,
// Cancel and Apply. It works on a copy of the events that Apply hands back.

#include "controls/uBaseForm.h"
#include "files/uWave.h"

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class TGridView;
class TFlatButton;

// One event as the dialog edits it.
struct TSoundCopy {
    std::shared_ptr<TWave> Wave;
    bool Enabled = true;
    // The file exists (the empty name, the desktop's sound, counts as existing).
    bool Exists = true;
    // Milliseconds.
    std::uint32_t Length = 0;
    TFileName FileName;
};

class TfSounds : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfSounds(QWidget* Owner);
    ~TfSounds() override;

    // The copy filled from the events, and the grid shown afresh.
    void FillCopy();
    // The copy handed back to the events.
    void Apply();

    // The commands of the pop-up menu, on every selected row (the current one when none is).
    void Preview();
    void SetEnabled(bool Enabled);
    void Select();
    void SetDefault();
    void SetBeep();

    const std::vector<TSoundCopy>& Copy() const { return FCopy; }
    TGridView* ViewSounds;
    QMenu* PopupMenu;
    QAction* Enable1;
    QAction* Disable1;
    TFlatButton* ButtonOk;
    TFlatButton* ButtonCancel;
    TFlatButton* ButtonApply;

  protected:
    void resizeEvent(QResizeEvent* Event) override;

  private:
    std::vector<TSoundCopy> FCopy;
    bool FChanged = false;

    std::vector<int> SelectedRows() const;
    // File name changed: existence and length read again, the wave read on the next play.
    void SetFile(int Row, const TFileName& FileName);
    void Changed();
    void MenuOpening();
    std::u16string CellText(int Column, int Row) const;
};
