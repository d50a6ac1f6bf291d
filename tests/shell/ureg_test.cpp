/*
 * These tests check the registry helpers of uReg against the real registry, with rawreg as the
 * independent second view: what the helpers write is read back raw, and what they read is often
 * planted raw. A path names a key and a value, parted by the last backslash; nothing after it
 * means the default value, nothing before it the root itself, and a path without one is refused.
 * The two kinds of read differ on failure: RegReadString empties the caller's string, while
 * RegReadValue leaves the buffer as it was.
 */
#include "shell/uReg.h"

#include "RawReg.h"

#include <gtest/gtest.h>

using rawreg::Sz;

namespace
{

// Every test works below its own key in HKCU (or HKCR where the class root matters) and removes it.
class Registry : public ::testing::Test
{
  protected:
    // Clearing first matters because several tests count subkeys or assert that a key is absent.
    void SetUp() override
    {
        base = "Software\\PurgewellTests\\" + rawreg::UniqueName("reg");
        classesKey = "Folder\\shell\\" + rawreg::UniqueName("pwtest");
        RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, classesKey.c_str());
    }
    void TearDown() override
    {
        // The test's own tree has to go before the shared parent, because RegDeleteKeyA refuses a
        // key that still has subkeys.
        RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\PurgewellTests"); // fails while another test uses it
        RegDeleteTreeA(HKEY_CLASSES_ROOT, classesKey.c_str());
    }

    std::string base, classesKey;
};

// Gives each pass of a loop its own value (0 gives "v0", 1 gives "v1"), so a value left by an
// earlier pass cannot satisfy a later check.
std::string ValueName(int i)
{
    std::string name = "v"; // appended, not "v" + ...: GCC 12 warns falsely (-Wrestrict) on that form
    name += std::to_string(i);
    return name;
}

} // namespace

TEST(LastCharPos, OneBasedPositionOfTheLastMatch)
{
    // Position 0 means no match, which is why counting starts at 1. In a\b\c the backslashes are
    // the 2nd and 4th characters, so the answer is 4. The last case finds a NUL inside the string,
    // so the search must go by length and not stop at a terminator.
    struct Case {
        char c;
        std::string s;
        std::size_t pos;
    } cases[] = {
        {'\\', "a\\b\\c", 4}, {'\\', "abc", 0},  {'\\', "", 0},    {'\\', "\\", 1},
        {'\\', "\\abc", 1},   {'\\', "ab\\", 3}, {'x', "xaxa", 3}, {'\0', std::string("a\0b", 3), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pos, LastCharPos(c.c, c.s)) << "[" << c.s << "]";
}

TEST_F(Registry, PathEndingInBackslashWritesTheDefaultValueAndCreatesMissingKeys)
{
    // Two levels below Folder\shell are missing; the class root is the one the Explorer entry uses.
    std::string key = classesKey + "\\command";
    ASSERT_FALSE(rawreg::KeyExists(HKEY_CLASSES_ROOT, classesKey));

    // Nothing follows the last backslash, so the value name is empty and the text becomes the
    // default value of the command key.
    EXPECT_TRUE(RegWriteString(HKEY_CLASSES_ROOT, key + "\\", "text"));

    auto v = rawreg::Read(HKEY_CLASSES_ROOT, key, nullptr);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), v->type);
    EXPECT_EQ(Sz("text"), v->bytes);
    EXPECT_FALSE(rawreg::Read(HKEY_CLASSES_ROOT, classesKey, nullptr).has_value()) << "nothing written above";

    std::string back;
    EXPECT_TRUE(RegReadString(HKEY_CLASSES_ROOT, key + "\\", back));
    EXPECT_EQ("text", back);
}

TEST_F(Registry, EmptyKeyPartMeansTheRootItself)
{
    rawreg::CreateKey(HKEY_CURRENT_USER, base);
    HKEY root;
    // The test's own key is opened to serve as the root, so that "\name" lands there and not
    // directly in HKCU.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, base.c_str(), 0, KEY_ALL_ACCESS, &root));

    EXPECT_TRUE(RegWriteString(root, "\\name", "v"));
    std::string back;
    EXPECT_TRUE(RegReadString(root, "\\name", back));
    // Closed before the first ASSERT that follows, which could otherwise leave the test with the
    // handle open.
    RegCloseKey(root);

    EXPECT_EQ("v", back);
    auto v = rawreg::Read(HKEY_CURRENT_USER, base, "name");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(Sz("v"), v->bytes);
    // A count of 0 shows that the empty key part did not turn into a subkey.
    EXPECT_EQ(0u, rawreg::SubKeyCount(HKEY_CURRENT_USER, base));
}

