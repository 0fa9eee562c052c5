/*
 * Keeps a window's background in an off-screen picture and its placement within the monitor.
 * Showing the form first fits it into the work area and then builds the picture, since fitting may
 * change the size; later size and colour changes rebuild it through UpdateBackBitmap, and painting
 * copies it to the screen. The remembered main form is the fallback for the active window and the
 * anchor for default positions. A stored position that no longer fits is corrected when the form
 * is shown.
 */
#include "controls/uBaseForm.h"
#include "graphics/uQtText.h"

#include "controls/uFlatButton.h"
#include "files/uConfigFile.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMargins>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace {

// Turns null by itself when the window is destroyed, so MainForm and ActiveForm then return null.
QPointer<QWidget> TheMainForm;

// A form whose centre lies on no monitor falls back to the screen Qt assigns to it. Without a
// screen the result is an empty rectangle, which KeepOnMonitor tests for.
QRect WorkArea(const QWidget* Form) {
    QScreen* Screen = QGuiApplication::screenAt(Form->frameGeometry().center());
    if (!Screen) Screen = Form->screen();
    return Screen ? Screen->availableGeometry() : QRect();
}

} // namespace

QWidget* MainForm() {
    return TheMainForm;
}

void SetMainForm(QWidget* Form) {
    TheMainForm = Form;
}

QWidget* ActiveForm() {
    if (QWidget* Active = QApplication::activeWindow()) return Active;
    return TheMainForm;
}

bool FormVisible(const QWidget* Form) {
    return Form && Form->isVisible();
}

void BringFormToFront(QWidget* Form) {
    if (!Form) return;
    if (!Form->isVisible()) {
        Form->show();
        return;
    }
    Form->raise();
    Form->activateWindow();
}

bool WindowBackgroundTexture = true;
TColor WindowBackgroundColor = clBtnFace;

void ApplyWindowLook() {
    for (QWidget* W : QApplication::allWidgets())
        if (auto* Form = qobject_cast<TBaseForm*>(W)) {
            // SetColor does nothing for an unchanged colour, so the forced rebuild after it is
            // what makes a change of WindowBackgroundTexture alone visible.
            Form->SetColor(WindowBackgroundColor);
            Form->UpdateBackBitmap(true);
            Form->update();
        }
}

TBaseForm::TBaseForm(QWidget* Owner, const QString& Name) : QDialog(Owner) {
    setObjectName(Name);
    FColor = WindowBackgroundColor;
    // Qt no longer erases the area before a paint, so paintEvent has to cover the whole form
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont Font("sans-serif");
    Font.setPixelSize(11);
    setFont(Font);
    FLastColor = FColor;
    // The window icon: the name without its leading "f", the program's own for the main window.
    std::u16string IconName = U(Name);
    // Only one lower-case "f" is cut: "fOptions" looks for "Options.ico" in GraphDir, which must
    // be set before the form is made.
    if (!IconName.empty() && IconName.front() == u'f') IconName.erase(0, 1);
    if (IconName == u"Main") IconName = ProjectInfo(piInternalName);
    const std::u16string IconFile = GraphDir + IconName + u".ico";
    if (!IconName.empty() && !GraphDir.empty() && FileExistsEx(IconFile))
        setWindowIcon(QIcon(Q(IconFile)));
}

void TBaseForm::SetCaption(const QString& Value) {
    if (Value != windowTitle()) setWindowTitle(Value);
}

void TBaseForm::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    update();
}

void TBaseForm::SetBackground(TBackground Value) {
    if (Value == FBackground) return;
    FBackground = Value;
    UpdateBackBitmap(true);
    update();
}

void TBaseForm::SetOnRWOptions(TRWOptionsEvent Handler) {
    FOnRWOptions = std::move(Handler);
    // The call goes through the field because Handler has been moved from.
    if (FOnRWOptions) FOnRWOptions(this, false);
}

// Kinds without a picture free it. The others get a bitmap of the form's size filled with FColor,
// and baGradient is shaded on top while textures are on. The texture switch and the background
// kind are not part of the comparison below, so a change of either needs Force.
void TBaseForm::UpdateBackBitmap(bool Force) {
    if (FBackground == baNone || FBackground == baOpenGL) {
        FBitmapB.FreeImage();
        return;
    }
    const QSize Client = size();
    if (!Force && FBitmapB.Width() == Client.width() && FBitmapB.Height() == Client.height() &&
        FColor == FLastColor)
        return;
    FBitmapB.FreeImage();
    FBitmapB.SetSize(Client.width(), Client.height(), FColor);
    FBitmapB.ChangeRB = FBackground == baOpenGLBitmap;
    FLastColor = FColor;
    if (!FBitmapB.Empty()) FBitmapB.Canvas().setFont(font());
    if (!FBitmapB.Empty() && FBackground == baGradient && WindowBackgroundTexture)
        FBitmapB.FormBitmap(FColor);
}

// For a form 800 x 600 at (100, 100), a 400 x 300 dialog goes to (300, 250). A dialog larger than
// the area gets a position left of or above it, which KeepOnMonitor corrects on showing.
QPoint TBaseForm::CenteredOver(const QWidget* Form) const {
    const QRect Area = Form && Form != this ? Form->geometry() : WorkArea(this);
    return {Area.left() + (Area.width() - width()) / 2,
            Area.top() + (Area.height() - height()) / 2};
}

QPoint TBaseForm::CenterPoint() const {
    return CenteredOver(ActiveForm());
}

void TBaseForm::Center() {
    move(CenterPoint());
}

