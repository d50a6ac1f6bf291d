#pragma once
// uReg: single registry values and keys, each addressed by one backslash-separated path below a root key.
// Every function opens what it needs and closes it again before returning; failures are reported only
// through a false result (nothing is raised, retried or shown).
//
// Value paths: everything before the last backslash is the key, the rest is the value name; an empty
// value name (path ending in "\") is the key's default value, an empty key part is the root itself.
// A value path without any backslash names nothing: the call fails without touching the registry.

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

// Size in characters of the buffer that receives one sub-key name while a key tree is removed.
constexpr DWORD KeyNameBufferLen = 1024;

// 1-based position of the last occurrence of c in s; 0 when c does not occur or s is empty.
std::size_t LastCharPos(char c, const std::string& s);

// Creates the key part if needed (KEY_WRITE) and sets the value with the given type and data.
bool RegWriteValue(HKEY root, const std::string& path, DWORD type, const void* data, DWORD size);

// Reads a value of exactly the expected type. On success data receives the value's bytes (its size is
// data.size()); on failure data is left as it was.
bool RegReadValue(HKEY root, const std::string& path, DWORD expectedType, std::vector<BYTE>& data);

// Writes s as REG_SZ: its characters and one NUL byte, size length + 1.
bool RegWriteString(HKEY root, const std::string& path, const std::string& s);

// Reads a REG_SZ value; the last stored byte is taken to be the NUL and dropped. value is emptied first,
// so it is empty after any failure (a missing value, or one of any other type, REG_EXPAND_SZ included).
bool RegReadString(HKEY root, const std::string& path, std::string& value);

// The same for UTF-16 text, such as a path in any script: written and read through the W calls, so no
// character passes the ANSI code page. Stored as REG_SZ, its characters and one NUL, size 2 * (length + 1);
// the last stored character is taken to be the NUL and dropped.
bool RegWriteString(HKEY root, const std::string& path, const std::wstring& s);
bool RegReadString(HKEY root, const std::string& path, std::wstring& value);

// True when the whole path names a key that can be opened for reading.
bool RegKeyExists(HKEY root, const std::string& path);

// Removes the key the whole path names; with recursive set, first every key below it, depth first.
// A path without a backslash (a key right below the root) is refused without touching the registry.
bool RegRemoveKey(HKEY root, const std::string& path, bool recursive);