TEST_F(Registry, PathWithoutBackslashFailsAndTouchesNothing)
{
    // A name right below the root: it must become neither a key nor a value there.
    std::string name = rawreg::UniqueName("PurgewellNoBackslash");
    // Both write functions are tried, since each has to refuse the path before it creates
    // anything.
    EXPECT_FALSE(RegWriteString(HKEY_CURRENT_USER, name, "x"));
    DWORD dword = 7;
    EXPECT_FALSE(RegWriteValue(HKEY_CURRENT_USER, name, REG_DWORD, &dword, sizeof dword));
    EXPECT_FALSE(rawreg::KeyExists(HKEY_CURRENT_USER, name));
    // An empty key path opens HKCU itself, so this looks for a stray value at the root.
    EXPECT_FALSE(rawreg::Read(HKEY_CURRENT_USER, "", name.c_str()).has_value());

    // Reading such a path fails even when a value of that name exists at the root of an opened key.
    rawreg::Write(HKEY_CURRENT_USER, base, "plain", REG_SZ, Sz("there"));
    HKEY root;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, base.c_str(), 0, KEY_READ, &root));
    // The old content makes it visible that a failed string read clears the string.
    std::string s = "junk";
    EXPECT_FALSE(RegReadString(root, "plain", s));
    EXPECT_EQ("", s);
    // The raw read behaves the other way round: on failure these three bytes must survive.
    std::vector<BYTE> data{1, 2, 3};
    EXPECT_FALSE(RegReadValue(root, "plain", REG_SZ, data));
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3}), data);
    RegCloseKey(root);
}

TEST_F(Registry, StringRoundTripStoresLengthPlusOne)
{
    // The empty string still has to store one byte, its NUL. The last entry shows that a backslash
    // in the data is plain text; only the path is split.
    const std::string strings[] = {
        "",
        "a",
        "&Purgewell",
        "\"C:\\Program Files\\Purgewell\\Purgewell.exe\" \"%1\"",
        "caf\xE9 \xA0 \xFF", // code page 1252 letters above 127
        std::string(300, 'x'),
        "ends in backslash\\",
    };
    int i = 0;
    for (const auto& s : strings) {
        std::string name = ValueName(i++);
        std::string path = base + "\\" + name;
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, path, s)) << s;
        auto v = rawreg::Read(HKEY_CURRENT_USER, base, name.c_str());
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), v->type);
        EXPECT_EQ(s.size() + 1, v->bytes.size()) << s;
        EXPECT_EQ(Sz(s), v->bytes);
        // Filled beforehand, so a read that reports success without assigning is noticed, also for
        // the empty string.
        std::string back = "junk";
        EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, path, back));
        EXPECT_EQ(s, back);
    }
}