void TBaseForm::RWFormPos(bool Save) {
    if (!MainIni) return;
    TFormPos Pos;
    Pos.WindowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    // A maximized form stores its normal size, so that it has one to return to when it is
    // restored.
    const QRect Normal = isMaximized() ? normalGeometry() : geometry();
    Pos.Width = Normal.width();
    Pos.Height = Normal.height();
    if (Save) {
        Pos.Left = pos().x();
        Pos.Top = pos().y();
    } else {
        // These are the defaults for a form with no stored place. For the main form MainForm() is
        // the form itself, which CenteredOver turns into the work area.
        const QPoint Centre = CenteredOver(MainForm());
        Pos.Left = Centre.x();
        Pos.Top = Centre.y();
    }
    ::RWFormPos(*MainIni, U(objectName()), Pos, Sizeable, Save);
    if (Save) return;
    if (Sizeable) resize(Pos.Width, Pos.Height);
    move(Pos.Left, Pos.Top);
    // Size and position are set before maximizing so that they become the normal placement. A
    // stored minimized state (1) is not restored; such a form opens at its normal size.
    if (Sizeable && Pos.WindowState == 2) setWindowState(Qt::WindowMaximized);
}

// Stretches the control until 8 pixels remain on the right: at x 20 in a form 300 wide it becomes
// 272 wide.
void TBaseForm::AlignControlRight(QWidget* Control) const {
    Control->resize(width() - Control->x() - 8, Control->height());
}

void TBaseForm::AlignControlBottom(QWidget* Control, bool KeepSize) const {
    if (KeepSize)
        Control->move(Control->x(), height() - Control->height() - 8);
    else
        Control->resize(Control->width(), height() - Control->y() - 8);
}

void TBaseForm::KeepOnMonitor() {
    const QRect Area = WorkArea(this);
    if (Area.isEmpty()) return;
    // A sizeable window stored on a larger screen gives up size down to its minimum first.
    if (minimumSize() != maximumSize() && !isMaximized()) {
        // resize takes the size without the window frame, while the work area must hold the frame
        // too. With 8 pixels of frame on both sides, an area 1280 wide leaves 1264 for the form.
        const QMargins Frame(geometry().left() - frameGeometry().left(),
                             geometry().top() - frameGeometry().top(),
                             frameGeometry().right() - geometry().right(),
                             frameGeometry().bottom() - geometry().bottom());
        const int W = std::max(minimumWidth(),
                               std::min(width(), Area.width() - Frame.left() - Frame.right()));
        const int H = std::max(minimumHeight(),
                               std::min(height(), Area.height() - Frame.top() - Frame.bottom()));
        if (W != width() || H != height()) resize(W, H);
    }
    // Read again here, because the resize above may have changed it.
    QRect G = frameGeometry();
    int Left = G.left(), Top = G.top();
    // QRect::right() is the last pixel inside, hence the + 1. In an area from 0 to 1919, a form
    // 400 wide at 1700 would end at 2100 and moves to 1520.
    if (Left + G.width() > Area.right() + 1) Left = Area.right() + 1 - G.width();
    if (Top + G.height() > Area.bottom() + 1) Top = Area.bottom() + 1 - G.height();
    // The left and top edges are checked last, so a form too large for the area keeps its top left
    // corner on the monitor.
    if (Left < Area.left()) Left = Area.left();
    if (Top < Area.top()) Top = Area.top();
    if (Left != G.left() || Top != G.top()) move(Left, Top);
}

void TBaseForm::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    // With baUser the handler draws into the picture on every paint. The picture is not cleared
    // between paints unless size or colour changed, so the handler draws over its earlier output.
    if (FBackground == baUser && OnPaint) {
        UpdateBackBitmap(false);
        if (!FBitmapB.Empty()) OnPaint(this, FBitmapB.Canvas());
    }
    if (FBackground != baNone && FBackground != baOpenGL && FBackground != baOpenGLBitmap) {
        UpdateBackBitmap(false);
        FBitmapB.DrawToDC(Painter, 0, 0);
    } else {
        Painter.fillRect(rect(), ToQColor(FColor));
    }
    if (FBackground != baUser && OnPaint) OnPaint(this, Painter);
}

void TBaseForm::resizeEvent(QResizeEvent* Event) {
    // A hidden form is left alone; showEvent builds its picture.
    if (isVisible() && !size().isEmpty()) {
        UpdateBackBitmap(false);
        update();
    }
    QDialog::resizeEvent(Event);
}

void TBaseForm::showEvent(QShowEvent* Event) {
    // Spontaneous show events come from the window system, as when a minimized window is restored,
    // and must not move the form.
    if (!Event->spontaneous()) {
        KeepOnMonitor();
        UpdateBackBitmap(false);
    }
    QDialog::showEvent(Event);
}

void TBaseForm::changeEvent(QEvent* Event) {
    // A system colour keeps its value when the palette changes, so only a forced rebuild picks up
    // the new shade. The two kinds left out would lose what was drawn into their picture.
    if (Event->type() == QEvent::PaletteChange && FBackground != baUser &&
        FBackground != baOpenGLBitmap)
        UpdateBackBitmap(true);
    QDialog::changeEvent(Event);
}

// Push buttons in a dialog are auto-default from the start. Only buttons that exist at the time of
// the call are changed, so call it after they are made.
void TBaseForm::ButtonsTakeNoEnter() {
    for (QPushButton* Button : findChildren<QPushButton*>()) {
        Button->setAutoDefault(false);
        Button->setDefault(false);
    }
}

void TBaseForm::keyPressEvent(QKeyEvent* Event) {
    // A cancel button that is hidden or disabled is passed over. If none can be clicked, QDialog
    // handles Escape and rejects the dialog.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier)
        for (TFlatButton* Button : findChildren<TFlatButton*>())
            if (Button->Cancel() && Button->isVisible() && Button->isEnabled()) {
                Button->click();
                return;
            }
    QDialog::keyPressEvent(Event);
}
