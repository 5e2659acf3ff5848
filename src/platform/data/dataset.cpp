/*
 * Keeps a dataset's rows in memory and runs its states: opening, moving, editing, filtering,
 * cached updates, and the events that pass through data sources to links. records_ owns the rows
 * in storage order, view_ points at the visible ones and cur_ indexes view_, so a change to one of
 * them must be matched in the others. Fields read through ActiveRecord, which prefers
 * row_override_, then the edit buffer, then the current row; filters, calculations and row updates
 * work by setting row_override_ for their duration. An edit is made on a copy and reaches the row
 * in Post.
 */
#include "platform/data/dataset.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <iterator>

#include "platform/data/dataset_internal.h"
#include "platform/sql/session.h"

namespace data_detail {
std::string Upper(const std::string& s) {
  return AnsiUpperCase(s);
}
bool SameName(const std::string& a, const std::string& b) {
  // names differing in length never match; most that match are spelled alike
  return a.size() == b.size() && (a == b || SameText(a, b));
}
}  // namespace data_detail

using data_detail::SameName;

// Pieces are trimmed and blank ones dropped: "A; ;B " gives "A" and "B". The last piece needs no
// semicolon after it.
std::vector<std::string> SplitFieldNames(const std::string& names) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : names) {
    if (c == ';') {
      if (!Trim(cur).empty()) out.push_back(Trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!Trim(cur).empty()) out.push_back(Trim(cur));
  return out;
}

// ---------------------------------------------------------------- filter expressions

struct TFilterNode {
  // Conditions hold their operands in a and b (Not and the null tests use a alone); op is the
  // comparison sign, value a literal and name a field reference.
  enum Kind { And, Or, Not, Compare, IsNull, IsNotNull, Literal, FieldRef } kind = Literal;
  std::string op;
  std::shared_ptr<TFilterNode> a, b;
  Variant value;
  std::string name;
};

namespace {

// Recursive descent with one method per level: Or calls And, And calls NotExpr, NotExpr calls
// Comparison. So AND binds tighter than OR: "A=1 OR B=2 AND C=3" has Or at the root and the And as
// its right operand. s is a reference, so the text must outlive the parser, as the local in
// ParseFilter does.
struct FilterParser {
  using Node = std::shared_ptr<TFilterNode>;
  const std::string& s;
  size_t i = 0;
  explicit FilterParser(const std::string& text) : s(text) {}

  void Skip() {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  }
  // Matches whole words: OR is refused in "ORDER" because a word character follows it. On failure
  // i has moved past blanks at most, so another keyword can be tried. kw must be in capitals,
  // since just the text is folded.
  bool Keyword(const char* kw) {
    Skip();
    size_t n = std::char_traits<char>::length(kw);
    if (i + n > s.size()) return false;
    for (size_t k = 0; k < n; ++k)
      if (std::toupper(static_cast<unsigned char>(s[i + k])) != kw[k]) return false;
    if (i + n < s.size() && (std::isalnum(static_cast<unsigned char>(s[i + n])) || s[i + n] == '_'))
      return false;
    i += n;
    return true;
  }
  [[noreturn]] void Fail() { throw EDatabaseError("Invalid filter expression: " + s); }

  Node Parse() {
    Node n = Or();
    Skip();
    if (i != s.size()) Fail();
    return n;
  }
  // Operands of the next level joined by a keyword, from the left.
  Node Chain(const char* keyword, TFilterNode::Kind kind, Node (FilterParser::*next)()) {
    // Each further operand wraps what was built so far: three conditions joined by AND become
    // And(And(first, second), third).
    Node n = (this->*next)();
    while (Keyword(keyword)) {
      auto m = std::make_shared<TFilterNode>();
      m->kind = kind;
      m->a = n;
      m->b = (this->*next)();
      n = m;
    }
    return n;
  }
  Node Or() { return Chain("OR", TFilterNode::Or, &FilterParser::And); }
  Node And() { return Chain("AND", TFilterNode::And, &FilterParser::NotExpr); }
  Node NotExpr() {
    if (Keyword("NOT")) {
      auto m = std::make_shared<TFilterNode>();
      m->kind = TFilterNode::Not;
      // NOT takes the whole condition after it, so "NOT A=1" negates the comparison, and NOT may
      // be repeated.
      m->a = NotExpr();
      return m;
    }
    return Comparison();
  }
  Node Comparison() {
    Skip();
    // A parenthesis opens a condition, not an operand: "(A = 1)" parses, while "(A) = 1" fails
    // because A is followed by the closing parenthesis instead of an operator.
    if (i < s.size() && s[i] == '(') {
      ++i;
      Node n = Or();
      Skip();
      if (i >= s.size() || s[i] != ')') Fail();
      ++i;
      return n;
    }
    Node left = Operand();
    if (Keyword("IS")) {
      bool neg = Keyword("NOT");
      if (!Keyword("NULL")) Fail();
      auto m = std::make_shared<TFilterNode>();
      m->kind = neg ? TFilterNode::IsNotNull : TFilterNode::IsNull;
      m->a = left;
      return m;
    }
    Skip();
    // The two-character signs stand first. Otherwise "<=" would be taken as "<" and the "=" left
    // over would make Operand fail.
    static const char* ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
    std::string op;
    for (const char* o : ops) {
      size_t n = std::char_traits<char>::length(o);
      if (s.compare(i, n, o) == 0) {
        op = o;
        i += n;
        break;
      }
    }
    if (op.empty()) Fail();
    if (op == "!=") op = "<>";
    auto m = std::make_shared<TFilterNode>();
    m->kind = TFilterNode::Compare;
    m->op = op;
    m->a = left;
    m->b = Operand();
    return m;
  }
  Node Operand() {
    Skip();
    auto n = std::make_shared<TFilterNode>();
    if (i >= s.size()) Fail();
    char c = s[i];
    if (c == '\'' || c == '"') {
      char q = c;
      ++i;
      std::string text;
      while (true) {
        if (i >= s.size()) Fail();
        if (s[i] == q) {
          // A doubled quote stands for one quote character: 'it''s' gives it's. The same holds
          // inside double quotes.
          if (i + 1 < s.size() && s[i + 1] == q) {
            text += q;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += s[i++];
      }
      n->kind = TFilterNode::Literal;
      n->value = Variant(text);
      return n;
    }
    // There is no arithmetic, so the minus sign belongs to the literal. Without a point the value
    // is a 64-bit integer, with one a double.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
      size_t st = i++;
      while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
      std::string num = s.substr(st, i - st);
      n->kind = TFilterNode::Literal;
      if (num.find('.') == std::string::npos)
        n->value = Variant(static_cast<int64_t>(std::stoll(num)));
      else
        n->value = Variant(std::stod(num));
      return n;
    }
    // Brackets admit names with blanks or signs, and a field named like a keyword, because they
    // are looked at before NULL is. The name is taken as written, inner blanks included.
    if (c == '[') {
      size_t end = s.find(']', i);
      if (end == std::string::npos) Fail();
      n->kind = TFilterNode::FieldRef;
      n->name = s.substr(i + 1, end - i - 1);
      i = end + 1;
      return n;
    }
    if (Keyword("NULL")) {
      n->kind = TFilterNode::Literal;
      n->value = Variant::Null();
      return n;
    }
    size_t st = i;
    // Bytes from 0x80 up count as letters, so names outside ASCII need no brackets.
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' ||
                            static_cast<unsigned char>(s[i]) >= 0x80))
      ++i;
    if (st == i) Fail();
    n->kind = TFilterNode::FieldRef;
    n->name = s.substr(st, i - st);
    return n;
  }
};

}  // namespace

// ---------------------------------------------------------------- dataset

TDataSet::TDataSet(TComponent* owner)
    : TComponent(owner),
      fields_(std::make_unique<TFields>(this)),
      field_defs_(std::make_unique<TFieldDefs>()) {}

TDataSet::~TDataSet() {
  CloseForDestroy();
  // Works on a copy: SetDataSet(nullptr) calls back into RemoveDataSource, which erases from the
  // list being walked.
  std::vector<TDataSource*> sources = data_sources_;
  for (TDataSource* ds : sources) ds->SetDataSet(nullptr);
  data_sources_.clear();
  // Persistent fields owned elsewhere stay alive; they only forget this dataset.
  std::vector<TField*> fields = fields_->List();
  for (TField* f : fields) f->SetDataSet(nullptr);
  // Owned components go now, while fields_ and the other members still exist; they are gone when
  // the base destructor runs.
  DestroyComponents();
}

// Derived destructors call this as well, so that closing still reaches their overrides; the later
// call from ~TDataSet then finds the dataset closed. Errors are dropped because an exception must
// not leave a destructor.
void TDataSet::CloseForDestroy() {
  // Closing while being destroyed fires no Before/After events.
  BeforeOpen = AfterOpen = BeforeClose = AfterClose = nullptr;
  BeforeScroll = AfterScroll = nullptr;
  if (Active()) {
    try {
      DoClose();
    } catch (...) {
    }
  }
}

void TDataSet::Error(const std::string& message) const {
  if (Name().empty()) throw EDatabaseError(message);
  throw EDatabaseError(Name() + ": " + message);
}

