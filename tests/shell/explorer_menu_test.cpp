/*
 * These tests run SetExplorerMenuEntry against the real registry under HKEY_CLASSES_ROOT and check
 * ExplorerCommandLine as plain text. The fixture derives a verb key for each test, seeds it byte
 * for byte through rawreg, lets the function tick or untick the entry, then reads the raw bytes
 * back. An unwanted write shows in two ways: ChangeWatch sees the registry notification, and a
 * value seeded with ReadsAs loses its odd last byte. The watch has to start after the seeding, or
 * the seeding itself would count as a change.
 */
#include "shell/ExplorerMenu.h"

#include "RawReg.h"
#include "base/SysUtils.h"

#include <gtest/gtest.h>

using rawreg::Sz;

namespace
{

// Reports whether anything below a key changes (values written, keys added or removed) after Watch().
class ChangeWatch
{
  public:
    // The event is manual-reset and starts unsignalled, so once a change has set it, it stays set
    // however often Changed() asks.
    ChangeWatch() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~ChangeWatch()
    {
        // Null when Watch() was not called. The key goes first because closing it ends a pending
        // notification by signalling the event, which must still be open then.
        if (key_)
            RegCloseKey(key_);
        CloseHandle(event_);
    }
    // The key must already exist. Call this once per object, since key_ holds a single handle and
    // the notification fires for one change only.
    void Watch(HKEY root, const std::string& path)
    {
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(root, path.c_str(), 0, KEY_NOTIFY | KEY_READ, &key_));
        // The first TRUE includes the subkeys, so a write to the command key is seen from the verb
        // key. The last TRUE makes the call return at once and report through the event.
        ASSERT_EQ(ERROR_SUCCESS, RegNotifyChangeKeyValue(
                                     key_, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, event_, TRUE));
    }
    // Waits because the notification may arrive a little late. An unchanged key therefore costs
    // the full 200 ms.
    bool Changed() const { return WaitForSingleObject(event_, 200) == WAIT_OBJECT_0; }

  private:
    HANDLE event_;
    HKEY key_ = nullptr;
};

// Each test uses its own verb, so tests running side by side never meet; the program's own verb is
// tested apart (explorer_verb_test.cpp).
class ExplorerMenu : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        verb = rawreg::UniqueName("pwverb");
        verbKey = "Folder\\shell\\" + verb;
        commandKey = verbKey + "\\command";
        command = rawreg::ExpectedCommand(rawreg::RunningExePath());
        // Clears what an interrupted run with the same test name and process id may have left.
        RegDeleteTreeA(HKEY_CLASSES_ROOT, verbKey.c_str());
    }
    void TearDown() override { RegDeleteTreeA(HKEY_CLASSES_ROOT, verbKey.c_str()); }

    // A null name means the key's default value. A missing key and a missing value both give
    // nullopt.
    std::optional<rawreg::Value> Caption() const { return rawreg::Read(HKEY_CLASSES_ROOT, verbKey, nullptr); }
    std::optional<rawreg::Value> Command() const { return rawreg::Read(HKEY_CLASSES_ROOT, commandKey, nullptr); }
    void StoreCaption(DWORD type, const std::string& bytes)
    {
        rawreg::Write(HKEY_CLASSES_ROOT, verbKey, nullptr, type, bytes);
    }
    // Creates the verb key as well when it is missing, because registry key creation fills in the
    // levels between.
    void StoreCommand(DWORD type, const std::string& bytes)
    {
        rawreg::Write(HKEY_CLASSES_ROOT, commandKey, nullptr, type, bytes);
    }

    const std::string caption = "&Caption";
    std::string verb, verbKey, commandKey, command;
};

// A value that reads back as `text` but whose stored bytes differ from what a write of `text` stores:
// the last byte, taken for the NUL, is a letter. Any rewrite shows in the stored bytes.
std::string ReadsAs(const std::string& text)
{
    // For "abc" the stored bytes are "abc#" with no NUL. A reader that drops the last byte gets
    // "abc", while a fresh write would leave "abc" and a NUL.
    return text + "#";
}

// The ASSERT leaves only this helper, so the calling test goes on to its remaining checks and its
// cleanup.
void ExpectValue(const std::optional<rawreg::Value>& v, DWORD type, const std::string& bytes, const char* what)
{
    ASSERT_TRUE(v.has_value()) << what;
    EXPECT_EQ(type, v->type) << what;
    EXPECT_EQ(bytes, v->bytes) << what;
}

} // namespace

