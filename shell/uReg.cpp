#include "shell/uReg.h"

#include "base/AnsiText.h"
#include "base/UniqueHandles.h"

namespace
{

// KEY_WRITE (0x20006) together with KEY_ENUMERATE_SUB_KEYS: enough to list a key's children before removal.
constexpr REGSAM kRemoveAccess = KEY_WRITE | KEY_ENUMERATE_SUB_KEYS;
static_assert(KEY_WRITE == 0x20006 && KEY_READ == 0x20019 && kRemoveAccess == 0x2000E);

// Splits a value path at its last backslash; false when there is none.
bool SplitValuePath(const std::string& path, std::string& keyPart, std::string& valueName)
{
    std::size_t pos = LastCharPos('\\', path);
    if (pos == 0)
        return false;
    keyPart = path.substr(0, pos - 1);
    valueName = path.substr(pos);
    return true;
}

} // namespace

std::size_t LastCharPos(char c, const std::string& s)
{
    for (std::size_t i = s.size(); i > 0; --i)
        if (s[i - 1] == c)
            return i;
    return 0;
}

bool RegWriteValue(HKEY root, const std::string& path, DWORD type, const void* data, DWORD size)
{
    std::string keyPart, valueName;
    if (!SplitValuePath(path, keyPart, valueName))
        return false;
    base::RegKey key;
    // The registry's own error code is left as the thread's last error, for the caller's trace.
    LONG rc = RegCreateKeyExA(root, keyPart.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.put(),
                              nullptr);
    if (rc == ERROR_SUCCESS)
        rc = RegSetValueExA(key.get(), valueName.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    SetLastError(static_cast<DWORD>(rc));
    return rc == ERROR_SUCCESS;
}

bool RegReadValue(HKEY root, const std::string& path, DWORD expectedType, std::vector<BYTE>& data)
{
    std::string keyPart, valueName;
    if (!SplitValuePath(path, keyPart, valueName))
        return false;
    base::RegKey key;
    if (RegOpenKeyExA(root, keyPart.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::vector<BYTE> buffer(size);
    // The second call reports the size it really copied, which for strings can be less than the first
    // call announced (the ANSI form converts from the stored UTF-16).
    if (RegQueryValueExA(key.get(), valueName.c_str(), nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS)
        return false;
    if (type != expectedType)
        return false;
    buffer.resize(size);
    data = std::move(buffer);
    return true;
}

bool RegWriteString(HKEY root, const std::string& path, const std::string& s)
{
    return RegWriteValue(root, path, REG_SZ, s.c_str(), static_cast<DWORD>(s.size() + 1));
}

bool RegReadString(HKEY root, const std::string& path, std::string& value)
{
    value.clear();
    std::vector<BYTE> data;
    if (!RegReadValue(root, path, REG_SZ, data))
        return false;
    // The last byte is the terminating NUL of a well-formed value; it is dropped unseen.
    if (data.size() > 1)
        value.assign(reinterpret_cast<const char*>(data.data()), data.size() - 1);
    return true;
}

bool RegWriteString(HKEY root, const std::string& path, const std::wstring& s)
{
    std::string keyPart, valueName;
    if (!SplitValuePath(path, keyPart, valueName))
        return false;
    base::RegKey key;
    LONG rc = RegCreateKeyExA(root, keyPart.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.put(),
                              nullptr);
    if (rc == ERROR_SUCCESS)
        rc = RegSetValueExW(key.get(), base::WidenAnsi(valueName).c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(s.c_str()),
                            static_cast<DWORD>((s.size() + 1) * sizeof(wchar_t)));
    SetLastError(static_cast<DWORD>(rc));
    return rc == ERROR_SUCCESS;
}

bool RegReadString(HKEY root, const std::string& path, std::wstring& value)
{
    value.clear();
    std::string keyPart, valueName;
    if (!SplitValuePath(path, keyPart, valueName))
        return false;
    base::RegKey key;
    if (RegOpenKeyExA(root, keyPart.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return false;
    const std::wstring name = base::WidenAnsi(valueName);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::vector<BYTE> buffer(size);
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // Whole characters only; the last one is the terminating NUL of a well-formed value, dropped unseen.
    const size_t characters = size / sizeof(wchar_t);
    if (characters > 1)
        value.assign(reinterpret_cast<const wchar_t*>(buffer.data()), characters - 1);
    return true;
}

bool RegKeyExists(HKEY root, const std::string& path)
{
    base::RegKey key;
    return RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

bool RegRemoveKey(HKEY root, const std::string& path, bool recursive)
{
    if (LastCharPos('\\', path) == 0)
        return false;
    base::RegKey key;
    bool opened = RegOpenKeyExA(root, path.c_str(), 0, kRemoveAccess, key.put()) == ERROR_SUCCESS;
    if (!recursive) {
        key.reset();
        return RegDeleteKeyA(root, path.c_str()) == ERROR_SUCCESS;
    }
    if (!opened)
        return false;
    for (;;) {
        // Always index 0: each removed sub-key drops out of the enumeration.
        char name[KeyNameBufferLen];
        DWORD nameLen = KeyNameBufferLen;
        LONG rc = RegEnumKeyExA(key.get(), 0, name, &nameLen, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) {
            key.reset();
            return RegDeleteKeyA(root, path.c_str()) == ERROR_SUCCESS;
        }
        if (rc != ERROR_SUCCESS)
            return false;
        if (!RegRemoveKey(root, path + "\\" + std::string(name, nameLen), true))
            return false;
    }
}
