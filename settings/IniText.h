#pragma once
// An INI file's text held in memory, changed key by key and then taken whole, so that a save is one
// write of the file however many keys it changes. Lines are found as the system's profile calls find
// them: each line trimmed of blanks; "[name]" (up to its last "]") starts a section; otherwise the text
// before the first "=" (trimmed) is a key, a line without "=" being a key without a value; names match
// without regard to ASCII letter case; of sections of one name the first counts, and in it the first
// key of a name. Every line the changes do not touch keeps its bytes and its own line end.
// The text is 8-bit and ASCII-compatible (the ANSI code page, or UTF-8); nothing here calls the system.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class IniText
{
  public:
    explicit IniText(std::string_view text = {});

    // The keys of Section that have a value (a line with "="), in file order, comment lines (";")
    // left out; a key written twice is listed twice. Empty for a missing section.
    std::vector<std::string> Keys(std::string_view section) const;

    // The keys of Section that have a value, each name once (its first line), in file order, with their
    // values as the profile calls read them: trimmed, and without the quotes ('...' or "...") that
    // enclose a whole value. Empty for a missing section.
    std::vector<std::pair<std::string, std::string>> Values(std::string_view section) const;

    // Key=Value in Section: an existing key's line becomes "Key=Value" in its place, with the key's
    // spelling and line end kept (untouched when the value is already that); a new key goes after the
    // last line of its section that is not blank; a missing section goes at the end of the text.
    // Leading blanks of Value are dropped, as the profile calls drop them.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // Takes out the first line of Key in Section, if there is one.
    void Remove(std::string_view section, std::string_view key);

    // The whole text with the changes.
    std::string Text() const;

  private:
    struct Line {
        std::string text; // without its line end
        std::string end;  // "\r\n", "\n", or nothing on a last line without one
        bool removed = false;
    };
    struct Section {
        std::string name;        // as between the brackets; empty for the lines before the first section
        std::vector<Line> lines; // its header first, when it has one
        // Each key's lines in file order, by its name in lower case.
        std::unordered_map<std::string, std::vector<size_t>> keys;
    };

    Section* Find(std::string_view name);
    const Section* Find(std::string_view name) const;
    Section& Add(std::string_view name);
    // The line end a new line after the text's present last line needs before it.
    void EndLastLine();

    std::vector<Section> sections_;
};
