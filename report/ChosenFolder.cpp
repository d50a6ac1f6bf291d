// The sentences of the refusals before a run.
#include "report/ChosenFolder.h"

namespace
{

// Says what the folder is and what deleting it would cost. Only the sentences for a root, Program
// Files and ProgramData send the user to a folder inside, as the others offer no such way on.
std::wstring ProtectedText(ProtectedFolder reason, const std::wstring& path)
{
    const std::wstring quoted = L"\"" + path + L"\"";
    switch (reason) {
    case ProtectedFolder::VolumeRoot:
        return quoted + L" is the root of a drive or share. Purgewell does not delete a whole drive or share: "
                        L"choose a folder on it.";
    case ProtectedFolder::Windows:
        return quoted + L" is the Windows folder or holds it. Deleting it would break the system.";
    case ProtectedFolder::InsideWindows:
        return quoted + L" is inside the Windows folder. Deleting it would break the system.";
    case ProtectedFolder::Profile:
        return quoted + L" is your user profile folder or holds it. Deleting it would remove your own files and "
                        L"settings.";
    case ProtectedFolder::ProgramFiles:
        return quoted + L" is a Program Files folder or holds one. Deleting it would remove every installed "
                        L"program: choose a folder inside it.";
    case ProtectedFolder::ProgramData:
        return quoted + L" is the ProgramData folder or holds it. Deleting it would remove the data of every "
                        L"installed program: choose a folder inside it.";
    case ProtectedFolder::Users:
        return quoted + L" is the Users folder or holds it. Deleting it would remove the files and settings of "
                        L"every user.";
    // No protection has no sentence: it leaves the switch for the empty string below.
    case ProtectedFolder::None:
        break;
    }
    return {};
}

// A path such as Old\Data is completed from the current folder, so the same words can mean
// C:\Work\Old\Data in one start and D:\Old\Data in another. The sentence therefore shows both
// forms that do not depend on it.
std::wstring NotAbsoluteText(const std::wstring& path)
{
    return L"\"" + path +
           L"\" is not a full path, so it would name a different folder depending on where Purgewell was "
           L"started. Give the folder with its drive, as in C:\\Folder, or as a network path, as in "
           L"\\\\server\\share\\folder.";
}

std::wstring AccessDeniedText(const std::wstring& path)
{
    return L"\"" + path +
           L"\" cannot be opened: access denied. Purgewell deletes nothing in a folder it is not "
           L"allowed to open.";
}

// Windows usually ignores letter case and drops trailing blanks and dots from a name, so "Data"
// and "Data." can exist side by side while an ordinary path reaches only the first.
std::wstring AmbiguousNameText(const std::wstring& path)
{
    return L"\"" + path +
           L"\" cannot be told apart from another folder whose name differs from it, or from a folder above it, "
           L"only in letter case or in trailing blanks and dots. Purgewell deletes nothing when it cannot be sure "
           L"which folder is meant: rename one of them.";
}

} // namespace

// `protection` is looked at for Refusal::Protected alone. A Protected refusal that comes with
// ProtectedFolder::None gives an empty text, so the caller must pass the reason along with it.
std::wstring RefusalText(Refusal refusal, ProtectedFolder protection, const std::wstring& path)
{
    switch (refusal) {
    case Refusal::NotAbsolute:
        return NotAbsoluteText(path);
    case Refusal::AccessDenied:
        return AccessDeniedText(path);
    case Refusal::Ambiguous:
        return AmbiguousNameText(path);
    case Refusal::Protected:
        return ProtectedText(protection, path);
    // Missing and None share the sentence after the switch, so a call without a refusal gets that
    // text too, not an empty one.
    case Refusal::Missing:
    case Refusal::None:
        break;
    }
    return L"Directory does not exist!";
}
