// Controls the user types or steps into, on a shown form: the up-down and its associate field, Enter in a
// field that asks for it, and radio buttons that stay one group around a control made between them.
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/ComboBox.h"
#include "vcl/Edit.h"
#include "vcl/Form.h"
#include "vcl/Pump.h"
#include "vcl/RadioButton.h"
#include "vcl/UpDown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace
{

class InputControls : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Application.Initialize();
        Application.CreateForm(form);
    }
    struct Form : TForm {
        explicit Form(TComponent* owner) : TForm(owner, "TInputControlsForm") { SetClientSize(400, 300); }
    };
    template <class T> T* Make(const char* name, int left, int top, int width, int height)
    {
        auto* control = new T(form, form);
        control->SetName(name);
        control->SetBounds(left, top, width, height);
        return control;
    }
    // A key pressed and released in `window`, taken through the application's pump as the user's is.
    static void PressKey(HWND window, WPARAM key)
    {
        PostMessageA(window, WM_KEYDOWN, key, 1);
        PostMessageA(window, WM_KEYUP, key, 0xC0000001);
        ProcessMessages();
    }
    Form* form = nullptr;
};

TEST_F(InputControls, UpDownKeepsItsNumberInItsRangeAndShowsItInItsField)
{
    auto* field = Make<TEdit>("field", 10, 10, 33, 21);
    auto* arrows = Make<TUpDown>("arrows", 43, 10, 17, 21);
    arrows->SetRange(1, 35);
    arrows->SetAssociate(field);
    EXPECT_EQ(field, arrows->Associate());
    const struct {
        int set, position;
    } cases[] = {{3, 3}, {35, 35}, {36, 35}, {1, 1}, {0, 1}, {-5, 1}, {12, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        arrows->SetPosition(c.set);
        EXPECT_EQ(c.position, arrows->Position());
        EXPECT_EQ(std::to_string(c.position), field->Text());
    }
    arrows->SetRange(5, 10); // a narrower range takes the number with it
    EXPECT_EQ(10, arrows->Position());
    EXPECT_EQ("10", field->Text());
    EXPECT_EQ(5, arrows->Min());
    EXPECT_EQ(10, arrows->Max());
}

TEST_F(InputControls, ArrowsAndUpDownKeysStepTheNumberAndAReadOnlyFieldTakesNoTyping)
{
    auto* field = Make<TEdit>("field", 10, 10, 33, 21);
    field->SetReadOnly(true);
    auto* arrows = Make<TUpDown>("arrows", 43, 10, 17, 21);
    arrows->SetRange(1, 35);
    arrows->SetAssociate(field);
    arrows->SetPosition(3);
    form->Show();
    field->SetFocus();
    ASSERT_TRUE(field->Focused());
    PressKey(field->Handle(), VK_UP);
    EXPECT_EQ(4, arrows->Position());
    EXPECT_EQ("4", field->Text());
    PressKey(field->Handle(), VK_DOWN);
    PressKey(field->Handle(), VK_DOWN);
    EXPECT_EQ(2, arrows->Position());
    // A press on the lower arrow, as the mouse makes it.
    RECT area{};
    GetClientRect(arrows->Handle(), &area);
    const LPARAM lower = MAKELPARAM(area.right / 2, area.bottom * 3 / 4);
    SendMessageA(arrows->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, lower);
    SendMessageA(arrows->Handle(), WM_LBUTTONUP, 0, lower);
    EXPECT_EQ(1, arrows->Position());
    EXPECT_EQ("1", field->Text());
    PressKey(field->Handle(), VK_DOWN); // at the bottom of the range it stays
    EXPECT_EQ(1, arrows->Position());
    // Typing changes nothing in a read-only field.
    PostMessageW(field->Handle(), WM_CHAR, L'7', 1);
    ProcessMessages();
    EXPECT_EQ("1", field->Text());
    EXPECT_TRUE(field->ReadOnly());
    EXPECT_TRUE(GetWindowLongPtrA(field->Handle(), GWL_STYLE) & ES_READONLY);
}

TEST_F(InputControls, EnterReachesAFieldThatWantsItInsteadOfTheDefaultButton)
{
    auto* field = Make<TEdit>("field", 10, 10, 200, 21);
    auto* button = Make<TButton>("button", 10, 40, 75, 25);
    button->SetDefault(true);
    int pressed = 0;
    button->OnClick = [&](TObject*) { ++pressed; };
    std::vector<wchar_t> typed;
    field->OnKeyPress = [&](TObject* sender, wchar_t& key) {
        EXPECT_EQ(field, sender);
        typed.push_back(key);
        if (key == VK_RETURN)
            key = 0; // dropped: the field never sees it
        else if (key == L'a')
            key = L'b'; // what the field takes instead
    };
    form->Show();
    field->SetFocus();

    PressKey(field->Handle(), VK_RETURN); // the field does not ask for Enter: the form's default button
    EXPECT_EQ(1, pressed);
    EXPECT_TRUE(typed.empty());

    field->SetWantReturns(true);
    PressKey(field->Handle(), VK_RETURN);
    EXPECT_EQ(1, pressed);
    EXPECT_EQ(std::vector<wchar_t>{VK_RETURN}, typed);
    EXPECT_EQ("", field->Text());
    EXPECT_TRUE(field->Focused());

    PostMessageW(field->Handle(), WM_CHAR, L'a', 1);
    ProcessMessages();
    EXPECT_EQ("b", field->Text());
}

TEST_F(InputControls, RadioButtonsOfOneParentStayOneGroupAroundAControlMadeBetweenThem)
{
    auto* first = Make<TRadioButton>("first", 10, 10, 120, 17);
    auto* list = Make<TComboBox>("list", 10, 30, 120, 21);
    auto* second = Make<TRadioButton>("second", 10, 60, 120, 17);
    auto* after = Make<TEdit>("after", 10, 90, 120, 21);
    first->SetCaption("First");
    second->SetCaption("Second");
    list->AddItem("item");
    first->SetChecked(true);
    form->Show();
    // One group for the dialog manager: the arrow keys run between the buttons, not into the list.
    EXPECT_EQ(second->Handle(), GetNextDlgGroupItem(form->Handle(), first->Handle(), FALSE));
    EXPECT_EQ(first->Handle(), GetNextDlgGroupItem(form->Handle(), second->Handle(), FALSE));
    first->SetFocus();
    PressKey(first->Handle(), VK_DOWN);
    EXPECT_TRUE(second->Focused());
    EXPECT_TRUE(second->Checked());
    EXPECT_FALSE(first->Checked());
    // Tab leaves the group from its selected button for the list, then the field.
    PressKey(second->Handle(), VK_TAB);
    EXPECT_TRUE(list->Focused());
    PressKey(list->Handle(), VK_TAB);
    EXPECT_TRUE(after->Focused());
}

} // namespace
