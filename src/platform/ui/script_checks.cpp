// The scripted user's reading commands: every row of a grid, view or dataset; the state of
// grid columns and views; a popup menu's items; a cell by record key; the label naming a
// control and the field it shows; the value of a radio group or lookup box. A failed
// check names the window, the control and what differed; an unknown name stops the
// script with the names there are.
#include <algorithm>
#include <stdexcept>

#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/script.h"
#include "platform/ui/stdctrls.h"

namespace {

// Gives the form's name and class, as "OrderForm (TOrderForm)", for the window part of error and
// failure messages. The form is dereferenced unchecked, so callers must pass a real one.
std::string WindowText(const TCustomForm* f) {
  return f->Name() + " (" + f->ClassName() + ")";
}

// Joins with the separator between items only. An empty list becomes "none", so a message listing
// known names still reads as a sentence when there are none.
std::string Joined(const std::vector<std::string>& v, const std::string& sep = ", ") {
  if (v.empty()) return "none";
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + v[i];
  return s;
}

// Walks the component tree depth first: each component is added before its own children, and the
// root itself is left out. Lookups that take the first match depend on this order. The list is
// appended to, not cleared, and it borrows the pointers.
void Collect(const TComponent* root, std::vector<TComponent*>& out) {
  for (int i = 0; i < root->ComponentCount(); ++i) {
    out.push_back(root->Components(i));
    Collect(root->Components(i), out);
  }
}

TDataSet* DataSetOf(TDataSource* s) {
  return s ? s->DataSet() : nullptr;
}

// A grid suite's view of a name: the view itself, or a grid's active view.
TcxCustomGridTableView* ViewOf(TComponent* c) {
  // A null component fails both casts and gives null, so callers need to test only the result.
  if (auto* v = dynamic_cast<TcxCustomGridTableView*>(c)) return v;
  if (auto* g = dynamic_cast<TcxGrid*>(c)) return g->ActiveTableView();
  return nullptr;
}

// Turns the null from ViewOf into a script error, so the commands can use the result without
// testing it.
TcxCustomGridTableView* NeedView(TUser& u, const std::string& name) {
  TcxCustomGridTableView* v = ViewOf(u.Find(name));
  if (!v) throw EScriptedUserError("'" + name + "' is no grid view");
  return v;
}

// Never returns null: a name that matches nothing throws. Component names are tried over all
// columns first, so a column's own name wins over an equal field or caption of another column.
TcxCustomGridColumn* NeedColumn(TcxCustomGridTableView* v, const std::string& name) {
  // the column's component name first, then its field or caption
  for (int i = 0; i < v->ColumnCount(); ++i)
    if (SameText(v->Columns(i)->Name(), name)) return v->Columns(i);
  // ColumnIndexOf is asked only after no component name matched; a negative index means that it
  // found nothing either.
  const int i = v->ColumnIndexOf(name);
  if (i >= 0) return v->Columns(i);
  std::vector<std::string> names;
  for (int k = 0; k < v->ColumnCount(); ++k)
    names.push_back(v->Columns(k)->Name() + " (" + v->Columns(k)->Caption() + ")");
  throw EScriptedUserError("view " + v->Name() + " has no column " + name +
                           "; its columns: " + Joined(names));
}

// The texts of every row of a grid, view or dataset, and the captions of what they show.
std::vector<std::string> RowsOf(TComponent* c, const std::vector<std::string>& asked,
                                std::vector<std::string>& heads) {
  if (TcxCustomGridTableView* v = ViewOf(c)) {
    // Stays empty when the script names no columns, and RowTexts then receives the empty list. The
    // headings are worked out separately for that case.
    std::vector<TcxCustomGridColumn*> cols;
    for (const std::string& a : asked) cols.push_back(NeedColumn(v, a));
    if (cols.empty()) {
      // Without named columns the headings are those of visible columns, leaving out any column
      // with a group index while the view is grouped. This choice has to agree with the columns
      // RowTexts puts in a row for an empty list, or headings and cells would not line up.
      for (int i = 0; i < v->ColumnCount(); ++i)
        if (v->Columns(i)->Visible() && !(v->GroupedColumnCount() > 0 && v->Columns(i)->GroupIndex >= 0))
          heads.push_back(v->Columns(i)->Caption());
    } else {
      for (auto* col : cols) heads.push_back(col->Caption());
    }
    return v->RowTexts(cols);
  }
  // Null for a DB grid, whose dataset is then fetched through its data source. Null for both kinds
  // means that the component cannot be read as rows.
  TDataSet* ds = dynamic_cast<TDataSet*>(c);
  std::vector<TField*> fields;
  if (auto* g = dynamic_cast<TCustomDBGrid*>(c)) {
    ds = DataSetOf(g->DataSource());
    // A grid without a data source, or without an open dataset, counts as having no rows and no
    // headings. The null test must stay here because the code after this branch uses the dataset
    // directly.
    if (!ds || !ds->Active()) return {};
    // Only when no columns are asked for does the grid decide what is shown: visible columns that
    // have a field, under their title captions. Names given by the script are looked up in the
    // dataset instead, so they can reach fields the grid does not show.
    if (asked.empty()) {
      for (int i = 0; i < g->Columns().Count(); ++i)
        if (g->Columns()[i]->Visible && g->Columns()[i]->Field()) {
          fields.push_back(g->Columns()[i]->Field());
          heads.push_back(g->Columns()[i]->TitleCaption());
        }
    }
  } else if (!ds) {
    throw EScriptedUserError("'" + c->Name() + "' is no grid, grid view or dataset");
  }
  // Leaves before the asked names are looked up, so on a closed dataset an unknown field name
  // gives an empty result and no error.
  if (!ds->Active()) return {};
  for (const std::string& a : asked) {
    TField* f = ds->FindField(a);
    if (!f) {
      std::vector<std::string> names;
      for (int i = 0; i < ds->Fields()->Count(); ++i) names.push_back(ds->Fields()->Fields(i)->FieldName());
      throw EScriptedUserError("dataset " + ds->Name() + " has no field " + a +
                               "; its fields: " + Joined(names));
    }
    fields.push_back(f);
    heads.push_back(f->FieldName());
  }
  // Reached with no fields for a dataset read without names, and also for a DB grid in which no
  // visible column has a field. Both then show every field of the dataset.
  if (fields.empty())
    for (int i = 0; i < ds->Fields()->Count(); ++i) {
      fields.push_back(ds->Fields()->Fields(i));
      heads.push_back(fields.back()->FieldName());
    }
  std::vector<std::string> rows;
  // Rows are read by index through RowDisplayText, cells parted by " | ". Expected rows in a
  // script must use the same separator: two fields holding 7 and Bolt give "7 | Bolt".
  for (int r = 0; r < ds->RecordCount(); ++r) {
    std::string s;
    for (size_t i = 0; i < fields.size(); ++i) s += (i ? " | " : "") + ds->RowDisplayText(r, fields[i]);
    rows.push_back(s);
  }
  return rows;
}

// Empty parts are dropped and blanks are kept. For "A,,B" the finds stop at 1, 2 and 4, and only
// the parts longer than zero, "A" and "B", are stored. The loop also runs with i equal to the
// size, where it adds nothing and then ends.
std::vector<std::string> SplitCommas(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i <= s.size()) {
    size_t j = s.find(',', i);
    if (j == std::string::npos) j = s.size();
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// A menu's items in order, each as "Caption Short-cut [hidden] [disabled] [checked]", the
// items of a submenu as "Parent > Caption".
void MenuTexts(const TMenuItem* item, const std::string& prefix, std::vector<std::string>& out) {
  for (int i = 0; i < item->Count(); ++i) {
    const TMenuItem* it = item->Items(i);
    std::string s = prefix + it->Caption();
    if (it->ShortCut) s += " " + ShortCutToText(it->ShortCut);
    if (!it->Visible()) s += " [hidden]";
    if (!it->Enabled()) s += " [disabled]";
    if (it->Checked()) s += " [checked]";
    out.push_back(s);
    // Children get the bare caption path, without the parent's short-cut or marks, so an item Open
    // under File reads "File > Open" even if File is disabled. A parent is listed before its
    // children.
    MenuTexts(it, prefix + it->Caption() + " > ", out);
  }
}

// For a menu item this gives the item itself, and MenuTexts then lists its children but not the
// item.
const TMenuItem* MenuItemsOf(TComponent* c) {
  if (auto* m = dynamic_cast<TMenu*>(c)) return m->Items();
  if (auto* mi = dynamic_cast<TMenuItem*>(c)) return mi;
  return nullptr;
}

// What a radio group or lookup box holds (not what it shows): "null" when nothing.
std::string ValueOf(TComponent* c, const std::string& name) {
  auto text = [](const Variant& v) { return v.IsNullOrEmpty() ? std::string("null") : VarToStr(v); };
  // The first matching cast decides, so the data-bound group must be tested before the general
  // one: it answers with its Value, while other radio groups answer with the index of the chosen
  // button, counted from 0. An index below 0 means that nothing is chosen.
  if (auto* r = dynamic_cast<TDBRadioGroup*>(c)) return r->ItemIndex() < 0 ? "null" : r->Value();
  if (auto* r = dynamic_cast<TCustomRadioGroup*>(c))
    return r->ItemIndex() < 0 ? "null" : std::to_string(r->ItemIndex());
  if (auto* l = dynamic_cast<TDBLookupComboBox*>(c)) return text(l->KeyValue());
  if (auto* e = dynamic_cast<TcxCustomEdit*>(c)) return text(e->EditValue());
  throw EScriptedUserError("'" + name +
                           "' is no radio group or lookup box: it holds no value apart from its text");
}

}  // namespace

// Returns the first view or DB grid, in the order of Collect, whose dataset has this name,
// ignoring case. Unbound views are passed over. Each candidate that does not match is remembered
// as "@Dataset (Component)" for the error.
TComponent* TUser::FindByDataSet(const std::string& dataset) const {
  std::vector<TComponent*> all;
  Collect(form_, all);
  std::vector<std::string> known;
  for (TComponent* c : all) {
    TDataSet* ds = nullptr;
    if (auto* v = dynamic_cast<TcxCustomGridTableView*>(c); v && v->IsBound())
      ds = v->DataController().DataSet();
    else if (auto* g = dynamic_cast<TCustomDBGrid*>(c))
      ds = DataSetOf(g->DataSource());
    else
      continue;
    if (ds && SameText(ds->Name(), dataset)) return c;
    known.push_back("@" + (ds ? ds->Name() : std::string("(no dataset)")) + " (" + c->Name() + ")");
  }
  throw EScriptedUserError("window " + WindowText(form_) + " has no grid on the dataset " + dataset +
                           "; its grids: " + Joined(known));
}

// Empties a control by sending it the Delete key, after checking that it is a windowed control.
void TUser::Clear(const std::string& name) {
  auto* w = dynamic_cast<TWinControl*>(Find(name));
  if (!w) throw EScriptedUserError("'" + name + "' cannot take the focus");
  Key(name, VK_DELETE);
}

// Finds the record index for "key=VALUE", which searches the view's own key, or "FIELD=VALUE",
// which names the field to search. Never returns a negative index: a record that is not found
// throws, listing the values that exist.
int TUser::RowOfKey(const std::string& grid, const std::string& key) const {
  TcxCustomGridTableView* v = ViewOf(Find(grid));
  if (!v) throw EScriptedUserError("'" + grid + "' is no grid view: its rows have no key");
  // Only the exact lower-case prefix selects the view's own key. "key=12" is passed on as "12",
  // while "CODE=12" goes whole to RecordOfKey.
  const bool ownKey = key.rfind("key=", 0) == 0;
  int r = -1;
  try {
    r = v->RecordOfKey(ownKey ? key.substr(4) : key);
  } catch (const std::invalid_argument& e) {
    // Rethrown as a script error so that the message carries the window.
    throw EScriptedUserError(std::string("window ") + WindowText(form_) + ": " + e.what());
  }
  if (r < 0) {
    std::vector<std::string> keys;
    const std::string field = ownKey ? v->DataController().KeyFieldNames : key.substr(0, key.find('='));
    TDataSet* ds = v->DataController().DataSet();
    // When the field cannot be found the loop below does not run, and the message lists the values
    // as "none".
    TField* f = ds ? ds->FindField(field) : nullptr;
    for (int i = 0; f && i < v->DataController().RecordCount(); ++i)
      keys.push_back(VarToStr(ds->RowValue(i, f)));
    throw EScriptedUserError("window " + WindowText(form_) + ": view " + v->Name() + " has no record " + key +
                             "; its " + field + " values: " + Joined(keys));
  }
  return r;
}

// Takes the name of a detail view but looks the key up in its master view, so the result is a
// record index of the master.
int TUser::MasterRowOfKey(const std::string& view, const std::string& key) const {
  TcxCustomGridTableView* v = ViewOf(Find(view));
  if (!v || !v->MasterView()) throw EScriptedUserError("'" + view + "' is no detail view");
  return RowOfKey(v->MasterView()->Name(), key);
}

// Returns true when the command is one of those handled here, whether or not the check held, and
// false when it is not. Failed checks are counted in failures_; misuse and unknown names throw.
bool TScriptRunner::RunCheck(const TScriptLine& l, TUser& u) {
  const std::string& c = l.Command;
  const auto& a = l.Args;
  // Built before the command is looked at, so the user must have a form on every call.
  const std::string where = "window " + WindowText(u.Form()) + ": ";
  // Guards the direct indexing of the arguments in each branch. The count leaves out the command
  // word: need(3) allows a[0] to a[2].
  auto need = [&](size_t n, const char* usage) {
    if (a.size() < n) throw EScriptedUserError(std::string("usage: ") + usage);
  };
  // Records and prints a mismatch without throwing, so the lines after it still run.
  auto fail = [&](const std::string& what) {
    ++failures_;
    Output(l.Where() + ": " + where + what + "\n");
  };
  if (c == "rows") {
    need(1, "rows GRID|VIEW|DATASET [COLUMN...]");
    std::vector<std::string> heads;
    const std::vector<std::string> rows = RowsOf(u.Find(a[0]), {a.begin() + 1, a.end()}, heads);
    std::string s = "rows " + a[0] + " (" + std::to_string(rows.size()) + "): " + Joined(heads, " | ") + "\n";
    for (const std::string& r : rows) s += "  " + r + "\n";
    Output(s);
  } else if (c == "expect-rows") {
    need(1, "expect-rows GRID|VIEW|DATASET [COLUMN,COLUMN...] \"ROW\"...");
    size_t first = 1;
    std::vector<std::string> asked;
    // An unquoted second argument is the column list; a quoted one is already the first expected
    // row. With ID,NAME "1 | Ann" the rows start at argument 2, with "1 | Ann" alone at 1. Giving
    // no rows at all expects an empty result.
    if (a.size() > 1 && !l.Quoted[1]) {
      asked = SplitCommas(a[1]);
      first = 2;
    }
    std::vector<std::string> heads;
    const std::vector<std::string> got = RowsOf(u.Find(a[0]), asked, heads);
    const std::vector<std::string> want(a.begin() + static_cast<long>(first), a.end());
    if (got != want) {
      std::string d = "expected " + std::to_string(want.size()) + " row(s) in " + a[0] + ", found " +
                      std::to_string(got.size());
      // Reports only the first difference, counting from 0. If two rows are expected and a third
      // is found after them, the message says row 2 expected none. Going up to the longer length
      // covers a surplus on either side.
      for (size_t i = 0; i < std::max(got.size(), want.size()); ++i)
        if (i >= got.size() || i >= want.size() || got[i] != want[i]) {
          d += "; row " + std::to_string(i) + " expected " +
               (i < want.size() ? "\"" + want[i] + "\"" : "none") + ", found " +
               (i < got.size() ? "\"" + got[i] + "\"" : "none");
          break;
        }
      fail(d);
    }
  } else if (c == "expect-column") {
    need(3,
         "expect-column VIEW COLUMN visible|hidden|editable|readonly|style \"STYLE\"|button enabled|disabled "
         "[N]");
    TcxCustomGridTableView* v = NeedView(u, a[0]);
    TcxCustomGridColumn* col = NeedColumn(v, a[1]);
    const std::string s = LowerCase(a[2]);
    // For the plain states the word asked for is also the expected result. Style and button
    // replace it with their own argument.
    std::string want = s, got;
    if (s == "visible" || s == "hidden") {
      got = col->Visible() ? "visible" : "hidden";
    } else if (s == "editable" || s == "readonly") {
      got = v->ColumnEditable(col) ? "editable" : "readonly";
    } else if (s == "style") {
      need(4, "expect-column VIEW COLUMN style \"COLOUR [text COLOUR] [FONT STYLE]\"");
      got = TcxCustomGridTableView::StyleText(col->Styles);
      want = a[3];
      // Styles match whatever their case. Copying the expected text lets the exact comparison at
      // the end pass, while a real mismatch still shows the style as found.
      if (SameText(got, want)) got = want;
    } else if (s == "button") {
      need(4, "expect-column VIEW COLUMN button enabled|disabled|hidden [N]");
      // Buttons count from 0, and the first is meant when no number is given.
      int n = 0;
      if (a.size() > 4 && !TryStrToInt(a[4], n))
        throw EScriptedUserError("button must be a number: '" + a[4] + "'");
      auto* b = col->PropertiesAs<TcxButtonEditProperties>();
      if (!b || n < 0 || n >= static_cast<int>(b->Buttons.size()))
        throw EScriptedUserError("column " + col->Name() + " of " + v->Name() + " has no button " +
                                 std::to_string(n));
      const TcxEditButton& btn = b->Buttons[static_cast<size_t>(n)];
      // Hidden wins over the enabled state, so an invisible button is never reported as enabled or
      // disabled.
      got = !btn.Visible ? "hidden" : btn.Enabled ? "enabled" : "disabled";
      want = LowerCase(a[3]);
    } else {
      throw EScriptedUserError("a column is visible, hidden, editable, readonly, style or button, not '" +
                               a[2] + "'");
    }
    // The expected word is added only when it differs from the state's name: "visible" stands
    // alone, but a button check reads "button enabled".
    if (got != want)
      fail("expected column " + col->Name() + " of " + v->Name() + " " + s + (s == want ? "" : " " + want) +
           ", found " + got);
  } else if (c == "expect-view") {
    need(3,
         "expect-view VIEW state browse|edit|insert | newitemrow shown|hidden | "
         "inserting|editing|deleting|focused yes|no");
    TcxCustomGridTableView* v = NeedView(u, a[0]);
    const std::string what = LowerCase(a[1]);
    std::string got;
    if (what == "state")
      got = v->RecordState();
    else if (what == "newitemrow")
      got = v->NewItemRowVisible() ? "shown" : "hidden";
    else if (what == "inserting")
      got = v->OptionsData.Inserting ? "yes" : "no";
    else if (what == "editing")
      got = v->OptionsData.Editing ? "yes" : "no";
    else if (what == "deleting")
      got = v->OptionsData.Deleting ? "yes" : "no";
    else if (what == "focused")
      got = v->Control() && v->Control()->FocusedView() == v ? "yes" : "no";
    else
      throw EScriptedUserError("a view's state, newitemrow, inserting, editing, deleting or focused, not '" +
                               a[1] + "'");
    if (got != LowerCase(a[2]))
      fail("expected view " + v->Name() + " " + what + " " + a[2] + ", found " + got);
  } else if (c == "menu" || c == "expect-menu") {
    need(1, "menu MENU / expect-menu MENU \"ITEM\"...");
    const TMenuItem* items = MenuItemsOf(u.Find(a[0]));
    if (!items) throw EScriptedUserError("'" + a[0] + "' is no menu or menu item");
    std::vector<std::string> got;
    MenuTexts(items, "", got);
    if (c == "menu") {
      std::string s = "menu " + a[0] + " (" + std::to_string(got.size()) + "):\n";
      for (const std::string& t : got) s += "  " + t + "\n";
      Output(s);
    } else {
      // The whole list must match in order, including submenu items, short-cuts and marks such as
      // [disabled].
      const std::vector<std::string> want(a.begin() + 1, a.end());
      if (got != want)
        fail("expected menu " + a[0] + " [" + Joined(want, " / ") + "], found [" + Joined(got, " / ") + "]");
    }
  } else if (c == "expect-cell") {
    need(4, "expect-cell VIEW ROW|key=VALUE|FIELD=VALUE COLUMN \"TEXT\"");
    TcxCustomGridTableView* v = NeedView(u, a[0]);
    int row = 0;
    // An equals sign marks a record key; anything else must be a record index from 0 to the record
    // count less one. Both ways end in the index that DisplayText takes.
    if (a[1].find('=') != std::string::npos)
      row = u.RowOfKey(a[0], a[1]);
    else if (!TryStrToInt(a[1], row) || row < 0 || row >= v->DataController().RecordCount())
      throw EScriptedUserError("view " + v->Name() + " has rows 0 to " +
                               std::to_string(v->DataController().RecordCount() - 1) + ", not '" + a[1] +
                               "'");
    TcxCustomGridColumn* col = NeedColumn(v, a[2]);
    const std::string got = col->DisplayText(row);
    if (got != a[3])
      fail("expected cell " + a[1] + " " + col->Name() + " of " + v->Name() + " = \"" + a[3] +
           "\", found \"" + got + "\"");
  } else if (c == "expect-label") {
    need(2, "expect-label CONTROL \"CAPTION\"");
    TComponent* target = u.Find(a[0]);
    std::vector<TComponent*> all;
    Collect(u.Form(), all);
    std::vector<std::string> labels;
    const TLabel* found = nullptr;
    for (TComponent* k : all)
      if (auto* lb = dynamic_cast<TLabel*>(k); lb && lb->FocusControl) {
        // The first label in the order of Collect is the one checked if several point to the
        // control. The loop goes on after a match, to complete the list used in the error.
        if (lb->FocusControl == target && !found) found = lb;
        labels.push_back(lb->Name() + " -> " + lb->FocusControl->Name());
      }
    if (!found)
      throw EScriptedUserError(where + "no label names " + a[0] +
                               " (is its focus control); labels naming controls: " + Joined(labels));
    if (found->Caption() != a[1])
      fail("expected the label of " + a[0] + " (" + found->Name() + ") \"" + a[1] + "\", found \"" +
           found->Caption() + "\"");
  } else if (c == "expect-field") {
    need(2, "expect-field CONTROL|COLUMN [DATASET.]FIELD");
    TComponent* k = u.Find(a[0]);
    std::string field, dataset;
    // Controls give their binding themselves, while grid columns take the dataset from their
    // view's data controller. The two column classes are cast separately, and a component of no
    // handled kind leaves the field empty and is refused below.
    if (auto* ctl = dynamic_cast<TControl*>(k)) {
      field = ctl->BoundField();
      if (TDataSet* ds = DataSetOf(ctl->BoundSource())) dataset = ds->Name();
    } else if (auto* col = dynamic_cast<TcxGridDBColumn*>(k)) {
      field = col->DataBinding.FieldName;
      if (col->GridView() && col->GridView()->DataController().DataSet())
        dataset = col->GridView()->DataController().DataSet()->Name();
    } else if (auto* bcol = dynamic_cast<TcxGridDBBandedColumn*>(k)) {
      field = bcol->DataBinding.FieldName;
      if (bcol->GridView() && bcol->GridView()->DataController().DataSet())
        dataset = bcol->GridView()->DataController().DataSet()->Name();
    }
    if (field.empty()) throw EScriptedUserError(where + "'" + a[0] + "' is bound to no field");
    // The dataset is compared only if the script writes one: "Orders.ID" needs both parts to
    // match, "ID" only the field. Case is ignored, and a failure shows both parts either way.
    const bool withSet = a[1].find('.') != std::string::npos;
    const std::string got = withSet ? dataset + "." + field : field;
    if (!SameText(got, a[1]))
      fail("expected " + a[0] + " bound to " + a[1] + ", found " + dataset + "." + field);
  } else if (c == "expect-value") {
    need(2, "expect-value CONTROL \"VALUE\"|null");
    const std::string got = ValueOf(u.Find(a[0]), a[0]);
    const std::string want = !l.Quoted[1] && a[1] == "null" ? "null" : a[1];
    if (got != want) fail("expected " + a[0] + " holding " + want + ", found " + got);
  } else if (c == "clear") {
    need(1, "clear CONTROL");
    u.Clear(a[0]);
  } else {
    return false;
  }
  return true;
}
