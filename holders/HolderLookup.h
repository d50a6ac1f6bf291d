#pragma once
// The search for the programs that hold what a run left in use, made after the run on a thread of its
// own (it lists every handle of the system, which can take a while); the caller hears of the answer
// through a call it gives (the window posts itself a message).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "erase/Stayed.h"
#include "holders/Holder.h"

class HolderLookup
{
  public:
    // Forgets any earlier answer and starts the search for the entries of `list` whose file is known;
    // `answered` is called on the search's thread when the answer is there (it must not throw). Nothing
    // is started when there are none.
    void Start(const StayedList& list, std::function<void()> answered);
    // Searches for the entries of `list` whose file is known on the caller's thread, for a program
    // without a window (the console program): the answer is there on return.
    void Find(const StayedList& list);
    // Takes the answer `answered` told of: false when it is not this search's (an earlier one's).
    bool Take();
    bool Answered() const { return answered_; }

    // The holders found for entry `entry` (an index into the list's entries); empty when none or not yet.
    const std::vector<Holder>& HoldersOf(std::size_t entry) const;
    // The "Held by" words for entry `entry`: its holders; where none was found, the processes that may
    // not be inspected, and that the search was cut short; "" for an entry not asked about.
    std::wstring HeldBy(std::size_t entry) const;
    // The one program every entry in use is held by (its file's name), when that is so and each of them
    // has a holder; "" otherwise.
    std::wstring SoleProgram() const;
    const HolderSearch& Search() const { return search_; }

  private:
    // Forgets any earlier answer; the identities of the entries to ask about, in the order asked.
    std::vector<FileIdentity> Asked(const StayedList& list);

    struct Shared;
    std::shared_ptr<Shared> running_;
    std::vector<std::uint32_t> entries_; // the entries asked about, in the order of the search's answer
    HolderSearch search_;
    bool answered_ = false;
};

// What holds an entry, for the "Held by" column: "Editor.exe (1234)", several joined by ", ".
std::wstring HeldByText(const std::vector<Holder>& holders);
