#include "controls/uConfigControls.h"
#include "graphics/uQtText.h"

#include "files/uConfigFile.h"

#include <QComboBox>
#include <QSignalBlocker>

void RWComboBox(TConfigFile& Ini, std::u16string_view Section, QComboBox& ComboBox, bool Save) {
    const std::u16string Key = ComponentKey(U(ComboBox.objectName()));
    const QSignalBlocker Block(&ComboBox);
    if (!ComboBox.isEditable()) {
        const int Index = ComboBox.currentIndex();
        const int Read = Ini.RWSGF(Section, Key, Index, Index, Save);
        if (!Save && Read >= -1 && Read < ComboBox.count()) ComboBox.setCurrentIndex(Read);
        return;
    }
    const std::u16string Text = U(ComboBox.currentText());
    const std::u16string Read = Ini.RWStringF(Section, Key, Text, Text, Save);
    if (!Save) ComboBox.setEditText(Q(Read));
}
