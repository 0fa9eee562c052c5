/*
 * A line edit that turns plain Up and Down into Step signals and can mark its content as wrong.
 * FHint and FProblem share the tooltip, and the problem has precedence.
 */
#include "controls/uEditBox.h"

#include <QKeyEvent>
#include <QToolTip>

void TEditBox::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_A && Event->modifiers() == Qt::ControlModifier) {
        selectAll();
        return;
    }
    if (FStepping && Event->modifiers() == Qt::NoModifier &&
        (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down)) {
        emit Step(Event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TEditBox::SetHint(const QString& Hint) {
    FHint = Hint;
    // While a problem is shown the new hint is only stored; ShowProblem puts it up when the
    // problem is cleared with an empty message.
    if (FProblem.isEmpty()) setToolTip(Hint);
}

void TEditBox::ShowProblem(const QString& Message) {
    if (Message == FProblem) return;
    FProblem = Message;
    if (Message.isEmpty()) {
        setStyleSheet(QString());
        setToolTip(FHint);
        QToolTip::hideText();
        return;
    }
    setStyleSheet(QStringLiteral("TEditBox { border: 2px solid #d01010; }"));
    setToolTip(Message);
    // The message goes below the box, where it hides nothing being typed.
    if (hasFocus()) QToolTip::showText(mapToGlobal(QPoint(0, height())), Message, this);
}