void TDataSet::ClosedError() const {
  Error("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
  if (Active()) Error("Cannot perform this operation on an open dataset");
}

bool TDataSet::DefaultFields() const {
  return default_fields_;
}

// The sources as they were when the event came; one removed by another's handler is skipped.
static void TellSources(const std::vector<TDataSource*>& current, TDataEvent event, TField* info) {
  if (current.size() == 1) {  // the usual case: nothing to copy
    current.front()->DataEvent(event, info);
    return;
  }
  const std::vector<TDataSource*> sources = current;
  for (TDataSource* ds : sources) {
    if (std::find(current.begin(), current.end(), ds) != current.end()) ds->DataEvent(event, info);
  }
}

// While controls are disabled nothing is sent. What is remembered is which event to send at the
// end: the plain data set change, or a layout change once the dataset was closed or its fields
// changed, since links must then look up their fields again.
void TDataSet::NotifyLinks(TDataEvent event, TField* info) {
  if (disable_count_ > 0) {
    if ((event == deUpdateState && state_ == dsInactive) || event == deLayoutChange)
      enable_event_ = deLayoutChange;
    return;
  }
  if (!data_sources_.empty()) TellSources(data_sources_, event, info);
}

void TDataSet::DisableControls() {
  if (disable_count_ == 0) {
    disable_state_ = state_;
    enable_event_ = deDataSetChange;
  }
  ++disable_count_;
}

// Calls nest, and the outermost one reports. A changed state goes first, because links ignore data
// events until they know the dataset is open. A close and reopen in between, as in Refresh, ends
// in the state it began with, so links get just the remembered event. A call without a matching
// DisableControls does nothing.
void TDataSet::EnableControls() {
  if (disable_count_ == 0) return;
  if (--disable_count_ == 0) {
    if (disable_state_ != state_) DataEvent(deUpdateState);
    if (disable_state_ != dsInactive && state_ != dsInactive) DataEvent(enable_event_);
  }
}

void TDataSet::AddDataSource(TDataSource* ds) {
  if (std::find(data_sources_.begin(), data_sources_.end(), ds) == data_sources_.end())
    data_sources_.push_back(ds);
}

void TDataSet::RemoveDataSource(TDataSource* ds) {
  data_sources_.erase(std::remove(data_sources_.begin(), data_sources_.end(), ds), data_sources_.end());
}

// A persistent field is attached once and while the dataset is closed; a dynamic one is made
// during the open and passes both checks. Raising fields_version_ tells those who keep facts about
// the fields, such as FindCalcFields, to work them out again.
void TDataSet::AttachField(TField* f) {
  if (!f->dynamic_ && fields_->IndexOf(f) >= 0) return;  // one made for this open is not there
  if (Active() && !f->dynamic_) CheckInactive();
  fields_->Add(f);
  ++fields_version_;
  if (!f->dynamic_) default_fields_ = false;
}

void TDataSet::DetachField(TField* f) {
  fields_->Remove(f);
  ++fields_version_;
  // Links holding the field look it up again.
  if (Active()) DataEvent(deLayoutChange);
}

// ---------------------------------------------------------------- opening

void TDataSet::SetActive(bool active) {
  if (active == Active()) return;
  if (active) {
    if (BeforeOpen) BeforeOpen(this);
    DoOpen();
    if (AfterOpen) AfterOpen(this);
    if (!IsEmpty()) DoAfterScroll();
  } else {
    if (BeforeClose) BeforeClose(this);
    DoClose();
    if (AfterClose) AfterClose(this);
  }
}

// Resets the rows together with all that refers to them, because view_ and changes_ hold plain
// pointers to records. state_, modified_ and the fields are left to the caller.
void TDataSet::ClearData() {
  // The rows keep their storage for the next open, which takes only those nobody else
  // holds by then (asked there, where each row is touched anyway). The longer list is
  // not copied.
  if (spare_.size() < records_.size()) spare_.swap(records_);
  spare_.insert(spare_.end(), std::make_move_iterator(records_.begin()), std::make_move_iterator(records_.end()));
  records_.clear();
  view_.clear();
  edit_.reset();
  cur_ = -1;
  bof_ = eof_ = true;
  insert_pos_ = -1;
  change_seq_ = 0;
  pending_ = 0;
  changes_.clear();
}

void TDataSet::DoOpen() {
  ClearData();
  // Must be settled before InternalOpen: SetColumns reads it to choose between making fields and
  // binding the persistent ones. A single persistent field turns field creation off.
  default_fields_ = true;
  for (TField* f : fields_->List())
    if (!f->dynamic_) default_fields_ = false;
  try {
    InternalOpen();  // no columns at all is still a valid open dataset
    // Calculated values come before the filter, which may refer to them.
    if (HasCalcFields())
      for (auto& r : records_) CalcRecord(r.get());
    if (filtered_ && (filter_expr_ || OnFilterRecord)) {
      RebuildView();
    } else {
      // Every row just read is visible.
      view_.resize(records_.size());
      for (size_t i = 0; i < records_.size(); ++i) view_[i] = records_[i].get();
    }
  } catch (...) {
    // state_ has not been changed yet, so dropping rows and dynamic fields is enough to leave the
    // dataset closed.
    DropData();
    throw;
  }
  cur_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
  SetState(dsBrowse);
}

// An error from InternalClose is ignored so that rows and fields are let go of in any case. The
// dynamic fields are gathered first, because deleting one changes the list that holds it.
void TDataSet::DropData() {
  try {
    InternalClose();
  } catch (...) {
  }
  ClearData();
  std::vector<TField*> dyn;
  dyn.reserve(fields_->List().size());
  for (TField* f : fields_->List())
    if (f->dynamic_) dyn.push_back(f);
  // The last made first: each then leaves the end of the lists that hold it.
  for (auto f = dyn.rbegin(); f != dyn.rend(); ++f) delete *f;
}

// The state goes inactive before the fields do, so that DetachField sends no layout change for
// each of them. Links hear of the close once, at the end.
void TDataSet::DoClose() {
  state_ = dsInactive;
  modified_ = false;
  DropData();
  for (TField* f : fields_->List()) f->column_ = -1;
  DataEvent(deUpdateState);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  if (BeforeRefresh) BeforeRefresh(this);
  int pos = cur_;
  DisableControls();
  try {
    DoClose();
    DoOpen();
    // The position is kept by index, not by key: from index 7 with 5 rows now visible the cursor
    // goes to index 4.
    if (pos >= 0 && !view_.empty()) cur_ = std::min<int>(pos, static_cast<int>(view_.size()) - 1);
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
  if (AfterRefresh) AfterRefresh(this);
}

// With default fields, makes one dynamic field per column. With persistent fields, each data field
// looks for its column by name in any letter case; columns no field asks for are ignored, but a
// data field without a column is an error.
void TDataSet::SetColumns(const std::vector<Column>& columns) {
  if (default_fields_) {
    for (size_t c = 0; c < columns.size(); ++c) {
      TField* f = CreateFieldOfType(columns[c].Type, this);
      f->dynamic_ = true;
      f->SetFieldName(columns[c].Name);
      if (columns[c].Size > 0 &&
          (f->DataType() == ftString || f->DataType() == ftFixedChar || f->DataType() == ftWideString))
        f->SetSize(columns[c].Size);
      if (columns[c].Type == ftFixedChar) static_cast<TStringField*>(f)->SetFixedChar(true);
      if (columns[c].Precision > 0) {  // asked first: the cast is dear and most columns give none
        // A float column's field is a TFloatField as made; other types are asked.
        auto* ff = columns[c].Type == ftFloat ? static_cast<TFloatField*>(f) : dynamic_cast<TFloatField*>(f);
        if (ff) ff->SetPrecision(std::min(columns[c].Precision, 15));
      }
      f->SetRequired(columns[c].Required);
      f->column_ = static_cast<int>(c);
      f->SetDataSet(this);
    }
  } else {
    for (TField* f : fields_->List()) {
      f->column_ = -1;
      if (f->FieldKind() != fkData) continue;
      for (size_t c = 0; c < columns.size(); ++c) {
        if (SameName(columns[c].Name, f->FieldName())) {
          f->column_ = static_cast<int>(c);
          break;
        }
      }
      if (f->column_ < 0) Error("Field '" + f->FieldName() + "' not found");
    }
  }
  BindFields();
  if (!records_.empty()) FitRows();  // rows read before the columns
}

// slot_ is where a field's value sits in a record, column_ where it sits in the row as read.
// Columns ID, NAME with persistent fields NAME, ID give slots 0, 1 and columns 1, 0, so each row
// must be rearranged. Run it again after any change of the field list, or slots point at the wrong
// values.
void TDataSet::BindFields() {
  int slot = 0;
  for (TField* f : fields_->List()) f->slot_ = slot++;
  column_order_ = ColumnOrder();
  ++fields_version_;
  null_values_.assign(static_cast<size_t>(fields_->Count()), Variant::Null());
}

// A record's storage made ready for a new row; the values kept in its slots are the last
// row's, for the caller to write over. Inline: it runs for every row read.
[[gnu::always_inline]] static inline void Renew(TRecordData& r, size_t slots, uint64_t id) {
  r.old.clear();
  r.status = usUnmodified;
  r.applied = false;
  r.made = false;
  r.seq = 0;
  r.id = id;
  if (r.values.size() != slots) r.values.resize(slots);
}

// Takes the last spare row that nobody else holds; a held one is just dropped from the spares and
// lives on with its holder. The fresh id matters because a bookmark's weak pointer may still reach
// the reused storage: the id shows that it now holds another row.
std::shared_ptr<TRecordData> TDataSet::TakeRecord(size_t slots) {
  std::shared_ptr<TRecordData> r;
  while (!spare_.empty() && !r) {
    if (spare_.back().use_count() == 1) r = std::move(spare_.back());
    spare_.pop_back();
  }
  if (!r) r = std::make_shared<TRecordData>();
  Renew(*r, slots, ++next_record_id_);
  return r;
}

// Reads all remaining rows of the statement into records_. With fitted false the values stay as
// they came, and SetColumns fits them once the fields are known.
void TDataSet::ReadRows(size_t columns, bool fitted, sql::Statement& st) {
  const auto& list = fields_->List();
  // Conversion in place needs one field per column, each at its own column's index. A calculated
  // field has column -1, so a single one sends the rows through FitRecord instead.
  const bool inPlace = fitted && column_order_ && list.size() == columns;
  if (inPlace) {
    read_fit_.resize(list.size());
    read_double_.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const TVarType kept = list[i]->KeptType();
      read_fit_[i] = {kept, kept == varOleStr || kept == varString || kept == varUString, list[i]->WholeToFloat()};
      read_double_[i] = kept == varDouble && read_fit_[i].wholeToFloat;
    }
  }
  const uint8_t* const asDouble = inPlace ? read_double_.data() : nullptr;
  const ReadFit* const fit = read_fit_.data();
  TField* const* const fields = list.data();
  // The rows of the last open lend their storage where they are, in their order.
  size_t n = records_.size();
  if (n == 0) {
    records_.swap(spare_);
  } else {
    records_.insert(records_.end(), std::make_move_iterator(spare_.begin()), std::make_move_iterator(spare_.end()));
    spare_.clear();
  }
  // What was not needed (or not read, on a failure) waits for the next open.
  auto keepRest = [this, &n] {
    const auto rest = records_.begin() + static_cast<std::ptrdiff_t>(n);
    spare_.insert(spare_.end(), std::make_move_iterator(rest), std::make_move_iterator(records_.end()));
    records_.erase(rest, records_.end());
  };
  try {
    for (;; ++n) {
      if (n == records_.size())
        records_.push_back(std::make_shared<TRecordData>());
      else if (records_[n].use_count() != 1)  // still held elsewhere: left to its holder
        records_[n] = std::make_shared<TRecordData>();
      TRecordData& r = *records_[n];
      // The record is made ready before Fetch, so at the end of the data one unused record stands
      // at index n; keepRest returns it to the spares with the others.
      Renew(r, columns, ++next_record_id_);
      std::vector<Variant>& values = r.values;
      if (!st.Fetch()) break;
      st.ReadRow(values.data(), static_cast<int>(columns), asDouble);
      if (inPlace) {
        // Fields in column order: converted where they are. A NULL, or a value of the type
        // the field keeps, is already what the conversion gives; the engine's whole
        // numbers in a float field are the other common case.
        for (size_t i = 0; i < columns; ++i) {
          Variant& v = values[i];
          const TVarType t = v.VarType();
          // Empty text is the exception to the skip: in a text field "abc" is left alone, but ""
          // goes to CoerceInPlace although its type already fits.
          if (t == fit[i].kept ? !fit[i].keptText || !v.IsEmptyText() : t == varNull) continue;
          if (fit[i].wholeToFloat && (t == varInt64 || t == varInteger))
            v = Variant(static_cast<double>(v.AsInt64()));
          else
            fields[i]->CoerceInPlace(v);
        }
      } else if (fitted) {
        FitRecord(r, false, fit_scratch_);
      }
    }
  } catch (...) {
    keepRest();
    throw;
  }
  keepRest();
}

bool TDataSet::ColumnOrder() const {
  const auto& list = fields_->List();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->column_ != static_cast<int>(i) || list[i]->slot_ != static_cast<int>(i)) return false;
  return true;
}

