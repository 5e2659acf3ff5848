// Grouping of a grid table view: the records ordered by the grouping columns' values, a
// group row for each value under its parent group, rows shown only under expanded
// groups, and the grouping columns kept out of the data rows.
#include <algorithm>

#include "platform/core/sysutils.h"
#include "platform/core/utf8.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/script.h"
#include "platform/ui/user_hooks.h"

namespace {

// Null first, numbers by value, the rest as text.
int CompareGroupValues(const Variant& a, const Variant& b) {
  const bool na = a.IsNullOrEmpty(), nb = b.IsNullOrEmpty();
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  // Dates join the numbers, so a date and a number compare by their float values. If either side
  // is something else, both are compared as text.
  auto number = [](const Variant& v) { return v.IsNumeric() || v.VarType() == varDate; };
  if (number(a) && number(b)) {
    const double x = a.AsFloat(), y = b.AsFloat();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // This comparison is exact, so "Paris" and "paris" become two groups, while SortRecords uses
  // CompareText for its text columns.
  const std::string x = a.AsString(), y = b.AsString();
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The leading byte keeps a null apart from real text: a null gives "\x01", the text FR gives
// "\x02FR". AllGroupedRows joins these parts into the key under which a group's expanded state is
// remembered.
std::string GroupKeyPart(const Variant& v) {
  return v.IsNullOrEmpty() ? std::string("\x01") : "\x02" + v.AsString();
}

}  // namespace

// ---- data controller groups ----

int TcxDataControllerGroups::GroupingItemCount() const {
  return view_->GroupedColumnCount();
}

void TcxDataControllerGroups::FullExpand() {
  view_->ExpandAllGroups(true);
}

void TcxDataControllerGroups::FullCollapse() {
  view_->ExpandAllGroups(false);
}

// rowIndex counts the rows currently shown, so expanding or collapsing a group shifts the index of
// the rows below it.
void TcxDataControllerGroups::ChangeExpanding(int rowIndex, bool expanded, bool recursive) {
  view_->ExpandGroupRow(rowIndex, expanded, recursive);
}

// ---- view data ----

int TcxGridViewData::RowCount() const {
  return static_cast<int>(view_->ViewRows().size());
}

// The whole row list is rebuilt on each call and the row is returned by value. A loop over many
// rows is cheaper with one ViewRows() result than with repeated calls here.
TcxGridViewRow TcxGridViewData::Rows(int index) const {
  const std::vector<TcxGridViewRow> rows = view_->ViewRows();
  if (index < 0 || index >= static_cast<int>(rows.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return rows[static_cast<size_t>(index)];
}

// Without recursive, just the top-level groups open. Nested groups keep whatever state
// expanded_groups_ holds for them.
void TcxGridViewData::Expand(bool recursive) {
  if (recursive) {
    view_->ExpandAllGroups(true);
    return;
  }
  for (const TcxGridViewRow& r : view_->ViewRows())
    if (r.IsGroup && r.Level == 0) view_->expanded_groups_.insert(r.Key);
}

// Without recursive, the keys of nested groups stay in expanded_groups_, so reopening a top-level
// group shows its subgroups as they were. The recursive form forgets them all.
void TcxGridViewData::Collapse(bool recursive) {
  if (recursive) {
    view_->ExpandAllGroups(false);
    return;
  }
  for (const TcxGridViewRow& r : view_->ViewRows())
    if (r.IsGroup && r.Level == 0) view_->expanded_groups_.erase(r.Key);
}

// ---- the view ----

int TcxCustomGridTableView::GroupedColumnCount() const {
  return static_cast<int>(
      std::count_if(columns_.begin(), columns_.end(), [](auto* c) { return c->GroupIndex >= 0; }));
}

// index is a position among the grouped columns, not a GroupIndex value. Columns with GroupIndex 5
// and 2 come back at positions 1 and 0, and equal values keep the order of columns_.
TcxCustomGridColumn* TcxCustomGridTableView::GroupedColumns(int index) const {
  std::vector<TcxCustomGridColumn*> g;
  for (TcxCustomGridColumn* c : columns_)
    if (c->GroupIndex >= 0) g.push_back(c);
  std::stable_sort(g.begin(), g.end(), [](auto* a, auto* b) { return a->GroupIndex < b->GroupIndex; });
  if (index < 0 || index >= static_cast<int>(g.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return g[static_cast<size_t>(index)];
}

std::vector<TcxCustomGridColumn*> TcxCustomGridTableView::GroupingColumns() const {
  std::vector<TcxCustomGridColumn*> g;
  for (int i = 0; i < GroupedColumnCount(); ++i) g.push_back(GroupedColumns(i));
  return g;
}

// Builds the full list, ignoring collapsed groups: the records are sorted, then one pass emits a
// group row wherever a grouping value changes, followed by the data row. ViewRows, GroupRecords
// and the expanding methods all work from this list.
std::vector<TcxGridViewRow> TcxCustomGridTableView::AllGroupedRows() const {
  const std::vector<TcxCustomGridColumn*> groups = GroupingColumns();
  const int n = data_.RecordCount();
  std::vector<int> order(static_cast<size_t>(std::max(0, n)));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  // Indexed by record number, not by position in order, so the entries stay correct while order is
  // being sorted.
  std::vector<std::vector<Variant>> values(order.size());
  for (int i = 0; i < n; ++i)
    for (TcxCustomGridColumn* c : groups) values[static_cast<size_t>(i)].push_back(CellValue(i, c));
  SortRecords(order);  // within each group, the sorted columns' order
  // This sort must come second and must be stable: records with equal grouping values then keep
  // the order SortRecords gave them.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (size_t k = 0; k < groups.size(); ++k) {
      int cmp = CompareGroupValues(values[static_cast<size_t>(a)][k], values[static_cast<size_t>(b)][k]);
      // Negating the result also moves nulls from first to last in a descending column.
      if (groups[k]->SortOrder() == soDescending) cmp = -cmp;
      if (cmp != 0) return cmp < 0;
    }
    return false;
  });
  std::vector<TcxGridViewRow> rows;
  std::vector<size_t> open(groups.size());  // the group row of each level now being filled
  std::vector<std::string> keys(groups.size());
  for (size_t p = 0; p < order.size(); ++p) {
    const int r = order[p];
    const auto& v = values[static_cast<size_t>(r)];
    // The first level whose value differs from the previous record's starts new groups.
    size_t from = groups.size();
    if (p == 0) {
      // The first record has no predecessor, so it opens a group at each level.
      from = 0;
    } else {
      const auto& prev = values[static_cast<size_t>(order[p - 1])];
      // The sort used the same comparison, so equal values are adjacent and one look back is
      // enough. With groups Country and City, going from (FR, Lyon) to (FR, Paris) gives from = 1:
      // a new City row under the same Country row.
      for (size_t k = 0; k < groups.size(); ++k)
        if (CompareGroupValues(v[k], prev[k]) != 0) {
          from = k;
          break;
        }
    }
    // Levels below the changed one restart too, even when their own value is the same, because
    // they now belong to another parent.
    for (size_t k = from; k < groups.size(); ++k) {
      TcxGridViewRow g;
      g.IsGroup = true;
      g.Level = static_cast<int>(k);
      // A group row carries its first record, from which GroupRowText reads the value to display.
      g.RecordIndex = r;
      g.Column = groups[k];
      // The key is the path from the top level, so equal values under different parents stay
      // distinct. Lyon under FR gives "\x02FR\x1f\x02Lyon".
      keys[k] = (k == 0 ? std::string() : keys[k - 1] + "\x1f") + GroupKeyPart(v[k]);
      g.Key = keys[k];
      g.Expanded = expanded_groups_.count(g.Key) > 0;
      // An index is stored rather than a pointer, since later push_back calls may move the rows.
      open[k] = rows.size();
      rows.push_back(g);
    }
    // The record is counted in its group at each level, so an outer group's count covers the
    // records of its subgroups.
    for (size_t k = 0; k < groups.size(); ++k) ++rows[open[k]].RecordCount;
    TcxGridViewRow d;
    // A data row lies one level below the innermost group. ViewRows and GroupRecords rely on this
    // to tell what belongs to a group.
    d.Level = static_cast<int>(groups.size());
    d.RecordIndex = r;
    rows.push_back(d);
  }
  return rows;
}

// Grouped columns are left out because AllGroupedRows already applies their sort order.
std::vector<TcxCustomGridColumn*> TcxCustomGridTableView::SortingColumns() const {
  std::vector<TcxCustomGridColumn*> s;
  for (TcxCustomGridColumn* c : columns_)
    if (c->SortOrder() != soNone && c->GroupIndex < 0) s.push_back(c);
  std::stable_sort(s.begin(), s.end(), [](auto* a, auto* b) {
    // A sorted column with a negative SortIndex ranks as 1048576, after those with an ordinary
    // index. Ties keep the order of columns_.
    const int x = a->SortIndex < 0 ? 1 << 20 : a->SortIndex, y = b->SortIndex < 0 ? 1 << 20 : b->SortIndex;
    return x < y;
  });
  return s;
}

bool TcxCustomGridTableView::Sorted() const {
  return !SortingColumns().empty();
}

// Reorders the given record numbers in place. Records that compare equal, or all of them when no
// column is sorted, keep their incoming order.
void TcxCustomGridTableView::SortRecords(std::vector<int>& records) const {
  const std::vector<TcxCustomGridColumn*> by = SortingColumns();
  if (by.empty()) return;
  // What each record shows in each column, read once.
  std::map<int, std::vector<Variant>> values;
  for (int r : records)
    for (TcxCustomGridColumn* c : by) values[r].push_back(CellValue(r, c));
  std::stable_sort(records.begin(), records.end(), [&](int a, int b) {
    for (size_t k = 0; k < by.size(); ++k) {
      const Variant &x = values[a][k], &y = values[b][k];
      int cmp = 0;
      const bool nx = x.IsNullOrEmpty(), ny = y.IsNullOrEmpty();
      if (nx || ny)
        cmp = nx == ny ? 0 : (nx ? -1 : 1);
      else if ((x.IsNumeric() || x.VarType() == varDate) && (y.IsNumeric() || y.VarType() == varDate))
        cmp = x.AsFloat() < y.AsFloat() ? -1 : (x.AsFloat() > y.AsFloat() ? 1 : 0);
      else
        cmp = CompareText(x.AsString(), y.AsString());
      // As with the grouping columns, descending order puts nulls last.
      if (by[k]->SortOrder() == soDescending) cmp = -cmp;
      if (cmp != 0) return cmp < 0;
    }
    return false;
  });
}

std::vector<int> TcxCustomGridTableView::SortedRecords() const {
  std::vector<int> order(static_cast<size_t>(std::max(0, data_.RecordCount())));
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  SortRecords(order);
  return order;
}

std::vector<TcxGridViewRow> TcxCustomGridTableView::ViewRows() const {
  std::vector<TcxGridViewRow> shown;
  if (GroupedColumnCount() == 0) {
    for (int r : SortedRecords()) {
      TcxGridViewRow d;
      d.RecordIndex = r;
      shown.push_back(d);
    }
    return shown;
  }
  // With -1 nothing is hidden. A collapsed level 0 group sets it to 0, which skips its level 1
  // subgroups and their data, even if a subgroup is itself expanded, until the next level 0 row
  // resets it.
  int hiddenBelow = -1;  // rows deeper than this level lie in a collapsed group
  for (const TcxGridViewRow& row : AllGroupedRows()) {
    if (hiddenBelow >= 0 && row.Level > hiddenBelow) continue;
    hiddenBelow = -1;
    shown.push_back(row);
    if (row.IsGroup && !row.Expanded) hiddenBelow = row.Level;
  }
  return shown;
}

void TcxCustomGridTableView::ExpandAllGroups(bool expand) {
  // Clearing first also drops keys of groups that no longer exist in the data. A group whose key
  // is absent counts as collapsed.
  expanded_groups_.clear();
  if (!expand) return;
  // The full list is used, since ViewRows would leave out groups nested in collapsed ones.
  for (const TcxGridViewRow& r : AllGroupedRows())
    if (r.IsGroup) expanded_groups_.insert(r.Key);
}

void TcxCustomGridTableView::ExpandGroupRow(int rowIndex, bool expand, bool recursive) {
  // This local copy keeps row and its key valid while expanded_groups_ changes below.
  const std::vector<TcxGridViewRow> rows = ViewRows();
  if (rowIndex < 0 || rowIndex >= static_cast<int>(rows.size()))
    throw EListError("List index out of bounds (" + std::to_string(rowIndex) + ")");
  const TcxGridViewRow& row = rows[static_cast<size_t>(rowIndex)];
  // A data row is ignored without an error.
  if (!row.IsGroup) return;
  if (expand)
    expanded_groups_.insert(row.Key);
  else
    expanded_groups_.erase(row.Key);
  if (!recursive) return;
  // Descendants are found by key prefix, with the separator included. For "\x02FR" the key
  // "\x02FR\x1f\x02Lyon" matches, but "\x02FRA" does not, as its fourth byte is not the separator.
  for (const TcxGridViewRow& r : AllGroupedRows())
    if (r.IsGroup && r.Key.size() > row.Key.size() &&
        r.Key.compare(0, row.Key.size() + 1, row.Key + "\x1f") == 0) {
      if (expand)
        expanded_groups_.insert(r.Key);
      else
        expanded_groups_.erase(r.Key);
    }
}

void TcxCustomGridTableView::GroupsDataReset() {
  expanded_groups_.clear();
}

std::string TcxCustomGridTableView::GroupRowText(const TcxGridViewRow& row) const {
  if (!row.IsGroup || row.Column == nullptr) return "";
  std::string text = row.Column->Caption() + ": " + row.Column->DisplayText(row.RecordIndex);
  std::string sums;
  for (int i = 0; i < data_.Summary.DefaultGroupSummaryItemCount(); ++i) {
    // Items placed in the footer are left to GroupFooterText.
    if (data_.Summary.DefaultGroupSummaryItems(i)->Position != spGroup) continue;
    sums += (sums.empty() ? "" : ", ") + data_.Summary.GroupSummaryTexts(row, i);
  }
  return sums.empty() ? text : text + " (" + sums + ")";
}

// Finds the group by key in the full list, so a collapsed group yields its records too, in display
// order. A key that is no longer present gives an empty result.
std::vector<int> TcxCustomGridTableView::GroupRecords(const TcxGridViewRow& row) const {
  std::vector<int> records;
  if (!row.IsGroup) return records;
  bool inside = false;
  for (const TcxGridViewRow& r : AllGroupedRows()) {
    if (inside) {
      // The first row at the same or an outer level ends the group. Subgroup rows are deeper and
      // are passed over.
      if (r.Level <= row.Level) break;
      if (r.IsData()) records.push_back(r.RecordIndex);
    } else if (r.IsGroup && r.Key == row.Key) {
      inside = true;
    }
  }
  return records;
}

std::string TcxCustomGridTableView::GroupFooterText(const TcxGridViewRow& row) const {
  std::string text;
  for (int i = 0; i < data_.Summary.DefaultGroupSummaryItemCount(); ++i) {
    const TcxDataSummaryItem* it = data_.Summary.DefaultGroupSummaryItems(i);
    if (it->Position != spFooter) continue;
    // Each item starts with a space because DumpGroupedRows appends the text directly after "group
    // footer:".
    text += " " + (it->Column ? it->Column->Caption() : it->FieldName) + "=" +
            data_.Summary.GroupSummaryTexts(row, i);
  }
  return text;
}

// ---- group summaries ----

TcxDataSummaryItem* TcxDataSummary::AddDefaultGroupSummaryItem(TcxCustomGridColumn* column,
                                                               TcxSummaryKind kind, const std::string& format,
                                                               TcxSummaryPosition position) {
  auto item = std::make_unique<TcxDataSummaryItem>();
  item->Column = column;
  item->Kind = kind;
  item->Format = format;
  item->Position = position;
  group_items_.push_back(std::move(item));
  // The list keeps ownership. The returned pointer stays valid as the list grows, since the item
  // itself does not move.
  return group_items_.back().get();
}

Variant TcxDataSummary::GroupSummaryValues(const TcxGridViewRow& row, int index) const {
  const TcxDataSummaryItem* it = DefaultGroupSummaryItems(index);
  if (!row.IsGroup) return Variant::Null();
  // The group's records are collected anew for each value, at the cost of a full regrouping per
  // item and row.
  const std::vector<int> records = view_->GroupRecords(row);
  return Compute(it->Kind, it->Column, it->FieldName, &records);
}

std::string TcxDataSummary::GroupSummaryTexts(const TcxGridViewRow& row, int index) const {
  TcxDataSummaryItem* it = DefaultGroupSummaryItems(index);
  if (!row.IsGroup) return "";
  const Variant v = GroupSummaryValues(row, index);
  std::string text =
      v.IsNullOrEmpty() ? "" : (it->Format.empty() ? VarToStr(v) : FormatFloat(it->Format, v.AsFloat()));
  // The handler runs last, also for a null value, where it receives an empty text.
  if (it->OnGetText) it->OnGetText(it, v, it->Position == spFooter, text);
  return text;
}

void TcxCustomGridTableView::ApplyBestFit() {
  for (TcxCustomGridColumn* c : columns_) {
    if (!c->Visible()) continue;
    size_t chars = utf8::Length(c->Caption());
    // All records are measured, including those inside collapsed groups.
    for (int r = 0; r < data_.RecordCount(); ++r) chars = std::max(chars, utf8::Length(c->DisplayText(r)));
    // about the width of an average character of the grid's font, with the cell's margins
    c->Width = static_cast<int>(chars) * 7 + 12;
  }
}

void TcxCustomGridTableView::DumpGroupedRows(std::vector<std::string>& lines, int maxRows) const {
  std::string head = "  " + ClassName() + " " + Name() + " grouped by:";
  bool first = true;
  for (TcxCustomGridColumn* c : GroupingColumns()) {
    head += std::string(first ? " " : ", ") + c->Caption();
    first = false;
  }
  head += "; columns:";
  first = true;
  for (TcxCustomGridColumn* c : columns_) {
    if (!c->Visible() || c->GroupIndex >= 0) continue;
    head += std::string(first ? " " : " | ") + c->Caption();
    if (c == controller_.FocusedColumn()) head += "*";
    first = false;
  }
  lines.push_back(head);
  const std::vector<TcxGridViewRow> rows = ViewRows();
  const int cur = data_.FocusedRecordIndex();
  int shown = 0;
  // The groups whose rows are being listed, innermost last: a group's footer follows its
  // last row.
  std::vector<TcxGridViewRow> open;
  // Closes the open groups at the given level or deeper, innermost first. Groups are popped even
  // when no footer is printed, so the stack keeps matching the listing.
  auto closeGroups = [&](int level) {
    while (!open.empty() && open.back().Level >= level) {
      // A copy is needed because pop_back destroys the element.
      const TcxGridViewRow g = open.back();
      open.pop_back();
      if (OptionsView.GroupFooters == gfInvisible) continue;
      // A collapsed group gets a footer only under gfAlwaysVisible.
      if (!g.Expanded && OptionsView.GroupFooters != gfAlwaysVisible) continue;
      const std::string text = GroupFooterText(g);
      if (!text.empty())
        lines.push_back("    " + std::string(static_cast<size_t>(g.Level + 1) * 2, ' ') +
                        "group footer:" + text);
    }
  };
  for (size_t i = 0; i < rows.size() && shown < maxRows; ++i, ++shown) {
    const TcxGridViewRow& row = rows[i];
    const std::string indent(static_cast<size_t>(row.Level) * 2, ' ');
    // This must run before the new group is pushed. A level 0 row arriving while levels 0 and 1
    // are open prints the level 1 footer, then the level 0 one.
    if (row.IsGroup) closeGroups(row.Level);
    if (row.IsGroup) {
      open.push_back(row);
      // The number after # is the index that ExpandGroupRow and the scripted ExpandGroup accept.
      lines.push_back("    " + indent + (row.Expanded ? "[-] #" : "[+] #") + std::to_string(i) + " " +
                      GroupRowText(row) + " (" + std::to_string(row.RecordCount) + ")");
      continue;
    }
    std::string s = std::string(row.RecordIndex == cur ? "  > " : "    ") + indent;
    bool f = true;
    for (TcxCustomGridColumn* c : columns_) {
      if (!c->Visible() || c->GroupIndex >= 0) continue;
      s += (f ? "" : " | ") + DumpCellText(row.RecordIndex, c);
      f = false;
    }
    lines.push_back(s);
  }
  // When the list is cut short, the groups still open get no footer, because their last rows may
  // not have been listed. With 50 rows and a limit of 40 the line reports 10 more.
  if (static_cast<int>(rows.size()) > maxRows)
    lines.push_back("    ... " + std::to_string(rows.size() - static_cast<size_t>(maxRows)) + " more row(s)");
  else
    closeGroups(0);
  DumpFooter(lines);
  DumpState(lines);
}

// ---- the scripted user ----

namespace {
// The constructor of the static object below adds the hook during static initialization, so no
// explicit call is needed.
struct RegisterGroupingHooks {
  RegisterGroupingHooks() {
    UserHooks().ExpandGroup.push_back([](TComponent* c, int row, bool expand) {
      TcxCustomGridTableView* v = dynamic_cast<TcxCustomGridTableView*>(c);
      // A grid stands for its active table view. The hook returns false when no table view
      // results.
      if (auto* g = dynamic_cast<TcxGrid*>(c)) v = g->ActiveTableView();
      if (!v) return false;
      // A negative row means all groups, at every level.
      if (row < 0) {
        v->ExpandAllGroups(expand);
        return true;
      }
      // Checked here so that a script gets an error naming the view. ExpandGroupRow alone would
      // silently ignore a data row.
      if (row >= v->ViewData().RowCount() || !v->ViewData().Rows(row).IsGroup)
        throw EScriptedUserError("grid view '" + v->Name() + "' has no group row " + std::to_string(row));
      v->ExpandGroupRow(row, expand, false);
      return true;
    });
  }
} register_grouping_hooks;
}  // namespace
