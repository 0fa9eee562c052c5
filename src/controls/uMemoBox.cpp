/*
 * Selects all on Ctrl+A and hands other keys to the base.
 */
#include "controls/uMemoBox.h"

#include <QKeyEvent>

void TMemoBox::keyPressEvent(QKeyEvent* Event) {
    // Exact match, so Ctrl+Shift+A passes on.
    if (Event->key() == Qt::Key_A && Event->modifiers() == Qt::ControlModifier) {
        selectAll();
        return;
    }
    QPlainTextEdit::keyPressEvent(Event);
}
