/*
 * Turns the names of a statement into sources and typed references. Table and Target describe a
 * table by its columns, its alias and its folded name; Column then looks a name up in a Scope of
 * such sources, from the innermost block outwards, before it tries variables and routines.
 * Pseudo-columns and sequence values are recognised ahead of that search. A WITH name has to be
 * registered through AddWith before Table is asked for it, or it is looked up as a catalog table.
 */
#include "platform/sql/resolve.h"

namespace sql {

using ast::Expr;

const ColMeta* Source::Find(const std::string& n) const {
  for (auto& c : cols)
    if (c.name == n) return &c;
  return nullptr;
}

Source Resolver::Table(const ast::TableRef& tr) {
  Source src;
  // A WITH name hides a catalog table of the same name, but only where the reference has no
  // schema.
  if (tr.schema.empty() && with_.count(tr.name)) {
    src.cols = with_[tr.name];
    src.alias = tr.alias.empty() ? tr.name : tr.alias;
    src.folded = tr.name;
    return src;
  }
  src.folded = env_.ResolveTable(tr.schema, tr.name);
  const TableMeta* m = env_.Table(src.folded);
  // A missing table is no error here, unlike in Target: known = false lets Column hand back its
  // columns with type Unknown instead of raising ORA-00904.
  if (m)
    src.cols = m->cols;
  else
    src.known = false;
  src.alias = tr.alias.empty() ? tr.name : tr.alias;
  return src;
}

Source Resolver::Target(const ast::Statement& st) {
  Source src;
  src.folded = env_.ResolveTable(st.schema, st.table);
  const TableMeta* m = env_.Table(src.folded);
  if (!m) throw OracleError(942, "table or view does not exist");
  src.cols = m->cols;
  src.alias = st.alias.empty() ? st.table : st.alias;
  return src;
}

// Searches sc alone, not its parents. Without a qualifier the first source that has the column
// wins, with no check for a second one.
size_t Resolver::SourceIndex(const Expr& e, const Scope& sc) const {
  if (e.parts.size() >= 2) {
    std::string q = e.parts[e.parts.size() - 2];
    // For A.B.C, q is "B" and full is "A.B", so the source matches by its alias B or by its folded
    // name A.B.
    std::string full = e.parts.size() >= 3 ? FoldName(e.parts[e.parts.size() - 3], q) : "";
    for (size_t i = 0; i < sc.src.size(); ++i)
      if (sc.src[i].alias == q || (!full.empty() && sc.src[i].folded == full)) return i;
    return std::string::npos;
  }
  for (size_t i = 0; i < sc.src.size(); ++i)
    for (auto& c : sc.src[i].cols)
      if (c.name == e.parts[0]) return i;
  return std::string::npos;
}

// The innermost block that has the column decides; a block with a source of unknown
// columns stops the search there.
bool Resolver::FindColumn(const std::string& col, Scope& sc, Resolved& out, bool& unknownSources) {
  for (Scope* s = &sc; s; s = s->parent) {
    // Counted per block: the break below lets a source count once, so 2 means that two sources of
    // the same block have the column. With no hit, out is left untouched for the next attempt.
    int hits = 0;
    for (auto& src : s->src) {
      if (!src.known) unknownSources = true;
      for (auto& c : src.cols) {
        if (c.name == col) {
          ++hits;
          out.kind = Resolved::Column;
          out.qualifier = src.alias;
          out.name = col;
          out.type = c.info;
          out.scope = s;
          // The outer-joined side may supply no row, so even a NOT NULL column can come back null.
          if (src.optional) out.type.Nullable = true;
          break;
        }
      }
    }
    if (hits > 1) throw OracleError(918, "column ambiguously defined");
    if (hits == 1) return true;
    if (unknownSources) return false;
  }
  return false;
}

bool Resolver::Variable(const std::vector<std::string>& parts, size_t want, Resolved& out) {
  if (!vars_) return false;
  size_t used;
  std::string slot;
  ColumnInfo vt;
  // A lookup that matches only a prefix is refused: with three parts and used = 2, the last part
  // would be lost.
  if (!vars_->Lookup(parts, used, slot, vt) || used != want) return false;
  out.kind = Resolved::Variable;
  out.name = slot;
  out.type = vt;
  return true;
}

namespace {

// Oracle's ROWID: SQLite's row id (an integer, so that it orders as rows were written)
Resolved RowIdOf(const Source& src) {
  Resolved r;
  r.kind = Resolved::RowId;
  r.qualifier = src.alias;
  r.type = Typed(DataType::Varchar);
  r.type.Size = 18;
  return r;
}

Resolved Of(Resolved::Kind k, DataType t, std::string name = "") {
  Resolved r;
  r.kind = k;
  r.type = Typed(t);
  r.name = std::move(name);
  return r;
}

}  // namespace

Resolved Resolver::Column(const Expr& e, Scope& sc) {
  const auto& p = e.parts;
  Resolved r;
  r.type = Typed(DataType::Unknown);
  // These words are reserved only when unquoted; "LEVEL" in quotes goes on to the column search.
  if (p.size() == 1 && !e.quoted[0]) {
    const std::string& n = p[0];
    if (n == "SYSDATE" || n == "CURRENT_DATE" || n == "SYSTIMESTAMP" || n == "CURRENT_TIMESTAMP")
      return Of(Resolved::SysDate, DataType::Date);
    if (n == "USER") {
      r = Of(Resolved::Literal, DataType::Varchar, QuoteStr(env_.User()));
      r.type.Size = 30;
      return r;
    }
    if (n == "ROWNUM") return Of(Resolved::Rownum, DataType::Number);
    if (n == "LEVEL") {
      if (sc.level.empty()) throw OracleError(1788, "CONNECT BY clause required in this query block");
      r = Of(Resolved::Literal, DataType::Number, sc.level);
      r.type.Nullable = false;
      return r;
    }
    if (n == "ROWID") {
      // Takes the first source that is not a sub-query, whose folded text starts with a
      // parenthesis, going from the inner block outwards.
      for (Scope* s = &sc; s; s = s->parent)
        for (auto& src : s->src)
          if (!src.folded.empty() && src.folded[0] != '(') {
            Resolved id = RowIdOf(src);
            id.scope = s;
            return id;
          }
      throw OracleError(904, "\"ROWID\": invalid identifier");
    }
    if (n == "TRUE") return Of(Resolved::Literal, DataType::Unknown, "1");
    if (n == "FALSE") return Of(Resolved::Literal, DataType::Unknown, "0");
  }
  if (p.size() == 1) {
    bool unknown = false;
    // The order sets the precedence: a column hides a variable of the same name, and a variable
    // hides a function.
    if (FindColumn(p[0], sc, r, unknown)) return r;
    if (Variable(p, 1, r)) return r;
    if (!e.quoted[0]) {
      if (auto* fn = env_.FindRoutine(p[0]); fn && fn->IsFunction)
        return Of(Resolved::Routine, fn->ResultType, fn->Name);
    }
    if (unknown) {
      r.name = p[0];  // a column of a table without catalog entry
      return r;
    }
    throw OracleError(904, "\"" + p[0] + "\": invalid identifier");
  }
  const std::string& last = p.back();
  // SEQ.NEXTVAL gives the sequence "SEQ", S.SEQ.NEXTVAL gives "S.SEQ". Tested before the sources,
  // so the qualifier is not taken for a table here.
  if (last == "NEXTVAL" || last == "CURRVAL")
    return Of(last == "NEXTVAL" ? Resolved::NextVal : Resolved::CurrVal, DataType::Number,
              p.size() == 2 ? p[0] : FoldName(p[0], p[1]));
  // qualifier.column
  {
    std::string q = p[p.size() - 2];
    std::string full = p.size() >= 3 ? FoldName(p[p.size() - 3], q) : "";
    for (Scope* s = &sc; s; s = s->parent) {
      for (auto& src : s->src) {
        // The first source that fits the qualifier decides: if it is known and lacks the column,
        // the search ends with ORA-00904 and does not go on to outer blocks.
        if (src.alias == q || (!full.empty() && src.folded == full)) {
          // A real column named ROWID goes before the pseudo-column.
          if (last == "ROWID" && !src.Find("ROWID")) {
            Resolved id = RowIdOf(src);
            id.scope = s;
            return id;
          }
          r.qualifier = src.alias;
          r.scope = s;
          r.qualified = true;
          r.name = last;
          for (auto& c : src.cols)
            if (c.name == last) {
              r.type = c.info;
              if (src.optional) r.type.Nullable = true;
              return r;
            }
          if (!src.known) return r;
          throw OracleError(904, "\"" + q + "\".\"" + last + "\": invalid identifier");
        }
      }
    }
  }
  // No source has this qualifier, so the whole dotted name may be a record's field or a function,
  // as in PKG.FN.
  if (Variable(p, p.size(), r)) return r;
  if (auto* fn = env_.FindRoutine(Join(p, ".")); fn && fn->IsFunction)
    return Of(Resolved::Routine, fn->ResultType, fn->Name);
  throw OracleError(904, "\"" + Join(p, "\".\"") + "\": invalid identifier");
}

}  // namespace sql
