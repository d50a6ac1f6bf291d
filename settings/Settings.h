#pragma once
// The settings file "Settings.ini" beside the executable: the tick states of the main window's enabled
// option controls, check boxes in section "Settings" and radio buttons in section "Settings2", each
// under its component name with "-1" (ticked) or "0".

#include <stdexcept>
#include <string>

namespace vcl
{
class TCheckBox;
class TRadioButton;
} // namespace vcl

inline constexpr char kSettingsFileName[] = "Settings.ini";
inline constexpr char kCheckBoxSection[] = "Settings";
inline constexpr char kRadioSection[] = "Settings2";

// A key of the settings file could not be written.
class SettingsWriteError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// Writes every enabled check box, then every enabled radio button of the main window, in component
// order. The first key that cannot be written ends the save with SettingsWriteError.
void SaveSettings();

// Reads the same keys into the main window's controls that are enabled when they are visited, so a
// click handler that enables a later control lets that control be read too. Never raises.
void LoadSettings();

// Writes Key=Value into Section of the file FileName in the executable's folder: a missing file or
// section is created, an existing key replaced in place, every other line kept. Raises
// SettingsWriteError when the file cannot be written.
void WriteSetting(const std::string& FileName, const std::string& Section, const std::string& Key,
                  const std::string& Value);

// Reads Key of Section from FileName in the executable's folder into the control's tick: a value
// without meaning, a missing key or file leaves the control as it is. Setting the tick runs the
// control's click handler as a user's click would. Every failure, the handler's included, is dropped.
void ReadCheckBoxSetting(vcl::TCheckBox* CheckBox, const std::string& FileName, const std::string& Section,
                         const std::string& Key);
void ReadRadioSetting(vcl::TRadioButton* RadioButton, const std::string& FileName, const std::string& Section,
                      const std::string& Key);
