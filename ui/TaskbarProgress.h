#pragma once
// Activity on the program's taskbar button while a run goes on, where the system offers it
// (ITaskbarList3, Windows 7 and later): busy until the run's total is known, then how far it has come;
// elsewhere nothing happens.

#include <windows.h>

#include <cstdint>
#include <memory>

struct ITaskbarList3;

class TaskbarProgress
{
  public:
    TaskbarProgress();
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    // The button of `window` shows activity without a measure, or nothing again.
    void Busy(HWND window);
    // `done` of `total` on the button of the window given to Busy.
    void Measure(std::uint64_t done, std::uint64_t total);
    void Idle();

  private:
    struct Release {
        void operator()(ITaskbarList3* list) const;
    };
    std::unique_ptr<ITaskbarList3, Release> list_;
    HWND window_ = nullptr;
    bool measured_ = false;
};
