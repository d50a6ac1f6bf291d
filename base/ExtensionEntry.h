#pragma once
// An entry of the extension list as typed (into the Filters page's field, or into Settings.ini): "tmp",
// ".tmp", "*.tmp" and "*.TMP" are the one extension ".tmp". An entry stands for its text from its last
// dot, in small letters; "." (or "*.") stands for names without an extension. What cannot be part of a
// file's extension is refused with its reason.

#include <string>
#include <string_view>

enum class EntryRefusal {
    None,
    Empty,     // nothing typed, or "*" alone
    Separator, // "\" or "/": a path, not an extension
    Wildcard,  // "*" or "?" other than a leading "*."
    Character, // another character no file name holds (: " < > |)
};

struct ExtensionEntry {
    std::wstring Extension; // ".tmp"; empty when refused
    EntryRefusal Refused = EntryRefusal::None;
};

// The extension that `typed` stands for, after trimming the blanks around it.
ExtensionEntry ParseExtensionEntry(std::wstring_view typed);