TEST_F(Registry, Utf16StringRoundTripKeepsEveryCharacter)
{
    // Paths outside the ANSI code page: an 8-bit step would turn each into its best-fit twin or "?".
    const std::wstring strings[] = {
        L"",
        L"\"C:\\Zdj\x0119"
        L"cia\\Purgewell.exe\" \"%1\"",
        L"\x0444\x043E\x0442\x043E \x5199\x771F \xD83D\xDCF7",
        std::wstring(300, L'x'),
    };
    int i = 0;
    for (const auto& s : strings) {
        SCOPED_TRACE(testing::PrintToString(s));
        const std::string name = ValueName(i++);
        const std::string path = base + "\\" + name;
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, path, s));
        // What the system stores, read without any 8-bit step: the characters and one NUL.
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, base.c_str(), 0, KEY_READ, &key));
        DWORD type = 0;
        // Eight characters of room beyond the text, filled with '#', so a missing NUL would show
        // as '#' instead of passing by luck.
        std::wstring stored(s.size() + 8, L'#');
        // The size goes in as the buffer's bytes and comes back as the stored bytes. For the empty
        // string that is 16 in and 2 out, as wchar_t has two bytes on Windows.
        DWORD size = static_cast<DWORD>(stored.size() * sizeof(wchar_t));
        // The names are plain ASCII such as "v0", so widening them character by character is
        // exact.
        const std::wstring wideName(name.begin(), name.end());
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, wideName.c_str(), nullptr, &type,
                                                  reinterpret_cast<BYTE*>(stored.data()), &size));
        RegCloseKey(key);
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
        // The substr below relies on this size. The 300 letters, for example, must take 602 bytes.
        ASSERT_EQ((s.size() + 1) * sizeof(wchar_t), size);
        EXPECT_EQ(s + L'\0', stored.substr(0, s.size() + 1));

        std::wstring back = L"junk";
        EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, path, back));
        EXPECT_EQ(s, back);
    }
    // The same failures as the 8-bit read: other types and missing values leave an empty string.
    rawreg::Write(HKEY_CURRENT_USER, base, "expand", REG_EXPAND_SZ, Sz("%TEMP%\\x"));
    // In order: a value of the wrong type, a missing value, and a path that has no key part to
    // split off.
    for (const std::string& path : {base + "\\expand", base + "\\absent", std::string("nobackslash")}) {
        std::wstring back = L"junk";
        EXPECT_FALSE(RegReadString(HKEY_CURRENT_USER, path, back)) << path;
        EXPECT_EQ(L"", back) << path;
    }
    // Stored without its NUL: the last character is taken for it, as with the 8-bit read.
    rawreg::Write(HKEY_CURRENT_USER, base, "nonul", REG_SZ, "abc");
    std::wstring back;
    EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, base + "\\nonul", back));
    EXPECT_EQ(L"ab", back);
}

// REG_EXPAND_SZ, REG_MULTI_SZ and REG_BINARY hold NUL-terminated text here, so their contents
// would pass as a string and only the type can be the reason for the refusal.
TEST_F(Registry, ReadStringRefusesOtherTypesAndLeavesAnEmptyString)
{
    DWORD dword = 0x64636261; // "abcd" in memory: a string read would succeed if the type were ignored
    rawreg::Write(HKEY_CURRENT_USER, base, "dword", REG_DWORD, std::string(reinterpret_cast<char*>(&dword), 4));
    rawreg::Write(HKEY_CURRENT_USER, base, "expand", REG_EXPAND_SZ, Sz("%TEMP%\\x"));
    rawreg::Write(HKEY_CURRENT_USER, base, "multi", REG_MULTI_SZ, Sz("a") + Sz(""));
    rawreg::Write(HKEY_CURRENT_USER, base, "binary", REG_BINARY, Sz("bin"));
    for (const char* name : {"dword", "expand", "multi", "binary"}) {
        std::string s = "junk";
        EXPECT_FALSE(RegReadString(HKEY_CURRENT_USER, base + "\\" + name, s)) << name;
        EXPECT_EQ("", s) << name;
    }
}

TEST_F(Registry, ReadStringOnMissingKeyOrValueFails)
{
    // This makes the key exist, so each path below fails for the reason beside it and not because
    // the whole key is absent.
    rawreg::Write(HKEY_CURRENT_USER, base, "present", REG_SZ, Sz("p"));
    const std::string paths[] = {
        base + "\\absent",         // missing value
        base + "\\",               // key without a default value
        base + "\\nokey\\present", // missing key
        base + "\\present\\",      // a value name used as a key
    };
    for (const auto& path : paths) {
        std::string s = "junk";
        EXPECT_FALSE(RegReadString(HKEY_CURRENT_USER, path, s)) << path;
        EXPECT_EQ("", s) << path;
    }
}

TEST_F(Registry, StringStoredWithoutItsNulLosesItsLastCharacter)
{
    // The read drops one byte of whatever is stored and still reports success: 3 bytes give 2
    // characters, 4 give 3. Size 0 must stay 0, since taking one off an unsigned size would wrap
    // round to a huge length.
    struct Case {
        std::string stored, read;
    } cases[] = {
        {"abc", "ab"},                                      // no NUL: the last character is taken for it
        {"a", ""},                                          // size 1
        {"", ""},                                           // size 0
        {std::string("a\0b\0", 4), std::string("a\0b", 3)}, // an inner NUL is kept as stored
    };
    int i = 0;
    for (const auto& c : cases) {
        std::string name = ValueName(i++);
        // Written raw because RegWriteString adds the NUL that these cases must lack.
        rawreg::Write(HKEY_CURRENT_USER, base, name.c_str(), REG_SZ, c.stored);
        std::string s = "junk";
        EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, base + "\\" + name, s)) << name;
        EXPECT_EQ(c.read, s) << name;
    }
}

