#pragma once
// Activity on the program's taskbar button while a run goes on, where the system offers it
// (ITaskbarList3, Windows 7 and later); elsewhere nothing happens.

#include <windows.h>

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
    void Idle();

  private:
    struct Release {
        void operator()(ITaskbarList3* list) const;
    };
    std::unique_ptr<ITaskbarList3, Release> list_;
    HWND window_ = nullptr;
};
