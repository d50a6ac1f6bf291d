// The settings file's text changed in memory: which line a key is, where a new key or section goes, what
// stays byte for byte; and the file's encoding kept through a change. Each case against the profile
// calls' reading too, where the system reads the result.
#include "base/AnsiText.h"
#include "settings/IniEncoding.h"
#include "settings/IniText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Exercises the in-memory editing of an ini text and the encoding steps around it. A table of
// single edits fixes the line rules, and further tests cover untouched text, key listing, values
// compared with GetPrivateProfileStringA, and bulk adding and removing. The encoding test runs the
// whole path: detect, decode into an IniText, change it with Set, then encode its Text back to
// bytes.
struct EditCase {
    const char* name;
    std::string before;
    std::function<void(IniText&)> change;
    std::string after;
};

// The rows pin these rules: section and key names match without regard to case, the first match
// wins, and a replaced line keeps its key's spelling and its own line end but loses the blanks
// around "=". Thus "KEY = 1\n" set to 3 becomes "KEY=3\n". Lines that are added end in a carriage
// return and line feed, even in a text that uses bare line feeds.
const EditCase kEdits[] = {
    {"a first key in an empty text", "", [](IniText& t) { t.Set("S", "k", "v"); }, "[S]\r\nk=v\r\n"},
    {"a key replaced in place, its spelling and line end kept", "[s]\nKEY = 1\nz=2\n",
     [](IniText& t) { t.Set("S", "key", "3"); }, "[s]\nKEY=3\nz=2\n"},
    {"a key that already holds the value keeps its line", "[S]\r\n  k = 3  \r\n",
     [](IniText& t) { t.Set("S", "K", "3"); }, "[S]\r\n  k = 3  \r\n"},
    {"a quoted value is another value", "[S]\r\nk=\"3\"\r\n", [](IniText& t) { t.Set("S", "k", "3"); },
     "[S]\r\nk=3\r\n"},
    {"a new key after the last line of its section, comments included, before blank lines",
     "[S]\r\na=1\r\n; note\r\n\r\n[T]\r\n", [](IniText& t) { t.Set("S", "b", "2"); },
     "[S]\r\na=1\r\n; note\r\nb=2\r\n\r\n[T]\r\n"},
    {"keys added one after another keep their order", "[S]\r\n\r\n",
     [](IniText& t) {
         // x goes right under the header and y after x, both ahead of the blank line. The third
         // call finds x and rewrites it where it stands, so the order stays x, y.
         t.Set("S", "x", "1");
         t.Set("S", "y", "2");
         t.Set("S", "x", "3");
     },
     "[S]\r\nx=3\r\ny=2\r\n\r\n"},
    {"a missing section at the end, after a last line without a line end", "[S]\r\na=1",
     [](IniText& t) { t.Set("T", "b", "2"); }, "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
    {"a header without a line end gets one before its new key", "x=1\n[S]", [](IniText& t) { t.Set("S", "b", "2"); },
     "x=1\n[S]\r\nb=2\r\n"},
    {"of two sections of one name the first", "[S]\r\na=1\r\n[T]\r\n[S]\r\nb=1\r\n",
     [](IniText& t) { t.Set("S", "b", "2"); }, "[S]\r\na=1\r\nb=2\r\n[T]\r\n[S]\r\nb=1\r\n"},
    {"of two keys of one name the first", "[S]\r\na=1\r\nA=2\r\n", [](IniText& t) { t.Set("S", "a", "3"); },
     "[S]\r\na=3\r\nA=2\r\n"},
    {"a line without \"=\" is a key without a value", "[S]\r\na\r\n", [](IniText& t) { t.Set("S", "a", "1"); },
     "[S]\r\na=1\r\n"},
    {"blanks around a header, text after its bracket", "  [s] ; mine \r\n", [](IniText& t) { t.Set("S", "k", "1"); },
     "  [s] ; mine \r\nk=1\r\n"},
    {"a name with blanks inside the brackets is another section", "[ S ]\r\nk=0\r\n",
     [](IniText& t) { t.Set("S", "k", "1"); }, "[ S ]\r\nk=0\r\n[S]\r\nk=1\r\n"},
    {"a key before any section belongs to none", "k=0\r\n", [](IniText& t) { t.Set("S", "k", "1"); },
     "k=0\r\n[S]\r\nk=1\r\n"},
    {"a key of another section is not this one's", "[T]\r\nk=0\r\n[S]\r\n", [](IniText& t) { t.Set("S", "k", "1"); },
     "[T]\r\nk=0\r\n[S]\r\nk=1\r\n"},
    {"leading blanks of a value go", "", [](IniText& t) { t.Set("S", "k", "  v "); }, "[S]\r\nk=v \r\n"},
    {"a removed key takes its line and nothing else", "[S]\n\na=1\r\nb=2\n", [](IniText& t) { t.Remove("s", "A"); },
     "[S]\n\nb=2\n"},
    {"a removed key's twin is the next to go", "[S]\r\na=1\r\na=2\r\n",
     [](IniText& t) {
         // Removing takes a=1 only. The line a=2 is then the first of that name, so Set rewrites
         // it and adds no line.
         t.Remove("S", "a");
         t.Set("S", "a", "3");
     },
     "[S]\r\na=3\r\n"},
    {"a new key after one taken out at the end", "[S]\r\na=1\r\nb=2",
     [](IniText& t) {
         // The removed line was the last and had no line end. The new one must still start on a
         // line of its own after a=1.
         t.Remove("S", "b");
         t.Set("S", "c", "3");
     },
     "[S]\r\na=1\r\nc=3\r\n"},
    {"removing what is not there changes nothing", "[S]\r\na=1", [](IniText& t) { t.Remove("T", "a"); }, "[S]\r\na=1"},
    {"a bare carriage return ends no line", "[S]\ra=1\r\n", [](IniText& t) { t.Set("S", "a", "2"); },
     "[S]\ra=1\r\na=2\r\n"},
};

TEST(IniText, EachChangeTouchesOnlyItsOwnLines)
{
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.name);
        IniText text(c.before);
        c.change(text);
        // The whole text is compared, so a stray byte anywhere outside the edited line fails the
        // case.
        EXPECT_EQ(c.after, text.Text());
    }
}

