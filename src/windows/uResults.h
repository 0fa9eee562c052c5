#pragma once
// The results window: sunrise and sunset times and azimuths, day and night length, four
// icons, the azimuth diagram and the 24-hour day bar, all from the last calculation pass.

#include "controls/uBaseForm.h"
#include "model/uCalculation.h"

class QFrame;
class QLabel;
class QLineEdit;
class TfMain;
class TImageView;

class TfResults : public TBaseForm {
    Q_OBJECT

  public:
    explicit TfResults(TfMain* Main);

    void ShowTexts(const TResultTexts& Texts);
    void ShowTwilightTexts(const TTwilightTexts& Texts, const std::u16string& PolarText);
    // Shows or hides a drawing with its frame.
    void ShowAzimuth(bool Visible);
    void ShowDayLine(bool Visible);
    // The twilight rows under the classic fields; hidden, the window has its classic size.
    void ShowTwilight(bool Visible);

    QLabel *LabelSD, *LabelSU, *LabelSunrise, *LabelSunset, *LabelDay, *LabelNight;
    TImageView *ImageSU, *ImageSD, *ImageSun, *ImageNoSun;
    QLineEdit *EditSU, *EditAU, *EditSD, *EditAD, *EditDayLength, *EditNightLength;
    QFrame *PanelDay, *PanelAzimuth;
    // The twilight rows: dawn and dusk by TTwilightKind, the solar noon and its altitude, the
    // day length's change, the polar period's line.
    QWidget* PanelTwilight;
    QLineEdit *EditDawn[3], *EditDusk[3], *EditNoon, *EditNoonAltitude, *EditDayChange;
    QLabel* LabelPolar;
    TImageView *ImageDay, *ImageAzimuth;

  protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

  private:
    TImageView* Icon(const char* Name, const std::u16string& File, int Lines, TEffect Effect, int X,
                     int Y, TRasterBitmap& Picture);

    TfMain* Main;
    // The azimuth diagram's background, painted once.
    TRasterBitmap Background;
    // The azimuth diagram without the day's arrows.
    TRasterBitmap AzimuthFace;
    // The four icons with their frames.
    TRasterBitmap PictureSU, PictureSD, PictureSun, PictureNoSun;
};
