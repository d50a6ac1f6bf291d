// The click rules of check boxes and radio buttons, on real windows: a check box fires once per change
// of its tick (from code or by the user), never when unchanged; a radio button fires only when it
// becomes selected; the radio buttons of one parent form one group whose selected button is its tab stop.
#include "vcl/Application.h"
#include "vcl/CheckBox.h"
#include "vcl/Form.h"
#include "vcl/RadioButton.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace vcl;

namespace
{

class ClickRules : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Application.Initialize();
        form = new TForm(&Application, "TClickRulesForm");
        box = Make<TCheckBox>("box");
        // Group one on the form, group two on a second parent.
        r1 = Make<TRadioButton>("r1");
        r2 = Make<TRadioButton>("r2");
        r3 = Make<TRadioButton>("r3");
        page = new TForm(&Application, "TClickRulesForm"); // another parent window of radio buttons
        s1 = new TRadioButton(form, page);
        s1->SetName("s1");
        s1->OnClick = Count;
        r1->SetChecked(true);
        s1->SetChecked(true);
        clicks.clear();
    }

    template <class T> T* Make(const char* name)
    {
        auto* control = new T(form, form);
        control->SetName(name);
        control->SetBounds(10, 10, 100, 17);
        control->OnClick = Count;
        return control;
    }

    // A click as the user makes it: the button's own mouse handling, then BN_CLICKED to the parent.
    static void UserClick(TControl* control) { SendMessageA(control->Handle(), BM_CLICK, 0, 0); }

    static bool ShownChecked(TControl* control)
    {
        return SendMessageA(control->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    static inline std::map<std::string, int> clicks;
    static void Count(TObject* sender) { ++clicks[static_cast<TComponent*>(sender)->Name()]; }

    TForm* form = nullptr;
    TForm* page = nullptr;
    TCheckBox* box = nullptr;
    TRadioButton *r1 = nullptr, *r2 = nullptr, *r3 = nullptr, *s1 = nullptr;
};

struct CheckCase {
    bool initial;
    enum { SetTrue, SetFalse, User } action;
    int expectedClicks;
    bool expectedChecked;
};

TEST_F(ClickRules, CheckBoxFiresOncePerChange)
{
    const CheckCase cases[] = {
        {false, CheckCase::SetTrue, 1, true}, {false, CheckCase::SetFalse, 0, false},
        {true, CheckCase::SetTrue, 0, true},  {true, CheckCase::SetFalse, 1, false},
        {false, CheckCase::User, 1, true},    {true, CheckCase::User, 1, false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "initial " << c.initial << " action " << c.action);
        box->SetChecked(c.initial);
        clicks.clear();
        if (c.action == CheckCase::User)
            UserClick(box);
        else
            box->SetChecked(c.action == CheckCase::SetTrue);
        EXPECT_EQ(c.expectedClicks, clicks["box"]);
        EXPECT_EQ(c.expectedChecked, box->Checked());
        EXPECT_EQ(c.expectedChecked, ShownChecked(box));
    }
}

TEST_F(ClickRules, CheckBoxHandlerSeesTheNewState)
{
    bool seen = false;
    box->OnClick = [&](TObject*) { seen = box->Checked(); };
    UserClick(box);
    EXPECT_TRUE(seen);
}

TEST_F(ClickRules, HandlerChangingAnotherBoxFiresItOnce)
{
    auto* other = Make<TCheckBox>("other");
    box->OnClick = [&](TObject*) { other->SetChecked(box->Checked()); };
    UserClick(box);
    EXPECT_EQ(1, clicks["other"]);
    EXPECT_TRUE(other->Checked());
    box->SetChecked(true); // unchanged: nothing fires, so nothing is passed on
    EXPECT_EQ(1, clicks["other"]);
}

struct RadioCase {
    const char* name;
    enum { SetTrue, SetFalse, User } action;
    const char* target; // r1, r2 or r3
    std::map<std::string, int> expectedClicks;
    const char* expectedSelected; // "" for none
};

TEST_F(ClickRules, RadioButtonFiresOnlyWhenItBecomesSelected)
{
    const RadioCase cases[] = {
        {"select another from code", RadioCase::SetTrue, "r2", {{"r2", 1}}, "r2"},
        {"select the selected from code", RadioCase::SetTrue, "r1", {}, "r1"},
        {"clear the selected from code", RadioCase::SetFalse, "r1", {}, ""},
        {"clear an unselected from code", RadioCase::SetFalse, "r3", {}, "r1"},
        {"user clicks another", RadioCase::User, "r3", {{"r3", 1}}, "r3"},
        {"user clicks the selected", RadioCase::User, "r1", {}, "r1"},
    };
    for (const RadioCase& c : cases) {
        SCOPED_TRACE(c.name);
        r1->SetChecked(true);
        clicks.clear();
        auto* target = static_cast<TRadioButton*>(form->FindComponent(c.target));
        if (c.action == RadioCase::User)
            UserClick(target);
        else
            target->SetChecked(c.action == RadioCase::SetTrue);
        EXPECT_EQ(c.expectedClicks, clicks);
        for (TRadioButton* r : {r1, r2, r3}) {
            bool selected = r->Name() == c.expectedSelected;
            EXPECT_EQ(selected, r->Checked()) << r->Name();
            EXPECT_EQ(selected, ShownChecked(r)) << r->Name();
            // The selected button is the group's tab stop; the others are skipped by Tab.
            EXPECT_EQ(selected, r->TabStop()) << r->Name();
        }
        // The group on the other parent is never touched.
        EXPECT_TRUE(s1->Checked());
    }
}

TEST_F(ClickRules, HandlerRunsAfterTheOthersAreCleared)
{
    bool othersClear = false;
    r2->OnClick = [&](TObject*) { othersClear = !r1->Checked() && !r3->Checked() && r2->Checked(); };
    UserClick(r2);
    EXPECT_TRUE(othersClear);
}

} // namespace
