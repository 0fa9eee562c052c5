#pragma once
// The About window: an animated picture, the program's version record or its usage
// statistics in a list, and the doors to the System Info and Memory Status windows.

#include "controls/uBaseForm.h"
#include "graphics/uRasterBitmap.h"

#include <QWidget>

#include <string>
#include <vector>

class QTimer;
class TFlatButton;
class TGridView;

// The picture at the top of the About window: the logo (or a drawn picture) over a moving
// pattern, with falling sparks where the pointer is. Dragging it moves the window; a left
// click steps the pattern forward, a right click back.
class TAboutImage : public QWidget {
    Q_OBJECT

  public:
    explicit TAboutImage(QWidget* Parent);
    int Pattern() const { return FPattern; }
    // One tick of the animation.
    void Step();

  protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

  private:
    struct TSpark {
        double X, Y, Size, Phase;
        TColor Color;
    };
    void LoadPicture();

    TRasterBitmap FPicture;
    TRasterBitmap FFrame;
    std::vector<TSpark> FSparks;
    int FPattern = 0;
    int FTick = 0;
    QPoint FMouse{-1, -1};
    QPoint FPressGlobal, FPressWindow;
    bool FDragged = false;
};

class TfAbout : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfAbout(QWidget* Owner);
    ~TfAbout() override;

    TAboutImage* ImageAbout;
    TGridView* ViewAbout;
    TFlatButton* ButtonVersionInfo;
    TFlatButton* ButtonStatistics;
    TFlatButton* ButtonSysInfo;
    TFlatButton* ButtonMemStatus;
    TFlatButton* ButtonOK;

    // The rows of the list: every non-empty item of the version record, or the statistics.
    std::vector<std::pair<std::u16string, std::u16string>> Rows() const;
    bool ShowsStatistics() const;

  protected:
    void resizeEvent(QResizeEvent* Event) override;

  private:
    void RWOptions(bool Save);
    void ShowList(bool Statistics);
    void PlaceControls();

    QTimer* FTimer;
    std::vector<std::pair<std::u16string, std::u16string>> FRows;
};

// Modeless: the one About window of the run, above the other windows, made when needed.
// Modal: a window of its own, freed when it closes.
void ShowAbout(QWidget* Owner, bool Modal);
// The modeless About window while it is open, else null.
TfAbout* AboutForm();
