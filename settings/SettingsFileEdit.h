#pragma once
// Changes to the settings file made in memory and written whole in one step, and the failure of that
// write with its reason.

#include "settings/IniEncoding.h"
#include "settings/IniText.h"

#include <stdexcept>
#include <string>
#include <vector>

// The settings file could not be saved: which file, and the system's error code of the step that failed.
class SettingsWriteError : public std::runtime_error
{
  public:
    SettingsWriteError(const std::wstring& path, unsigned long error);
    const std::wstring& Path() const { return path_; }
    unsigned long Error() const { return error_; }

  private:
    std::wstring path_;
    unsigned long error_;
};

// Changes to the file FileName in the executable's folder, made in memory on its present text and written
// whole by Commit: the file is then either as it was or has every change, whatever happens during the
// write. Keys and sections follow the profile calls' rules (see IniText); lines no change touches keep
// their bytes, and the file keeps its encoding.
class SettingsFileEdit
{
  public:
    // Reads the file as it is now (none yet is an empty one). Raises SettingsWriteError when it cannot
    // be read: saving over it would lose what others wrote in it.
    explicit SettingsFileEdit(const std::string& FileName);

    // Keys and values are 8-bit text of the ANSI code page.
    std::vector<std::string> Keys(const std::string& Section) const;
    void Set(const std::string& Section, const std::string& Key, const std::string& Value);
    void Remove(const std::string& Section, const std::string& Key);

    // Writes the file whole, in one step. Raises SettingsWriteError, leaving the file as it was, when it
    // cannot: a read-only file included, which the user has frozen.
    void Commit();

  private:
    std::wstring path_;
    bool readOnly_ = false;
    unsigned long attributes_ = 0;
    IniEncoding encoding_ = IniEncoding::Ansi;
    IniText text_;
};
