#include "settings/Settings.h"

#include "base/AnsiText.h"
#include "base/ExtensionEntry.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "settings/SettingValue.h"
#include "vcl/CheckBox.h"
#include "vcl/Classes.h"
#include "vcl/ComboBox.h"
#include "vcl/ListBox.h"
#include "vcl/RadioButton.h"
#include "vcl/UpDown.h"

#include <map>
#include <unordered_set>

namespace
{

// The Deletion and Filters pages' other choices, found by their component names: the overwrite
// method's list (its item index under its own name), the pass count (as "Passes") and the extension list.
constexpr char kMethodList[] = "cb";
constexpr char kPassCount[] = "udPasses";
constexpr char kPassesKey[] = "Passes";
constexpr char kExtensionList[] = "Lb";

template <class Control> Control* Find(const vcl::TComponent& form, const char* name)
{
    return dynamic_cast<Control*>(form.FindComponent(name));
}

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

template <class Control> void SaveControls(const vcl::TComponent& form, const char* section, SettingsFileEdit& file)
{
    const int count = form.ComponentCount();
    for (int i = 0; i < count; ++i) {
        auto* control = dynamic_cast<Control*>(form.Components(i));
        if (control && control->Enabled())
            file.Set(section, control->Name(), control->Checked() ? "-1" : "0");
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

void SaveChoices(const vcl::TComponent& form, SettingsFileEdit& file)
{
    if (auto* list = Find<vcl::TComboBox>(form, kMethodList); list && list->ItemIndex() >= 0)
        file.Set(kRadioSection, list->Name(), std::to_string(list->ItemIndex()));
    if (auto* passes = Find<vcl::TUpDown>(form, kPassCount))
        file.Set(kRadioSection, kPassesKey, std::to_string(passes->Position()));
}

// Ext1 to ExtN in list order; a key beyond the list, left by a longer list before, goes.
void SaveExtensionList(const vcl::TComponent& form, SettingsFileEdit& file)
{
    auto* list = Find<vcl::TListBox>(form, kExtensionList);
    if (!list)
        return;
    const std::vector<std::string> items = list->Items();
    const auto count = static_cast<unsigned>(items.size());
    for (unsigned i = 0; i < count; ++i)
        file.Set(kExtensionSection, ExtensionKey(i + 1), items[i]);
    for (const std::string& key : file.Keys(kExtensionSection))
        if (const auto number = ExtensionKeyNumber(key); number && *number > count)
            file.Remove(kExtensionSection, key);
}

void LoadChoices(const vcl::TComponent& form)
{
    if (auto* list = Find<vcl::TComboBox>(form, kMethodList)) {
        const auto index = ParseWholeNumber(ReadSetting(kSettingsFileName, kRadioSection, list->Name()).value_or(""));
        if (index && *index < static_cast<unsigned>(list->Count()))
            list->SetItemIndex(static_cast<int>(*index));
    }
    if (auto* passes = Find<vcl::TUpDown>(form, kPassCount)) {
        const auto count = ParseWholeNumber(ReadSetting(kSettingsFileName, kRadioSection, kPassesKey).value_or(""));
        if (count && *count >= static_cast<unsigned>(passes->Min()) && *count <= static_cast<unsigned>(passes->Max()))
            passes->SetPosition(static_cast<int>(*count));
    }
}

// The list becomes what the section holds, in key number order, each value taken as "Add" takes a typed
// one ("*.TMP" is ".tmp"): a value that cannot be an extension, or one the list already holds, is left out. A section
// without any ExtN key leaves the list as it is.
void LoadExtensionList(const vcl::TComponent& form)
{
    auto* list = Find<vcl::TListBox>(form, kExtensionList);
    if (!list)
        return;
    std::map<unsigned, std::string> values; // by number; a number's first key in the file counts
    for (auto& [key, value] : ReadSettingSection(kSettingsFileName, kExtensionSection)
                                  .value_or(std::vector<std::pair<std::string, std::string>>{}))
        if (const auto number = ExtensionKeyNumber(key))
            values.emplace(*number, std::move(value));
    if (values.empty())
        return;
    std::vector<std::string> items;
    std::unordered_set<std::string> listed; // entries come lower case, as "Add" makes them
    for (const auto& [number, value] : values) {
        const ExtensionEntry entry = ParseExtensionEntry(base::WidenAnsi(value));
        std::string extension = base::NarrowAnsi(entry.Extension);
        if (entry.Refused == EntryRefusal::None && listed.insert(extension).second)
            items.push_back(std::move(extension));
    }
    list->SetItems(items);
}

// One part of the loading: its failure costs that part only.
template <class Part> void LoadPart(const vcl::TComponent& form, Part part, const char* what)
{
    try {
        part(form);
    } catch (...) {
        base::TraceCaughtException(what);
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
    // Every key in memory first, then the file in one write: a save is never seen half done.
    SettingsFileEdit file(kSettingsFileName);
    SaveControls<vcl::TCheckBox>(Form, kCheckBoxSection, file);
    SaveControls<vcl::TRadioButton>(Form, kRadioSection, file);
    SaveChoices(Form, file);
    SaveExtensionList(Form, file);
    file.Commit();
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
    LoadPart(Form, LoadChoices, "LoadSettings: method list and passes");
    LoadPart(Form, LoadExtensionList, "LoadSettings: extension list");
}
