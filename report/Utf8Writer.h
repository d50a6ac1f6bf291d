#pragma once
// Writes UTF-8 to a new file in pieces of a fixed size; the first failure's error is kept.

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "base/AnsiText.h"
#include "base/NewFile.h"

class Utf8Writer
{
  public:
    explicit Utf8Writer(base::NewFile& file) : file_(file) { buffer_.reserve(kSize); }

    bool Write(std::wstring_view text) { return WriteBytes(base::NarrowUtf8(text)); }
    bool WriteBytes(std::string_view bytes)
    {
        if (buffer_.size() + bytes.size() > kSize && !Flush())
            return false;
        buffer_ += bytes;
        return true;
    }
    bool Flush()
    {
        if (error_ == ERROR_SUCCESS)
            error_ = file_.Write(buffer_);
        buffer_.clear();
        return error_ == ERROR_SUCCESS;
    }
    unsigned long Error() const { return error_; }

  private:
    static constexpr std::size_t kSize = 64 * 1024;
    base::NewFile& file_;
    std::string buffer_;
    unsigned long error_ = ERROR_SUCCESS;
};
