// The words of what stayed: a status turned into the system's own sentence, the step, the reason, and
// each entry's name built from its folder's.
#include "base/AnsiText.h"
#include "report/StayedFields.h"
#include "report/StayedText.h"
#include "report/StayedWords.h"
#include "tests/support/SystemSentence.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

namespace
{

// Checks how the list of what stayed turns into words, from single pieces up to the saved file.
// Statuses, steps and reasons are worded first, each alone; then a small StayedList with nested
// folders is rendered whole, and last that text is saved over a link. Expected system sentences
// are fetched at run time through SystemSentenceForError, so the tests do not depend on the
// display language.
TEST(WhatStayedWords, AStatusIsTheSystemsSentenceForTheErrorItMapsTo)
{
    // Two of these statuses map to ERROR_ACCESS_DENIED, so kStatusAccessDenied and
    // kStatusCannotDelete must come out as the same sentence.
    const struct {
        nt::Status status;
        DWORD error; // what RtlNtStatusToDosError maps it to
    } cases[] = {
        {nt::kStatusSharingViolation, ERROR_SHARING_VIOLATION}, {nt::kStatusAccessDenied, ERROR_ACCESS_DENIED},
        {nt::kStatusCannotDelete, ERROR_ACCESS_DENIED},         {nt::kStatusObjectNameInvalid, ERROR_INVALID_NAME},
        {nt::kStatusDirectoryNotEmpty, ERROR_DIR_NOT_EMPTY},    {nt::kStatusFileLockConflict, ERROR_LOCK_VIOLATION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned long>(c.status));
        // The mapping is asserted before the wording, so a wrong error number in the table is not
        // mistaken for a wrong sentence.
        ASSERT_EQ(c.error, RtlNtStatusToDosError(c.status));
        const std::wstring sentence = SystemSentenceForError(c.error);
        // Without this, two empty strings would compare equal below and the case would prove
        // nothing.
        ASSERT_FALSE(sentence.empty());
        EXPECT_EQ(sentence, StatusText(c.status));
    }
    EXPECT_NE(StatusText(nt::kStatusSharingViolation), StatusText(nt::kStatusAccessDenied));
}

TEST(WhatStayedWords, AStatusTheSystemHasNoWordsForIsSaidToBeOneNeverAsABareNumber)
{
    const struct {
        nt::Status status;
        const wchar_t* text;
    } cases[] = {
        // No Windows error for it.
        {static_cast<nt::Status>(0xC0FF0FFF), L"The system has no message for this status (0xC0FF0FFF)."},
        // A program's own status: it stays as it is, and the system has no text for it.
        {static_cast<nt::Status>(0xE0AB1234), L"The system has no message for this status (0xE0AB1234)."},
    };
    // The two cases reach the fallback by different ways. An unmapped status yields
    // ERROR_MR_MID_NOT_FOUND, an error number that says nothing about the status itself; the other
    // comes back from the mapping as a number with no system text.
    ASSERT_EQ(static_cast<ULONG>(ERROR_MR_MID_NOT_FOUND), RtlNtStatusToDosError(cases[0].status));
    ASSERT_EQ(L"", SystemSentenceForError(RtlNtStatusToDosError(cases[1].status)));
    for (const auto& c : cases) {
        const std::wstring text = StatusText(c.status);
        EXPECT_EQ(c.text, text);
        EXPECT_TRUE(std::iswalpha(text.front())) << testing::PrintToString(text);
    }
    // No status, nothing said.
    EXPECT_EQ(L"", StatusText(0));
}

TEST(WhatStayedWords, EachStepAndEachReasonHasItsWords)
{
    // None must give an empty string and not a null pointer: EXPECT_STREQ treats the two as
    // different.
    const struct {
        StayStep step;
        const wchar_t* words;
    } steps[] = {
        {StayStep::None, L""},         {StayStep::List, L"list"},
        {StayStep::Open, L"open"},     {StayStep::Overwrite, L"overwrite"},
        {StayStep::Remove, L"remove"}, {StayStep::Schedule, L"schedule"},
    };
    for (const auto& c : steps)
        EXPECT_STREQ(c.words, StepText(c.step));
    EXPECT_STREQ(L"not overwritten completely: it grew while being overwritten", ReasonText(StayReason::Grew));
    EXPECT_STREQ(L"in use by another program", ReasonText(StayReason::InUse));
    EXPECT_STREQ(L"could not be removed", ReasonText(StayReason::Failed));
}

TEST(WhatStayedWords, AnEntryIsNamedThroughItsFoldersAndEachLineCarriesItsStepAndTheSystemsSentence)
{
    StayedList list;
    // AddFolder returns the number that later entries and folders pass as their parent, so a
    // folder has to be added before anything inside it.
    const std::uint32_t sub = list.AddFolder(StayedList::kChosen, L"sub");
    const std::uint32_t deeper = list.AddFolder(sub, L"deeper");
    list.Add({L"held.txt", StayReason::InUse, nt::kStatusSharingViolation, StayStep::Open, deeper});
    list.Add({L"kept.txt", StayReason::KeptRecurseOff, 0, StayStep::None, sub});
    // A folder that stayed is an entry of its parent: "deeper" hangs under sub, which gives
    // sub\deeper. Passing its own number would double the last part.
    list.Add({L"deeper", StayReason::Failed, nt::kStatusDirectoryNotEmpty, StayStep::Remove, sub});
    list.Add({L"", StayReason::Link, 0, StayStep::Remove, StayedList::kChosen});

    EXPECT_EQ(L"sub\\deeper\\held.txt", list.RelativeName(list.Entries()[0]));
    EXPECT_EQ(L"sub\\deeper", list.RelativeName(list.Entries()[2]));
    EXPECT_EQ(L"(the chosen folder itself)", StayedName(list, list.Entries()[3]));
    const std::wstring sharing = SystemSentenceForError(ERROR_SHARING_VIOLATION);
    const std::wstring notEmpty = SystemSentenceForError(ERROR_DIR_NOT_EMPTY);
    // Fields are name, reason, step and sentence, parted by tabs, and empty ones at the end leave
    // no tab: kept.txt has neither step nor status and stops after its reason. The Failed line
    // also carries its status in hex, while the InUse line does not.
    EXPECT_EQ(L"sub\\deeper\\held.txt\tin use by another program\topen\t" + sharing + L"\r\n" +
                  L"sub\\kept.txt\tkept: Recurse child directories is off\r\n" +
                  L"sub\\deeper\tcould not be removed (status 0xC0000101)\tremove\t" + notEmpty + L"\r\n" +
                  L"(the chosen folder itself)\ta link, left in place\tremove\r\n",
              StayedText(list));
}

// Save puts a new file in the place of the one the user chose: a Linux link or a hard link of that name
// to a file elsewhere is replaced, never written through.
TEST(WhatStayedSave, SavingOverALinkReplacesTheLinkAndLeavesTheFileElsewhere)
{
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "a hard link" : "a Linux link");
        TempTree files;
        files.MakeDir(L"elsewhere");
        files.MakeFile(L"elsewhere\\victim.txt");
        const std::wstring victim = Widen(files.Path("elsewhere\\victim.txt"));
        const std::wstring chosen = Widen(files.Path("stayed.txt"));
        std::string why;
        ASSERT_TRUE(MakeUnixLinkAt(chosen, victim, hard, why)) << why;
        StayedList list;
        list.Add({L"held.txt", StayReason::InUse, nt::kStatusSharingViolation, StayStep::Open, StayedList::kChosen});
        std::wstring error;
        ASSERT_TRUE(SaveStayedText(chosen, list, error, L"What stayed")) << testing::PrintToString(error);
        // The file starts with the UTF-8 mark, and the same heading goes to both calls because it
        // is part of the text.
        EXPECT_EQ("\xEF\xBB\xBF" + base::NarrowUtf8(StayedText(list, L"What stayed")), AllBytes(chosen));
        // In the hard link round both names begin as one file with a count of two; one apiece
        // afterwards shows they were parted.
        EXPECT_EQ(1u, LinkCount(chosen));
        EXPECT_EQ("data", AllBytes(victim));
        EXPECT_EQ(1u, LinkCount(victim));
        // A temporary file left behind by the save would raise this count.
        EXPECT_EQ(2u, files.CountEntries(L""));
    }
}

} // namespace
