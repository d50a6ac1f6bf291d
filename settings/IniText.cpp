/*
 * Splits INI text into lines grouped by section, changes single lines in place and joins them
 * again. The constructor files each key line's position under its lower-case name; Set, Remove and
 * Values look lines up there, while Keys and Values also walk the lines and parse them anew. Those
 * positions must stay true, so a removed line is only marked and a new one goes behind the
 * section's last line in use. Text skips the marked lines and puts each line's own end back.
 */
#include "settings/IniText.h"

namespace
{

// The profile calls' blanks: white space, and ^Z (a DOS end of file).
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1a';
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// ASCII letters only, so the bytes of a multi-byte UTF-8 character are never altered and the
// result does not depend on the locale.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view s)
{
    std::string lower(s);
    for (char& c : lower)
        c = Lower(c);
    return lower;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// What one line is.
struct Parsed {
    enum Kind { Blank, Header, Key } kind = Blank;
    std::string_view name; // the section's (between the brackets) or the key's
    bool hasValue = false; // a key line with "="
    std::string_view value;
};

// The views in the result point into the text given and last only as long as it does. "a = b = c"
// gives the name "a" and the value "b = c"; "[x]y]" gives the section "x]y". Blanks inside the
// brackets stay part of the name.
Parsed Parse(std::string_view text)
{
    Parsed parsed;
    const std::string_view line = TrimRight(TrimLeft(text));
    if (line.empty())
        return parsed;
    if (line.front() == '[') {
        const size_t close = line.rfind(']');
        if (close != std::string_view::npos) { // without one the line is read as a key
            parsed.kind = Parsed::Header;
            parsed.name = line.substr(1, close - 1);
            return parsed;
        }
    }
    parsed.kind = Parsed::Key;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        parsed.name = line;
        return parsed;
    }
    parsed.name = TrimRight(line.substr(0, equals));
    parsed.hasValue = true;
    parsed.value = TrimLeft(line.substr(equals + 1));
    return parsed;
}

bool IsBlankLine(std::string_view text)
{
    return Parse(text).kind == Parsed::Blank;
}

} // namespace

IniText::IniText(std::string_view text)
{
    sections_.emplace_back(); // the lines before the first section
    while (!text.empty()) {
        Line line;
        const size_t newline = text.find('\n');
        if (newline == std::string_view::npos) {
            line.text = std::string(text);
            text = {};
        } else {
            // For "a=1\r\nb=2" the first line keeps "a=1" with the end "\r\n", and the last gets
            // an empty end. A newline at the very end of the text starts no further line.
            const bool crlf = newline > 0 && text[newline - 1] == '\r';
            line.text = std::string(text.substr(0, crlf ? newline - 1 : newline));
            line.end = crlf ? "\r\n" : "\n";
            text.remove_prefix(newline + 1);
        }
        const Parsed parsed = Parse(line.text);
        if (parsed.kind == Parsed::Header) {
            sections_.emplace_back();
            sections_.back().name = std::string(parsed.name);
        } else if (parsed.kind == Parsed::Key && !parsed.name.empty()) {
            // The line is stored just below, so the present count is its position. Comment lines
            // and keys without "=" are indexed too.
            sections_.back().keys[Lower(parsed.name)].push_back(sections_.back().lines.size());
        }
        sections_.back().lines.push_back(std::move(line));
    }
}

std::vector<std::string> IniText::Keys(std::string_view section) const
{
    std::vector<std::string> keys;
    const Section* found = Find(section);
    if (!found)
        return keys;
    for (const Line& line : found->lines) {
        if (line.removed)
            continue;
        const Parsed parsed = Parse(line.text);
        if (parsed.kind == Parsed::Key && parsed.hasValue && !parsed.name.empty() && parsed.name.front() != ';')
            keys.emplace_back(parsed.name);
    }
    return keys;
}

