#pragma once
// The platform's single-line edit box with added keys, Ctrl+A selects the whole text and in a
// number box Up and Down step the value, and a way to show that its text does not read yet
// without interrupting the typing.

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
    // A number box: Up and Down ask for the value to step by one unit instead of moving the
    // cursor.
    void SetStepping(bool Value) { FStepping = Value; }

  signals:
    void Step(int Delta);

  protected:
    void keyPressEvent(QKeyEvent* Event) override;

  private:
    QString FHint;
    QString FProblem;
    bool FStepping = false;
};
