/*
 * Turns a live form into a JSON tree describing what it shows. WindowTree writes the form's own
 * facts, its controls and its menus. ControlTree handles one control and calls itself for the
 * children, so the JSON nests as the parents do. For each control, Common writes the shared keys,
 * Kind sorts it into a named kind, and KindDetails adds to or overwrites those keys according to
 * that kind. Grids branch off into ViewTree or DBGridTree, where kTreeMaxRows limits long row
 * lists. Apart from constant tables nothing is kept between calls, so a tree reflects the controls
 * at the moment of the call.
 */
#include "platform/ui/window_tree.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/data/dataset.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/paged_view.h"
#include "platform/ui/stdctrls.h"

using nlohmann::json;

// Gives a colour as CSS text, or an empty string when there is none to state; Common and
// WindowTree test for that and leave the key out. A TColor keeps red in its low byte, so the bytes
// are written low first: 0x00FF8000 becomes "#0080ff".
std::string ColorToCss(TColor c) {
  static const std::pair<TColor, const char*> system[] = {
      {clScrollBar, "#c8c8c8"},   {clBackground, "#3a6ea5"}, {clActiveCaption, "#0a246a"},
      {clInactiveCaption, "#808080"}, {clMenu, "#f0f0f0"},   {clWindow, "#ffffff"},
      {clWindowFrame, "#646464"}, {clMenuText, "#000000"},   {clWindowText, "#000000"},
      {clCaptionText, "#ffffff"}, {clHighlight, "#0078d7"},  {clHighlightText, "#ffffff"},
      {clBtnFace, "#f0f0f0"},     {clBtnShadow, "#a0a0a0"},  {clGrayText, "#6d6d6d"},
      {clBtnText, "#000000"},     {clInfoText, "#000000"},   {clInfoBk, "#ffffe1"}};
  // System colours are codes rather than mixes of red, green and blue, so the table has to be
  // searched before the bytes are taken apart.
  for (const auto& [sc, css] : system)
    if (c == sc) return css;
  // A system colour that the table lacks also ends here: its low bytes are an index, and printing
  // them would give a meaningless near-black.
  if (c == clNone || c == clDefault || (c & clSystemColor) != 0) return "";
  char buf[8];
  // The buffer fits exactly: '#', six hex digits and the closing zero. The 0xFF masks hold each
  // part to two digits.
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

namespace {

const char* AlignName(TAlign a) {
  switch (a) {
    case alTop: return "top";
    case alBottom: return "bottom";
    case alLeft: return "left";
    case alRight: return "right";
    case alClient: return "client";
    default: return "none";
  }
}

// The count comes from utf8::Length and not from size(), which would count the bytes of a
// multi-byte letter separately.
std::string Masked(const std::string& text) {
  return std::string(utf8::Length(text), '*');
}

// Starting from json::array() makes an empty list come out as [] and not as null.
json Items(const TStringList& items) {
  json a = json::array();
  for (int i = 0; i < items.Count(); ++i) a.push_back(items[i]);
  return a;
}

// The rows a lookup box offers: its list dataset's rows, shown by the list field.
json LookupItems(TDataSource* source, const std::string& listFields, int listIndex) {
  json a = json::array();
  TDataSet* ds = source ? source->DataSet() : nullptr;
  // Without an open dataset the box offers an empty list, so the caller's "items" key is still an
  // array.
  if (!ds || !ds->Active()) return a;
  std::vector<std::string> names;
  std::string rest = listFields;
  // Cuts the field list at its semicolons. The piece after the last one is added below the loop,
  // so names holds at least one entry even for an empty list, and the clamp that follows has a
  // valid range.
  for (size_t p; (p = rest.find(';')) != std::string::npos; rest = rest.substr(p + 1)) names.push_back(rest.substr(0, p));
  names.push_back(rest);
  // An index out of range is pulled to the nearest field: with "CODE;NAME", index 1 gives NAME, 7
  // also gives NAME, and -1 gives CODE.
  const std::string& shown = names[static_cast<size_t>(std::clamp(listIndex, 0, static_cast<int>(names.size()) - 1))];
  TField* f = ds->FindField(shown);
  if (!f) return a;
  for (int r = 0; r < ds->RecordCount() && r < kTreeMaxRows; ++r) a.push_back(ds->RowDisplayText(r, f));
  return a;
}

// Writes the keys that do not depend on the kind. Most flags appear just when they are set, so a
// reader must take a missing key as false or default. The value and caption set here may be
// replaced later by KindDetails, which therefore has to run after this.
void Common(json& j, const TControl* c) {
  j["class"] = c->ClassName();
  j["name"] = c->Name();
  if (!c->Caption().empty()) j["caption"] = c->Caption();
  j["value"] = c->DisplayValue();
  j["visible"] = c->Visible();
  j["enabled"] = c->Enabled();
  if (c->IsReadOnly()) j["readOnly"] = true;
  if (!c->BoundField().empty()) j["field"] = c->BoundField();
  if (c->Align != alNone) j["align"] = AlignName(c->Align);
  if (c->Width > 0) j["width"] = c->Width;
  if (c->Height > 0) j["height"] = c->Height;
  if (!c->Hint.empty()) j["hint"] = c->Hint;
  if (std::string css = ColorToCss(c->Color); !css.empty()) j["color"] = css;
  if (std::string css = ColorToCss(c->Font.Color); !css.empty()) j["textColor"] = css;
  if (c->Font.Style & fsBold) j["bold"] = true;
  if (c->Font.Style & fsItalic) j["italic"] = true;
  if (c->Font.Style & fsUnderline) j["underline"] = true;
  if (c->PopupMenu) j["popupMenu"] = c->PopupMenu->Name();
  if (auto* w = dynamic_cast<const TWinControl*>(c)) {
    j["tabOrder"] = w->TabOrder();
    if (w->TabStop) j["tabStop"] = true;
    if (w->Focused()) j["focused"] = true;
  }
}

// Describes the columns in index order, hidden ones included. RecordRow, the new-item row and the
// footer use the same index, so leaving a hidden column out here would shift the cells against
// their headings.
json GridColumns(const TcxCustomGridTableView* v) {
  json cols = json::array();
  const TcxCustomGridColumn* focused = v->Controller().FocusedColumn();
  for (int i = 0; i < v->ColumnCount(); ++i) {
    TcxCustomGridColumn* c = v->Columns(i);
    json col{{"name", c->Name()}, {"caption", c->Caption()}, {"visible", c->Visible()}, {"width", v->ShownWidth(c)}};
    // Only a data-bound column has a field name; for others the key is left out.
    if (auto* db = dynamic_cast<const TcxGridDBColumn*>(c)) col["field"] = db->DataBinding.FieldName;
    if (c == focused) col["focused"] = true;
    if (c->GroupIndex >= 0) col["groupIndex"] = c->GroupIndex;
    if (c->SortOrder() != soNone) col["sort"] = c->SortOrder() == soAscending ? "asc" : "desc";
    if (c->PropertiesClassName() == "TcxCheckBoxProperties") col["editor"] = "check";
    // the person types into its cell of the focused record (the dump's editing line)
    if (!const_cast<TcxCustomGridTableView*>(v)->ColumnEditable(c)) col["readOnly"] = true;
    if (auto* b = c->PropertiesAs<TcxButtonEditProperties>()) {
      json buttons = json::array();
      for (const TcxEditButton& eb : b->Buttons)
        buttons.push_back({{"caption", eb.Caption}, {"visible", eb.Visible}, {"enabled", eb.Enabled}});
      col["buttons"] = buttons;
    }
    if (auto* cb = c->PropertiesAs<TcxComboBoxProperties>()) col["items"] = Items(cb->Items);
    cols.push_back(col);
  }
  return cols;
}

// Declared ahead because RecordRow and ViewTree call each other: a view writes its records, and an
// expanded record writes its detail views. With records null the view lists its own rows;
// otherwise it lists just the given ones, as needed for a detail view under one master record.
json ViewTree(const TcxCustomGridTableView* v, const std::vector<int>* records);

// Writes one record with one cell per column. The index r is a record index of the view's data
// controller, not a position on screen, so a sorted view may list record 7 before record 2.
json RecordRow(const TcxCustomGridTableView* v, int r) {
  const auto& ctl = v->Controller();
  const int cur = v->DataController().FocusedRecordIndex();
  json cells = json::array();
  json colours = json::object();
  for (int i = 0; i < v->ColumnCount(); ++i) {
    TcxCustomGridColumn* c = v->Columns(i);
    std::string text = c->DisplayText(r);
    // While a cell is being edited, the typed text lives in the controller and not yet in the
    // record, so it replaces the stored text for that one cell.
    if (r == cur && ctl.IsEditing() && c == ctl.FocusedColumn()) text = ctl.EditingText();
    cells.push_back(text);
    const TColor tc = v->CellTextColor(r, c);
    // Colours are sparse, so they are kept in an object keyed by column index: a coloured third
    // cell is stored under "2".
    if (tc != clDefault) colours[std::to_string(i)] = ColorToCss(tc);
  }
  json row{{"record", r}, {"cells", cells}};
  if (!colours.empty()) row["textColors"] = colours;
  // The focused record index alone is not enough: the view can report that its focus is on no
  // record, and then no row may be marked.
  if (r == cur && !v->FocusedOnNoRecord()) row["focused"] = true;
  if (v->IsSelected(r)) row["selected"] = true;
  const auto details = v->DetailViews();
  if (!details.empty()) {
    // The key exists only when the view has detail views, so its absence means that the record
    // cannot be opened, while false means it is collapsed.
    row["expanded"] = v->IsExpanded(r);
    if (v->IsExpanded(r)) {
      json levels = json::array();
      for (const TcxCustomGridTableView* d : details) {
        // The detail view is asked for the records under this master record alone. The list is
        // local, and passing its address is fine because ViewTree finishes with it before
        // returning.
        const std::vector<int> under = v->DetailRecords(d, r);
        levels.push_back(ViewTree(d, &under));
      }
      row["details"] = levels;
    }
  }
  return row;
}

json ViewTree(const TcxCustomGridTableView* v, const std::vector<int>* records) {
  json j{{"class", v->ClassName()}, {"name", v->Name()}, {"columns", GridColumns(v)}};
  if (v->Control() && v->Control()->FocusedView() == v) j["focusedView"] = true;
  json rows = json::array();
  if (records) {
    // The sort works in place, so it is done on a copy and the caller's list keeps its order.
    std::vector<int> sorted = *records;
    v->SortRecords(sorted);
    for (int r : sorted) rows.push_back(RecordRow(v, r));
  } else if (v->GroupedColumnCount() > 0) {
    int shown = 0;
    for (const TcxGridViewRow& row : v->ViewRows()) {
      // The counter is raised before the test, so exactly kTreeMaxRows rows get through. Group
      // rows and record rows both count: if the first group sits at 0 and shows three records, the
      // next group's "row" is 4. A group's position thus refers to the rows shown, not to the
      // groups.
      if (++shown > kTreeMaxRows) break;
      if (row.IsGroup)
        rows.push_back({{"group", true},
                        {"level", row.Level},
                        {"row", shown - 1},
                        {"text", v->GroupRowText(row)},
                        {"expanded", row.Expanded},
                        {"count", row.RecordCount}});
      else
        rows.push_back(RecordRow(v, row.RecordIndex));
    }
  } else {
    // in the order shown (a sorted view's), the dataset's order kept
    const std::vector<int> order = v->SortedRecords();
    const int n = static_cast<int>(order.size());
    for (int i = 0; i < n && i < kTreeMaxRows; ++i) rows.push_back(RecordRow(v, order[static_cast<size_t>(i)]));
    // Tells the reader how many records were cut off: with three more than kTreeMaxRows,
    // "moreRows" is 3. Without the key, this ungrouped list is complete.
    if (n > kTreeMaxRows) j["moreRows"] = n - kTreeMaxRows;
  }
  j["rows"] = rows;
  // The new-item row, where typing appends a record.
  const auto& ctl = v->Controller();
  if (v->NewItemRowVisible()) {
    json n{{"focused", ctl.NewItemRowFocused()}, {"info", v->OptionsView.NewItemRowInfoText}};
    // Cells are given only while a record is really being inserted there; otherwise the row has
    // just its focus flag and info text.
    if (ctl.NewItemRowFocused() && v->InsertingRecord()) {
      json cells = json::array();
      for (int i = 0; i < v->ColumnCount(); ++i) {
        TcxCustomGridColumn* c = v->Columns(i);
        // The record being added has no index yet, so its text is asked for with -1. The cell
        // under the editor shows the typed text instead, as in RecordRow.
        cells.push_back(ctl.IsEditing() && c == ctl.FocusedColumn() ? ctl.EditingText() : c->DisplayText(-1));
      }
      n["cells"] = cells;
    }
    j["newItemRow"] = n;
  }
  if (v->OptionsView.Footer) {
    json foot = json::object();
    for (int i = 0; i < v->ColumnCount(); ++i) {
      TcxCustomGridColumn* c = v->Columns(i);
      // Columns without a summary are skipped, which is why the footer is an object keyed by
      // column index and not an array whose positions would shift.
      if (c->Summary.FooterKind == skNone) continue;
      const Variant val = v->DataController().Summary.FooterValueOfColumn(c);
      // An empty total becomes an empty text. This test must come first, as the branches after it
      // convert the value, the last one to a number for FormatFloat.
      foot[std::to_string(i)] = val.IsNullOrEmpty()                 ? ""
                                : c->Summary.FooterFormat.empty() ? VarToStr(val)
                                                                   : FormatFloat(c->Summary.FooterFormat, val.AsFloat());
    }
    j["footer"] = foot;
  }
  j["state"] = v->ViewStateText();
  j["header"] = v->OptionsView.Header;
  return j;
}

json DBGridTree(const TCustomDBGrid* g) {
  json cols = json::array();
  for (int i = 0; i < g->Columns().Count(); ++i) {
    const TColumn* c = g->Columns()[i];
    json col{{"name", c->FieldName()}, {"caption", c->TitleCaption()}, {"field", c->FieldName()},
             {"visible", c->Visible}, {"width", c->Width}};
    if (i == g->SelectedIndex()) col["focused"] = true;
    cols.push_back(col);
  }
  json rows = json::array();
  TDataSet* ds = g->DataSet();
  if (ds && ds->Active()) {
    const int n = ds->RecordCount();
    // RecNo counts from 1 and rows from 0, so RecNo 3 marks row 2. During an insert the current
    // record is not among the stored rows, and -1 keeps any of them from being marked.
    const int cur = ds->State() == dsInsert ? -1 : ds->RecNo() - 1;
    for (int r = 0; r < n && r < kTreeMaxRows; ++r) {
      json cells = json::array();
      for (int i = 0; i < g->Columns().Count(); ++i) {
        TField* f = g->Columns()[i]->Field();
        // The current row is read through the field itself, the other rows by their index, so the
        // dataset's cursor need not move. A column without a field yields an empty cell to keep
        // the positions aligned with the columns.
        std::string v = f ? (r == cur ? f->DisplayText() : ds->RowDisplayText(r, f)) : "";
        // Text in the open cell editor takes precedence over the field's text.
        if (r == cur && g->EditorMode() && i == g->SelectedIndex()) v = g->EditorText();
        cells.push_back(v);
      }
      json row{{"record", r}, {"cells", cells}};
      if (r == cur) row["focused"] = true;
      rows.push_back(row);
    }
  }
  json j{{"class", "TDBGrid"}, {"name", g->Name()}, {"columns", cols}, {"rows", rows}};
  // no cell of it takes typing: its double click is never an editor's
  if (g->ReadOnly() || !(g->Options & dgEditing) || !ds || !ds->CanModify()) j["readOnly"] = true;
  return j;
}

// The navigator's buttons by their names in a script line (choose NAVIGATOR Insert).
const char* const kNavigatorButtons[] = {"First", "Prior", "Next", "Last", "Insert",
                                         "Delete", "Edit", "Post", "Cancel", "Refresh"};

// Sorts a control into the word that steers KindDetails, Nameable and NamedBy. The first matching
// type wins, so narrow types must stand before the broad ones they derive from: a lookup combo
// before a combo, a memo before an edit, and TWinControl close to the end as the catch-all for
// containers. Changing a returned word silently turns off the branches that compare against it.
std::string Kind(const TControl* c) {
  if (dynamic_cast<const IPagedView*>(c)) return "preview";
  if (dynamic_cast<const TDBNavigator*>(c)) return "navigator";
  if (dynamic_cast<const TDBCtrlGrid*>(c)) return "ctrlgrid";
  if (dynamic_cast<const TcxGrid*>(c) || dynamic_cast<const TCustomDBGrid*>(c)) return "grid";
  if (dynamic_cast<const TPageControl*>(c)) return "pages";
  if (dynamic_cast<const TTabSheet*>(c)) return "page";
  if (dynamic_cast<const TToolBar*>(c)) return "toolbar";
  if (auto* tb = dynamic_cast<const TToolButton*>(c))
    return tb->Style == tbsSeparator || tb->Style == tbsDivider ? "separator" : "button";
  if (dynamic_cast<const TSpeedButton*>(c) || dynamic_cast<const TButton*>(c)) return "button";
  if (dynamic_cast<const TCustomCheckBox*>(c) || dynamic_cast<const TcxCheckBox*>(c)) return "check";
  if (dynamic_cast<const TRadioButton*>(c)) return "radio";
  if (dynamic_cast<const TCustomRadioGroup*>(c) || dynamic_cast<const TcxRadioGroup*>(c)) return "radiogroup";
  if (dynamic_cast<const TDBLookupComboBox*>(c) || dynamic_cast<const TcxLookupComboBox*>(c)) return "lookup";
  if (dynamic_cast<const TCustomComboBox*>(c) || dynamic_cast<const TcxComboBox*>(c)) return "combo";
  if (dynamic_cast<const TCustomListBox*>(c)) return "list";
  if (dynamic_cast<const TCustomMemo*>(c) || dynamic_cast<const TcxMemo*>(c)) return "memo";
  if (dynamic_cast<const TCustomEdit*>(c) || dynamic_cast<const TcxCustomEdit*>(c) ||
      dynamic_cast<const TDateTimePicker*>(c))
    return "edit";
  if (dynamic_cast<const TLabel*>(c) || dynamic_cast<const TcxLabel*>(c)) return "label";
  if (dynamic_cast<const TImage*>(c)) return "image";
  if (dynamic_cast<const TBevel*>(c)) return "bevel";
  if (dynamic_cast<const TGroupBox*>(c)) return "group";
  if (dynamic_cast<const TWinControl*>(c)) return "panel";
  return "control";
}

// A label that shows a field's value, bound or not yet bound to its source.
bool BoundText(const TControl* c) {
  return !c->BoundField().empty() || dynamic_cast<const TDBText*>(c) != nullptr;
}

// The kinds a label can name: what the person types into, picks or reads beside it.
bool Nameable(const TControl* c) {
  const std::string kind = Kind(c);
  // A label counts only when it shows data; a plain label beside another one is not something to
  // be named.
  if (kind == "label") return BoundText(c);
  static const char* const kinds[] = {"edit", "memo", "combo", "lookup", "list", "check", "radiogroup", "grid",
                                      "ctrlgrid"};
  return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// Where a control stands in its parent's order (-1: on no parent).
int OrderIn(const TControl* c) {
  const TWinControl* p = c->Parent();
  if (!p) return -1;
  for (int i = 0; i < p->ControlCount(); ++i)
    if (p->Controls(i) == c) return i;
  return -1;
}

// The control a label names: its focus control, else the control shown right after it in
// the parent's order, when that is one a label names. A bound text names nothing.
const TControl* NamedBy(const TControl* c) {
  // An explicit focus control wins over position, and is returned even when the label is itself
  // bound to a field.
  if (auto* l = dynamic_cast<const TLabel*>(c); l && l->FocusControl) return l->FocusControl;
  if (BoundText(c)) return nullptr;
  const int at = OrderIn(c);
  if (at < 0) return nullptr;
  const TWinControl* p = c->Parent();
  for (int i = at + 1; i < p->ControlCount(); ++i) {
    const TControl* next = p->Controls(i);
    // Hidden controls and bevels do not come between a label and its control. The first other
    // control settles it: label, bevel, combo names the combo, but label, button, edit names
    // nothing.
    if (!next->Visible() || Kind(next) == "bevel") continue;
    return Nameable(next) ? next : nullptr;
  }
  return nullptr;
}

// A word in a lower-case text: anywhere, or with '^' at the start of a word (after no
// letter), or with '=' as the whole text.
bool HasWord(const std::string& text, std::string_view word) {
  // The word must not be empty, since its first character is read without a check. With "=ok" the
  // text "ok" matches and "book" does not.
  if (word.front() == '=') return text == word.substr(1);
  const bool start = word.front() == '^';
  if (start) word.remove_prefix(1);
  // For a '^' word the search goes on past hits inside other words. "^add" is found in "btn_add",
  // where '_' comes before it, but not in "btnadd". The cast to unsigned char is needed because
  // isalpha must not be given a negative value, which a UTF-8 byte can be.
  for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1))
    if (!start || p == 0 || !std::isalpha(static_cast<unsigned char>(text[p - 1]))) return true;
  return false;
}

// What a button does, for the face the page gives it: from the picture the window gave it,
// its kind, else its name and hint (the suite's words, in Portuguese, Spanish or English).
// A picture button right after an edit is that edit's lookup. Empty: not known.
std::string ButtonRole(const TControl* c) {
  // A short Data is taken as a text that can be matched against the words; from 64 bytes on, the
  // file name is used in its place.
  std::string glyph;
  if (auto* s = dynamic_cast<const TSpeedButton*>(c)) glyph = s->Glyph.Data.size() < 64 ? s->Glyph.Data : s->Glyph.FileName;
  if (auto* b = dynamic_cast<const TBitBtn*>(c)) {
    // A stated kind is the surest sign, so it returns at once; the other kinds fall through to the
    // guesses by word.
    switch (b->Kind()) {
      case bkOK: case bkYes: return "ok";
      case bkCancel: case bkNo: case bkAbort: return "cancel";
      case bkClose: return "exit";
      case bkHelp: return "help";
      case bkRetry: return "refresh";
      default: break;
    }
  }
  const std::string caption = c->Caption();
  if (caption == "..." || caption == "…") return "lookup";
  // each role's words: found anywhere in the text, or ('^') at the start of a word, or ('=')
  // as the whole text
  static const std::pair<const char*, std::vector<std::string_view>> words[] = {
      {"undo", {"desfaz", "deshac", "undo"}},
      {"release", {"libera", "release"}},
      {"first", {"primeir", "first"}},
      {"prior", {"anterior", "prior", "previous"}},
      {"next", {"proxim", "seguinte", "siguiente", "next"}},
      {"last", {"ultim", "last"}},
      {"add", {"adicion", "inclu", "inser", "agreg", "^add"}},
      {"edit", {"modific", "altera", "edita", "edit", "^mod_"}},
      {"delete", {"exclu", "excl", "exl_", "^exc", "remov", "delet", "apaga", "borra"}},
      {"move", {"mover", "move"}},
      {"copy", {"copia", "copy"}},
      {"mail", {"mail"}},
      {"attach", {"anex", "adjunt", "attach"}},
      {"preview", {"visualiz", "preview"}},
      {"print", {"imprim", "print"}},
      {"save", {"grava", "salva", "graba", "save"}},
      {"exit", {"^sair", "salir", "fechar", "^cerrar", "exit", "close"}},
      {"cancel", {"cancel"}},
      {"ok", {"=ok", "confirm"}},
      {"refresh", {"atualiz", "actualiz", "refresh"}},
      {"find", {"localiz", "pesquis", "busca", "procur", "search", "find"}},
      {"new", {"novo", "nova", "nuevo", "new"}}};
  const auto matches = [&](const std::string& text) -> std::string {
    // The word lists are in lower case without accents, so the text is brought to the same form.
    // The '&' marking an accelerator can stand inside a word: "E&xcluir" must become "excluir" to
    // match.
    std::string t = utf8::ToLower(utf8::RemoveAccents(text));
    std::erase(t, '&');
    // Roles are tried in table order and the first hit wins, so the order matters. "Remove" gives
    // delete through "remov" before "move" is reached, and "Print preview" gives preview and not
    // print.
    for (const auto& [role, list] : words)
      for (std::string_view w : list)
        if (HasWord(t, w)) return role;
    return "";
  };
  if (std::string r = glyph.empty() ? "" : matches(glyph); !r.empty()) return r;
  if (std::string r = matches(c->Hint); !r.empty()) return r;
  // A button with a caption is judged by it even when no word matches; its name and its neighbours
  // are consulted only for a button without one.
  if (!caption.empty()) return matches(caption);
  if (std::string r = matches(c->Name()); !r.empty()) return r;
  // a picture button after an edit (or the edit's description) looks up the edit's code
  if (const int at = OrderIn(c); at > 0) {
    const std::string before = Kind(c->Parent()->Controls(at - 1));
    if (before == "edit" || before == "lookup" || before == "combo") return "lookup";
    // Covers the row edit, bound text, button, where the text between shows the description of the
    // code typed into the edit.
    if (at > 1 && before == "label" && BoundText(c->Parent()->Controls(at - 1)) &&
        Kind(c->Parent()->Controls(at - 2)) == "edit")
      return "lookup";
  }
  return "";
}

// What an image shows: the kind of sign its picture names, else a picture; the error
// window's images, given no picture, are its error sign.
std::string ImageRole(const TImage* image) {
  static const std::pair<const char*, std::vector<std::string_view>> signs[] = {
      {"error", {"err"}},
      {"warning", {"aviso", "warn", "adverten"}},
      {"information", {"info"}},
      {"confirmation", {"pergunta", "question", "confirm"}}};
  const std::string t = utf8::ToLower(image->Picture.Data.size() < 64 ? image->Picture.Data : image->Picture.FileName);
  // This test comes before the words, because an image without a picture has no text to match them
  // with.
  if (image->Picture.Empty() && image->Owner() && image->Owner()->ClassName() == "TF_Erro") return "error";
  for (const auto& [sign, list] : signs)
    for (std::string_view w : list)
      if (!t.empty() && HasWord(t, w)) return sign;
  return "picture";
}

void KindDetails(json& j, const TControl* c) {
  // The kind must already be in j, as get_ref throws when the value is not a string. The reference
  // stays valid while keys are added below, because a json object keeps its entries in a std::map;
  // assigning j["kind"] anew here would change the branch taken.
  const std::string& kind = j["kind"].get_ref<const std::string&>();
  if (auto* e = dynamic_cast<const TCustomEdit*>(c); e && e->PasswordChar != 0) {
    j["password"] = true;
    // Replaces the value that Common wrote, so the tree carries asterisks in place of the typed
    // text.
    j["value"] = Masked(e->Text());
  }
  if (auto* e = dynamic_cast<const TcxCustomEdit*>(c)) {
    if (auto* p = dynamic_cast<const TcxTextEditProperties*>(&e->BaseProperties()); p && p->EchoMode != 0) {
      j["password"] = true;
      j["value"] = Masked(e->Text());
    }
    // Tested outside the chain of kinds, since a button edit has the kind "edit", which has no
    // branch of its own.
    if (auto* b = dynamic_cast<const TcxButtonEdit*>(c)) {
      json buttons = json::array();
      for (const TcxEditButton& eb : b->Properties.Buttons)
        buttons.push_back({{"caption", eb.Caption}, {"visible", eb.Visible}, {"enabled", eb.Enabled}});
      j["buttons"] = buttons;
    }
  }
  if (kind == "memo") {
    if (auto* m = dynamic_cast<const TCustomMemo*>(c)) j["value"] = m->Text();
  } else if (kind == "check") {
    if (auto* cb = dynamic_cast<const TCustomCheckBox*>(c)) j["checked"] = cb->Checked();
    if (auto* cx = dynamic_cast<const TcxCheckBox*>(c)) {
      j["checked"] = cx->Checked();
      // This check box keeps its caption in its properties, so it replaces the one from Common
      // when it is set.
      if (!cx->Properties.Caption.empty()) j["caption"] = cx->Properties.Caption;
    }
  } else if (kind == "radio") {
    // The cast needs no test: Kind returns "radio" only after the same cast has succeeded. The
    // image and navigator branches rely on this too.
    j["checked"] = dynamic_cast<const TRadioButton*>(c)->Checked();
  } else if (kind == "radiogroup") {
    if (auto* rg = dynamic_cast<const TCustomRadioGroup*>(c)) {
      j["items"] = Items(rg->Items());
      j["index"] = rg->ItemIndex();
      j["columns"] = rg->Columns;
    } else if (auto* cx = dynamic_cast<const TcxRadioGroup*>(c)) {
      json items = json::array();
      for (const auto& it : cx->Properties.Items) items.push_back(it.Caption);
      j["items"] = items;
      j["index"] = cx->ItemIndex();
      j["columns"] = cx->Properties.Columns;
    }
  } else if (kind == "combo") {
    if (auto* cb = dynamic_cast<const TCustomComboBox*>(c)) {
      j["items"] = Items(cb->Items());
      j["index"] = cb->ItemIndex();
      // True for the style that lets the person pick from the list but not type a text of their
      // own.
      j["fixedList"] = cb->Style == csDropDownList;
    } else if (auto* cx = dynamic_cast<const TcxComboBox*>(c)) {
      j["items"] = Items(cx->Properties.Items);
      j["index"] = cx->ItemIndex();
      j["fixedList"] = cx->Properties.DropDownListStyle == csDropDownList;
    }
  } else if (kind == "lookup") {
    if (auto* lb = dynamic_cast<const TDBLookupComboBox*>(c)) {
      j["items"] = LookupItems(lb->ListSource, lb->ListField, lb->ListFieldIndex);
      // The key is the stored value and may differ from the texts in "items", which come from the
      // list field.
      j["key"] = VarToStr(lb->KeyValue());
    } else if (auto* cx = dynamic_cast<const TcxLookupComboBox*>(c)) {
      j["items"] = LookupItems(cx->Properties.ListSource, cx->Properties.ListFieldNames, cx->Properties.ListFieldIndex);
      j["key"] = VarToStr(cx->EditValue());
    }
  } else if (kind == "list") {
    if (auto* lb = dynamic_cast<const TCustomListBox*>(c)) {
      j["items"] = Items(lb->Items());
      j["index"] = lb->ItemIndex();
    }
  } else if (kind == "pages") {
    if (auto* pc = dynamic_cast<const TPageControl*>(c))
      j["activePage"] = pc->ActivePage() ? pc->ActivePage()->Name() : "";
  } else if (kind == "page") {
    if (auto* t = dynamic_cast<const TTabSheet*>(c)) j["tabVisible"] = t->TabVisible();
  } else if (kind == "label") {
    if (const TControl* named = NamedBy(c)) j["for"] = named->Name();
  } else if (kind == "image") {
    j["role"] = ImageRole(dynamic_cast<const TImage*>(c));
  } else if (kind == "button") {
    if (std::string role = ButtonRole(c); !role.empty()) j["role"] = role;
    if (auto* b = dynamic_cast<const TButton*>(c)) {
      if (b->Default) j["default"] = true;
      if (b->Cancel) j["cancel"] = true;
    }
    if (auto* s = dynamic_cast<const TSpeedButton*>(c); s && s->Down) j["down"] = true;
    if (auto* t = dynamic_cast<const TToolButton*>(c); t && t->Down) j["down"] = true;
  } else if (kind == "preview") {
    // the pages as text; their pictures are asked for one by one (docs/browser.md)
    if (auto* p = dynamic_cast<const IPagedView*>(c)) {
      json texts = json::array();
      // Pages are numbered from 1 while the array starts at 0, so page 1 is found in pages[0].
      for (int n = 1; n <= p->PagedViewCount(); ++n) texts.push_back(p->PagedViewText(n));
      j["pages"] = texts;
      j["page"] = p->PagedViewShown();
    }
  } else if (kind == "navigator") {
    auto* n = dynamic_cast<const TDBNavigator*>(c);
    json buttons = json::array();
    // VisibleButtons is a bit set with one bit per TNavigateBtn value, and the same value indexes
    // kNavigatorButtons. The names must therefore keep the order of the enumeration.
    for (int b = nbFirst; b <= nbRefresh; ++b)
      if (n->VisibleButtons & (1u << b))
        buttons.push_back({{"name", kNavigatorButtons[b]}, {"enabled", n->ButtonEnabled(static_cast<TNavigateBtn>(b))}});
    j["buttons"] = buttons;
  } else if (kind == "ctrlgrid") {
    // Each row as its panel shows it (the values of the panel's data-aware controls); the
    // current row's panel is the controls themselves.
    auto* g = dynamic_cast<const TDBCtrlGrid*>(c);
    json rows = json::array();
    TDataSet* ds = g && g->DataSource() ? g->DataSource()->DataSet() : nullptr;
    if (ds && ds->Active()) {
      // As in DBGridTree, -1 stands for a record still being inserted, so that no stored row is
      // taken as the current one.
      const int cur = ds->State() == dsInsert ? -1 : ds->RecNo() - 1;
      for (int r = 0; r < ds->RecordCount() && r < kTreeMaxRows; ++r) {
        json cells = json::array();
        for (int i = 0; i < g->ControlCount(); ++i) {
          const TControl* k = g->Controls(i);
          // Children without a bound field, or whose field the dataset does not have, give no
          // cell, so a cell's position is not the child's index in the panel.
          TField* f = k->BoundField().empty() ? nullptr : ds->FindField(k->BoundField());
          if (!f) continue;
          // The panel's controls hold the current record only, so the other rows are read from the
          // dataset by index.
          std::string v = r == cur ? k->DisplayValue() : ds->RowDisplayText(r, f);
          while (!v.empty() && v.back() == ' ') v.pop_back();
          cells.push_back(v);
        }
        json row{{"record", r}, {"cells", cells}};
        if (r == cur) row["focused"] = true;
        rows.push_back(row);
      }
      if (ds->State() == dsInsert) {
        // the row being added, not yet among the stored ones
        json cells = json::array();
        for (int i = 0; i < g->ControlCount(); ++i)
          if (!g->Controls(i)->BoundField().empty()) cells.push_back(g->Controls(i)->DisplayValue());
        // This row has no index yet, so "record" holds the text "new" here instead of a number,
        // and it comes after the stored rows.
        rows.push_back({{"record", "new"}, {"cells", cells}, {"focused", true}});
      }
    }
    j["rows"] = rows;
  } else if (kind == "grid") {
    if (auto* g = dynamic_cast<const TcxGrid*>(c)) {
      if (const TcxCustomGridTableView* v = g->ActiveTableView()) j["view"] = ViewTree(v, nullptr);
    } else if (auto* dg = dynamic_cast<const TCustomDBGrid*>(c)) {
      j["view"] = DBGridTree(dg);
    }
  }
}

// Lists the entries below the given item, not the item itself, which is why WindowTree can pass a
// menu's root. Submenus are nested by recursion, and "items" is left out for an entry without any.
json MenuItems(const TMenuItem* parent) {
  json items = json::array();
  for (int i = 0; i < parent->Count(); ++i) {
    const TMenuItem* it = parent->Items(i);
    json j{{"name", it->Name()}, {"caption", it->Caption()}, {"visible", it->Visible()}, {"enabled", it->Enabled()}};
    if (it->IsLine()) j["line"] = true;
    if (it->ShortCut) j["shortCut"] = ShortCutToText(it->ShortCut);
    if (it->Checked()) j["checked"] = true;
    if (it->Count() > 0) j["items"] = MenuItems(it);
    items.push_back(j);
  }
  return items;
}

}  // namespace