// Turns a row from column order into slot order. It is built in scratch because moving values
// within the row would overwrite some not yet moved; the swap then leaves the old storage in
// scratch for the next row. Slots of fields without a column stay NULL.
void TDataSet::FitRecord(TRecordData& r, bool columnOrder, std::vector<Variant>& scratch) {
  const auto& list = fields_->List();
  std::vector<Variant>& values = r.values;
  if (columnOrder && list.size() == values.size()) {
    // Fields in column order: converted where they are.
    for (size_t i = 0; i < list.size(); ++i) list[i]->CoerceInPlace(values[i]);
    return;
  }
  scratch.assign(list.size(), Variant::Null());
  for (TField* f : list) {
    if (f->column_ < 0 || static_cast<size_t>(f->column_) >= values.size()) continue;
    Variant& slot = scratch[static_cast<size_t>(f->slot_)];
    slot = std::move(values[static_cast<size_t>(f->column_)]);
    f->CoerceInPlace(slot);
  }
  values.swap(scratch);
}

void TDataSet::FitRows() {
  bool columnOrder = ColumnOrder();
  const auto& list = fields_->List();
  if (columnOrder && !records_.empty()) {
    // Fields in column order: each value converted where it is, those already of the
    // type their field keeps (and NULLs) left alone, as ReadRows does.
    const size_t n = list.size();
    std::vector<ReadFit> fit(n);
    for (size_t i = 0; i < n; ++i) {
      const TVarType kept = list[i]->KeptType();
      fit[i] = {kept, kept == varOleStr || kept == varString || kept == varUString, list[i]->WholeToFloat()};
    }
    for (auto& r : records_) {
      std::vector<Variant>& values = r->values;
      // A row of another length is rebuilt with one value per field: missing values become NULL
      // and surplus ones are dropped.
      if (values.size() != n) {
        std::vector<Variant> scratch;
        FitRecord(*r, true, scratch);
        continue;
      }
      for (size_t i = 0; i < n; ++i) {
        Variant& v = values[i];
        const TVarType t = v.VarType();
        if (t == fit[i].kept ? !fit[i].keptText || !v.IsEmptyText() : t == varNull) continue;
        if (fit[i].wholeToFloat && (t == varInt64 || t == varInteger))
          v = Variant(static_cast<double>(v.AsInt64()));
        else
          list[i]->CoerceInPlace(v);
      }
    }
    return;
  }
  std::vector<Variant> scratch;
  for (auto& r : records_) FitRecord(*r, columnOrder, scratch);
}

// Meant for InternalOpen: the row joins records_, and DoOpen builds the view afterwards.
// SetColumns must have run before, since FitRecord drops values that no field claims.
void TDataSet::AddRow(std::vector<Variant> values) {
  records_.push_back(TakeRecord(values.size()));
  // After the swap the argument holds the record's former storage and serves FitRecord as scratch.
  records_.back()->values.swap(values);
  FitRecord(*records_.back(), ColumnOrder(), values);
}

// ---------------------------------------------------------------- rows and values

TRecordData* TDataSet::ActiveRecord() const {
  if (row_override_) return row_override_;
  // During an insert cur_ still names the row that was current before, so the edit buffer has to
  // be asked ahead of the view.
  if ((state_ == dsEdit || state_ == dsInsert) && edit_) return edit_.get();
  if (cur_ >= 0 && cur_ < static_cast<int>(view_.size())) return view_[static_cast<size_t>(cur_)];
  return nullptr;
}

// Without a row the caller gets a shared row of NULLs. It is filled anew at each such call, so
// that nothing written into it earlier shows up.
std::vector<Variant>& TDataSet::ActiveValues() const {
  TRecordData* r = ActiveRecord();
  if (r) return r->values;
  null_values_.assign(static_cast<size_t>(fields_->Count()), Variant::Null());
  return null_values_;
}

Variant TDataSet::LookupValue(const TRecordData* r, const TField* f) const {
  TDataSet* ld = f->LookupDataSet();
  if (!ld || !ld->Active()) return Variant::Null();
  std::vector<Variant> keys;
  for (const std::string& k : SplitFieldNames(f->KeyFields())) {
    TField* kf = FindField(k);
    if (!kf) return Variant::Null();
    keys.push_back(ValueIn(r, kf));
  }
  // MatchKeys treats two empty values as equal, so without this test an empty key would find a row
  // whose own key is empty.
  for (const Variant& k : keys)
    if (k.IsNullOrEmpty()) return Variant::Null();
  return ld->Lookup(f->LookupKeyFields(), keys, f->LookupResultField());
}

Variant TDataSet::ValueIn(const TRecordData* r, const TField* f) const {
  if (f->Lookup()) return LookupValue(r, f);
  if (!r || f->slot_ < 0 || static_cast<size_t>(f->slot_) >= r->values.size()) return Variant::Null();
  return r->values[static_cast<size_t>(f->slot_)];
}

void TDataSet::FieldsChanged() {
  fields_->NamesChanged();
  ++fields_version_;
}

Variant TDataSet::GetFieldValue(const TField* f) const {
  if (!Active()) return Variant::Null();
  return ValueIn(ActiveRecord(), f);
}

