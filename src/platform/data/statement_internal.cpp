/*
 * Helpers that bind parameters, choose result field types, take SQL text apart and detect rows
 * changed since they were read. Binding matches statement placeholders to a TParams by name, and
 * output values travel back the same way. A small tokenizer serves the text functions, which find
 * computed select columns and the table, assignments and condition of an UPDATE or DELETE.
 * CheckRowAsRead reads a row again under a lock, compares it with the values held by the caller,
 * and raises an error when someone else has changed or deleted it.
 */
#include "platform/data/statement_internal.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>

namespace data_detail {

std::string Prefixed(const TComponent* c, const std::string& msg) {
  return c->Name().empty() ? msg : c->Name() + ": " + msg;
}

// Binds by position up to the shorter of the two lists: surplus values are ignored, and
// placeholders beyond the values are left unbound.
std::unique_ptr<sql::Statement> PrepareBound(sql::Session& session, const std::string& text,
                                             const std::vector<Variant>& params) {
  auto st = session.Prepare(text);
  for (size_t i = 0; i < params.size() && static_cast<int>(i) < st->ParamCount(); ++i)
    st->Bind(static_cast<int>(i), params[i]);
  return st;
}

// Text of blanks and comments returns 0 without reaching the session.
int64_t ExecuteBound(sql::Session& session, const std::string& text, const std::vector<Variant>& params) {
  if (IsCommentOnly(text)) return 0;
  auto st = PrepareBound(session, text, params);
  st->Execute();
  return st->RowsAffected();
}

// Looks each name up afresh, which suits a single run; ParamBinder keeps the positions for
// repeated ones. A placeholder with no parameter of its name is bound to Null.
void BindByName(sql::Statement& st, const TParams& params) {
  st.ClearBindings();
  for (int i = 0; i < st.ParamCount(); ++i) {
    TParam* p = params.FindParam(st.ParamName(i));
    st.Bind(i, p ? p->BindValue() : Variant::Null());
  }
}

// Clearing list_ makes the next Bind match names again, since no real list has a null address.
void ParamBinder::Reset(const sql::Statement& st) {
  names_.clear();
  for (int i = 0; i < st.ParamCount(); ++i) names_.push_back(st.ParamName(i));
  index_.assign(names_.size(), -1);
  list_ = nullptr;
  layout_ = 0;
}

// Keeps two things between rows: the statement's names, and where each was found in the list.
// Names are read again here just when their count changes, so a switch to another statement with
// equally many calls for Reset.
void ParamBinder::Bind(sql::Statement& st, const TParams& params) {
  if (static_cast<int>(names_.size()) != st.ParamCount()) Reset(st);
  // The address alone would not do, since a new list may be created where an old one stood. Layout
  // numbers are not shared between lists, so the pair settles it.
  if (list_ != &params || layout_ != params.Layout()) {
    for (size_t i = 0; i < names_.size(); ++i) {
      index_[i] = -1;
      // The first match wins, as in FindParam, so both ways of binding agree on duplicate names.
      for (int j = 0; j < params.Count(); ++j)
        if (SameText(params.Items(j)->Name(), names_[i])) {
          index_[i] = j;
          break;
        }
    }
    list_ = &params;
    layout_ = params.Layout();
  }
  st.ClearBindings();
  for (size_t i = 0; i < names_.size(); ++i)
    st.Bind(static_cast<int>(i), index_[i] < 0 ? Variant::Null() : params.Items(index_[i])->BindValue());
}

// Apart from the loop, so that a statement with no output (every update row) pays only the loop.
[[gnu::noinline]] static void ReadOutParam(sql::Statement& st, TParam* p) {
  // SetValue gives an untyped parameter the type of the value. The declared type is saved and put
  // back so that one run does not fix the type for the next.
  Variant v = st.BindValue(p->Name());
  TFieldType t = p->DataType();
  p->SetValue(v);
  p->SetDataType(t);
}

void ReadOutParams(sql::Statement& st, TParams& params) {
  const int n = params.Count();
  for (int i = 0; i < n; ++i) {
    TParam* p = params.Items(i);
    if (TakesValueBack(p->ParamType())) ReadOutParam(st, p);
  }
}

// Fits the list to new text while keeping values by name, ignoring case. Going from ":a, :b" to
// ":B, :c" keeps the value of b under the spelling B, drops a and adds c without a value.
void ReparseParams(TParams& params, const std::string& text) {
  const std::vector<std::string> names = ParseParamNames(text);
  // The same names, spelled alike and in the same order (the text set again, or changed
  // but for its parameters): the list made again would be this one, values and all.
  bool same = params.Count() == static_cast<int>(names.size());
  for (size_t i = 0; same && i < names.size(); ++i)
    same = params.Items(static_cast<int>(i))->Name() == names[i];
  // Returning here also keeps the layout number and the TParam pointers callers may hold.
  if (same) return;
  // Built aside because the old values are still being looked up in params; the final Assign then
  // replaces its objects.
  TParams list;
  for (const std::string& name : names) {
    TParam* p = list.Add(name);
    if (const TParam* old = params.FindParam(name)) p->Assign(*old);
  }
  params.Assign(list);
}

// True means the handler dealt with the row and no statement is needed; false means there is no
// handler. The action starts as uaFail, so a handler that leaves it alone causes the error below.
bool UpdatedByEvent(TDataSet* ds, TUpdateKind kind) {
  if (!ds->OnUpdateRecord) return false;
  TUpdateAction action = uaFail;
  ds->OnUpdateRecord(ds, kind, action);
  if (action == uaApplied || action == uaSkip) return true;
  if (action == uaAbort) Abort();
  throw EDatabaseError("Update failed");
}

// False when a column's type is unknown or a text column has no length, so the description cannot
// be relied on for field definitions. A statement without columns gives true.
bool ColumnsFromServer(const sql::Statement& st) {
  for (int c = 0; c < st.ColumnCount(); ++c) {
    const sql::ColumnInfo& ci = st.Column(c);
    if (ci.Type == sql::DataType::Unknown) return false;
    if ((ci.Type == sql::DataType::Varchar || ci.Type == sql::DataType::Char) && ci.Size <= 0) return false;
  }
  return true;
}

// The caller picks the field types for numbers and dates. When the column type is unknown, the
// first value that is not Null decides, and a column of Nulls becomes a string.
TFieldType ResultFieldType(const sql::ColumnInfo& ci, const ResultRows& rows, size_t col, TFieldType number,
                           TFieldType date) {
  switch (ci.Type) {
    case sql::DataType::Number:
      return number;
    case sql::DataType::Varchar:
      return ftString;
    case sql::DataType::Char:
      return ftFixedChar;
    case sql::DataType::Date:
      return date;
    case sql::DataType::Clob:
      return ftMemo;
    case sql::DataType::Blob:
      return ftBlob;
    case sql::DataType::Boolean:
      return ftBoolean;
    default:
      break;
  }
  for (const auto& r : rows) {
    const Variant& v = r->values[col];
    if (v.IsNullOrEmpty()) continue;
    if (v.VarType() == varDate) return date;
    if (v.VarType() == varBoolean) return ftBoolean;
    if (v.IsNumeric()) return ftFloat;
    return ftString;
  }
  return ftString;
}

// ---------------------------------------------------------------- rows as read

const char* const kRowChangedByOther =
    "O registro foi alterado por outro usuário desde que foi aberto. Abra-o novamente.";
const char* const kRowDeletedByOther =
    "O registro foi excluído por outro usuário desde que foi aberto.";

namespace {

// The offsets point into the source text, so callers can cut out a stretch exactly as written
// although words are stored in upper case.
struct Token {
  enum Kind { Word, Bind, Text, Punct } kind;
  std::string text;  // words upper case (quoted parts as written)
  size_t begin, end;
};

bool WordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Words (dotted and quoted parts joined), binds, literals and single characters;
// blanks and comments skipped.
std::vector<Token> Tokens(const std::string& s) {
  // Emp."Full Name" becomes the one word EMP."Full Name". Numbers come out as words too, and a
  // colon with no name after it is punctuation.
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (s.compare(i, 2, "--") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) i = s.size();
    } else if (s.compare(i, 2, "/*") == 0) {
      i = s.find("*/", i + 2);
      i = i == std::string::npos ? s.size() : i + 2;
    } else if (c == '\'') {
      size_t b = i++;
      while (i < s.size()) {
        if (s[i] == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
          i += 2;
        } else if (s[i] == '\'') {
          ++i;
          break;
        } else {
          ++i;
        }
      }
      out.push_back({Token::Text, s.substr(b, i - b), b, i});
    } else if (c == ':' && i + 1 < s.size() && WordChar(s[i + 1])) {
      size_t b = i++;
      while (i < s.size() && WordChar(s[i])) ++i;
      out.push_back({Token::Bind, UpperCase(s.substr(b + 1, i - b - 1)), b, i});
    } else if (WordChar(c) || c == '"') {
      size_t b = i;
      std::string w;
      for (;;) {
        if (i < s.size() && s[i] == '"') {
          size_t e = s.find('"', i + 1);
          // Without a closing quote the name runs to the end of the text.
          if (e == std::string::npos) e = s.size() - 1;
          w += s.substr(i, e - i + 1);
          i = e + 1;
        } else if (i < s.size() && WordChar(s[i])) {
          while (i < s.size() && WordChar(s[i])) w += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i++])));
        } else {
          break;
        }
        // A dot keeps the word open for its next part. In "t.*" the word is "T." and the star
        // follows as punctuation.
        if (i < s.size() && s[i] == '.') {
          w += '.';
          ++i;
        } else if (!(i < s.size() && (s[i] == '"' || WordChar(s[i])))) {
          break;
        }
      }
      out.push_back({Token::Word, w, b, i});
    } else {
      out.push_back({Token::Punct, std::string(1, c), i, i + 1});
      ++i;
    }
  }
  return out;
}

