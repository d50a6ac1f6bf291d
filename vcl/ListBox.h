#pragma once
// A list box: one selected item at most, unsorted.

#include "vcl/Controls.h"

#include <string>
#include <vector>

namespace vcl
{

class TListBox : public TWinControl
{
  public:
    TListBox(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TListBox"; }

    int Count() const;
    std::string Item(int index) const;
    void AddItem(const std::string& text);
    void InsertItem(int index, const std::string& text);
    void DeleteItem(int index);
    void Clear();
    // Every item in order, and the list made of these items: in one pass each, for lists of thousands.
    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string>& items);
    // Index of the item equal to text (whole text, letter case ignored), or -1.
    int IndexOf(const std::string& text) const;
    // The selected item, or -1.
    int ItemIndex() const;
    void SetItemIndex(int index);
};

} // namespace vcl