// The order of the three steps is fixed: KindDetails reads the kind and overwrites some of what
// Common wrote.
json ControlTree(const TControl* c) {
  json j;
  Common(j, c);
  j["kind"] = Kind(c);
  KindDetails(j, c);
  if (auto* w = dynamic_cast<const TWinControl*>(c)) {
    json children = json::array();
    for (int i = 0; i < w->ControlCount(); ++i) children.push_back(ControlTree(w->Controls(i)));
    // The key is left out for a container without children, so a reader must not expect it on each
    // windowed control.
    if (!children.empty()) j["controls"] = children;
  }
  return j;
}

json WindowTree(const TCustomForm* f) {
  json j{{"class", f->ClassName()}, {"name", f->Name()},   {"caption", f->Caption()},
         {"modal", f->Modal()},     {"active", f->Active()}, {"visible", f->Visible()}};
  // The client width is preferred, as it leaves out the window's borders; the outer width stands
  // in when no client width is set.
  if (f->ClientWidth > 0) j["width"] = f->ClientWidth;
  else if (f->Width > 0) j["width"] = f->Width;
  if (std::string css = ColorToCss(f->Color); !css.empty()) j["color"] = css;
  if (f->ActiveControl()) j["focused"] = f->ActiveControl()->Name();
  if (f->KeyPreview) j["keyPreview"] = true;
  json controls = json::array();
  for (int i = 0; i < f->ControlCount(); ++i) controls.push_back(ControlTree(f->Controls(i)));
  j["controls"] = controls;
  json menus = json::array();
  // Menus are components and not controls, so the walk over the controls does not meet them; they
  // are looked up among the components the form owns.
  for (int i = 0; i < f->ComponentCount(); ++i)
    if (auto* m = dynamic_cast<const TMenu*>(f->Components(i))) {
      json mj{{"name", m->Name()}, {"class", m->ClassName()}, {"items", MenuItems(m->Items())}};
      // Marks the menu that belongs to the window itself. A control's own menu is instead named by
      // its "popupMenu" key, which can be matched with "name" here.
      if (m == f->PopupMenu) mj["windowMenu"] = true;
      menus.push_back(mj);
    }
  j["menus"] = menus;
  return j;
}
