/*
 * Drives the taskbar button through one COM object, made at the first Busy and kept for later
 * runs. Busy has to come first, on a thread where COM is initialised: it sets the window without
 * which Measure and Idle do nothing.
 */
#include "ui/TaskbarProgress.h"

#include <shobjidl.h>

void TaskbarProgress::Release::operator()(ITaskbarList3* list) const
{
    list->Release();
}

TaskbarProgress::TaskbarProgress() = default;

TaskbarProgress::~TaskbarProgress()
{
    Idle();
}

void TaskbarProgress::Busy(HWND window)
{
    if (!list_) {
        ITaskbarList3* list = nullptr;
        // Missing before Windows 7 and under some shells: then the button simply shows nothing.
        if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                    reinterpret_cast<void**>(&list))) ||
            !list)
            return;
        // Owned before HrInit, so that the reset below releases it on failure and the next Busy
        // tries again.
        list_.reset(list);
        if (FAILED(list_->HrInit())) {
            list_.reset();
            return;
        }
    }
    window_ = window;
    measured_ = false;
    list_->SetProgressState(window_, TBPF_INDETERMINATE);
}

void TaskbarProgress::Measure(std::uint64_t done, std::uint64_t total)
{
    if (!list_ || !window_ || total == 0)
        return;
    // The state leaves the indeterminate one only at the first measure after Busy.
    if (!measured_)
        list_->SetProgressState(window_, TBPF_NORMAL);
    measured_ = true;
    list_->SetProgressValue(window_, done, total);
}

void TaskbarProgress::Idle()
{
    if (list_ && window_)
        list_->SetProgressState(window_, TBPF_NOPROGRESS);
    window_ = nullptr;
}
