#include "holders/HandleAsker.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/NtApi.h"
#include "erase/NtFiles.h"

namespace
{

// How long one handle's question may take before it is given up (a device that does not answer): long
// enough for a disk file's answer on a loaded machine, short enough that a few such handles do not
// stall the search.
constexpr auto kQuestionWait = std::chrono::milliseconds(3000);

HandleAnswer AskHandle(HANDLE handle)
{
    HandleAnswer answer;
    // Only a disk file is asked anything more: a pipe's or a device's question can wait on its other end.
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return answer;
    answer.disk = true;
    std::uint64_t volume = 0, index = 0;
    if (!nt::Succeeded(nt::QueryFileIdentity(handle, volume, index)))
        return answer;
    answer.identity = {volume, index};
    nt::FileStandardInformation standard{};
    nt::IoStatusBlock io{};
    if (nt::Succeeded(NtQueryInformationFile(handle, &io, &standard, sizeof standard, nt::kFileStandardInformation)))
        answer.folder = standard.Directory != 0;
    return answer;
}

} // namespace

struct HandleAsker::State {
    std::mutex lock;
    std::condition_variable wake;
    base::FileHandle question;
    HandleAnswer answer;
    bool asked = false, answered = false, abandoned = false;
};

bool HandleAsker::Ask(base::FileHandle handle, HandleAnswer& answer)
{
    if (!state_) {
        state_ = std::make_shared<State>();
        std::thread(Run, state_).detach();
    }
    std::unique_lock lock(state_->lock);
    state_->question = std::move(handle);
    state_->asked = true;
    state_->answered = false;
    state_->wake.notify_all();
    if (!state_->wake.wait_for(lock, kQuestionWait, [this] { return state_->answered; })) {
        state_->abandoned = true; // the thread closes the handle and ends when the question comes back
        lock.unlock();
        state_.reset();
        return false;
    }
    answer = state_->answer;
    return true;
}

HandleAsker::~HandleAsker()
{
    if (!state_)
        return;
    std::lock_guard lock(state_->lock);
    state_->abandoned = true;
    state_->wake.notify_all();
}

void HandleAsker::Run(std::shared_ptr<State> state)
{
    for (;;) {
        base::FileHandle handle;
        {
            std::unique_lock lock(state->lock);
            state->wake.wait(lock, [&] { return state->asked || state->abandoned; });
            if (!state->asked)
                return;
            handle = std::move(state->question);
            state->asked = false;
        }
        const HandleAnswer answer = AskHandle(handle.get());
        handle.reset();
        std::lock_guard lock(state->lock);
        if (state->abandoned)
            return;
        state->answer = answer;
        state->answered = true;
        state->wake.notify_all();
    }
}