// Unlike status, the made mark outlasts a commit: a row inserted here is unmodified afterwards but
// still counts as made here.
bool TDataSet::RowMadeHere() const {
  if (!Active()) return false;
  const TRecordData* r = row_override_;
  if (!r) {
    if (state_ == dsInsert) return true;
    if (cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return false;
    r = view_[static_cast<size_t>(cur_)];
  }
  return r->made;
}

// Asks the row in the view, not the edit buffer. When 5 is being edited to 7 the result is 5;
// after a cached post the row holds 7 and its saved values hold 5, so the result is still 5. An
// unchanged row gives its present value, and an inserted one NULL.
Variant TDataSet::GetOldValue(const TField* f) const {
  if (!Active()) return Variant::Null();
  const TRecordData* r = row_override_;
  if (!r) {
    if (state_ == dsInsert) return Variant::Null();
    if (cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return Variant::Null();
    r = view_[static_cast<size_t>(cur_)];
  }
  if (f->slot_ < 0) return Variant::Null();
  if (r->status == usInserted && r->old.empty()) return Variant::Null();
  if (!r->old.empty() && static_cast<size_t>(f->slot_) < r->old.size() && !f->Calculated())
    return r->old[static_cast<size_t>(f->slot_)];
  return ValueIn(r, f);
}

Variant TDataSet::GetNewValue(const TField* f) const {
  return GetFieldValue(f);
}

bool TDataSet::BlobModified(const TField* f) const {
  if (!edit_ || !(state_ == dsEdit || state_ == dsInsert) || f->slot_ < 0) return false;
  auto& bm = edit_blobs_;
  return static_cast<size_t>(f->slot_) < bm.size() && bm[static_cast<size_t>(f->slot_)];
}

void TDataSet::SetBlobModified(const TField* f, bool v) {
  if (!edit_ || f->slot_ < 0) return;
  auto& bm = edit_blobs_;
  if (bm.size() < edit_->values.size()) bm.resize(edit_->values.size(), 0);
  bm[static_cast<size_t>(f->slot_)] = v ? 1 : 0;
}

void TDataSet::SetFieldValue(TField* f, const Variant& v) {
  CheckActive();
  if (f->slot_ < 0) Error("Field '" + f->FieldName() + "' not found");
  // Inside the calculation and filter callbacks just calculated and lookup fields may be written.
  // The value goes straight into the row at hand, with no validation and no events.
  if (state_ == dsCalcFields || state_ == dsFilter) {
    if (!f->Calculated() && !f->Lookup()) Error("Dataset not in edit or insert mode");
    if (row_override_) row_override_->values[static_cast<size_t>(f->slot_)] = f->Coerce(v);
    return;
  }
  if (state_ != dsEdit && state_ != dsInsert) Error("Dataset not in edit or insert mode");
  if (f->ReadOnly() && !f->Calculated())
    throw EDatabaseError("Field '" + f->DisplayName() + "' cannot be modified");
  if (f->Lookup()) return;
  Variant nv = f->Coerce(v);
  Variant& slot = edit_->values[static_cast<size_t>(f->slot_)];
  if (!f->OnValidate) {
    slot = std::move(nv);
  } else {
    Variant prev = std::move(slot);  // put back when the check refuses the value
    slot = std::move(nv);
    try {
      f->OnValidate(f);
    } catch (...) {
      edit_->values[static_cast<size_t>(f->slot_)] = prev;
      throw;
    }
  }
  if (f->IsBlob()) SetBlobModified(f, true);
  // The edit's own note of the change comes before the links hear of it.
  if (f->FieldKind() == fkData || f->FieldKind() == fkInternalCalc) modified_ = true;
  // The state is asked again because OnValidate may have ended the edit. Recalculating before
  // deFieldChange lets a link that redraws on the event read calculated fields already up to date.
  if (AutoCalcFields && edit_ && (state_ == dsEdit || state_ == dsInsert)) CalcRecord(edit_.get());
  DataEvent(deFieldChange, f);
  if (f->OnChange) f->OnChange(f);
}

Variant TDataSet::RowValue(int row, const TField* field) const {
  if (row < 0 || row >= static_cast<int>(view_.size()) || !field) return Variant::Null();
  return ValueIn(view_[static_cast<size_t>(row)], field);
}

std::string TDataSet::RowDisplayText(int row, const TField* field) const {
  if (row < 0 || row >= static_cast<int>(view_.size()) || !field) return "";
  // Setting row_override_ lets the field format this row without moving the cursor or telling the
  // links. It is put back on both ways out, or later reads would stay on this row.
  auto* self = const_cast<TDataSet*>(this);
  TRecordData* saved = self->row_override_;
  self->row_override_ = view_[static_cast<size_t>(row)];
  std::string text;
  try {
    text = field->DisplayText();
  } catch (...) {
    self->row_override_ = saved;
    throw;
  }
  self->row_override_ = saved;
  return text;
}

bool TDataSet::FindCalcFields() const {
  has_calc_ = false;
  for (TField* f : fields_->List())
    if (f->Calculated()) has_calc_ = true;
  calc_version_ = fields_version_;
  return has_calc_;
}

// Calculated slots are cleared first, so a field the handler leaves alone ends as NULL and not
// with its last value. The state is switched directly, without telling the links, and restored
// even on an error, so a calculation in the middle of an edit returns to that edit.
void TDataSet::CalcFieldsOf(TRecordData* r) {
  bool any = false;
  for (TField* f : fields_->List())
    if (f->Calculated()) {
      any = true;
      r->values[static_cast<size_t>(f->slot_)] = Variant::Null();
    }
  if (!any || !OnCalcFields) return;
  TDataSetState saved = state_;
  TRecordData* savedRow = row_override_;
  state_ = dsCalcFields;
  row_override_ = r;
  try {
    OnCalcFields(this);
  } catch (...) {
    state_ = saved;
    row_override_ = savedRow;
    throw;
  }
  state_ = saved;
  row_override_ = savedRow;
}

int TDataSet::FindInView(const TRecordData* r) const {
  for (size_t i = 0; i < view_.size(); ++i)
    if (view_[i] == r) return static_cast<int>(i);
  return -1;
}

int TDataSet::FindInRecords(const TRecordData* r) const {
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].get() == r) return static_cast<int>(i);
  return -1;
}

bool TDataSet::RecordVisible(TRecordData* r) {
  if (r->status == usDeleted) return false;
  if (!filtered_) return true;
  if (!filter_expr_ && !OnFilterRecord) return true;
  TDataSetState saved = state_;
  TRecordData* savedRow = row_override_;
  // From here FieldByName(...)->Value() and the handler see row r, whatever the current row is.
  state_ = dsFilter;
  row_override_ = r;
  bool accept = true;
  try {
    if (filter_expr_) {
      std::function<Variant(const TFilterNode&)> eval;
      std::function<bool(const TFilterNode&)> test;
      eval = [&](const TFilterNode& n) -> Variant {
        if (n.kind == TFilterNode::FieldRef) return FieldByName(n.name)->Value();
        return n.value;
      };
      bool ci = (filter_options_ & foCaseInsensitive) != 0;
      bool partial = (filter_options_ & foNoPartialCompare) == 0;
      test = [&](const TFilterNode& n) -> bool {
        switch (n.kind) {
          case TFilterNode::And:
            return test(*n.a) && test(*n.b);
          case TFilterNode::Or:
            return test(*n.a) || test(*n.b);
          case TFilterNode::Not:
            return !test(*n.a);
          case TFilterNode::IsNull:
            return eval(*n.a).IsNullOrEmpty();
          case TFilterNode::IsNotNull:
            return !eval(*n.a).IsNullOrEmpty();
          case TFilterNode::Compare: {
            Variant l = eval(*n.a), rr = eval(*n.b);
            // NULL and empty text count as the same. "=" holds when both sides are empty, "<>"
            // when exactly one is, and the ordering signs fail as soon as one side is empty.
            if (l.IsNullOrEmpty() || rr.IsNullOrEmpty()) {
              bool both = l.IsNullOrEmpty() && rr.IsNullOrEmpty();
              return n.op == "=" ? both : (n.op == "<>" ? !both : false);
            }
            int cmp = 0;
            TField* fld = n.a->kind == TFilterNode::FieldRef ? FindField(n.a->name) : nullptr;
            bool numeric = l.IsNumeric() || rr.IsNumeric() || l.VarType() == varDate;
            // Text compared with a date field is read as a date, since comparing the two as text
            // would follow the characters and not the calendar.
            if (fld &&
                (fld->DataType() == ftDate || fld->DataType() == ftDateTime ||
                 fld->DataType() == ftTimeStamp) &&
                rr.IsText()) {
              double a = l.AsFloat(), b = StrToDateTime(rr.AsString());
              cmp = a < b ? -1 : (a > b ? 1 : 0);
            } else if (numeric && !(l.IsText() && rr.IsText())) {
              double a = l.AsFloat(), b = rr.AsFloat();
              cmp = a < b ? -1 : (a > b ? 1 : 0);
            } else {
              std::string a = l.AsString(), b = rr.AsString();
              if (ci) {
                a = AnsiUpperCase(a);
                b = AnsiUpperCase(b);
              }
              // A final asterisk makes "=" and "<>" test the beginning: NAME = 'AB*' accepts AB
              // and ABC but not A. Letter case was folded above if asked for. With
              // foNoPartialCompare the asterisk is an ordinary character.
              if (partial && (n.op == "=" || n.op == "<>") && !b.empty() && b.back() == '*') {
                bool match = a.compare(0, b.size() - 1, b, 0, b.size() - 1) == 0;
                return n.op == "=" ? match : !match;
              }
              cmp = a < b ? -1 : (a > b ? 1 : 0);
            }
            if (n.op == "=") return cmp == 0;
            if (n.op == "<>") return cmp != 0;
            if (n.op == "<") return cmp < 0;
            if (n.op == ">") return cmp > 0;
            if (n.op == "<=") return cmp <= 0;
            return cmp >= 0;
          }
          default:
            return eval(n).AsBoolean();
        }
      };
      accept = test(*filter_expr_);
    }
    // The handler is asked about rows the expression let through, so it can narrow the result but
    // not bring a refused row back.
    if (accept && OnFilterRecord) OnFilterRecord(this, accept);
  } catch (...) {
    state_ = saved;
    row_override_ = savedRow;
    throw;
  }
  state_ = saved;
  row_override_ = savedRow;
  return accept;
}

