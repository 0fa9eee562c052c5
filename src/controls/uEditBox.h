#pragma once
// The platform's single-line edit box with one added key: Ctrl+A selects the whole text.

#include <QLineEdit>

class TEditBox : public QLineEdit {
    Q_OBJECT

  public:
    using QLineEdit::QLineEdit;

  protected:
    void keyPressEvent(QKeyEvent* Event) override;
};
