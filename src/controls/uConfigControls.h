#pragma once
// Read-or-write routines of the configuration file for controls whose key comes from the
// control's name.

#include <string_view>

class QCheckBox;
class QComboBox;
class QListWidget;
class QTreeView;
class TConfigFile;

// Key: ComponentKey of the box's name. A list-only box stores its item index, an editable
// one its text; reading keeps the current choice as the default. The box's change signals
// are blocked during the call.
void RWComboBox(TConfigFile& Ini, std::u16string_view Section, QComboBox& ComboBox, bool Save);
// Key: ComponentKey of the box's name; the checked state. Reading does not count as a click.
void RWCheckBox(TConfigFile& Ini, std::u16string_view Section, QCheckBox& CheckBox, bool Save);
// In the section of the view's name: "Width0", "Width1", ... per column, read with the
// current width as the default; when the user may move the columns also "Index0", ...: the
// column shown at each display position.
void RWListView(TConfigFile& Ini, QTreeView& ListView, bool Save);
// In the section of the box's name: "Index0", "Index1", ...: whether each item is selected.
void RWListBox(TConfigFile& Ini, QListWidget& ListBox, bool Save);