// Leaves cur_ as it was, although the index may now mean another row or none; each caller has to
// place the cursor afterwards.
void TDataSet::RebuildView() {
  view_.clear();
  view_.reserve(records_.size());
  const bool all = !filtered_ || (!filter_expr_ && !OnFilterRecord);
  for (auto& r : records_)
    if (all ? r->status != usDeleted : RecordVisible(r.get())) view_.push_back(r.get());
}

// ---------------------------------------------------------------- navigation

void TDataSet::DoBeforeScroll() {
  if (BeforeScroll) BeforeScroll(this);
}

void TDataSet::DoAfterScroll() {
  if (AfterScroll) AfterScroll(this);
}

int TDataSet::RecordCount() const {
  if (!Active()) return 0;
  return static_cast<int>(view_.size());
}

bool TDataSet::IsEmpty() const {
  return !Active() || (view_.empty() && state_ != dsInsert);
}

int TDataSet::RecNo() const {
  if (!Active() || state_ == dsInsert || view_.empty() || cur_ < 0) return -1;
  return cur_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
  CheckBrowseMode();
  if (view_.empty()) return;
  DoBeforeScroll();
  // Numbers out of range go to the nearest row: with 10 visible rows, 0 gives index 0 and 99 gives
  // index 9.
  cur_ = std::clamp(recNo - 1, 0, static_cast<int>(view_.size()) - 1);
  bof_ = eof_ = false;
  DataEvent(deDataSetScroll);
  DoAfterScroll();
}

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  cur_ = view_.empty() ? -1 : 0;
  bof_ = true;
  // With a single row eof_ stays false, so a loop that runs until the end visits that row.
  eof_ = view_.empty();
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  cur_ = static_cast<int>(view_.size()) - 1;
  eof_ = true;
  bof_ = view_.empty();
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::Next() {
  // Browsing with nothing to tell (no link, no scroll event): only the position moves.
  if (state_ == dsBrowse && disable_count_ == 0 && data_sources_.empty() && !BeforeScroll && !AfterScroll) {
    if (eof_) return;
    bof_ = false;
    const int n = static_cast<int>(view_.size());
    // Stepping past the last row stays on it and sets eof_, just as MoveBy(1) would. The two paths
    // must keep giving the same position and flags.
    if (cur_ + 1 >= n) {
      cur_ = n - 1;
      eof_ = true;
      if (n == 0) bof_ = true;
    } else {
      ++cur_;
    }
    return;
  }
  MoveBy(1);
}
void TDataSet::Prior() {
  MoveBy(-1);
}

// Returns the distance really moved. With 5 rows and the cursor at index 3, a distance of 4 aims
// at 7, is cut to 4, sets eof_ and returns 1. Links are told when the cursor has moved, but the
// scroll events fire in any case.
int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int moved = 0;
  DoBeforeScroll();
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    bof_ = eof_ = false;
    int n = static_cast<int>(view_.size());
    int target = cur_ + distance;
    if (target >= n) {
      target = n - 1;
      eof_ = true;
    }
    if (target < 0) {
      target = n > 0 ? 0 : -1;
      bof_ = true;
    }
    if (n == 0) bof_ = eof_ = true;
    moved = target - cur_;
    cur_ = target;
    if (moved != 0) DataEvent(deDataSetScroll);
  }
  DoAfterScroll();
  return moved;
}

// ---------------------------------------------------------------- editing

bool TDataSet::CanModify() const {
  return Active();
}

// Ends an open edit before the cursor or the rows change. UpdateRecord comes before modified_ is
// read, because links may still hand over values that set it; a changed row is then posted and an
// untouched one cancelled. Posting can fail, so callers run this before changing anything
// themselves.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode);
  if (state_ == dsEdit || state_ == dsInsert) {
    UpdateRecord();
    if (modified_)
      Post();
    else
      Cancel();
  }
}

void TDataSet::NotEditingError() const {
  Error("Dataset not in edit or insert mode");
}

void TDataSet::BeginInsertAppend(bool append) {
  CheckBrowseMode();
  if (!CanModify()) Error("Cannot modify a read-only dataset");
  if (BeforeInsert) BeforeInsert(this);
  DoBeforeScroll();
  // A closed row's storage, its values written over.
  edit_ = TakeRecord(static_cast<size_t>(fields_->Count()));
  std::fill(edit_->values.begin(), edit_->values.end(), Variant::Null());
  edit_blobs_.clear();  // they stay empty until a blob is set
  edit_->status = usInserted;
  edit_->made = true;
  // The new row joins the lists in Post; until then its place in the view is just noted. Insert at
  // index 2 notes 2 and will push the current row down, while Append to 5 rows notes 5.
  if (append || view_.empty())
    insert_pos_ = static_cast<int>(view_.size());
  else
    insert_pos_ = std::max(cur_, 0);
  SetState(dsInsert);
  try {
    if (OnNewRecord) OnNewRecord(this);
    CalcRecord(edit_.get());
  } catch (...) {
    edit_.reset();
    state_ = dsBrowse;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    throw;
  }
  // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels an insert the
  // user left untouched instead of posting it.
  modified_ = false;
  bof_ = eof_ = false;
  DataEvent(deDataSetChange);
  if (AfterInsert) AfterInsert(this);
  DoAfterScroll();
}

void TDataSet::Insert() {
  BeginInsertAppend(false);
}
void TDataSet::Append() {
  BeginInsertAppend(true);
}

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  if (view_.empty()) {
    Insert();
    return;
  }
  CheckBrowseMode();
  if (!CanModify()) Error("Cannot modify a read-only dataset");
  if (BeforeEdit) BeforeEdit(this);
  TRecordData* r = view_[static_cast<size_t>(cur_)];
  // The edit works on a copy. The row in the view keeps its values, which GetOldValue still reads,
  // and Cancel has nothing to do but drop the copy.
  edit_ = std::make_shared<TRecordData>();
  edit_->values = r->values;
  edit_blobs_.assign(r->values.size(), 0);
  edit_->status = r->status;
  SetState(dsEdit);
  DataEvent(deRecordChange);
  if (AfterEdit) AfterEdit(this);
}

void TDataSet::CheckRequiredFields() {
  for (TField* f : fields_->List()) {
    if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull()) {
      f->FocusControl();
      throw EDatabaseError("Field '" + f->DisplayName() + "' must have a value");
    }
  }
}

void TDataSet::InternalApplyRow(TUpdateKind) {}

