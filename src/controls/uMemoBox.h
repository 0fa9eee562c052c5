#pragma once
// The platform's multi-line edit box with one added key: Ctrl+A selects the whole text.

#include <QPlainTextEdit>

class TMemoBox : public QPlainTextEdit {
    Q_OBJECT

  public:
    using QPlainTextEdit::QPlainTextEdit;

  protected:
    void keyPressEvent(QKeyEvent* Event) override;
};
