#pragma once
// A list of rows in columns (the system's list view in report mode, a Unicode window). The rows are
// not stored in the control: it asks OnGetText for the text of each cell it shows, so a list of a
// hundred thousand rows costs no more than the rows on screen.

#include "vcl/Controls.h"

#include <functional>
#include <string>

namespace vcl
{

class TListView : public TWinControl
{
  public:
    TListView(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TListView"; }

    // Adds a column at the right; width in designed pixels.
    void AddColumn(const std::wstring& caption, int width);
    int ColumnCount() const;

    int Count() const;
    // Sets the number of rows; the shown cells are asked for again.
    void SetCount(int count);
    // The text of a cell as the control shows it (asked of OnGetText).
    std::wstring CellText(int row, int column) const;

    // The text of a cell.
    std::function<std::wstring(int row, int column)> OnGetText;

  protected:
    LRESULT Notify(NMHDR* header) override;
};

} // namespace vcl