void TDataSet::Post() {
  UpdateRecord();
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  if (BeforePost) BeforePost(this);
  CheckRequiredFields();
  bool inserting = state_ == dsInsert;
  TRecordData* original = inserting ? nullptr : view_[static_cast<size_t>(cur_)];
  // The write comes before any change to records_ or view_. If it fails, the dataset stays in edit
  // or insert state with the entered values still in edit_, and can be posted again. The temporary
  // row carries both new and old values for InternalApplyRow to read through the fields.
  if (WritesThrough()) {
    TRecordData temp;
    temp.values = edit_->values;
    temp.status = inserting ? usInserted : usModified;
    temp.made = inserting || original->made;
    // The values from before the edit, or the older saved ones when the row already had a pending
    // change.
    if (!inserting) temp.old = original->old.empty() ? original->values : original->old.Values();
    TRecordData* saved = row_override_;
    row_override_ = &temp;
    try {
      InternalApplyRow(inserting ? ukInsert : ukModify);
    } catch (...) {
      row_override_ = saved;
      throw;
    }
    row_override_ = saved;
  }
  if (inserting) {
    TRecordData* r = edit_.get();  // edit_ holds it until the post ends: no count to raise
    edit_blobs_.clear();
    if (cached_updates_ && !WritesThrough()) {
      r->status = usInserted;
      NoteChange(r);
      r->applied = false;
      ++pending_;
    } else {
      r->status = usUnmodified;
    }
    int pos = std::clamp(insert_pos_, 0, static_cast<int>(view_.size()));
    if (pos < static_cast<int>(view_.size())) {
      // pos counts visible rows, while records_ also holds hidden ones. With A, B, C stored and B
      // hidden, position 1 in the view is C, so the new row goes in at storage index 2, right
      // before C.
      int ri = FindInRecords(view_[static_cast<size_t>(pos)]);
      records_.insert(records_.begin() + ri, edit_);
    } else {
      records_.push_back(edit_);
    }
    view_.insert(view_.begin() + pos, r);
    cur_ = pos;
    CalcRecord(r);
  } else {
    if (cached_updates_ && !WritesThrough()) {
      // Just the first change of an unmodified row saves the old values, joins the change list and
      // counts as pending. A second edit keeps the values first saved, and an inserted row stays
      // inserted.
      if (original->status == usUnmodified) {
        original->old = original->values;
        original->status = usModified;
        NoteChange(original);
        ++pending_;
      }
      // A row already applied is due again after a further edit.
      original->applied = false;
    }
    original->values = edit_->values;
    CalcRecord(original);
  }
  edit_.reset();
  insert_pos_ = -1;
  bof_ = eof_ = false;
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  if (BeforeCancel) BeforeCancel(this);
  edit_.reset();
  insert_pos_ = -1;
  bof_ = view_.empty() || cur_ <= 0;
  eof_ = view_.empty();
  if (!view_.empty()) bof_ = false;
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterCancel) AfterCancel(this);
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (view_.empty()) Error("Cannot perform this operation on an empty dataset");
  if (!CanModify()) Error("Cannot modify a read-only dataset");
  DataEvent(deCheckBrowseMode);
  if (BeforeDelete) BeforeDelete(this);
  DoBeforeScroll();
  TRecordData* r = view_[static_cast<size_t>(cur_)];
  if (WritesThrough()) {
    TRecordData* saved = row_override_;
    // The copy becomes the deleted row shown to InternalApplyRow, so that a failed write leaves
    // the real one as it was.
    TRecordData temp = *r;
    if (temp.old.empty()) temp.old = temp.values;
    temp.status = usDeleted;
    row_override_ = &temp;
    try {
      InternalApplyRow(ukDelete);
    } catch (...) {
      row_override_ = saved;
      throw;
    }
    row_override_ = saved;
  }
  edit_.reset();
  view_.erase(view_.begin() + cur_);
  // With cached updates a row that was not inserted here stays in records_ as usDeleted, out of
  // the view, until the updates are committed or cancelled. An inserted one leaves altogether and
  // gives its pending count back. A modified row is not counted a second time, and its saved
  // values are kept.
  if (cached_updates_ && !WritesThrough() && r->status != usInserted) {
    if (r->status == usUnmodified) {
      r->old = r->values;
      ++pending_;
    }
    r->status = usDeleted;
    NoteChange(r);
    r->applied = false;
  } else {
    if (r->status != usUnmodified) --pending_;
    // The entry must go before the record is freed, because changes_ holds a plain pointer to it.
    ForgetChange(r);
    int ri = FindInRecords(r);
    if (ri >= 0) records_.erase(records_.begin() + ri);
  }
  // The row that followed has moved up to the same index. After deleting index 4 of 5 rows there
  // is none, and the cursor steps back to 3.
  if (cur_ >= static_cast<int>(view_.size())) cur_ = static_cast<int>(view_.size()) - 1;
  bof_ = view_.empty();
  eof_ = view_.empty();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterDelete) AfterDelete(this);
  DoAfterScroll();
}

// Values are matched to fields by position. An unset variant leaves its field alone, and surplus
// values are ignored.
void TDataSet::SetFields(const std::vector<Variant>& values) {
  for (size_t i = 0; i < values.size() && i < static_cast<size_t>(fields_->Count()); ++i)
    if (!values[i].IsEmpty()) fields_->Fields(static_cast<int>(i))->SetValue(values[i]);
}

void TDataSet::InsertRecord(const std::vector<Variant>& values) {
  Insert();
  SetFields(values);
  Post();
}

void TDataSet::AppendRecord(const std::vector<Variant>& values) {
  Append();
  SetFields(values);
  Post();
}

void TDataSet::ClearFields() {
  if (state_ != dsEdit && state_ != dsInsert) Error("Dataset not in edit or insert mode");
  for (TField* f : fields_->List())
    if (f->FieldKind() == fkData) edit_->values[static_cast<size_t>(f->slot_)] = Variant::Null();
  DataEvent(deDataSetChange);
}

// ---------------------------------------------------------------- fields

TField* TDataSet::FindField(const std::string& name) const {
  return fields_->FindField(name);
}

void TDataSet::FieldNotFound(const std::string& name) const {
  Error("Field '" + name + "' not found");
}

void TDataSet::GetFieldNames(TStringList& list) const {
  list.Clear();
  for (TField* f : fields_->List()) list.Add(f->FieldName());
}

// ---------------------------------------------------------------- search

bool TDataSet::MatchKeys(const TRecordData* r, const std::vector<TField*>& fields,
                         const std::vector<Variant>& values, TLocateOptions options) const {
  // Holds values that have to be looked up; stored ones are compared where they are, without a
  // copy.
  Variant scratch;
  for (size_t i = 0; i < fields.size(); ++i) {
    const TField* f = fields[i];
    const bool stored = !f->Lookup() && f->slot_ >= 0 && static_cast<size_t>(f->slot_) < r->values.size();
    if (!stored) scratch = ValueIn(r, f);
    const Variant& fv = stored ? r->values[static_cast<size_t>(f->slot_)] : scratch;
    const Variant& kv = i < values.size() ? values[i] : Null;
    if (kv.IsNullOrEmpty() || fv.IsNullOrEmpty()) {
      // An empty value matches just another empty one. A key list shorter than the field list
      // counts as NULL for the rest, so "A;B" with one value finds rows where B is empty.
      if (kv.IsNullOrEmpty() != fv.IsNullOrEmpty()) return false;
      continue;
    }
    bool textField = fields[i]->DataType() == ftString || fields[i]->DataType() == ftFixedChar ||
                     fields[i]->DataType() == ftWideString || fields[i]->DataType() == ftMemo;
    if (options == 0 || !textField) {
      if (textField) {
        if (fv.AsString() != kv.AsString()) return false;
      } else {
        // Values that cannot be compared raise an exception, which counts here as no match instead
        // of ending the search.
        try {
          if (!(fv == kv)) return false;
        } catch (const Exception&) {
          return false;
        }
      }
      continue;
    }
    std::string a = fv.AsString(), b = kv.AsString();
    if (options & loCaseInsensitive) {
      a = AnsiUpperCase(a);
      b = AnsiUpperCase(b);
    }
    // Just text fields come this far, so a partial key has no effect on numbers or dates. The key
    // "Sm" matches "Smith", and "Smith" does not match "Sm".
    if (options & loPartialKey) {
      if (a.compare(0, b.size(), b) != 0) return false;
    } else if (a != b) {
      return false;
    }
  }
  return true;
}

// Searches the visible rows from the top, whatever the current row is, and returns the first
// match. Rows hidden by the filter are not found.
int TDataSet::FindRecord(const std::string& keyFields, const std::vector<Variant>& keyValues,
                         TLocateOptions options) const {
  std::vector<TField*> fields;
  for (const std::string& n : SplitFieldNames(keyFields)) fields.push_back(FieldByName(n));
  for (size_t i = 0; i < view_.size(); ++i)
    if (MatchKeys(view_[i], fields, keyValues, options)) return static_cast<int>(i);
  return -1;
}

bool TDataSet::Locate(const std::string& keyFields, const Variant& keyValue, TLocateOptions options) {
  return Locate(keyFields, std::vector<Variant>{keyValue}, options);
}

bool TDataSet::Locate(const std::string& keyFields, const std::vector<Variant>& keyValues,
                      TLocateOptions options) {
  CheckBrowseMode();
  DoBeforeScroll();
  int i = FindRecord(keyFields, keyValues, options);
  // Not found: the cursor stays where it was, although BeforeScroll has already fired and an open
  // edit has been ended.
  if (i < 0) return false;
  cur_ = i;
  bof_ = eof_ = false;
  DataEvent(deDataSetChange);
  DoAfterScroll();
  return true;
}

Variant TDataSet::Lookup(const std::string& keyFields, const Variant& keyValue,
                         const std::string& resultFields) const {
  return Lookup(keyFields, std::vector<Variant>{keyValue}, resultFields);
}

// Reads the found row directly, so neither the cursor nor the links notice. Of several result
// fields the first one is returned.
Variant TDataSet::Lookup(const std::string& keyFields, const std::vector<Variant>& keyValues,
                         const std::string& resultFields) const {
  if (!Active()) return Variant::Null();
  int i = FindRecord(keyFields, keyValues, 0);
  if (i < 0) return Variant::Null();
  std::vector<std::string> names = SplitFieldNames(resultFields);
  if (names.empty()) return Variant::Null();
  return ValueIn(view_[static_cast<size_t>(i)], FieldByName(names[0]));
}

// ---------------------------------------------------------------- bookmarks