// The wide literals are split after \x0119 because a hex escape swallows each hex digit that
// follows, and the "c" of "cia" is one.
TEST(ExplorerCommandLine, QuotesTheProgramAndTheFolder)
{
    EXPECT_EQ(L"\"C:\\Program Files\\P\\Purgewell.exe\" \"%1\"",
              ExplorerCommandLine(L"C:\\Program Files\\P\\Purgewell.exe"));
    // Any script, character for character.
    EXPECT_EQ(L"\"C:\\Zdj\x0119"
              L"cia\\\x5199\\Purgewell.exe\" \"%1\"",
              ExplorerCommandLine(L"C:\\Zdj\x0119"
                                  L"cia\\\x5199\\Purgewell.exe"));
}

TEST_F(ExplorerMenu, TickWithoutEntryCreatesBothKeys)
{
    ASSERT_FALSE(rawreg::KeyExists(HKEY_CLASSES_ROOT, verbKey));

    SetExplorerMenuEntry(verb, caption, true);

    ExpectValue(Caption(), REG_SZ, Sz(caption), "caption");
    ExpectValue(Command(), REG_SZ, Sz(command), "command");
    // The single subkey is "command". The substr below drops 7 characters, the opening quote and
    // the six of the tail from the closing quote to the end, which leaves the bare path.
    EXPECT_EQ(1u, rawreg::SubKeyCount(HKEY_CLASSES_ROOT, verbKey));
    // The command names this very executable.
    EXPECT_TRUE(base::FileExists(command.substr(1, command.size() - 7))) << command;
}

TEST_F(ExplorerMenu, MatchingEntryIsNotWritten)
{
    StoreCaption(REG_SZ, ReadsAs(caption));
    StoreCommand(REG_SZ, ReadsAs(command));
    // Started after both values are stored, so only what SetExplorerMenuEntry does can set it off.
    ChangeWatch watch;
    watch.Watch(HKEY_CLASSES_ROOT, verbKey);

    SetExplorerMenuEntry(verb, caption, true);

    EXPECT_FALSE(watch.Changed());
    ExpectValue(Caption(), REG_SZ, ReadsAs(caption), "caption");
    ExpectValue(Command(), REG_SZ, ReadsAs(command), "command");
}

TEST_F(ExplorerMenu, ChangedCaptionIsRestoredAndTheCommandLeftAlone)
{
    // Letter case counts: "&caption" is not the caption.
    for (const std::string& old : {std::string("Erase it"), std::string("&caption"), std::string("")}) {
        // The empty caption is stored as one NUL. It is a readable string that differs, so it is
        // replaced, unlike a missing default value, which the next test shows is left alone.
        StoreCaption(REG_SZ, Sz(old));
        StoreCommand(REG_SZ, ReadsAs(command));
        // A new watch for each pass, since the event of the last one stays set.
        ChangeWatch watch;
        watch.Watch(HKEY_CLASSES_ROOT, verbKey);

        SetExplorerMenuEntry(verb, caption, true);

        EXPECT_TRUE(watch.Changed()) << old;
        ExpectValue(Caption(), REG_SZ, Sz(caption), old.c_str());
        ExpectValue(Command(), REG_SZ, ReadsAs(command), old.c_str());
    }
}

TEST_F(ExplorerMenu, UnreadableCaptionStaysAsItIs)
{
    // REG_NONE stands for "store no value at all". The DWORD bytes need their explicit length, or
    // the string would end at the first NUL.
    struct Case {
        const char* what;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"no default value", REG_NONE, ""},
        {"REG_EXPAND_SZ", REG_EXPAND_SZ, Sz("&Other")},
        {"REG_DWORD", REG_DWORD, std::string("\1\0\0\0", 4)},
    };
    for (const auto& c : cases) {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, verbKey.c_str());
        rawreg::CreateKey(HKEY_CLASSES_ROOT, verbKey);
        if (c.type != REG_NONE)
            StoreCaption(c.type, c.bytes);
        // The command is already right, so the caption is the only thing out of order.
        StoreCommand(REG_SZ, Sz(command));

        SetExplorerMenuEntry(verb, caption, true);

        if (c.type == REG_NONE)
            EXPECT_FALSE(Caption().has_value()) << c.what;
        else
            ExpectValue(Caption(), c.type, c.bytes, c.what);
        ExpectValue(Command(), REG_SZ, Sz(command), c.what);
    }
}

