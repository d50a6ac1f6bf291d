#pragma once
// Owns one kernel handle and releases it with the given call, on every path. INVALID_HANDLE_VALUE and
// null both mean "nothing owned", as the opening calls report failure either way.

#include <windows.h>

namespace vcl {

template <BOOL(WINAPI* Release)(HANDLE)>
class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle()
    {
        if (valid())
            Release(handle_);
    }

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

private:
    HANDLE handle_;
};

using FindHandle = UniqueHandle<FindClose>;   // FindFirstFile listings
using FileHandle = UniqueHandle<CloseHandle>; // files, processes and the like

} // namespace vcl
