/*
 * Wraps one image view in a window and passes its fill and mouse events to the main window, which
 * does the drawing and moves the place. The view's callbacks share LeftHeld, which turns mouse
 * moves into a drag. Showing and hiding the window keep the Map2 menu item's check mark in step.
 */
#include "windows/uMap.h"

#include "controls/uImageView.h"
#include "windows/uMain.h"

#include <QVBoxLayout>

TfMap::TfMap(TfMain* Owner) : TBaseForm(Owner, QStringLiteral("fMap")), Main(Owner) {
    setWindowFlags(Qt::Tool | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    SetCaption(tr("Map"));
    setMinimumSize(32, 64);
    // The map covers the whole client area, so a background picture would never show.
    SetBackground(baNone);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Image = new TImageView(this);
    Image->setObjectName("Image");
    Layout->addWidget(Image);
    Image->SetAreaCursor(Qt::CrossCursor);
    Image->SetEnableZoom(true);
    Image->SetDisplayMode(dmCustom);
    Image->SetZoom(1);
    Image->setFocusPolicy(Qt::ClickFocus);
    Image->setToolTip(tr("Click or drag with the left button to move the place; the Zoom menu "
                         "and the right button zoom the map"));
    // The main window must have created its Zoom menu before it constructs this window.
    Image->CreateZoom(Main->Zoom1);
    Image->OnFill = [this](QObject*) { Main->ImageFill(*Image); };
    Image->OnMouseDown = [this](QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int X,
                                int Y) {
        // Set outside the guarded call, so the drag state is right even when the handler raises an
        // error.
        if (Button == Qt::LeftButton) LeftHeld = true;
        Main->Guard([=, this] { Main->ImageMouseDown(Button, X, Y); });
    };
    Image->OnMouseUp = [this](QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int) {
        if (Button == Qt::LeftButton) LeftHeld = false;
    };
    Image->OnMouseMove = [this](QObject*, Qt::KeyboardModifiers, int X, int Y) {
        // Moves without a left press that began on this view are dropped.
        if (LeftHeld) Main->Guard([=, this] { Main->ImageMouseMove(X, Y); });
    };
    // The default size comes first so that a stored placement can replace it.
    resize(1200, 580);
    RWFormPos(false);
}

void TfMap::closeEvent(QCloseEvent* Event) {
    RWFormPos(true);
    TBaseForm::closeEvent(Event);
}

void TfMap::showEvent(QShowEvent* Event) {
    TBaseForm::showEvent(Event);
    Main->Map2->setChecked(true);
    Main->MapRepaint();
}

void TfMap::hideEvent(QHideEvent* Event) {
    TBaseForm::hideEvent(Event);
    // Closing a window hides it too, so this covers both ways of leaving the screen.
    Main->Map2->setChecked(false);
}
