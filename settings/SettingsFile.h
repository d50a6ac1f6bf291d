#pragma once
// The settings file beside the executable: its name, its sections, single keys read through the profile
// calls, and changes to it written whole in one step. Knows nothing of windows or controls.

#include "settings/SettingsFileEdit.h"
#include "settings/SettingsPath.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

inline constexpr char kSettingsFileName[] = "Settings.ini";
inline constexpr char kCheckBoxSection[] = "Settings";
inline constexpr char kRadioSection[] = "Settings2";
// The extension list, one entry per key Ext1, Ext2... in list order.
inline constexpr char kExtensionSection[] = "Extensions";

// Writes Key=Value into Section of the file FileName in the executable's folder: a missing file or
// section is created, an existing key replaced in place, every other line kept; the file is written
// whole in one step. Raises SettingsWriteError when the file cannot be written.
void WriteSetting(const std::string& FileName, const std::string& Section, const std::string& Key,
                  const std::string& Value);

// The value of Key in Section of FileName in the executable's folder, at any length; empty for a
// missing key. Nothing when there is no such file (a folder of that name is no file either).
std::optional<std::string> ReadSetting(const std::string& FileName, const std::string& Section, const std::string& Key);

// The keys of Section of FileName in the executable's folder that have a value, each once, in file order,
// with their values as ReadSetting reads them; the file read once, however many keys it holds (a key at a
// time, the profile calls take milliseconds each). Nothing when there is no such file or it cannot be read.
std::optional<std::vector<std::pair<std::string, std::string>>> ReadSettingSection(const std::string& FileName,
                                                                                   const std::string& Section);

// "Ext1", "Ext2"...: the key of the extension list's entry at `number` (from 1).
std::string ExtensionKey(unsigned number);
// The number of a key of that form, letters in any case ("ext12" is 12); nothing for any other key,
// "Ext0" and "Ext01" included.
std::optional<unsigned> ExtensionKeyNumber(const std::string& key);
