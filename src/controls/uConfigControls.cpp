/*
 * Each routine takes the control's current state, hands it to the configuration file as the value
 * to write or the default to read, and applies the result only when reading. Columns and list
 * items must exist before the call, because the loops run over those present.
 */
#include "controls/uConfigControls.h"
#include "graphics/uQtText.h"

#include "files/uConfigFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeView>

#include <vector>

namespace {

// Numbered(u"Width", 3) gives "Width3".
std::u16string Numbered(std::u16string_view Prefix, int I) {
    return std::u16string(Prefix) + QString::number(I).toStdU16String();
}

} // namespace

void RWComboBox(TConfigFile& Ini, std::u16string_view Section, QComboBox& ComboBox, bool Save) {
    const std::u16string Key = ComponentKey(U(ComboBox.objectName()));
    const QSignalBlocker Block(&ComboBox);
    if (!ComboBox.isEditable()) {
        const int Index = ComboBox.currentIndex();
        const int Read = Ini.RWSGF(Section, Key, Index, Index, Save);
        // -1 is valid and means no choice. An index beyond the present items, stored when the list
        // was longer, leaves the box as it is.
        if (!Save && Read >= -1 && Read < ComboBox.count()) ComboBox.setCurrentIndex(Read);
        return;
    }
    const std::u16string Text = U(ComboBox.currentText());
    const std::u16string Read = Ini.RWStringF(Section, Key, Text, Text, Save);
    if (!Save) ComboBox.setEditText(Q(Read));
}

void RWCheckBox(TConfigFile& Ini, std::u16string_view Section, QCheckBox& CheckBox, bool Save) {
    const std::u16string Key = ComponentKey(CheckBox.objectName().toStdU16String());
    bool Checked = CheckBox.isChecked();
    Ini.RWBool(Section, Key, Checked, Save);
    if (!Save) CheckBox.setChecked(Checked);
}

void RWListView(TConfigFile& Ini, QTreeView& ListView, bool Save) {
    QHeaderView* Header = ListView.header();
    const std::u16string Section = ListView.objectName().toStdU16String();
    const int Count = Header->count();
    for (int I = 0; I < Count; ++I) {
        std::int32_t Width = Header->sectionSize(I);
        Ini.RWNum(Section, Numbered(u"Width", I), Width, Save);
        // A negative stored width is ignored and the column keeps its own.
        if (!Save && Width >= 0) Header->resizeSection(I, Width);
    }
    if (!Header->sectionsMovable()) return;
    // Index i holds the column shown at display position i.
    std::vector<std::int32_t> Order(std::size_t(Count), 0);
    for (int I = 0; I < Count; ++I) {
        Order[std::size_t(I)] = Header->logicalIndex(I);
        Ini.RWNum(Section, Numbered(u"Index", I), Order[std::size_t(I)], Save);
    }
    if (Save) return;
    // Positions are settled from the left, so a later move does not disturb those already done.
    // With columns 0, 1, 2 and a stored order of 2, 0, 1, the first step moves column 2 to the
    // front and the other two already stand right. Column numbers out of range are skipped.
    for (int I = 0; I < Count; ++I) {
        const int Column = Order[std::size_t(I)];
        if (Column >= 0 && Column < Count) Header->moveSection(Header->visualIndex(Column), I);
    }
}

void RWListBox(TConfigFile& Ini, QListWidget& ListBox, bool Save) {
    const std::u16string Section = ListBox.objectName().toStdU16String();
    for (int I = 0; I < ListBox.count(); ++I) {
        QListWidgetItem* Item = ListBox.item(I);
        bool Selected = Item->isSelected();
        Ini.RWBool(Section, Numbered(u"Index", I), Selected, Save);
        if (!Save) Item->setSelected(Selected);
    }
}
