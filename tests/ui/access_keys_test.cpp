// The keyboard in the real windows: every menu, tab, box, choice and button carries an access key, no
// two alike in one window; Alt and the key does what a click does; Tab walks in the order the eye reads;
// the pass count takes typed digits within its range.
#include "tests/support/MainFormFixture.h"
#include "ui/WhatStayed.h"
#include "vcl/Application.h"

#include <commctrl.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

// The access key a Windows control shows for `text`: the character after a single "&".
char AccessKey(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&' && text[i + 1] != '&')
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        if (text[i] == '&')
            ++i;
    }
    return 0;
}

std::string WindowText(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// What one window offers to the keyboard, read from its real controls: each keyed text with where it is.
struct Keyed {
    std::string where, text;
};

std::vector<Keyed> KeyedTexts(HWND form)
{
    std::vector<Keyed> texts;
    std::vector<HWND> children;
    EnumChildWindows(
        form,
        [](HWND child, LPARAM list) WINAPI -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
        const std::string kind = ClassOf(child);
        if (_stricmp(kind.c_str(), "Button") == 0) {
            texts.push_back({"button", WindowText(child)});
        } else if (_stricmp(kind.c_str(), WC_TABCONTROLA) == 0) {
            const auto count = static_cast<int>(SendMessageA(child, TCM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char text[64] = {};
                TCITEMA item{};
                item.mask = TCIF_TEXT;
                item.pszText = text;
                item.cchTextMax = sizeof text;
                SendMessageA(child, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
                texts.push_back({"tab", text});
            }
        }
    }
    if (HMENU bar = GetMenu(form))
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            char text[64] = {};
            GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            texts.push_back({"menu bar", text});
        }
    return texts;
}

// Every keyed text has its own key; `unkeyed` lists the texts allowed to have none.
void ExpectOneKeyEach(HWND form, const std::set<std::string>& unkeyed, size_t atLeast)
{
    const std::vector<Keyed> texts = KeyedTexts(form);
    EXPECT_GE(texts.size(), atLeast);
    std::map<char, std::string> seen;
    for (const Keyed& k : texts) {
        const char key = AccessKey(k.text);
        if (unkeyed.count(k.text)) {
            EXPECT_EQ(0, key) << k.text;
            continue;
        }
        EXPECT_NE(0, key) << k.where << " \"" << k.text << "\" has no access key";
        if (!key)
            continue;
        const auto [at, added] = seen.emplace(key, k.text);
        EXPECT_TRUE(added) << "\"" << k.text << "\" and \"" << at->second << "\" share Alt+" << key;
    }
}

// A menu's items: each has a key, no two alike within the menu.
void ExpectMenuKeys(HMENU menu, const std::string& name)
{
    std::set<char> seen;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)
            continue;
        char text[64] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const char key = AccessKey(text);
        EXPECT_NE(0, key) << name << ": \"" << text << "\"";
        EXPECT_TRUE(seen.insert(key).second) << name << ": \"" << text << "\" repeats Alt+" << key;
    }
}

class AccessKeys : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        f->Show();
        Application.ProcessMessages();
    }

    // Alt and `key` pressed where the focus is: the character the system makes of the key, taken by the
    // application's pump.
    static void PressAlt(char key)
    {
        PostMessageA(GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(key), 1 << 29);
        Application.ProcessMessages();
    }
};