// False past the end, so callers can look ahead without checking. Quoted names keep their quotes
// in the token, so a column called "FROM" is not taken for the keyword.
bool IsWord(const std::vector<Token>& t, size_t i, const char* w) {
  return i < t.size() && t[i].kind == Token::Word && t[i].text == w;
}

enum class RowState { AsRead, Differs, Gone, Unknown };

// Runs the query and compares its single row with what the caller holds. The values are copied
// before the second Fetch, which moves off the row to find out whether the condition matches more
// than one.
RowState ReadRow(sql::Session& session, const std::string& text, const RowGuard& g) {
  auto st = session.Prepare(text);
  if (g.bind) g.bind(*st);
  st->Execute();
  if (!st->Fetch()) return RowState::Gone;
  const int n = st->ColumnCount();
  std::vector<Variant> now(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) now[static_cast<size_t>(c)] = st->Value(c);
  if (st->Fetch()) return RowState::Unknown;  // the condition names no single row
  // A column the caller has no read value for does not count as different. Nor does one that
  // already holds the value to be written: read 5, now 7 and writing 7 is no conflict, but writing
  // 8 is.
  auto differs = [&](int c) {
    Variant read, written;
    const Variant& held = now[static_cast<size_t>(c)];
    if (!g.asRead(st->Column(c).Name, read) || SameAsRead(read, held, st->Column(c))) return false;
    return !(g.toWrite && g.toWrite(st->Column(c).Name, written) && SameAsRead(written, held, st->Column(c)));
  };
  // An empty column list means the whole row is compared.
  if (g.columns.empty()) {
    for (int c = 0; c < n; ++c)
      if (differs(c)) return RowState::Differs;
    return RowState::AsRead;
  }
  // Just the named columns are compared; a name that the result does not have is passed over.
  for (const std::string& col : g.columns) {
    const std::string name = ColumnPart(col);
    for (int c = 0; c < n; ++c)
      if (SameText(ColumnPart(st->Column(c).Name), name)) {
        if (differs(c)) return RowState::Differs;
        break;
      }
  }
  return RowState::AsRead;
}

