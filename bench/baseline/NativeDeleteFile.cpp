#include "NativeDeleteFile.h"

#include <windows.h>

#include <memory>
#include <new>

#include "base/NtApi.h"

namespace baseline
{
namespace
{

// The input path in UTF-16 (thread ANSI code page). Ordinary lengths stay on the stack; only a path
// longer than MAX_PATH costs a heap buffer.
class WidePath
{
  public:
    explicit WidePath(const std::string& path)
    {
        if (MultiByteToWideChar(CP_THREAD_ACP, 0, path.c_str(), -1, local_, kLocalSize) > 0)
            return;
        local_[0] = L'\0';
        const int size = MultiByteToWideChar(CP_THREAD_ACP, 0, path.c_str(), -1, nullptr, 0);
        if (size <= 0)
            return;
        // No memory: the path stays empty, so no removal is requested (the call never raises).
        heap_.reset(new (std::nothrow) wchar_t[size]);
        if (heap_ && MultiByteToWideChar(CP_THREAD_ACP, 0, path.c_str(), -1, heap_.get(), size) <= 0)
            heap_.reset();
    }

    const wchar_t* c_str() const { return heap_ ? heap_.get() : local_; }

  private:
    static constexpr int kLocalSize = MAX_PATH + 1;
    wchar_t local_[kLocalSize];
    std::unique_ptr<wchar_t[]> heap_;
};

// The native path filled by the DOS-to-NT conversion; its storage comes from the process heap.
class NativePath
{
  public:
    NativePath() = default;
    NativePath(const NativePath&) = delete;
    NativePath& operator=(const NativePath&) = delete;
    ~NativePath()
    {
        if (name.Buffer)
            HeapFree(GetProcessHeap(), 0, name.Buffer);
    }

    nt::UnicodeString name{};
};

} // namespace

bool NativeDeleteFile(const std::string& path)
{
    const WidePath wide(path);
    NativePath native;
    const bool converted = RtlDosPathNameToNtPathName_U(wide.c_str(), &native.name, nullptr, nullptr);
    nt::ObjectAttributes attributes{sizeof(nt::ObjectAttributes), nullptr, &native.name,
                                    nt::kObjCaseInsensitive,      nullptr, nullptr};
    // Always, even when the conversion failed; the removal of a read-only file needs it.
    SetFileAttributesA(path.c_str(), 0);
    return converted && NtDeleteFile(&attributes) == 0;
}

Bool32 NativeDeleteFileBool32(const std::string& path)
{
    return ToBool32(NativeDeleteFile(path));
}

} // namespace baseline