TEST_F(Registry, ValueRoundTripKeepsTypeAndBytesAndHandsOverOnlyOnSuccess)
{
    // Zeros at both ends and 0xFF inside show that the bytes are not treated as text anywhere on
    // the way.
    const BYTE bytes[] = {0, 1, 2, 0xFF, 0};
    ASSERT_TRUE(RegWriteValue(HKEY_CURRENT_USER, base + "\\bin", REG_BINARY, bytes, sizeof bytes));
    DWORD dword = 0xDEADBEEF;
    ASSERT_TRUE(RegWriteValue(HKEY_CURRENT_USER, base + "\\num", REG_DWORD, &dword, sizeof dword));
    // A null pointer with size 0 is a valid call and stores a value that exists but is empty.
    ASSERT_TRUE(RegWriteValue(HKEY_CURRENT_USER, base + "\\empty", REG_BINARY, nullptr, 0));

    std::vector<BYTE> data;
    EXPECT_TRUE(RegReadValue(HKEY_CURRENT_USER, base + "\\bin", REG_BINARY, data));
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + sizeof bytes), data);

    // The vector still holds the five bytes of "bin", so the read also has to shrink it to four.
    EXPECT_TRUE(RegReadValue(HKEY_CURRENT_USER, base + "\\num", REG_DWORD, data));
    ASSERT_EQ(sizeof(DWORD), data.size());
    DWORD back;
    // Copied out, because a byte buffer should not be read through a DWORD pointer.
    memcpy(&back, data.data(), sizeof back);
    EXPECT_EQ(0xDEADBEEF, back);

    // Starts non-empty, so an empty result proves that the read replaced the content. An empty
    // value counts as success, not as missing.
    data = {9};
    EXPECT_TRUE(RegReadValue(HKEY_CURRENT_USER, base + "\\empty", REG_BINARY, data));
    EXPECT_TRUE(data.empty());

    // Failures leave the caller's buffer as it was: wrong type, missing value, missing key.
    const std::vector<BYTE> before{7, 7};
    data = before;
    EXPECT_FALSE(RegReadValue(HKEY_CURRENT_USER, base + "\\num", REG_BINARY, data));
    EXPECT_EQ(before, data);
    EXPECT_FALSE(RegReadValue(HKEY_CURRENT_USER, base + "\\missing", REG_DWORD, data));
    EXPECT_EQ(before, data);
    EXPECT_FALSE(RegReadValue(HKEY_CURRENT_USER, base + "\\nokey\\num", REG_DWORD, data));
    EXPECT_EQ(before, data);
}

TEST_F(Registry, KeyExistsForKeysOnly)
{
    // Creates base and sub on the way, which the checks below rely on.
    rawreg::Write(HKEY_CURRENT_USER, base + "\\sub", "value", REG_SZ, Sz("x"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, base));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, base + "\\sub"));
    // Here the last part names an existing value, and that must not count as a key.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, base + "\\sub\\value"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, base + "\\missing"));
    EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, "Folder\\shell"));
}

