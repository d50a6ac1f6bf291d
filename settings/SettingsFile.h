#pragma once
// The settings file beside the executable: its name, its sections and single keys read and written
// through the profile calls. Knows nothing of windows or controls.

#include <optional>
#include <stdexcept>
#include <string>

inline constexpr char kSettingsFileName[] = "Settings.ini";
inline constexpr char kCheckBoxSection[] = "Settings";
inline constexpr char kRadioSection[] = "Settings2";

// A key of the settings file could not be written.
class SettingsWriteError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// Writes Key=Value into Section of the file FileName in the executable's folder: a missing file or
// section is created, an existing key replaced in place, every other line kept. Raises
// SettingsWriteError when the file cannot be written.
void WriteSetting(const std::string& FileName, const std::string& Section, const std::string& Key,
                  const std::string& Value);

// The value of Key in Section of FileName in the executable's folder, at any length; empty for a
// missing key. Nothing when there is no such file (a folder of that name is no file either).
std::optional<std::string> ReadSetting(const std::string& FileName, const std::string& Section, const std::string& Key);
