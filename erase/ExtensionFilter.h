#pragma once
// "Delete only specific file extensions": which files a run may remove. An entry of the list stands for
// its text from its last dot ("*.tmp", ".TMP" and "tmp.tmp" all mean ".tmp"; a lone "." means names
// without an extension); a file matches when its own name's text from its last dot equals one entry's,
// compared ordinally without regard to case.

#include <string>
#include <string_view>
#include <vector>

class ExtensionFilter
{
  public:
    // Entries without a dot stand for nothing.
    explicit ExtensionFilter(const std::vector<std::wstring>& entries);

    // True when a file named `name` may go.
    bool Matches(std::wstring_view name) const;
    bool Empty() const { return extensions_.empty(); }
    // What the entries stand for, each once (compared without case), in list order.
    const std::vector<std::wstring>& Extensions() const { return extensions_; }

    // The extension an entry of the list stands for: "." for names without one, "" for no entry at all.
    static std::wstring EntryExtension(std::wstring_view entry);

  private:
    std::vector<std::wstring> extensions_; // "." for names without an extension; no two alike
};
