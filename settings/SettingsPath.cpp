/*
 * Appends the widened name directly, relying on the folder's trailing backslash.
 */
#include "settings/SettingsPath.h"

#include "base/AnsiText.h"
#include "base/ProgramFolder.h"

std::wstring SettingsFilePath(const std::string& FileName)
{
    return base::ProgramFolder() + base::WidenAnsi(FileName);
}