TEST_F(AccessKeys, EveryMenuTabBoxChoiceAndButtonOfTheMainWindowHasItsOwnKey)
{
    // Two menus, four tabs, nine boxes, five choices, Delete, "...", Add and Remove at least; "Details..."
    // has no letter left that the others do not use.
    ExpectOneKeyEach(f->Handle(), {"Details..."}, 2 + 4 + 9 + 5 + 4);
    HMENU bar = GetMenu(f->Handle());
    ExpectMenuKeys(GetSubMenu(bar, 0), "File");
    ExpectMenuKeys(GetSubMenu(bar, 1), "Help");
    HMENU tray = CreatePopupMenu(); // built as the icon's pop-up builds it
    for (int i = 0; i < f->PopupMenu1->Items()->Count(); ++i)
        f->PopupMenu1->Items()->Items(i)->AppendTo(tray);
    ExpectMenuKeys(tray, "tray");
    for (int i = 0; i < f->PopupMenu1->Items()->Count(); ++i)
        f->PopupMenu1->Items()->Items(i)->ForgetMenu();
    DestroyMenu(tray);
    // The item that opens a dialog says so.
    char text[64] = {};
    GetMenuStringA(GetSubMenu(bar, 0), 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&Select Directory...", text);
}

TEST_F(AccessKeys, TheWhatStayedWindowHasItsOwnKeys)
{
    ShowWhatStayed(StayedList{});
    ASSERT_NE(nullptr, FrmStayed);
    ExpectOneKeyEach(FrmStayed->Handle(), {}, 3); // Copy, Save..., Close
    FrmStayed->Hide();
}

// Alt and a key does what a click on its control does, from wherever the focus is.
TEST_F(AccessKeys, AltAndTheKeyActsAsAClick)
{
    int deletes = 0, browses = 0;
    f->Delete->OnClick = [&](TObject*) { ++deletes; };
    f->opnFld->OnClick = [&](TObject*) { ++browses; };
    const struct Step {
        char key;
        TTabSheet* front;
        std::function<bool()> happened;
        const char* what;
    } steps[] = {
        {'g', f->TabSheet2, [&] { return f->PC1->Focused(); }, "the tabs have the focus"},
        {'r', f->TabSheet2, [&] { return !f->cbRecurse->Checked(); }, "Recurse unticked"},
        {'r', f->TabSheet2, [&] { return f->cbRecurse->Checked(); }, "Recurse ticked again"},
        {'w', f->TabSheet2, [&] { return f->cbWorkBackg->Checked() && f->cbBalloons->Enabled(); }, "background"},
        {'t', f->TabSheet3, [&] { return f->PC1->Focused(); }, "the Deletion page"},
        {'c', f->TabSheet3, [&] { return f->RadioButton2->Checked() && f->cb->Enabled(); }, "secure chosen"},
        {'i', f->TabSheet4, [&] { return f->PC1->Focused(); }, "the Filters page"},
        {'y', f->TabSheet4, [&] { return f->RadioButton5->Checked() && f->Edit1->Enabled(); }, "the list chosen"},
        {'m', f->TabSheet1, [&] { return f->PC1->Focused(); }, "the Main page"},
        {'.', f->TabSheet1, [&] { return browses == 1; }, "the folder dialog"},
        {'d', f->TabSheet1, [&] { return deletes == 1; }, "Delete"},
    };
    f->edDir->SetFocus();
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "Alt+" << step.key << ": " << step.what);
        PressAlt(step.key);
        EXPECT_EQ(step.front, f->PC1->ActivePage());
        EXPECT_TRUE(step.happened());
    }
    EXPECT_EQ(1, deletes);
    EXPECT_EQ(1, browses);
}

// Digits typed into the pass count are taken when the field is left; a number out of 1 to 35 is refused
// with a word in the status line and the number the run takes stays in the field.
TEST_F(AccessKeys, ThePassCountTakesTypedDigitsWithinItsRange)
{
    f->PC1->SetActivePage(f->TabSheet3);
    f->RadioButton2->SetChecked(true);
    ASSERT_FALSE(f->edPasses->Enabled()); // "DoD 7-Pass" has its own passes
    f->cb->SetFocus();
    PostMessageA(f->cb->Handle(), WM_KEYDOWN, VK_DOWN, 0); // the user picks "Custom Randomized"
    Application.ProcessMessages();
    ASSERT_EQ(1, f->cb->ItemIndex());
    ASSERT_TRUE(f->edPasses->Enabled());
    const struct Case {
        const char* typed;
        int passes;
        bool refused;
    } cases[] = {
        {"12", 12, false}, {"35", 35, false}, {"1", 1, false}, {"0", 1, true},
        {"36", 1, true},   {"7", 7, false},   {"99", 7, true}, {"x", 7, false}, // a letter does not go in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        f->StatusBar1->SetPanelText(0, "");
        f->edPasses->SetFocus();
        f->edPasses->SelectAll();
        for (const char* ch = c.typed; *ch; ++ch)
            PostMessageA(f->edPasses->Handle(), WM_CHAR, static_cast<WPARAM>(*ch), 1);
        Application.ProcessMessages();
        PostMessageA(f->edPasses->Handle(), WM_KEYDOWN, VK_TAB, 0); // the field is left
        Application.ProcessMessages();
        EXPECT_FALSE(f->edPasses->Focused());
        EXPECT_EQ(c.passes, f->udPasses->Position());
        EXPECT_EQ(std::to_string(c.passes), f->edPasses->Text());
        const std::string status = f->StatusBar1->PanelText(0);
        EXPECT_EQ(c.refused, status.find("1 to 35") != std::string::npos) << status;
    }
    // Back to "DoD 7-Pass": the count is not used, and cannot be changed.
    f->cb->SetFocus();
    PostMessageA(f->cb->Handle(), WM_KEYDOWN, VK_UP, 0);
    Application.ProcessMessages();
    EXPECT_FALSE(f->edPasses->Enabled());
    EXPECT_FALSE(f->udPasses->Enabled());
}

} // namespace
