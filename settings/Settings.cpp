#include "settings/Settings.h"

#include "base/Trace.h"
#include "settings/SettingValue.h"
#include "vcl/CheckBox.h"
#include "vcl/Classes.h"
#include "vcl/RadioButton.h"

namespace
{

// Check boxes and radio buttons alike: Checked() and SetChecked() with their own click rules.
template <class Control>
void ReadTickSetting(Control* control, const std::string& fileName, const std::string& section, const std::string& key)
{
    try {
        std::optional<std::string> value = ReadSetting(fileName, section, key);
        if (!value)
            return;
        std::optional<bool> ticked = ParseTickValue(*value);
        if (ticked)
            control->SetChecked(*ticked);
    } catch (...) {
        // A bad value or a failing click handler costs this key only.
        base::TraceCaughtException(("reading setting " + key).c_str());
    }
}

template <class Control> void SaveControls(const vcl::TComponent& form, const char* section)
{
    const int count = form.ComponentCount();
    for (int i = 0; i < count; ++i) {
        auto* control = dynamic_cast<Control*>(form.Components(i));
        if (control && control->Enabled())
            WriteSetting(kSettingsFileName, section, control->Name(), control->Checked() ? "-1" : "0");
    }
}

template <class Control, class Reader> void LoadControls(const vcl::TComponent& form, const char* section, Reader read)
{
    const int count = form.ComponentCount();
    for (int i = 0; i < count; ++i) {
        auto* control = dynamic_cast<Control*>(form.Components(i));
        if (control && control->Enabled()) // enabled now: an earlier key's handler may have changed it
            read(control, kSettingsFileName, section, control->Name());
    }
}

} // namespace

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

void SaveSettings(const vcl::TComponent& Form)
{
    SaveControls<vcl::TCheckBox>(Form, kCheckBoxSection);
    SaveControls<vcl::TRadioButton>(Form, kRadioSection);
}

void LoadSettings(const vcl::TComponent& Form)
{
    try {
        LoadControls<vcl::TCheckBox>(Form, kCheckBoxSection, ReadCheckBoxSetting);
        LoadControls<vcl::TRadioButton>(Form, kRadioSection, ReadRadioSetting);
    } catch (...) {
        // Loading never stops the caller; what was read so far stays.
        base::TraceCaughtException("LoadSettings");
    }
}
