// Components and the smaller controls: ownership order, menus, pages, labels and the picture decoder.
#include "ui/resource.h"
#include "vcl/Application.h"
#include "vcl/Form.h"
#include "vcl/Image.h"
#include "vcl/Jpeg.h"
#include "vcl/Label.h"
#include "vcl/ListBox.h"
#include "vcl/Menus.h"
#include "vcl/PageControl.h"
#include "vcl/Pump.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace
{

// Walks the owner's list by index, so the result shows both which components it holds and in what
// order; an owner with none gives an empty vector.
std::vector<std::string> Names(const TComponent& owner)
{
    std::vector<std::string> names;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        names.push_back(owner.Components(i)->Name());
    return names;
}

TEST(Components, OwnerKeepsCreationOrderAndForgetsDestroyedOnes)
{
    TComponent owner(nullptr);
    for (const char* name : {"a", "b", "c"})
        (new TComponent(&owner))->SetName(name);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Names(owner));
    // Deleting the middle one by hand must also take it out of the owner's list and close the gap:
    // c moves from index 2 to index 1.
    delete owner.FindComponent("b");
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), Names(owner));
    EXPECT_EQ(nullptr, owner.FindComponent("b"));
}

// Gives each test a form of its own, which CreateForm stores in the pointer below. SetUp does not
// call Show, so tests that depend on visible windows or painting do that themselves.
class Controls : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Application.Initialize();
        Application.CreateForm(form);
    }
    struct Form : TForm {
        explicit Form(TComponent* owner) : TForm(owner, "TComponentsForm") { SetClientSize(400, 300); }
    };
    Form* form = nullptr;
};

TEST_F(Controls, WindowDestroyedFromOutsideLetsItsObjectGo)
{
    // A form (a class of our own) and a label (a subclassed standard control): once the window is gone,
    // the object holds no handle, and deleting it later touches no window.
    auto* other = new Form(form);
    auto* label = new TLabel(form, form);
    for (TControl* control : std::vector<TControl*>{other, label}) {
        SCOPED_TRACE(control->ClassName());
        // Copied first, since Handle() must be null after the destruction and IsWindow needs the
        // old value.
        HWND window = control->Handle();
        ASSERT_NE(nullptr, window);
        EXPECT_TRUE(DestroyWindow(window));
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(nullptr, control->Handle());
        delete control;
    }
}

// The passes over every item see and make what the item calls see and make, the list's own search and
// the user's selection included.
TEST_F(Controls, ListItemsReadAndSetWholeAgreeWithTheItemCalls)
{
    auto* list = new TListBox(form, form);
    list->SetBounds(10, 10, 200, 100);
    // The texts cover an empty item, bytes above 127 and one item of 300 characters, which would
    // not fit a 256-byte buffer.
    const std::vector<std::string> items = {".b", ".d\xe9j\xe0", "", ".a", std::string(300, 'x')};
    // An item already in the list shows that SetItems replaces and does not append: the count
    // below is 5, not 6.
    list->AddItem("gone");
    list->SetItems(items);
    ASSERT_EQ(static_cast<int>(items.size()), list->Count());
    for (int i = 0; i < list->Count(); ++i)
        EXPECT_EQ(items[static_cast<size_t>(i)], list->Item(i));
    EXPECT_EQ(items, list->Items());
    // The search ignores letter case, also beyond ASCII: in Windows-1252, 0xC9 and 0xC0 are the
    // capitals of the 0xE9 and 0xE0 in item 1.
    EXPECT_EQ(1, list->IndexOf(".D\xc9J\xc0"));
    EXPECT_EQ(-1, list->IndexOf("gone"));
    // The insertion moves the accented item from index 1 to index 2, so the deletion removes that
    // one and leaves the empty item in place.
    list->InsertItem(0, ".first");
    list->DeleteItem(2);
    EXPECT_EQ((std::vector<std::string>{".first", ".b", "", ".a", std::string(300, 'x')}), list->Items());
    list->SetItemIndex(3);
    EXPECT_EQ(3, list->ItemIndex());
    list->SetItems({});
    EXPECT_EQ(0, list->Count());
    EXPECT_TRUE(list->Items().empty());
}