TEST(IniText, AnUnchangedTextIsItsBytes)
{
    // Odd lines on purpose: a mark followed by junk, mixed line ends, a key without a name, an
    // unclosed and an empty header, a control character, and a last line without an end. Parsing
    // must not tidy up any of them.
    const std::string bytes = "\xEF\xBB\xBF junk\r\n\n[A]\r\n=x\r\n;c\r\n[B\r\n[]\r\nk = v \r\n\x1a\r\nlast";
    EXPECT_EQ(bytes, IniText(bytes).Text());
}

TEST(IniText, KeysAreThoseWithValuesInFileOrder)
{
    const IniText text("[x]\r\nb=1\r\n[X]\r\nz=1\r\n[S]\r\nb=1\r\n; c=1\r\nnovalue\r\n=empty\r\n"
                       "  A = 2\r\nb=3\r\n[T]\r\nc=1\r\n");
    // Comments, lines without "=" and lines with nothing before it are left out, while the
    // repeated b is listed twice. Keys does not merge duplicates, unlike Values further down.
    EXPECT_EQ((std::vector<std::string>{"b", "A", "b"}), text.Keys("s"));
    EXPECT_EQ((std::vector<std::string>{"b"}), text.Keys("X")); // the first section of the name
    EXPECT_TRUE(text.Keys("missing").empty());
}

// A section's values read at once are what the profile calls read key by key, quotes and blanks included.
TEST(IniText, ValuesAreWhatTheProfileCallsRead)
{
    wchar_t folder[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    wchar_t file[MAX_PATH] = {};
    // With 0 as its number the call picks an unused name and creates the file, hence the delete at
    // the end. The full path matters too: the profile calls look for a bare file name in the
    // Windows folder.
    ASSERT_NE(0u, GetTempFileNameW(folder, L"ini", 0, file));
    // The first text is about quotes, in pairs, alone and mixed; the second about blanks, an empty
    // value and a repeated key; the third about names that differ only in case.
    const std::string texts[] = {
        "[S]\r\nk = \"quoted\" \r\nq='single'\r\nh=\"half\r\nm=\"a'\r\nd=\"\"\r\none=\"\r\nin=a \"b\" c\r\n",
        "[s]\r\n; c=1\r\nnovalue\r\nK=first\r\nk=second\r\n  sp =  a b  \r\nempty=\r\n[T]\r\nt=1\r\n",
        "x=before any section\r\n[S]\r\nExt1=.a\r\nEXT1=.b\r\next2= \".c\" \r\n",
    };
    for (const std::string& bytes : texts) {
        SCOPED_TRACE(bytes);
        const HANDLE out = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, out);
        DWORD written = 0;
        WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // Opened without sharing, the file must be closed before the profile call can read it.
        CloseHandle(out);
        const IniText text(bytes);
        const auto values = text.Values("S");
        std::vector<std::string> names;
        for (const auto& [key, value] : values) {
            char read[256] = {};
            // The default "(none)" tells a key the system does not find from one whose value is
            // empty, such as "empty=".
            GetPrivateProfileStringA("S", key.c_str(), "(none)", read, sizeof read, base::NarrowAnsi(file).c_str());
            EXPECT_EQ(std::string(read), value) << key;
            names.push_back(key);
        }
        // Every key with a value, once.
        std::vector<std::string> keys = text.Keys("S");
        // Values lists a repeated name once, so the names from Keys are thinned the same way,
        // keeping the first spelling: Ext1, EXT1, ext2 becomes Ext1, ext2. CompareStringA reports
        // a match as CSTR_EQUAL, which is not zero.
        std::vector<std::string> once;
        for (const std::string& key : keys)
            if (std::none_of(once.begin(), once.end(), [&](const std::string& seen) {
                    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, seen.c_str(), -1, key.c_str(), -1) ==
                           CSTR_EQUAL;
                }))
                once.push_back(key);
        EXPECT_EQ(once, names);
    }
    DeleteFileW(file);
}

