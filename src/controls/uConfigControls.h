#pragma once
// Read-or-write routines of the configuration file for controls whose key comes from the
// control's name.

#include <string_view>

class QComboBox;
class TConfigFile;

// Key: ComponentKey of the box's name. A list-only box stores its item index, an editable
// one its text; reading keeps the current choice as the default. The box's change signals
// are blocked during the call.
void RWComboBox(TConfigFile& Ini, std::u16string_view Section, QComboBox& ComboBox, bool Save);
