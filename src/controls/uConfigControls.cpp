#include "controls/uConfigControls.h"

#include "files/uConfigFile.h"

#include <QComboBox>
#include <QSignalBlocker>

void RWComboBox(TConfigFile& Ini, std::u16string_view Section, QComboBox& ComboBox, bool Save) {
    const std::u16string Key = ComponentKey(ComboBox.objectName().toStdU16String());
    const QSignalBlocker Block(&ComboBox);
    if (!ComboBox.isEditable()) {
        const int Index = ComboBox.currentIndex();
        const int Read = Ini.RWSGF(Section, Key, Index, Index, Save);
        if (!Save && Read >= -1 && Read < ComboBox.count()) ComboBox.setCurrentIndex(Read);
        return;
    }
    const std::u16string Text = ComboBox.currentText().toStdU16String();
    const std::u16string Read = Ini.RWStringF(Section, Key, Text, Text, Save);
    if (!Save) ComboBox.setEditText(QString::fromStdU16String(Read));
}
