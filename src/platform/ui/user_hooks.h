#pragma once
// How the scripted user reaches controls of the data-aware part (grids, lookup combos)
// without depending on it: that part registers its handlers when the library loads.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/classes.h"

struct TUserHooks {
  // The position of an item by its text: -1 when absent, -2 when the control is not theirs.
  std::vector<std::function<int(TComponent*, const std::string& text)>> ItemIndex;
  std::vector<std::function<bool(TComponent*, int index)>> Choose;
  std::vector<std::function<bool(TComponent*, int row, const std::string& column, bool add)>> PickRow;
  // shift: the title is clicked with Shift held (a grid suite's view adds it to its sorting)
  std::vector<std::function<bool(TComponent*, const std::string& column, bool shift)>> ClickTitle;
  // A record of a master view expanded (true) or collapsed.
  std::vector<std::function<bool(TComponent*, int row, bool expand)>> Expand;
  // A click into a detail view under a record of its master view that shows none of its records.
  std::vector<std::function<bool(TComponent*, int masterRow)>> PickUnder;
  // The small button of a cell (row -1: the new-item row).
  std::vector<std::function<bool(TComponent*, int row, const std::string& column, int button)>>
      ClickCellButton;
  // A group row (its position among the rows shown; -1: every group) expanded or collapsed.
  std::vector<std::function<bool(TComponent*, int row, bool expand)>> ExpandGroup;
};
TUserHooks& UserHooks();
