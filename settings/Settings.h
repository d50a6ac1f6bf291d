#pragma once
// The settings file "Settings.ini" beside the executable: the tick states of a form's enabled option
// controls, check boxes in section "Settings" and radio buttons in section "Settings2", each under its
// component name with "-1" (ticked) or "0"; after the radio buttons in "Settings2" the overwrite method
// list's choice ("cb=0" or "cb=1") and the pass count ("Passes=3"), whether enabled or not; and the
// extension list in section "Extensions", one entry per key Ext1, Ext2... in list order.

#include "settings/SettingsFile.h"

#include <string>

namespace vcl
{
class TCheckBox;
class TComponent;
class TRadioButton;
} // namespace vcl

// Writes every enabled check box, then every enabled radio button that Form owns, in component order,
// then the method list, the pass count and the extension list (stale Ext keys beyond it go; other keys
// stay), all in one write of the whole file. A file that cannot be read or written raises
// SettingsWriteError and stays as it was.
void SaveSettings(const vcl::TComponent& Form);

// Reads the same keys into Form's controls that are enabled when they are visited, so a click handler
// that enables a later control lets that control be read too; then the method list's choice and the pass
// count where they are valid, and the extension list in key number order, as far as the section is
// readable (a value that cannot be an extension or one already listed is left out). Never raises.
void LoadSettings(const vcl::TComponent& Form);

// Reads Key of Section from FileName in the executable's folder into the control's tick: a value
// without meaning, a missing key or file leaves the control as it is. Setting the tick runs the
// control's click handler as a user's click would. Every failure, the handler's included, is dropped.
void ReadCheckBoxSetting(vcl::TCheckBox* CheckBox, const std::string& FileName, const std::string& Section,
                         const std::string& Key);
void ReadRadioSetting(vcl::TRadioButton* RadioButton, const std::string& FileName, const std::string& Section,
                      const std::string& Key);
