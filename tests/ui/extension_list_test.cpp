// The Filters page's extension list as the user fills it: any common way of writing an extension is the
// one entry the filter reads, an entry already there is said to be, and what cannot be an extension is
// refused with a word in the status line and stays in the field to be corrected. The real main window.
#include "base/Brand.h"
#include "tests/support/MainFormFixture.h"
#include "vcl/Application.h"

#include <string>
#include <vector>

using namespace vcl;

namespace
{

class ExtensionList : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        f->PC1->SetActivePage(f->TabSheet4);
        f->Show();
        SendMessageA(f->RadioButton5->Handle(), BM_CLICK, 0, 0); // the user chooses the list
        Application.ProcessMessages();
    }

    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < f->Lb->Count(); ++i)
            items.push_back(f->Lb->Item(i));
        return items;
    }
};

// One table, typed in this order into the same list, each with "Add".
TEST_F(ExtensionList, EveryWayOfWritingAnExtensionIsOneEntryAndWhatCannotBeOneIsRefused)
{
    const struct Case {
        const char* typed;
        std::vector<std::string> list; // top first, after the press
        const char* status;            // in the status line
        const char* field;             // left in the field
    } cases[] = {
        {"tmp", {".tmp"}, ".tmp added.", ""},
        {".tmp", {".tmp"}, ".tmp is already in the list.", ""},
        {"*.tmp", {".tmp"}, ".tmp is already in the list.", ""},
        {"*.TMP", {".tmp"}, ".tmp is already in the list.", ""},
        {"  .Tmp\t", {".tmp"}, ".tmp is already in the list.", ""},
        {"LOG", {".log", ".tmp"}, ".log added.", ""},
        {"report.final.DOCX", {".docx", ".log", ".tmp"}, ".docx added.", ""}, // a file's extension: its last dot
        {"*.", {".", ".docx", ".log", ".tmp"}, ". added.", ""},               // names without an extension
        {".", {".", ".docx", ".log", ".tmp"}, ". is already in the list.", ""},
        {"C:\\logs\\*.log", {".", ".docx", ".log", ".tmp"}, "no \\ or /", "C:\\logs\\*.log"},
        {"sub/x.txt", {".", ".docx", ".log", ".tmp"}, "no \\ or /", "sub/x.txt"},
        {"*.t?p", {".", ".docx", ".log", ".tmp"}, "no * or ?", "*.t?p"},
        {"*tmp", {".", ".docx", ".log", ".tmp"}, "no * or ?", "*tmp"},
        {"**.tmp", {".", ".docx", ".log", ".tmp"}, "no * or ?", "**.tmp"},
        {".t|p", {".", ".docx", ".log", ".tmp"}, "none of", ".t|p"},
        {"   ", {".", ".docx", ".log", ".tmp"}, "Type an extension", ""},
        {"*", {".", ".docx", ".log", ".tmp"}, "Type an extension", ""},
    };
    const std::wstring outside = L".\x0444\x0430\x0439\x043B"; // Cyrillic: no character of code page 1252
    f->Edit1->SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        f->Edit1->SetText(c.typed);
        SendMessageA(f->Button1->Handle(), BM_CLICK, 0, 0);
        Application.ProcessMessages();
        EXPECT_EQ(c.list, Items());
        const std::string status = f->StatusBar1->PanelText(0);
        EXPECT_NE(std::string::npos, status.find(c.status)) << status;
        EXPECT_EQ(c.field, f->Edit1->Text());
    }
    ASSERT_EQ(1252u, GetACP());
    f->Edit1->SetWideText(outside);
    SendMessageA(f->Button1->Handle(), BM_CLICK, 0, 0);
    Application.ProcessMessages();
    EXPECT_EQ(4, f->Lb->Count());
    EXPECT_NE(std::string::npos, f->StatusBar1->PanelText(0).find("code page"));
    EXPECT_EQ(outside, f->Edit1->WideText());
    // The status line shows the copyright again once another page comes to the front.
    PostMessageA(f->PC1->Handle(), WM_SYSCHAR, 'm', 1 << 29);
    Application.ProcessMessages();
    EXPECT_EQ(f->TabSheet1, f->PC1->ActivePage());
    EXPECT_EQ(PURGEWELL_COPYRIGHT, f->StatusBar1->PanelText(0));
}

} // namespace
