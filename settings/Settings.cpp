#include "settings/Settings.h"

#include "settings/SettingValue.h"
#include "shell/uGen.h"
#include "ui/uMain.h"
#include "vcl/SysUtils.h"

#include <windows.h>

#include <vector>

namespace
{

std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key)
{
    // The call cuts a longer value to the buffer and returns size - 1: grow until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                                                static_cast<DWORD>(buffer.size()), path.c_str());
        if (length + 1 < buffer.size() || buffer.size() >= (1u << 20))
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

// Check boxes and radio buttons alike: Checked() and SetChecked() with their own click rules.
template <class Control>
void ReadTickSetting(Control* control, const std::string& fileName, const std::string& section, const std::string& key)
{
    try {
        std::string path = GetAppFolder() + fileName;
        if (!vcl::FileExists(path)) // a folder of that name is no file either
            return;
        std::optional<bool> ticked = ParseTickValue(ReadProfileString(path, section, key));
        if (ticked)
            control->SetChecked(*ticked);
    } catch (...) {
        // A bad value or a failing click handler costs this key only.
    }
}

template <class Control> void SaveControls(const char* section)
{
    if (!Form1)
        return;
    const int count = Form1->ComponentCount();
    for (int i = 0; i < count; ++i) {
        auto* control = dynamic_cast<Control*>(Form1->Components(i));
        if (control && control->Enabled())
            WriteSetting(kSettingsFileName, section, control->Name(), control->Checked() ? "-1" : "0");
    }
}

template <class Control, class Reader> void LoadControls(const char* section, Reader read)
{
    if (!Form1)
        return;
    const int count = Form1->ComponentCount();
    for (int i = 0; i < count; ++i) {
        auto* control = dynamic_cast<Control*>(Form1->Components(i));
        if (control && control->Enabled()) // enabled now: an earlier key's handler may have changed it
            read(control, kSettingsFileName, section, control->Name());
    }
}

} // namespace

void WriteSetting(const std::string& FileName, const std::string& Section, const std::string& Key,
                  const std::string& Value)
{
    std::string path = GetAppFolder() + FileName;
    if (!WritePrivateProfileStringA(Section.c_str(), Key.c_str(), Value.c_str(), path.c_str()))
        throw SettingsWriteError("Unable to write to " + path);
}

void ReadCheckBoxSetting(vcl::TCheckBox* CheckBox, const std::string& FileName, const std::string& Section,
                         const std::string& Key)
{
    ReadTickSetting(CheckBox, FileName, Section, Key);
}

void ReadRadioSetting(vcl::TRadioButton* RadioButton, const std::string& FileName, const std::string& Section,
                      const std::string& Key)
{
    ReadTickSetting(RadioButton, FileName, Section, Key);
}

void SaveSettings()
{
    SaveControls<vcl::TCheckBox>(kCheckBoxSection);
    SaveControls<vcl::TRadioButton>(kRadioSection);
}

void LoadSettings()
{
    try {
        LoadControls<vcl::TCheckBox>(kCheckBoxSection, ReadCheckBoxSetting);
        LoadControls<vcl::TRadioButton>(kRadioSection, ReadRadioSetting);
    } catch (...) {
        // Loading never stops the caller; what was read so far stays.
    }
}