TEST_F(Controls, MenuItemRunsItsHandlerOnlyWhenEnabled)
{
    auto* menu = new TMainMenu(form);
    auto* file = new TMenuItem(form);
    auto* open = new TMenuItem(form);
    file->SetCaption("File");
    open->SetCaption("Open");
    menu->Items()->Add(file);
    file->Add(open);
    form->SetMenu(menu);
    int runs = 0;
    open->OnClick = [&](TObject* sender) {
        EXPECT_EQ(open, sender);
        ++runs;
    };
    // The user's choice arrives as WM_COMMAND with the item's id.
    SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(open->Command(), 0), 0);
    // SendMessageA returns after the window procedure has dealt with the message, so the count can
    // be read without pumping.
    EXPECT_EQ(1, runs);
    open->Click();
    EXPECT_EQ(2, runs);
    // A direct Click is refused as well, so the count stays at 2, and the Windows menu must show
    // the same state as the component.
    open->SetEnabled(false);
    open->Click();
    EXPECT_EQ(2, runs);
    EXPECT_TRUE(GetMenuState(menu->Handle(), open->Command(), MF_BYCOMMAND) & MF_GRAYED);
    char text[32] = {};
    GetMenuStringA(menu->Handle(), 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("File", text);
}

TEST_F(Controls, ClientSizeIsBelowTheMenuBar)
{
    auto* menu = new TMainMenu(form);
    auto* file = new TMenuItem(form);
    file->SetCaption("File");
    menu->Items()->Add(file);
    // The form got its 400 by 300 client area before it had a menu. The bar takes its height from
    // the window, so the window has to grow for the client area to stay 300 high.
    form->SetMenu(menu);
    form->Show();
    RECT client{};
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(400, client.right);
    EXPECT_EQ(300, client.bottom);
}

class Pages : public Controls
{
  protected:
    void SetUp() override
    {
        // The base comes first because it creates the form that the page control and its sheets
        // are built on.
        Controls::SetUp();
        pages = new TPageControl(form, form);
        pages->SetBounds(8, 8, 300, 200);
        for (const char* caption : {"One", "Two", "Three"}) {
            auto* sheet = new TTabSheet(form, pages);
            sheet->SetCaption(caption);
        }
        // Hooked after the sheets are made, so a change raised while building the pages would not
        // be counted.
        pages->OnChange = [this](TObject*) { ++changes; };
        // IsWindowVisible is true only when the parent windows are visible too, so OnlyVisible
        // needs the form on the screen.
        form->Show();
    }
    // Holds when three views agree: the sheets' windows, the component's index and the tab
    // control's own selection. For index 2, sheets 0 and 1 must be hidden and sheet 2 visible.
    bool OnlyVisible(int index)
    {
        for (int i = 0; i < pages->PageCount(); ++i)
            if ((IsWindowVisible(pages->Pages(i)->Handle()) != FALSE) != (i == index))
                return false;
        return pages->ActivePageIndex() == index && SendMessageA(pages->Handle(), TCM_GETCURSEL, 0, 0) == index;
    }
    TPageControl* pages = nullptr;
    int changes = 0;
};

TEST_F(Pages, FirstPageInFrontAndSetFromCode)
{
    EXPECT_TRUE(OnlyVisible(0));
    pages->SetActivePageIndex(2);
    EXPECT_TRUE(OnlyVisible(2));
    EXPECT_EQ(0, changes); // a change from code is not the user's
}

