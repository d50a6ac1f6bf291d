#pragma once
// Owns one resource of any kind and releases it on every path. A traits type names the stored type, the
// value that means "nothing owned" and the release call, so every handle kind shares one spelling:
// get(), valid(), reset(), release(), put() for calls that fill an out-parameter.

#include <utility>

namespace base
{

template <typename Traits> class UniqueAny
{
  public:
    using Type = typename Traits::Type;

    UniqueAny() = default;
    explicit UniqueAny(Type value) : value_(value) {}
    UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    ~UniqueAny() { reset(); }

    Type get() const { return value_; }
    bool valid() const { return Traits::Valid(value_); }
    explicit operator bool() const { return valid(); }

    void reset(Type value = Traits::Invalid())
    {
        const Type old = std::exchange(value_, value);
        if (Traits::Valid(old))
            Traits::Close(old);
    }
    Type release() { return std::exchange(value_, Traits::Invalid()); }
    // For a call that writes the new value through a pointer: what was owned is released first.
    Type* put()
    {
        reset();
        return &value_;
    }

  private:
    Type value_ = Traits::Invalid();
};

} // namespace base