TEST_F(ExplorerMenu, MissingOrUnreadableCommandIsWritten)
{
    // Unlike an unreadable caption, an unreadable command is replaced. The commandKey flag says
    // whether the key exists before the call; the fixture's string of the same name is its path.
    struct Case {
        const char* what;
        bool commandKey;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"command key deleted", false, REG_NONE, ""},
        {"command key without default value", true, REG_NONE, ""},
        {"REG_EXPAND_SZ of the same text", true, REG_EXPAND_SZ, Sz("")},
        {"REG_DWORD", true, REG_DWORD, std::string("\1\0\0\0", 4)},
    };
    for (auto& c : cases) {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, verbKey.c_str());
        StoreCaption(REG_SZ, ReadsAs(caption));
        if (c.commandKey)
            rawreg::CreateKey(HKEY_CLASSES_ROOT, commandKey);
        // Fills in the right text, so only the type differs from a matching entry and the type
        // alone must cause the rewrite.
        if (c.type == REG_EXPAND_SZ)
            c.bytes = Sz(command);
        if (c.type != REG_NONE)
            StoreCommand(c.type, c.bytes);

        SetExplorerMenuEntry(verb, caption, true);

        ExpectValue(Command(), REG_SZ, Sz(command), c.what);
        ExpectValue(Caption(), REG_SZ, ReadsAs(caption), c.what);
    }
}

TEST_F(ExplorerMenu, MovedExecutableGetsItsCommandRewritten)
{
    // Earlier runs from elsewhere, or the same path in other letters: both differ from this run's command.
    std::string lowerCase = command;
    for (auto& ch : lowerCase)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    // With a path that has no capitals the lower-case pass would equal the real command and prove
    // nothing.
    ASSERT_NE(lowerCase, command);
    for (const std::string& old :
         {std::string("\"C:\\Old place\\Purgewell.exe\" \"%1\""), lowerCase, command.substr(0, command.size() - 1)}) {
        StoreCaption(REG_SZ, ReadsAs(caption));
        StoreCommand(REG_SZ, Sz(old));

        SetExplorerMenuEntry(verb, caption, true);

        ExpectValue(Command(), REG_SZ, Sz(command), old.c_str());
        ExpectValue(Caption(), REG_SZ, ReadsAs(caption), old.c_str());
    }
}

TEST_F(ExplorerMenu, UntickRemovesTheVerbKeyWithEverythingBelow)
{
    // Catches a removal that matches by prefix instead of by whole key name.
    std::string neighbour = verbKey + "X"; // a verb whose name starts like ours
    StoreCaption(REG_SZ, Sz(caption));
    StoreCommand(REG_SZ, Sz(command));
    rawreg::Write(HKEY_CLASSES_ROOT, verbKey + "\\ddeexec\\application", nullptr, REG_SZ, Sz("added by others"));
    rawreg::Write(HKEY_CLASSES_ROOT, verbKey, "Icon", REG_SZ, Sz("x.ico"));
    rawreg::Write(HKEY_CLASSES_ROOT, neighbour, nullptr, REG_SZ, Sz("neighbour"));

    SetExplorerMenuEntry(verb, caption, false);

    EXPECT_FALSE(rawreg::KeyExists(HKEY_CLASSES_ROOT, verbKey));
    EXPECT_TRUE(rawreg::KeyExists(HKEY_CLASSES_ROOT, "Folder\\shell"));
    ExpectValue(rawreg::Read(HKEY_CLASSES_ROOT, neighbour, nullptr), REG_SZ, Sz("neighbour"), "neighbour");
    // The neighbour is not below verbKey, so TearDown would not remove it.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, neighbour.c_str());
}

TEST_F(ExplorerMenu, UntickWithoutEntryDoesNothing)
{
    std::string neighbour = verbKey + "X";
    rawreg::Write(HKEY_CLASSES_ROOT, neighbour, nullptr, REG_SZ, Sz("neighbour"));
    ChangeWatch watch;
    // The verb key does not exist here and cannot be watched, so the watch sits on the neighbour.
    watch.Watch(HKEY_CLASSES_ROOT, neighbour);

    SetExplorerMenuEntry(verb, caption, false);

    EXPECT_FALSE(rawreg::KeyExists(HKEY_CLASSES_ROOT, verbKey));
    EXPECT_FALSE(watch.Changed());
    ExpectValue(rawreg::Read(HKEY_CLASSES_ROOT, neighbour, nullptr), REG_SZ, Sz("neighbour"), "neighbour");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, neighbour.c_str());
}

TEST_F(ExplorerMenu, TickAfterUntickWritesTheEntryAgain)
{
    // The third call has to find the entry gone and create both keys anew.
    SetExplorerMenuEntry(verb, caption, true);
    SetExplorerMenuEntry(verb, caption, false);
    ASSERT_FALSE(rawreg::KeyExists(HKEY_CLASSES_ROOT, verbKey));
    SetExplorerMenuEntry(verb, caption, true);
    ExpectValue(Caption(), REG_SZ, Sz(caption), "caption");
    ExpectValue(Command(), REG_SZ, Sz(command), "command");
}