// Empty text counts as Null, in line with the way BindValue sends it.
bool NullLike(const Variant& v) {
  return v.IsNullOrEmpty() || (v.IsText() && v.AsString().empty());
}

bool NumberLike(const Variant& v) {
  return v.IsNumeric() || v.VarType() == varDate || v.VarType() == varBoolean;
}

}  // namespace

// E.NAME gives NAME and e."Full Name" gives Full Name. The quoted case comes first because a dot
// inside quotes is part of the name: "A.B" stays A.B.
std::string ColumnPart(const std::string& name) {
  std::string n = name;
  if (!n.empty() && n.back() == '"') {
    size_t q = n.rfind('"', n.size() - 2);
    return q == std::string::npos ? n : n.substr(q + 1, n.size() - q - 2);
  }
  size_t d = n.rfind('.');
  return d == std::string::npos ? n : n.substr(d + 1);
}

// ":emp" gives EMP, while ":emp + 1" gives an empty string because it has more than one token.
std::string SoleBind(const std::string& expression) {
  std::vector<Token> t = Tokens(expression);
  return t.size() == 1 && t[0].kind == Token::Bind ? t[0].text : "";
}

// Collects output names that differ from a plain column. In "SELECT a, e.name AS name, b c, d + 1
// total FROM t" it returns C and TOTAL: a and name are columns under their own names, while an
// alias counts as computed. Lists of nested SELECTs are read too.
std::vector<std::string> ComputedColumns(const std::string& selectText) {
  std::vector<std::string> out;
  std::vector<Token> t = Tokens(selectText);
  // one entry per SELECT whose list is being read: its depth and where its item began
  struct List {
    int depth;
    size_t item;
  };
  std::vector<List> open;
  int depth = 0;
  auto endItem = [&](size_t from, size_t to) {
    size_t n = to - from;
    if (n == 0) return;
    const Token& last = t[to - 1];
    if (last.kind != Token::Word || n == 1) return;  // a column as it is, or no name of its own
    const std::string name = ColumnPart(last.text);
    const bool plain = t[from].kind == Token::Word && ColumnPart(t[from].text) == name;
    if (plain && (n == 2 || (n == 3 && IsWord(t, from + 1, "AS")))) return;
    out.push_back(name);
  };
  for (size_t k = 0; k < t.size(); ++k) {
    const Token& x = t[k];
    if (x.kind == Token::Punct && x.text == "(") ++depth;
    // A subquery may close without a FROM at its level; its entry has to go before the depth
    // drops, or the outer list would not be on top.
    if (x.kind == Token::Punct && x.text == ")") {
      while (!open.empty() && open.back().depth >= depth) open.pop_back();  // a list cut short
      --depth;
      continue;
    }
    if (IsWord(t, k, "SELECT")) {
      size_t first = k + 1;
      while (IsWord(t, first, "DISTINCT") || IsWord(t, first, "ALL") || IsWord(t, first, "UNIQUE")) ++first;
      open.push_back({depth, first});
      // Set one back because the loop's own step then lands on the first token of the item.
      k = first - 1;
      continue;
    }
    // Tokens deeper than the list belong to an expression, so the comma in NVL(a, 0) does not
    // split an item and the FROM in EXTRACT(YEAR FROM d) does not end the list.
    if (open.empty() || open.back().depth != depth) continue;
    if (x.kind == Token::Punct && x.text == ",") {
      endItem(open.back().item, k);
      open.back().item = k + 1;
    } else if (IsWord(t, k, "FROM")) {
      endItem(open.back().item, k);
      open.pop_back();
    }
  }
  return out;
}

