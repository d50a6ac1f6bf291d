#pragma once
// Runs a callable when the scope is left, on every path.

#include <utility>

namespace base
{

template <typename F> class ScopeExit
{
  public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

  private:
    F f_;
};

template <typename F> [[nodiscard]] ScopeExit<F> scope_exit(F f)
{
    return ScopeExit<F>(std::move(f));
}

} // namespace base
