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
    // The selected row, -1 for none.
    int Selected() const;
    void Select(int row);
    // Sets the number of rows; the shown cells are asked for again.
    void SetCount(int count);
    // The text of a cell as the control shows it (asked of OnGetText).
    std::wstring CellText(int row, int column) const;

    // The text of a cell.
    std::function<std::wstring(int row, int column)> OnGetText;
    // The whole text of a row, shown as its tip when the pointer rests on it (a cut name in full).
    std::function<std::wstring(int row)> OnGetTip;

    // Text too wide for this column is cut in the middle, keeping what follows its last backslash (a
    // path keeps its file name); other columns cut at the end, as the control does.
    void SetMiddleCut(int column) { middleCut_ = column; }
    // A column's width in device pixels; SetColumnWidth takes designed pixels.
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

  protected:
    LRESULT Notify(NMHDR* header) override;

  private:
    // The text of a cell as it is drawn: OnGetText's, cut where the column asks for it.
    std::wstring ShownText(int row, int column) const;

    int middleCut_ = -1;
};

} // namespace vcl