// For "UPDATE emp e SET a = 1, b = NVL(:b, 0) WHERE id = :id" the table is "emp e", the sets are A
// with "1" and B with "NVL(:b, 0)", and the condition is "id = :id". The table is filled in last,
// so text given up on halfway leaves it empty, which CheckRowAsRead takes as nothing to check.
WriteTarget ParseWriteTarget(const std::string& text) {
  WriteTarget w;
  std::vector<Token> t = Tokens(text);
  size_t i = 0;
  const bool update = IsWord(t, 0, "UPDATE");
  if (!update && !IsWord(t, 0, "DELETE")) return w;
  ++i;
  if (!update && IsWord(t, i, "FROM")) ++i;
  if (i >= t.size() || t[i].kind != Token::Word) return w;
  size_t tableBegin = t[i].begin, tableEnd = t[i].end;
  ++i;
  // A word here that is not one of these keywords is an alias. It stays with the table because the
  // condition may refer to it.
  if (i < t.size() && t[i].kind == Token::Word && t[i].text != "SET" && t[i].text != "WHERE" &&
      t[i].text != "RETURNING")
    tableEnd = t[i++].end;
  // ends where a top-level word of the list comes, or at a top-level comma
  auto scan = [&](size_t from, bool comma) {
    int depth = 0;
    size_t k = from;
    for (; k < t.size(); ++k) {
      if (t[k].kind == Token::Punct && t[k].text == "(") ++depth;
      if (t[k].kind == Token::Punct && t[k].text == ")") --depth;
      if (depth > 0) continue;
      if (comma && t[k].kind == Token::Punct && t[k].text == ",") break;
      if (t[k].kind == Token::Punct && t[k].text == ";") break;
      if (IsWord(t, k, "RETURNING") || (comma && IsWord(t, k, "WHERE"))) break;
    }
    return k;
  };
  // Cuts from the source text rather than joining tokens, which keeps case, blanks and literals as
  // written.
  auto textOf = [&](size_t from, size_t to) {
    if (from >= to) return std::string();
    return Trim(text.substr(t[from].begin, t[to - 1].end - t[from].begin));
  };
  if (update) {
    if (!IsWord(t, i, "SET")) return w;
    ++i;
    for (;;) {
      // Takes the form "column = expression" with at least one token after the equals sign. A
      // bracketed column list starts with punctuation and is left out of the sets.
      size_t end = scan(i, true);
      if (end > i + 2 && t[i].kind == Token::Word && t[i + 1].text == "=")
        w.sets.emplace_back(t[i].text, textOf(i + 2, end));
      i = end;
      if (i < t.size() && t[i].text == ",") {
        ++i;
        continue;
      }
      break;
    }
  }
  if (IsWord(t, i, "WHERE")) {
    // Commas do not end a condition; a top-level RETURNING or semicolon does.
    size_t end = scan(i + 1, false);
    w.where = textOf(i + 1, end);
    i = end;
  }
  w.table = text.substr(tableBegin, tableEnd - tableBegin);
  return w;
}

