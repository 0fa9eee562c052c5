#include "controls/uEditBox.h"

#include <QKeyEvent>

void TEditBox::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_A && Event->modifiers() == Qt::ControlModifier) {
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}
