#pragma once
// The base of every window: a dialog-capable top-level widget with the program's small font,
// a background picture (a gradient with texture in the form's colour), placement kept on the
// monitor, and the window-level helpers other windows use.

#include "graphics/uRasterBitmap.h"

#include <QDialog>

#include <functional>

class QPainter;

enum TBackground : std::uint8_t {
    baNone,
    baUser,
    baStandard,
    baGradient,
    baOpenGL,
    baOpenGLBitmap
};
using TRWOptionsEvent = std::function<void(QObject* Sender, bool Save)>;
using TFormPaintEvent = std::function<void(QObject* Sender, QPainter& Canvas)>;

// The look of every window, from the global options: shaded and textured backgrounds (off,
// windows and menus are plain colours) and the windows' colour. A form takes the colour when
// it is made; ApplyWindowLook gives both to every form at once.
extern bool WindowBackgroundTexture;
extern TColor WindowBackgroundColor;

class TBaseForm : public QDialog {
    Q_OBJECT

  public:
    // Name is the form's component name ("fMain"); it chooses the window icon.
    explicit TBaseForm(QWidget* Owner = nullptr, const QString& Name = QString());

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TBackground Background() const { return FBackground; }
    void SetBackground(TBackground Value);
    TRasterBitmap& BackBitmap() { return FBitmapB; }
    // Re-makes the background picture when the client size or the colour changed, or always
    // with Force.
    void UpdateBackBitmap(bool Force);

    // Where the form stands centred over Form, or in the work area of its monitor when Form
    // is null or the form itself.
    QPoint CenteredOver(const QWidget* Form) const;
    // Centred over the active form.
    QPoint CenterPoint() const;
    void Center();
    void AlignControlRight(QWidget* Control) const;
    void AlignControlRightTop(QWidget* Control) const { AlignControlRight(Control); }
    void AlignControlBottom(QWidget* Control, bool KeepSize) const;
    // Moves the form into the work area of the monitor nearest to it; a sizeable form larger
    // than the area is made smaller first, down to its minimum size.
    void KeepOnMonitor();

    // A window that is no question dialog has no button that Enter presses, so that Enter in
    // one of its boxes ends the typing there and does not press the first button.
    void ButtonsTakeNoEnter();

    // A sizeable form stores its window state and size with its position.
    bool Sizeable = true;
    // Reads or writes the form's placement in the program's configuration, in the section of
    // the form's name. Reading defaults to the centred position: over the main form, or in
    // the work area for the main form itself. Nothing happens without a configuration.
    void RWFormPos(bool Save);

    // The form's options: the handler reads them (Save false) as soon as it is assigned,
    // which forms do while they are being created.
    void SetOnRWOptions(TRWOptionsEvent Handler);
    const TRWOptionsEvent& OnRWOptions() const { return FOnRWOptions; }
    // baUser: draws into BackBitmap before it is shown; other kinds: draws over it.
    TFormPaintEvent OnPaint;

  protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    // Escape clicks the form's cancel button when it has one.
    void keyPressEvent(QKeyEvent* Event) override;

  private:
    TRasterBitmap FBitmapB;
    TColor FColor = clBtnFace;
    TColor FLastColor = clBtnFace;
    TBackground FBackground = baGradient;
    TRWOptionsEvent FOnRWOptions;
};

void ApplyWindowLook();

// The main window of the program, the owner of the shared dialogs; null until it is set.
QWidget* MainForm();
void SetMainForm(QWidget* Form);
// The active window of the application, else the main form.
QWidget* ActiveForm();
bool FormVisible(const QWidget* Form);
void BringFormToFront(QWidget* Form);
// Closes and frees the form and clears the variable.
template <class T> void FreeForm(T*& Form) {
    if (!Form) return;
    T* F = Form;
    Form = nullptr;
    F->close();
    delete F;
}