// Ten thousand new keys, as a long extension list writes them, and then all of them taken out again.
TEST(IniText, ManyKeysGoInAndOutInOrder)
{
    // The blank line under [List] has to stay below all the new keys, and the sections on either
    // side must not move.
    IniText text("[Other]\r\nx=1\r\n[List]\r\n\r\n[Tail]\r\n");
    std::string expected;
    for (int i = 1; i <= 10000; ++i) {
        const std::string number = std::to_string(i);
        text.Set("List", "Ext" + number, "." + number);
        expected += "Ext" + number + "=." + number + "\r\n";
    }
    EXPECT_EQ("[Other]\r\nx=1\r\n[List]\r\n" + expected + "\r\n[Tail]\r\n", text.Text());
    // The names are held in a vector of their own, so removing keys from the text does not disturb
    // the loop over them.
    const std::vector<std::string> keys = text.Keys("List");
    ASSERT_EQ(10000u, keys.size());
    for (const std::string& key : keys)
        text.Remove("List", key);
    EXPECT_EQ("[Other]\r\nx=1\r\n[List]\r\n\r\n[Tail]\r\n", text.Text());
}

struct EncodingCase {
    const char* name;
    std::string bytes; // of "[S]\r\nk=café\r\n" in that encoding
    IniEncoding encoding;
};

TEST(IniEncoding, AFileIsWrittenBackInTheEncodingItWasReadIn)
{
    // The byte E9 stands for é in code page 1252; under another ANSI code page the expected bytes
    // below would not hold.
    ASSERT_EQ(1252u, GetACP());
    // The length is given because the text is full of zero bytes, and the first would otherwise
    // end it: 2 bytes of mark plus 13 characters of 2 bytes make 28.
    const std::string le("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0c\0a\0f\0\xE9\0\r\0\n\0", 28);
    const std::string be("\xFE\xFF\0[\0S\0]\0\r\0\n\0k\0=\0c\0a\0f\0\xE9\0\r\0\n", 28);
    const EncodingCase cases[] = {
        {"ANSI", "[S]\r\nk=caf\xE9\r\n", IniEncoding::Ansi},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[S]\r\nk=caf\xC3\xA9\r\n", IniEncoding::Utf8},
        {"UTF-16, little end first", le, IniEncoding::Utf16Le},
        {"UTF-16, big end first", be, IniEncoding::Utf16Be},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.encoding, DetectIniEncoding(c.bytes));
        IniText text(DecodeIni(c.bytes, c.encoding));
        EXPECT_EQ(c.bytes, EncodeIni(text.Text(), c.encoding)); // unchanged, the same bytes
        // A value of the ANSI code page goes in as that encoding holds it.
        text.Set("S", "k", AnsiToIni("caf\xE9", c.encoding));
        // Setting the value already there must leave the bytes alone, which shows that AnsiToIni
        // yields the same form that DecodeIni put into the text.
        EXPECT_EQ(c.bytes, EncodeIni(text.Text(), c.encoding));
        text.Set("S", "k", AnsiToIni("d\xE9j\xE0", c.encoding));
        EXPECT_EQ(c.encoding, DetectIniEncoding(EncodeIni(text.Text(), c.encoding)));
        // The text in memory carries no encoding mark: it equals the converted lines alone, and
        // EncodeIni puts the mark back.
        EXPECT_EQ(AnsiToIni("[S]\r\nk=d\xE9j\xE0\r\n", c.encoding), text.Text());
    }
}

} // namespace
