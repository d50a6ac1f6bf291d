#include "console/ConsoleStream.h"

#include "base/AnsiText.h"

#include <algorithm>
#include <string>

ConsoleStream::ConsoleStream(DWORD which) : handle_(GetStdHandle(which))
{
    DWORD mode = 0;
    // Fails for a file or a pipe, as it does for a handle that is no console.
    console_ = handle_ && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode);
}

bool ConsoleStream::Write(std::wstring_view text) const
{
    if (!handle_ || handle_ == INVALID_HANDLE_VALUE)
        return false;
    // Pieces small enough for every console host.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = std::min(kPiece, text.size() - at);
        // A surrogate pair stays in one piece.
        if (at + length < text.size() && IS_HIGH_SURROGATE(text[at + length - 1]))
            --length;
        const std::wstring_view piece = text.substr(at, length);
        at += length;
        DWORD written = 0;
        if (console_) {
            if (!WriteConsoleW(handle_, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr))
                return false;
            continue;
        }
        const std::string bytes = base::NarrowUtf8(piece);
        if (bytes.empty())
            return false;
        if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            return false;
    }
    return true;
}

unsigned ConsoleStream::Width() const
{
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!console_ || !GetConsoleScreenBufferInfo(handle_, &info) || info.dwSize.X <= 0)
        return 0;
    return static_cast<unsigned>(info.dwSize.X);
}