TBookmark TDataSet::GetBookmark() const {
  if (!Active() || cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return nullptr;
  TRecordData* r = view_[static_cast<size_t>(cur_)];
  for (auto& sp : records_) {
    if (sp.get() == r) {
      // The record is held weakly, so a bookmark neither keeps a dropped row alive nor prevents
      // its storage from being used again; the id tells the two rows apart.
      auto b = std::make_shared<TBookmarkData>();
      b->record = sp;
      b->id = sp->id;
      b->owner = this;
      return b;
    }
  }
  return nullptr;
}

// The row must also be visible. A filter that hides it makes the bookmark invalid for as long as
// it is hidden.
bool TDataSet::BookmarkValid(const TBookmark& b) const {
  if (!b || b->owner != this || !Active()) return false;
  auto r = b->record.lock();
  return r && r->id == b->id && FindInView(r.get()) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& b) {
  if (!b) return;
  CheckBrowseMode();
  if (!BookmarkValid(b)) Error("Record not found");
  DoBeforeScroll();
  cur_ = FindInView(b->record.lock().get());
  bof_ = eof_ = false;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

// Orders by place in records_, so rows hidden by a filter can be compared too. A bookmark whose
// row is gone gets -1 and sorts before the living ones, and two such bookmarks are equal.
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (!a && !b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  auto ra = a->record.lock();
  auto rb = b->record.lock();
  int ia = ra && ra->id == a->id ? FindInRecords(ra.get()) : -1;
  int ib = rb && rb->id == b->id ? FindInRecords(rb.get()) : -1;
  return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

// ---------------------------------------------------------------- filters

void TDataSet::ParseFilter() {
  std::string t = Trim(filter_text_);
  if (t.empty())
    filter_expr_.reset();
  else
    filter_expr_ = FilterParser(t).Parse();
}

void TDataSet::Refilter() {
  if (Active() && filtered_) {
    // An open edit has to end first, because the new view may not contain its row.
    CheckBrowseMode();
    RebuildView();
    First();
  }
}

void TDataSet::SetFilter(const std::string& text) {
  filter_text_ = text;
  ParseFilter();
  Refilter();
}

void TDataSet::SetFiltered(bool f) {
  if (f == filtered_) return;
  if (Active()) CheckBrowseMode();
  filtered_ = f;
  if (Active()) {
    RebuildView();
    First();
  }
}

void TDataSet::SetFilterOptions(TFilterOptions o) {
  filter_options_ = o;
  Refilter();
}

// ---------------------------------------------------------------- cached updates

void TDataSet::SetCachedUpdates(bool v) {
  if (v == cached_updates_) return;
  // Turning cached updates off throws the pending changes away; it does not write them.
  if (!v && Active() && UpdatesPending()) CancelUpdates();
  cached_updates_ = v;
}

bool TDataSet::UpdatesPending() const {
  return PendingCount() > 0;
}

TUpdateStatus TDataSet::UpdateStatus() const {
  if (state_ == dsInsert) return usInserted;
  if (cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return usUnmodified;
  return view_[static_cast<size_t>(cur_)]->status;
}

void TDataSet::RunApply(TRecordData* r, TUpdateKind kind) {
  TRecordData* saved = row_override_;
  // InternalApplyRow works through the fields, and this makes their new and old values those of r,
  // even for a deleted row that is no longer in the view.
  row_override_ = r;
  try {
    InternalApplyRow(kind);
  } catch (...) {
    row_override_ = saved;
    throw;
  }
  row_override_ = saved;
}

// Expects a row with a pending change; an unmodified one would come out as ukModify.
static TUpdateKind KindOf(const TRecordData* r) {
  return r->status == usInserted ? ukInsert : (r->status == usDeleted ? ukDelete : ukModify);
}

// Runs the pending rows not yet applied and marks them. They stay pending until CommitPending, so
// calling this again runs just the rows that are left. Returns the number of failures.
int TDataSet::ApplyPending(bool stopOnError, int maxErrors, std::vector<TRecordData*>* appliedOut,
                           std::vector<std::string>* errors) {
  CheckActive();
  CheckBrowseMode();
  const std::vector<TRecordData*> pending = PendingInOrder(true);
  std::vector<TRecordData*> done;
  done.reserve(pending.size());
  int failures = 0;
  for (TRecordData* r : pending) {
    try {
      RunApply(r, KindOf(r));
      r->applied = true;
      done.push_back(r);
    } catch (Exception& e) {
      if (stopOnError) {
        // The marks set in this run are taken back, so once the caller undoes the writes all these
        // rows can be run again.
        UnmarkApplied(done);
        throw;
      }
      ++failures;
      if (errors) errors->push_back(e.Message);
      // The limit is the number of failures put up with: at 2 the third one stops the run, at 0
      // the first, and a negative limit does not stop it.
      if (maxErrors >= 0 && failures > maxErrors) break;
    }
  }
  if (appliedOut) *appliedOut = done;
  return failures;
}

// A row can have several entries, of which the one bearing its present number counts. A row
// modified as change 1 and deleted as change 3 has both entries but is applied once, in the place
// of change 3.
void TDataSet::NoteChange(TRecordData* r) {
  r->seq = ++change_seq_;
  changes_.emplace_back(r, r->seq);
}

void TDataSet::ForgetChange(const TRecordData* r) {
  std::erase_if(changes_, [r](const auto& c) { return c.first == r; });
}

// The rows with a pending change in change order: an entry counts while its row still holds
// its number (numbers are given in rising order and never twice before they are reset).
std::vector<TRecordData*> TDataSet::PendingInOrder(bool unappliedOnly) const {
  std::vector<TRecordData*> out;
  out.reserve(static_cast<size_t>(pending_));
  for (const auto& [r, seq] : changes_)
    if (r->seq == seq && r->status != usUnmodified && !(unappliedOnly && r->applied)) out.push_back(r);
  return out;
}

void TDataSet::UnmarkApplied(const std::vector<TRecordData*>& rows) {
  for (TRecordData* r : rows) r->applied = false;
}

// pending_ is kept by hand wherever a status changes. Debug builds count the rows again and stop
// when the two differ, so new code that sets a status must adjust it too.
int TDataSet::PendingCount() const {
#ifndef NDEBUG
  int n = 0;
  for (auto& r : records_)
    if (r->status != usUnmodified) ++n;
  assert(n == pending_ && "pending rows miscounted");
#endif
  return pending_;
}

void TDataSet::SortRecords(const std::vector<TField*>& fields) {
  if (fields.empty()) return;
  TRecordData* current = ActiveRecord();
  auto less = [&](const std::shared_ptr<TRecordData>& a, const std::shared_ptr<TRecordData>& b) {
    // Later fields decide just between rows equal in the earlier ones. Empty values come first; if
    // either value is text the two are compared as text without regard to case, otherwise as
    // numbers.
    for (TField* f : fields) {
      Variant va = ValueIn(a.get(), f), vb = ValueIn(b.get(), f);
      bool na = va.IsNullOrEmpty(), nb = vb.IsNullOrEmpty();
      if (na || nb) {
        if (na != nb) return na;
        continue;
      }
      if (va.IsText() || vb.IsText()) {
        int c = CompareText(va.AsString(), vb.AsString());
        if (c != 0) return c < 0;
      } else {
        double x = va.AsFloat(), y = vb.AsFloat();
        if (x != y) return x < y;
      }
    }
    return false;
  };
  // The storage order itself is changed, and rows with equal keys keep their former order. The
  // view is then rebuilt from it and the cursor follows its row, or goes to the first one if that
  // row is not visible.
  std::stable_sort(records_.begin(), records_.end(), less);
  RebuildView();
  int pos = current ? FindInView(current) : -1;
  cur_ = view_.empty() ? -1 : std::max(pos, 0);
}

// For a rollback: what the applied rows wrote is undone, so they have to be run again.
void TDataSet::ForgetApplied() {
  for (TRecordData* r : PendingInOrder(false)) r->applied = false;
}

// A finished row no longer counts as pending; a deleted one keeps its status, without its
// number, until DropFinished takes it out of the list.
void TDataSet::FinishRecord(TRecordData* r) {
  if (r->status != usUnmodified) --pending_;
  if (r->status != usDeleted) {
    r->status = usUnmodified;
    r->old.clear();
    r->applied = false;
  }
  r->seq = 0;
}

// The finished deleted rows leave the list, and their entries the change list, in one pass.
void TDataSet::DropFinished() {
  auto finished = [](const TRecordData* r) { return r->status == usDeleted && r->seq == 0; };
  std::erase_if(changes_, [&](const auto& c) { return finished(c.first); });
  std::erase_if(records_, [&](const auto& r) { return finished(r.get()); });
}

// Ends the pending state of all changed rows. With runUnapplied, rows not yet applied are written
// first, in change order, and each is finished right after its own write. If one fails, those
// written before it stay finished, while it, the rows after it and those applied earlier remain
// pending.
void TDataSet::CommitPending(bool runUnapplied) {
  CheckActive();
  const std::vector<TRecordData*> rows = PendingInOrder(false);
  bool deleted = false;
  try {
    if (runUnapplied)
      for (TRecordData* r : rows) {
        if (r->applied) continue;
        RunApply(r, KindOf(r));
        deleted = deleted || r->status == usDeleted;
        FinishRecord(r);
      }
  } catch (...) {
    if (deleted) DropFinished();
    throw;
  }
  for (TRecordData* r : rows) {
    if (r->seq == 0) continue;  // finished above
    deleted = deleted || r->status == usDeleted;
    FinishRecord(r);
  }
  // Deleted rows are freed here and not inside the loop, because rows holds plain pointers to
  // them.
  if (deleted) DropFinished();
  changes_.clear();
  // With the change list empty no old number can be mistaken for a new one, so counting may start
  // over.
  change_seq_ = 0;
}

void TDataSet::CancelUpdates() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) Cancel();
  // Kept to be compared by address in FindInView, not to be read: the row may be erased below.
  TRecordData* current =
      (cur_ >= 0 && cur_ < static_cast<int>(view_.size())) ? view_[static_cast<size_t>(cur_)] : nullptr;
  // Rows inserted go; the others take their values as read back. Only the pending rows
  // have anything to undo.
  bool inserted = false, deleted = false;
  for (TRecordData* r : PendingInOrder(false)) {
    if (r->status == usInserted) {
      inserted = true;
      continue;
    }
    if (r->status == usDeleted) deleted = true;
    if (!r->old.empty()) {
      // Calculated fields are left out because they are worked out again below from the restored
      // values.
      for (TField* f : fields_->List())
        if (!f->Calculated() && static_cast<size_t>(f->slot_) < r->old.size())
          r->values[static_cast<size_t>(f->slot_)] = r->old[static_cast<size_t>(f->slot_)];
      r->old.clear();
    }
    r->status = usUnmodified;
    r->applied = false;
    r->seq = 0;
  }
  if (inserted)
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [](const auto& r) { return r->status == usInserted; }),
                   records_.end());
  changes_.clear();
  if (HasCalcFields())
    for (auto& r : records_) CalcRecord(r.get());
  change_seq_ = 0;
  pending_ = 0;
  // The visible rows change when rows come back or go (or the restored values filter).
  if (inserted || deleted || filtered_) RebuildView();
  int pos = current ? FindInView(current) : -1;
  // If the current row is gone the cursor keeps its index as far as it can: index 6 with 4 rows
  // left becomes 3.
  if (pos < 0) pos = std::min(std::max(cur_, 0), static_cast<int>(view_.size()) - 1);
  cur_ = view_.empty() ? -1 : pos;
  bof_ = eof_ = view_.empty();
  DataEvent(deDataSetChange);
}