std::vector<std::pair<std::string, std::string>> IniText::Values(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> values;
    const Section* found = Find(section);
    if (!found)
        return values;
    for (const Line& line : found->lines) {
        if (line.removed)
            continue;
        const Parsed parsed = Parse(line.text);
        if (parsed.kind != Parsed::Key || !parsed.hasValue || parsed.name.empty() || parsed.name.front() == ';')
            continue;
        // The profile calls answer a name with its first line.
        const auto lines = found->keys.find(Lower(parsed.name));
        // The address tells whether this is the line the index lists first. Of "a=1" and "a=2"
        // only the first passes; when the first "a" line has no "=", the name is left out
        // altogether.
        if (lines == found->keys.end() || lines->second.empty() || &found->lines[lines->second.front()] != &line)
            continue;
        std::string_view value = parsed.value;
        // Without the size check a lone quote would count as both ends. Only the outer pair goes.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        values.emplace_back(std::string(parsed.name), std::string(value));
    }
    return values;
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value)
{
    value = TrimLeft(value);
    Section* found = Find(section);
    if (!found)
        found = &Add(section);
    std::vector<size_t>& lines = found->keys[Lower(key)];
    if (!lines.empty()) {
        Line& line = found->lines[lines.front()];
        const Parsed parsed = Parse(line.text);
        // The value is compared as written, quotes included, so setting x over a quoted x rewrites
        // the line. A key without "=" is rewritten even for an empty value, which gives it the
        // "=".
        if (parsed.hasValue && parsed.value == value)
            return;
        line.text = std::string(parsed.name) + "=" + std::string(value);
        return;
    }
    // After the section's last line that is not blank: blank lines before the next section stay there.
    size_t at = found->lines.size();
    while (at > 0 && (found->lines[at - 1].removed || IsBlankLine(found->lines[at - 1].text)))
        --at;
    if (at > 0 && found->lines[at - 1].end.empty())
        found->lines[at - 1].end = "\r\n"; // the text's last line, which had no line end
    // With a header, "a=1" and a blank line, at stops at 2: the new key takes position 2 and the
    // blank line moves to 3.
    found->lines.insert(found->lines.begin() + static_cast<std::ptrdiff_t>(at),
                        Line{std::string(key) + "=" + std::string(value), "\r\n"});
    lines.push_back(at); // every line after it is blank or taken out, so no other key moved
}

void IniText::Remove(std::string_view section, std::string_view key)
{
    Section* found = Find(section);
    if (!found)
        return;
    const auto lines = found->keys.find(Lower(key));
    if (lines == found->keys.end() || lines->second.empty())
        return;
    // Marked, not erased, because erasing would shift the positions the index holds for later
    // lines. A second line of the same name now comes first and is the one Set and Values find.
    found->lines[lines->second.front()].removed = true;
    lines->second.erase(lines->second.begin());
}

std::string IniText::Text() const
{
    std::string text;
    for (const Section& section : sections_)
        for (const Line& line : section.lines)
            if (!line.removed)
                text.append(line.text).append(line.end);
    return text;
}

IniText::Section* IniText::Find(std::string_view name)
{
    return const_cast<Section*>(static_cast<const IniText*>(this)->Find(name));
}

const IniText::Section* IniText::Find(std::string_view name) const
{
    // The lines before the first section belong to none; a section without a name is never found.
    for (size_t i = 1; i < sections_.size(); ++i)
        if (!sections_[i].name.empty() && EqualsNoCase(sections_[i].name, name))
            return &sections_[i];
    return nullptr;
}

// Set calls this when Find has nothing. Growing sections_ can move the sections, so pointers and
// references taken earlier no longer hold.
IniText::Section& IniText::Add(std::string_view name)
{
    // Without this a text ending in "a=1" would run on as "a=1[Name]".
    EndLastLine();
    Section section;
    section.name = std::string(name);
    std::string header(1, '[');
    header.append(name).append(1, ']');
    section.lines.push_back(Line{std::move(header), "\r\n"});
    sections_.push_back(std::move(section));
    return sections_.back();
}

// Goes backwards past removed lines and empty sections to the last line Text will put out; when
// there is none, nothing needs an end.
void IniText::EndLastLine()
{
    for (auto section = sections_.rbegin(); section != sections_.rend(); ++section)
        for (auto line = section->lines.rbegin(); line != section->lines.rend(); ++line)
            if (!line->removed) {
                if (line->end.empty())
                    line->end = "\r\n";
                return;
            }
}