TEST_F(Pages, ClickOnATabBringsItsPageToTheFront)
{
    RECT tab{};
    // Index 1 is the tab "Two". Its rectangle is in the tab control's client coordinates, the same
    // ones the mouse messages carry, so the middle of it can be used directly.
    SendMessageA(pages->Handle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
    LPARAM point = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    SendMessageA(pages->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(pages->Handle(), WM_LBUTTONUP, 0, point);
    EXPECT_TRUE(OnlyVisible(1));
    EXPECT_EQ(1, changes);
}

TEST_F(Pages, CtrlTabCyclesThroughThePages)
{
    // A key message for Tab says nothing about Ctrl; that is read from the thread's key table,
    // where the high bit 0x80 means the key is down.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    // Starting on page 0, three presses go to 1, to 2 and round to 0. They count as the user's
    // changes, hence 3 at the end.
    for (int expected : {1, 2, 0}) {
        PostMessageA(pages->Handle(), WM_KEYDOWN, VK_TAB, 0);
        ProcessMessages();
        EXPECT_TRUE(OnlyVisible(expected)) << expected;
    }
    // The key table belongs to the thread, so Ctrl would otherwise still look pressed to the tests
    // that run after this one.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(3, changes);
}

TEST_F(Pages, SheetsLieOverTheDisplayAreaOfTheTabs)
{
    RECT display{};
    GetClientRect(pages->Handle(), &display);
    // With FALSE the message turns the control's whole area into the part left for the pages,
    // below the tabs.
    SendMessageA(pages->Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    MapWindowPoints(pages->Handle(), form->Handle(), reinterpret_cast<POINT*>(&display), 2);
    // Both rectangles are now in the form's coordinates. The sheets are siblings of the tab
    // control, not its children, which is why the z-order check below can find it next under the
    // last sheet.
    RECT sheet = pages->Pages(0)->BoundsRect();
    EXPECT_TRUE(EqualRect(&display, &sheet));
    // Drawn above the tab control, so the tab control does not paint over them.
    EXPECT_EQ(pages->Handle(), GetWindow(pages->Pages(2)->Handle(), GW_HWNDNEXT));
}

TEST_F(Controls, LabelGrowsWithItsText)
{
    auto* label = new TLabel(form, form);
    label->SetBounds(10, 10, 4, 13);
    label->SetCaption("-");
    int narrow = label->Width();
    label->SetCaption("Processed (12) Files in (3) Directories");
    // The new text has 39 characters against one, so a factor of ten leaves room for differences
    // in letter width.
    EXPECT_GT(label->Width(), narrow * 10);
    char cls[16] = {};
    GetClassNameA(label->Handle(), cls, sizeof cls);
    EXPECT_STRCASEEQ("Static", cls); // a real STATIC window that screen readers read
}

// The label's pixels as they are on the screen now.
std::vector<COLORREF> PixelsOf(HWND window)
{
    RECT area{};
    GetClientRect(window, &area);
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(window);
    // Reads row by row from the top left, so two readings of a window of the same size can be
    // compared index by index.
    for (int y = 0; y < area.bottom; ++y)
        for (int x = 0; x < area.right; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return pixels;
}

TEST_F(Controls, LabelThatGrowsShowsItsWholeNewText)
{
    auto* label = new TLabel(form, form);
    label->SetBounds(10, 10, 4, 13);
    form->Show();
    // A progress text, then a longer summary: the label must not keep the part that it painted at its
    // old width (the text wrapped there) when it grows.
    for (const char* text : {"", "Deleting folders... Please wait...", "Processed (12) Files in (3) Directories"}) {
        label->SetCaption(text);
        // Lets the label paint this text before the next one arrives; without that, no old pixels
        // could be left behind.
        ProcessMessages();
    }
    // This reading has to come before the forced redraw, which would wipe out any leftovers.
    // RDW_UPDATENOW paints before the call returns, so the second reading is the complete picture.
    const std::vector<COLORREF> shown = PixelsOf(label->Handle());
    RedrawWindow(label->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const std::vector<COLORREF> whole = PixelsOf(label->Handle());
    // Stops the test on a mismatch, because the loop below indexes both vectors by the size of
    // one.
    ASSERT_EQ(whole.size(), shown.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differing += whole[i] != shown[i];
    EXPECT_EQ(0u, differing);
}

TEST(Jpeg, BannerResourceDecodesAtItsSize)
{
    // A null module means the running executable, so the banner has to be linked into the test
    // program itself.
    HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_BANNER), reinterpret_cast<LPCSTR>(RT_RCDATA));
    ASSERT_NE(nullptr, resource);
    TDib picture;
    std::string error;
    // The resource memory belongs to the loaded module, so nothing is freed here. On failure the
    // decoder's own message is printed.
    ASSERT_TRUE(
        DecodeJpeg(LockResource(LoadResource(nullptr, resource)), SizeofResource(nullptr, resource), picture, &error))
        << error;
    EXPECT_EQ(625, picture.Width);
    EXPECT_EQ(82, picture.Height);
    EXPECT_EQ(static_cast<size_t>(picture.Stride()) * 82, picture.Bits.size());
}

TEST(Jpeg, DataThatIsNoJpegIsRefusedWithAMessage)
{
    // The second case begins as a JPEG file does but ends after eight bytes, so a look at the
    // first bytes alone would not refuse it.
    const unsigned char cases[][8] = {{'n', 'o', 't', 'j', 'p', 'e', 'g', 0}, {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0}};
    for (const auto& data : cases) {
        TDib picture;
        // A mark to recognise: a failed decode must leave the caller's picture as it was, so 7 has
        // to survive.
        picture.Width = 7;
        std::string error;
        EXPECT_FALSE(DecodeJpeg(data, sizeof data, picture, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(7, picture.Width); // untouched
    }
}

TEST_F(Controls, ImageWithoutItsResourceStaysEmpty)
{
    auto* image = new TImage(form, form);
    // A missing resource is reported by the return value, and the picture stays empty.
    EXPECT_FALSE(image->LoadJpegResource(nullptr, "NO_SUCH_PICTURE"));
    EXPECT_TRUE(image->Picture().Empty());
}

} // namespace