// Undoes the current row alone: an inserted one disappears and a modified one takes back its saved
// values. Deleted rows are not in the view, so they come back through CancelUpdates instead.
void TDataSet::RevertRecord() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) Cancel();
  if (cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return;
  TRecordData* r = view_[static_cast<size_t>(cur_)];
  if (r->status == usInserted) {
    --pending_;
    view_.erase(view_.begin() + cur_);
    ForgetChange(r);
    int ri = FindInRecords(r);
    if (ri >= 0) records_.erase(records_.begin() + ri);
    if (cur_ >= static_cast<int>(view_.size())) cur_ = static_cast<int>(view_.size()) - 1;
    bof_ = eof_ = view_.empty();
  } else if (r->status == usModified) {
    for (TField* f : fields_->List())
      if (!f->Calculated() && static_cast<size_t>(f->slot_) < r->old.size())
        r->values[static_cast<size_t>(f->slot_)] = r->old[static_cast<size_t>(f->slot_)];
    r->old.clear();
    // The row's entry may stay in the change list, because PendingInOrder passes over unmodified
    // rows, and a later change gets a new number.
    r->status = usUnmodified;
    r->applied = false;
    --pending_;
    CalcRecord(r);
  }
  DataEvent(deDataSetChange);
}

// ---------------------------------------------------------------- data links

TDataLink::~TDataLink() {
  if (data_source_) data_source_->RemoveLink(this);
}

// The link leaves the former source before it joins the next, and the state is worked out last, so
// that ActiveChanged and EditingChanged run with the new source in place.
void TDataLink::SetDataSource(TDataSource* ds) {
  if (ds == data_source_) return;
  if (data_source_) data_source_->RemoveLink(this);
  data_source_ = ds;
  if (data_source_) data_source_->AddLink(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const {
  return data_source_ ? data_source_->DataSet() : nullptr;
}

bool TDataLink::Active() const {
  return active_;
}
bool TDataLink::Editing() const {
  return editing_;
}

// editing_ is not set here. Starting the edit sends a state event back through the source to
// UpdateState, so the result tells whether the dataset really went into edit or insert state.
bool TDataLink::Edit() {
  if (!ReadOnly && data_source_) data_source_->Edit();
  return editing_;
}

void TDataLink::UpdateRecord() {
  // A value written by UpdateData comes back to this link as deFieldChange. The flag makes
  // DataEvent ignore that echo, which would otherwise refresh the control in the middle of handing
  // over its value.
  updating_ = true;
  try {
    UpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

// The hooks run when something has really changed, activity before editing. The source's state is
// asked again in between, because ActiveChanged may have altered it.
void TDataLink::UpdateState() {
  bool active = data_source_ && data_source_->State() != dsInactive;
  if (active != active_) {
    active_ = active;
    ActiveChanged();
  }
  TDataSetState st = data_source_ ? data_source_->State() : dsInactive;
  bool editing = (st == dsEdit || st == dsInsert) && !ReadOnly;
  if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
}

void TDataLink::SourceDataSetChanged() {
  UpdateState();
}

void TDataLink::DataEvent(TDataEvent event, TField* info) {
  // State events pass even on an inactive link, since they are what makes it active. The others
  // are dropped until then.
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!active_) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (!updating_) RecordChanged(info);
      break;
    case deDataSetChange:
      DataSetChanged();
      break;
    case deDataSetScroll:
      DataSetScrolled(0);
      break;
    case deLayoutChange:
      LayoutChanged();
      break;
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(info);
      break;
    default:
      break;
  }
}

void TFieldDataLink::SetFieldName(const std::string& name) {
  if (name == field_name_) return;
  field_name_ = name;
  UpdateField();
}

// Runs again whenever the activity, the layout or the name changes. With an inactive link or an
// unknown name the field becomes null without an error, and the handlers run just when the field
// differs from before.
void TFieldDataLink::UpdateField() {
  TField* f = nullptr;
  if (Active() && !field_name_.empty() && DataSet()) f = DataSet()->FindField(field_name_);
  if (f != field_) {
    field_ = f;
    EditingChanged();
    RecordChanged(nullptr);
  }
}

bool TFieldDataLink::CanModify() const {
  return !ReadOnly && field_ && field_->CanModify();
}

void TFieldDataLink::Reset() {
  RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::LayoutChanged() {
  UpdateField();
}

// A null field means the whole row, and a change of some other field is ignored. modified_ is
// cleared after the handler because the control then shows the dataset's value and has nothing to
// hand over.
void TFieldDataLink::RecordChanged(TField* field) {
  if (field == nullptr || field == field_) {
    if (OnDataChange) OnDataChange(this);
    modified_ = false;
  }
}

// Hands over the control's text just when it was changed. If the handler raises an error modified_
// stays set, so the text is still waiting for the next attempt.
void TFieldDataLink::UpdateData() {
  if (modified_) {
    if (field_ && OnUpdateData) OnUpdateData(this);
    modified_ = false;
  }
}

void TFieldDataLink::FocusControl(TField* field) {
  (void)field;  // controls focus themselves through their own link handlers
}

// ---------------------------------------------------------------- data source

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  if (dataset_) dataset_->RemoveDataSource(this);
  dataset_ = nullptr;
  // A copy is walked because each SetDataSource(nullptr) calls RemoveLink, which erases from
  // links_.
  std::vector<TDataLink*> links = links_;
  for (TDataLink* l : links) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* ds) {
  if (ds == dataset_) return;
  if (dataset_) dataset_->RemoveDataSource(this);
  dataset_ = ds;
  if (dataset_) dataset_->AddDataSource(this);
  DataEvent(deUpdateState, nullptr);
}

void TDataSource::SetEnabled(bool e) {
  enabled_ = e;
  DataEvent(deUpdateState, nullptr);
}

// A disabled source looks to its links like one whose dataset is closed, so SetEnabled needs no
// event of its own.
TDataSetState TDataSource::State() const {
  return (enabled_ && dataset_) ? dataset_->State() : dsInactive;
}

void TDataSource::Edit() {
  if (AutoEdit && dataset_ && dataset_->State() == dsBrowse) dataset_->Edit();
}

void TDataSource::AddLink(TDataLink* l) {
  if (std::find(links_.begin(), links_.end(), l) != links_.end()) return;
  links_.push_back(l);
  ++links_changes_;
}

void TDataSource::RemoveLink(TDataLink* l) {
  links_.erase(std::remove(links_.begin(), links_.end(), l), links_.end());
  ++links_changes_;
}

// last_state_ is what the links were last told. A state event that brings nothing new is dropped
// here, and OnStateChange runs after the links have heard.
void TDataSource::DataEvent(TDataEvent event, TField* info) {
  if (event == deUpdateState) {
    TDataSetState st = State();
    if (st != last_state_) {
      last_state_ = st;
      // A link told may drop others: those are passed over (looked for once the list changed).
      const std::vector<TDataLink*> links = links_;
      const unsigned changes = links_changes_;
      for (TDataLink* l : links)
        if (changes == links_changes_ || std::find(links_.begin(), links_.end(), l) != links_.end())
          l->DataEvent(deUpdateState, nullptr);
      if (OnStateChange) OnStateChange(this);
    }
    return;
  }
  // Data events wait until the links have been told that the dataset is open.
  if (last_state_ == dsInactive) return;
  const std::vector<TDataLink*> links = links_;
  const unsigned changes = links_changes_;
  for (auto it = links.rbegin(); it != links.rend(); ++it)
    if (changes == links_changes_ || std::find(links_.begin(), links_.end(), *it) != links_.end())
      (*it)->DataEvent(event, info);
  // OnDataChange receives the field when a single one changed, and null when the whole row, the
  // position or the layout may be different.
  switch (event) {
    case deFieldChange:
      if (OnDataChange) OnDataChange(this, info);
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}
