/*
 * Walks a folder's chain of parents, to let go of it or to spell a path, and hashes names.
 */
#include "erase/WalkFolder.h"

void Release(FolderPtr folder)
{
    while (folder && folder.use_count() == 1) {
        // Taken out before the reset, so the folder's destructor finds no parent to release.
        FolderPtr parent = std::move(folder->parent);
        folder.reset();
        folder = std::move(parent);
    }
}

std::uint64_t NameHash(std::wstring_view name)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a over the UTF-16 units
    for (const wchar_t c : name)
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    return hash;
}

std::wstring RelativeName(const WalkFolder& folder, std::wstring_view name)
{
    std::wstring relative(name);
    // For "c" in a\b: "b\c", then "a\b\c"; an empty name gives "a\b".
    for (const WalkFolder* at = &folder; at && !at->chosen; at = at->parent.get())
        relative = at->name + (relative.empty() ? L"" : L"\\") + relative;
    return relative;
}
