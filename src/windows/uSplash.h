#pragma once
// The splash screen shown while the program starts: the picture "Logo" from the graphics
// folder, or a drawn picture, with the product's name, version, release date and author. It
// stays on top for two seconds, then fades out over one and a half; a click or a mouse
// movement over it starts the fade at once.

#include "graphics/uRasterBitmap.h"

#include <QWidget>

#include <cstdint>

class QTimer;

// The size a picture of Width x Height is shown at on a work area of AreaWidth x AreaHeight:
// halved (both sides together) until it fits half the work area; a picture that needed no
// halving is doubled while narrower than 200 or lower than 192 pixels, then halved once
// more if that made it too large.
void SplashPictureSize(int& Width, int& Height, int AreaWidth, int AreaHeight);

// The splash picture's opacity, of 255, Elapsed milliseconds into the fade of 1500 ms.
int SplashFadeOpacity(std::uint32_t Elapsed);

class TfSplash : public QWidget {
    Q_OBJECT

  public:
    enum TState : std::uint8_t { stWait, stClosing };

    explicit TfSplash(QWidget* Parent = nullptr);
    ~TfSplash() override;

    TState State() const { return FState; }
    // Starts the fade; nothing happens when it is fading already.
    void StartClosing();
    // One step of the timer with the clock at Now (TickCount milliseconds).
    void Step(std::uint32_t Now);
    const TRasterBitmap& Picture() const { return FPicture; }

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

  private:
    void MakePicture();

    TRasterBitmap FPicture;
    QTimer* FTimer;
    std::int32_t FirstX = 0, FirstY = 0;
    std::int32_t MoveCount = 0;
    TState FState = stWait;
    std::uint32_t StartTime = 0;
    bool FClosing = false;

    friend void ShowSplash(bool Busy);
    friend void HideSplash(bool Now);
    friend TfSplash* Splash();
};

// Shows the splash screen; with Busy the pointer becomes the hourglass until HideSplash.
void ShowSplash(bool Busy);
// The program has started: the pointer is restored; with Now the splash closes at once,
// else it starts fading when it has been up for two seconds and keeps its own timing before.
void HideSplash(bool Now);
// The splash closes at once when MainForm closes, so it never keeps the program running.
void SplashClosesWith(QWidget* MainForm);
// The splash on screen, or null.
TfSplash* Splash();
