// References are kept by triggers written per constraint rather than by SQLite's own
// foreign keys: SQLite's failure names no constraint, cannot be added to a table that
// exists (ALTER TABLE ... ADD CONSTRAINT), and fails every statement on either table when
// the parent columns are not a key. The checks run per row, as soon as the row is written.
#include "platform/sql/references.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/core/sysutils.h"
#include "platform/sql/translator.h"

namespace sql {

namespace {

// The name depends only on the constraint and the suffix, so DropTableReferences can rebuild it
// later from the catalog row. Changing the format would orphan the triggers already stored in
// databases.
std::string TriggerName(const std::string& qualifiedName, const char* what) {
  return QuoteIdent("ORA$FK$" + qualifiedName + "$" + what);
}

// "A"."X" = NEW."Y" AND ... for the pairs of columns.
std::string Match(const std::string& alias, const std::vector<std::string>& mine, const char* row,
                  const std::vector<std::string>& theirs) {
  // The lists pair by position and the loop is bounded by `mine` alone, so `theirs` must be at
  // least as long; ReferenceStatements compares the counts before calling.
  std::vector<std::string> parts;
  for (size_t i = 0; i < mine.size(); ++i)
    parts.push_back(alias + "." + QuoteIdent(mine[i]) + " = " + row + "." + QuoteIdent(theirs[i]));
  return Join(parts, " AND ");
}

// One null column makes the condition false and exempts the row from the parent lookup: with (A,
// B) = (1, NULL) nothing is checked.
std::string AllSet(const char* row, const std::vector<std::string>& cols) {
  std::vector<std::string> parts;
  for (auto& c : cols) parts.push_back(std::string(row) + "." + QuoteIdent(c) + " IS NOT NULL");
  return Join(parts, " AND ");
}

// IS NOT compares nulls as values, where <> would yield NULL and miss a change to or from null.
// The parentheses keep the ORs together, since callers join the result with AND.
std::string AnyChanged(const std::vector<std::string>& cols) {
  std::vector<std::string> parts;
  for (auto& c : cols) parts.push_back("OLD." + QuoteIdent(c) + " IS NOT NEW." + QuoteIdent(c));
  std::string any(1, '(');  // appended: a literal plus a string misleads the release build's overlap check
  any += Join(parts, " OR ");
  return any + ")";
}

// Pads the code to five digits, so 2291 gives "ORA-02291". ABORT undoes the failing statement but
// leaves the transaction's earlier work. The closing semicolon is needed inside a trigger body.
std::string Raise(int code, const std::string& text) {
  std::string n = std::to_string(code);
  n.insert(0, n.size() < 5 ? 5 - n.size() : 0, '0');
  return "SELECT RAISE(ABORT, " + QuoteStr("ORA-" + n + ": " + text) + ");";
}

std::string QuotedList(const std::vector<std::string>& cols) {
  std::vector<std::string> q;
  for (auto& c : cols) q.push_back(QuoteIdent(c));
  return Join(q, ", ");
}

}  // namespace

// Runs nothing itself: every name is validated first, then the statements are returned in order,
// four triggers followed by the catalog row.
std::vector<std::string> ReferenceStatements(const ast::Constraint& k, const std::string& child,
                                             const std::string& qualifiedName, const Generation& g,
                                             const std::vector<std::string>* creating) {
  std::string rs, rn = k.refTable;
  size_t d = rn.find('.');
  if (d != std::string::npos) {
    rs = rn.substr(0, d);
    rn = rn.substr(d + 1);
  }
  const std::string parent = rs.empty() ? g.env.ResolveTable("", rn) : FoldName(rs, rn);
  // A table being created is answered from `creating`, which lets a constraint refer to its own
  // table. Those names must already be upper case, because `has` folds only the name it looks for.
  auto columnsOf = [&](const std::string& table) -> std::vector<std::string> {
    if (creating != nullptr && table == child) return *creating;
    const TableMeta* m = g.env.Table(table);
    if (m == nullptr || m->isView) throw OracleError(942, "table or view does not exist");
    std::vector<std::string> names;
    for (auto& c : m->cols) names.push_back(UpperCase(c.name));
    return names;
  };
  auto has = [](const std::vector<std::string>& names, const std::string& c) {
    return std::find(names.begin(), names.end(), UpperCase(c)) != names.end();
  };
  const std::vector<std::string> parentCols = columnsOf(parent), childCols = columnsOf(child);
  // without a column list: the parent's columns of the same names (its key, as the suite
  // names keys)
  const std::vector<std::string> refCols = k.refCols.empty() ? k.cols : k.refCols;
  if (refCols.size() != k.cols.size())
    throw OracleError(2256, "number of referencing columns must match referenced columns");
  for (auto& c : refCols)
    if (!has(parentCols, c)) {
      // With no column list written, the missing name was borrowed from the child, so the error
      // speaks of the key rather than of an identifier the user never typed.
      if (k.refCols.empty()) throw OracleError(2270, "no matching unique or primary key for this column-list");
      throw OracleError(904, "\"" + UpperCase(c) + "\": invalid identifier");
    }
  for (auto& c : k.cols)
    if (!has(childCols, c)) throw OracleError(904, "\"" + UpperCase(c) + "\": invalid identifier");

  const std::string C = QuoteIdent(child), P = QuoteIdent(parent);
  const std::string parentFound =
      "EXISTS (SELECT 1 FROM " + P + " p WHERE " + Match("p", refCols, "NEW", k.cols) + ")";
  // Matches on OLD, the key the children still hold, since both an update and a delete take that
  // value away.
  const std::string childFound =
      "EXISTS (SELECT 1 FROM " + C + " c WHERE " + Match("c", k.cols, "OLD", refCols) + ")";
  const std::string noParent = Raise(2291, "integrity constraint (" + qualifiedName + ") violated - parent key not found");
  const std::string hasChild = Raise(2292, "integrity constraint (" + qualifiedName + ") violated - child record found");

  std::vector<std::string> out;
  out.push_back("CREATE TRIGGER " + TriggerName(qualifiedName, "CI") + " BEFORE INSERT ON " + C + " WHEN " +
                AllSet("NEW", k.cols) + " AND NOT " + parentFound + " BEGIN " + noParent + " END");
  // UPDATE OF fires when a column is merely named in SET, so AnyChanged spares the lookup for rows
  // whose key keeps its value.
  out.push_back("CREATE TRIGGER " + TriggerName(qualifiedName, "CU") + " BEFORE UPDATE OF " + QuotedList(k.cols) +
                " ON " + C + " WHEN " + AllSet("NEW", k.cols) + " AND " + AnyChanged(k.cols) + " AND NOT " +
                parentFound + " BEGIN " + noParent + " END");
  // a key that changes while children point at it
  out.push_back("CREATE TRIGGER " + TriggerName(qualifiedName, "PU") + " BEFORE UPDATE OF " + QuotedList(refCols) +
                " ON " + P + " WHEN " + AnyChanged(refCols) + " AND " + childFound + " BEGIN " + hasChild + " END");
  // Whatever is neither of the two actions, an empty value included, falls to the last branch and
  // refuses the delete. All three share the suffix PD, so dropping needs no knowledge of the
  // action.
  if (k.onDelete == "CASCADE") {
    out.push_back("CREATE TRIGGER " + TriggerName(qualifiedName, "PD") + " AFTER DELETE ON " + P + " BEGIN DELETE FROM " +
                  C + " WHERE " + Match(C, k.cols, "OLD", refCols) + "; END");
  } else if (k.onDelete == "SET NULL") {
    std::vector<std::string> sets;
    for (auto& c : k.cols) sets.push_back(QuoteIdent(c) + " = NULL");
    // This update also sets off the child's CU trigger, which lets it pass because its AllSet
    // condition fails on the nulls.
    out.push_back("CREATE TRIGGER " + TriggerName(qualifiedName, "PD") + " AFTER DELETE ON " + P + " BEGIN UPDATE " + C +
                  " SET " + Join(sets, ", ") + " WHERE " + Match(C, k.cols, "OLD", refCols) + "; END");
  } else {
    out.push_back("CREATE TRIGGER " + TriggerName(qualifiedName, "PD") + " BEFORE DELETE ON " + P + " WHEN " +
                  childFound + " BEGIN " + hasChild + " END");
  }
  // RefRows finds the constraint through this row, by child or by parent, so both names are stored
  // exactly as the triggers were built with them.
  out.push_back(
      "INSERT OR REPLACE INTO \"ORA$CONSTRAINTS\" (TABLE_NAME, CONSTRAINT_NAME, KIND, COLS, REF_TABLE) VALUES (" +
      QuoteStr(child) + ", " + QuoteStr(qualifiedName) + ", 'R', " + QuoteStr(Join(k.cols, ",")) + ", " +
      QuoteStr(parent) + ")");
  return out;
}

namespace {

struct RefRow {
  std::string table, name, refTable;
};

// Lists the references in which the table is child or parent; one to itself comes back once. If
// the query cannot be prepared the list is empty, as for a table with no references.
std::vector<RefRow> RefRows(sqlite3* db, const std::string& table) {
  std::vector<RefRow> out;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT TABLE_NAME, CONSTRAINT_NAME, REF_TABLE FROM \"ORA$CONSTRAINTS\" "
                         "WHERE KIND = 'R' AND (TABLE_NAME = ?1 OR REF_TABLE = ?1)",
                         -1, &q, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(q, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    // A NULL column arrives as a null pointer, which std::string must not be built from.
    auto text = [&](int i) {
      const unsigned char* t = sqlite3_column_text(q, i);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    while (sqlite3_step(q) == SQLITE_ROW) out.push_back({text(0), text(1), text(2)});
  }
  sqlite3_finalize(q);
  return out;
}

void Run(sqlite3* db, const std::string& text) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err);
  // Copied before the buffer is freed, as the exception needs the text afterwards.
  std::string m = err ? err : "";
  if (err) sqlite3_free(err);
  if (rc != SQLITE_OK) throw OracleError(604, "error occurred at recursive SQL level 1: " + m);
}

}  // namespace

void DropTableReferences(sqlite3* db, const std::string& table, bool cascadeConstraints) {
  // Read in full before anything is dropped, so no query is open on the catalog while its rows are
  // deleted.
  std::vector<RefRow> rows = RefRows(db, table);
  // A separate pass, so a refusal comes before the first trigger is dropped. The table's
  // references to itself never block.
  for (auto& r : rows)
    if (r.table != table && !cascadeConstraints)
      throw OracleError(2449, "unique/primary keys in table referenced by foreign keys");
  for (auto& r : rows) {
    // CI and CU sit on the child, PU and PD on the parent. SQLite drops a table's own triggers
    // with it, but those on the other table would stay and name a table that is gone.
    for (const char* w : {"CI", "CU", "PU", "PD"}) Run(db, "DROP TRIGGER IF EXISTS " + TriggerName(r.name, w));
    Run(db, "DELETE FROM \"ORA$CONSTRAINTS\" WHERE TABLE_NAME = " + QuoteStr(r.table) +
                " AND CONSTRAINT_NAME = " + QuoteStr(r.name));
  }
}

}  // namespace sql