TEST_F(Registry, RecursiveRemovalTakesTheWholeTreeAndNothingBeside)
{
    std::string tree = base + "\\tree";
    // A long sub-key name; Wine's ANSI calls refuse whole paths over 255 characters, so not the longest.
    std::string longName(120, 'n');
    // Several levels and several siblings, so the removal has to descend and also carry on with
    // the next subkey after one is gone.
    const std::string keys[] = {tree + "\\a\\a1", tree + "\\a\\a2\\deep\\deeper", tree + "\\b",
                                tree + "\\" + longName + "\\c"};
    for (const auto& k : keys)
        rawreg::Write(HKEY_CURRENT_USER, k, "v", REG_SZ, Sz("x"));
    rawreg::Write(HKEY_CURRENT_USER, tree, nullptr, REG_SZ, Sz("default"));
    rawreg::Write(HKEY_CURRENT_USER, base + "\\treeSibling\\x", "v", REG_SZ, Sz("x")); // shares the prefix

    EXPECT_TRUE(RegRemoveKey(HKEY_CURRENT_USER, tree, true));

    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, tree));
    EXPECT_TRUE(rawreg::KeyExists(HKEY_CURRENT_USER, base));
    EXPECT_TRUE(rawreg::KeyExists(HKEY_CURRENT_USER, base + "\\treeSibling\\x"));
    // Before the call base held tree and treeSibling; the one left is the sibling, whose name
    // merely starts the same.
    EXPECT_EQ(1u, rawreg::SubKeyCount(HKEY_CURRENT_USER, base));

    EXPECT_FALSE(RegRemoveKey(HKEY_CURRENT_USER, tree, true)) << "a missing key cannot be removed";
}

TEST_F(Registry, NonRecursiveRemovalTakesOnlyALeaf)
{
    rawreg::Write(HKEY_CURRENT_USER, base + "\\parent\\child\\grandchild", "v", REG_SZ, Sz("x"));
    rawreg::Write(HKEY_CURRENT_USER, base + "\\parent", "v", REG_SZ, Sz("x"));

    // The refusal must be complete: the checks after it show that neither the subkeys nor the
    // values of parent and grandchild were lost.
    EXPECT_FALSE(RegRemoveKey(HKEY_CURRENT_USER, base + "\\parent", false));
    EXPECT_TRUE(rawreg::KeyExists(HKEY_CURRENT_USER, base + "\\parent\\child\\grandchild"));
    EXPECT_TRUE(rawreg::Read(HKEY_CURRENT_USER, base + "\\parent", "v").has_value());
    EXPECT_TRUE(rawreg::Read(HKEY_CURRENT_USER, base + "\\parent\\child\\grandchild", "v").has_value());

    // The leaf still has a value, so values do not block a removal; only subkeys do. The child
    // above it is now empty and still has to stay.
    EXPECT_TRUE(RegRemoveKey(HKEY_CURRENT_USER, base + "\\parent\\child\\grandchild", false));
    EXPECT_FALSE(rawreg::KeyExists(HKEY_CURRENT_USER, base + "\\parent\\child\\grandchild"));
    EXPECT_TRUE(rawreg::KeyExists(HKEY_CURRENT_USER, base + "\\parent\\child"));

    EXPECT_FALSE(RegRemoveKey(HKEY_CURRENT_USER, base + "\\parent\\missing", false));
}

TEST_F(Registry, RemovalOfAKeyRightBelowTheRootIsRefused)
{
    // An empty key directly below the root, which RegDeleteKeyA alone would remove.
    std::string top = rawreg::UniqueName("PurgewellTopLevel");
    // This path has no backslash, and that is what RegRemoveKey must refuse in both modes, even
    // though the key exists and is empty.
    rawreg::CreateKey(HKEY_CURRENT_USER, top);
    EXPECT_FALSE(RegRemoveKey(HKEY_CURRENT_USER, top, false));
    EXPECT_FALSE(RegRemoveKey(HKEY_CURRENT_USER, top, true));
    EXPECT_TRUE(rawreg::KeyExists(HKEY_CURRENT_USER, top));
    // The key lies outside base, so TearDown does not reach it.
    RegDeleteKeyA(HKEY_CURRENT_USER, top.c_str());

    // Counted beforehand so that a removal that deletes some subkeys and then reports failure is
    // caught as well.
    DWORD before = rawreg::SubKeyCount(HKEY_CLASSES_ROOT, "Folder");
    // SubKeyCount also returns 0 when the key cannot be opened, and then the comparison at the end
    // would hold without showing anything.
    ASSERT_GT(before, 0u);
    EXPECT_FALSE(RegRemoveKey(HKEY_CLASSES_ROOT, "Folder", true));
    EXPECT_FALSE(RegRemoveKey(HKEY_CLASSES_ROOT, "Folder", false));
    EXPECT_TRUE(rawreg::KeyExists(HKEY_CLASSES_ROOT, "Folder\\shell"));
    EXPECT_EQ(before, rawreg::SubKeyCount(HKEY_CLASSES_ROOT, "Folder"));
}
