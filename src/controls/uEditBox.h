#pragma once
// The platform's single-line edit box with one added key, Ctrl+A selects the whole text, and a
// way to show that its text does not read yet without interrupting the typing.

#include <QLineEdit>

class TEditBox : public QLineEdit {
    Q_OBJECT

  public:
    using QLineEdit::QLineEdit;

    // The box's own hint, shown while its text reads.
    void SetHint(const QString& Hint);
    // A text the box's reader does not accept yet: a red frame, and the reader's message as
    // the hint, shown at once beside the box while it has the focus. An empty message gives
    // the box its plain look and its own hint back.
    void ShowProblem(const QString& Message);
    const QString& Problem() const { return FProblem; }

  protected:
    void keyPressEvent(QKeyEvent* Event) override;

  private:
    QString FHint;
    QString FProblem;
};