bool SameAsRead(const Variant& read, const Variant& now, const sql::ColumnInfo& column) {
  // Two Nulls are equal, and a Null differs from any real value.
  if (NullLike(read) || NullLike(now)) return NullLike(read) == NullLike(now);
  try {
    if (NumberLike(read) && NumberLike(now)) {
      if (read.VarType() == varBoolean || now.VarType() == varBoolean)
        return (read.AsFloat() != 0) == (now.AsFloat() != 0);
      const double a = read.AsFloat(), b = now.AsFloat();
      // Dates are day counts, so this is half a second: enough for rounding, yet a change of a
      // whole second still shows.
      if (read.VarType() == varDate || now.VarType() == varDate) return std::fabs(a - b) < 0.5 / 86400.0;
      // Allows for rounding in the last bits, scaled to the larger number. With a column scale of
      // 2 the limit becomes 0.0051, so 1.234 matches a stored 1.23 but not 1.24.
      double tol = 4 * DBL_EPSILON * std::max({1.0, std::fabs(a), std::fabs(b)});
      // a value kept with more decimals than the column has
      if (column.Scale >= 0 && column.Scale < 16) tol = std::max(tol, 0.51 * std::pow(10.0, -column.Scale));
      return std::fabs(a - b) <= tol;
    }
  } catch (const Exception&) {
  }
  // Reached by text and by values whose conversion failed above; these are compared as strings.
  std::string x = read.AsString(), y = now.AsString();
  // Fixed-length columns come back padded with blanks, so "AB" must equal "AB  ".
  if (column.Type == sql::DataType::Char) {
    x = TrimRight(x);
    y = TrimRight(y);
  }
  return x == y;
}

// Does nothing without a table or a way to get the values read. Otherwise it returns quietly when
// the row is as read, or when the condition matches several rows and no verdict is possible.
void CheckRowAsRead(sql::Session& session, const RowGuard& g) {
  if (g.table.empty() || !g.asRead) return;
  const std::string text = "SELECT * FROM " + g.table + (g.where.empty() ? "" : " WHERE " + g.where);
  // FOR UPDATE locks the row, so others cannot change it between this check and the write that
  // follows in the same transaction.
  const RowState own = ReadRow(session, text + " FOR UPDATE", g);
  if (own == RowState::AsRead || own == RowState::Unknown) return;
  if (session.InTransaction()) {
    // This transaction's own statements may have changed the row: what others committed
    // (another session sees only that) tells whose change it is.
    try {
      auto other = session.OpenSibling(session.UserName());
      // Read without FOR UPDATE, as the sibling would otherwise wait for the lock this session has
      // just taken.
      const RowState committed = ReadRow(*other, text, g);
      // The committed row still matches, so the difference came from this transaction: a row read
      // as 5 and set to 6 here is still 5 for the sibling.
      if (committed == RowState::AsRead || committed == RowState::Unknown) return;
      if (committed == RowState::Gone && own != RowState::Gone) return;  // a row made by this transaction
    } catch (const Exception&) {
      // nothing more is known: the row as this session sees it decides
    }
  }
  // The message follows what this session sees, even when the sibling was asked.
  throw EDatabaseError(own == RowState::Gone ? kRowDeletedByOther : kRowChangedByOther);
}

}  // namespace data_detail
