// Writes SQLite SQL for Oracle's DDL, with the catalog upkeep around it.
#include "platform/sql/generate.h"

#include <algorithm>
#include <functional>

#include "platform/core/sysutils.h"
#include "platform/sql/references.h"
#include "platform/sql/typing.h"

namespace sql {

using namespace ast;

namespace {

// Turns a parsed DDL statement into texts for SQLite: the main one in tr.sql, what must come
// before it in tr.pre and the follow-up in tr.post. GenerateDdl passes a PostgreSQL target
// straight on and otherwise builds the text case by case with the helpers here. What SQLite does
// not keep in Oracle's form is written to ORA$ tables, mostly through tr.post, so that such rows
// follow the object they describe. A table's folded or resolved name is used both in the SQL and
// in those rows, which lets DROP TABLE find them again.
std::string ConstraintRow(const std::string& table, const std::string& name, const std::string& kind,
                          const std::vector<std::string>& cols, const std::string& ref = "") {
  // The column names go in as one text joined by commas without spaces: a key on A and B is stored
  // as 'A,B'. Callers here leave ref out, so REF_TABLE is then an empty text.
  return "INSERT OR REPLACE INTO \"ORA$CONSTRAINTS\" (TABLE_NAME, CONSTRAINT_NAME, KIND, COLS, REF_TABLE) "
         "VALUES (" +
         QuoteStr(table) + ", " + QuoteStr(name) + ", " + QuoteStr(kind) + ", " + QuoteStr(Join(cols, ",")) +
         ", " + QuoteStr(ref) + ")";
}

// HR.ITEMS gives HR; a name without a dot gives an empty string, which means no schema.
std::string SchemaOf(const std::string& folded) {
  size_t d = folded.find('.');
  return d == std::string::npos ? "" : folded.substr(0, d);
}

// PK_ITEMS on HR.ITEMS becomes HR.PK_ITEMS, so equal constraint names in two schemas stay apart.
// On a table without a schema the name is left as it is.
std::string QualifiedConstraint(const std::string& table, const std::string& name) {
  std::string s = SchemaOf(table);
  return s.empty() ? name : s + "." + name;
}

// The declared type holds on every write, however the value came (literal, bound, computed,
// INSERT ... SELECT): a CHECK that raises the server's error for the column.
std::string TypeCheck(const std::string& table, const std::string& col, const ColumnInfo& t) {
  std::string kind;
  int size = 0, scale = -1;
  // A text type without a positive size gets no check, nor do dates and large objects. A NUMBER
  // goes on even without a precision, as its range is still tested below.
  if ((t.Type == DataType::Varchar || t.Type == DataType::Char) && t.Size > 0) {
    kind = "V";
    size = t.Size;
  } else if (t.Type == DataType::Number) {
    kind = "N";
    size = t.Precision;
    scale = t.Scale;
  } else {
    return "";
  }
  const std::string q = QuoteIdent(col);
  // ora_fits takes the value and one packed text of kind, size, scale and column: PRICE
  // NUMBER(5,2) in HR.ITEMS passes 'N 5 2 HR.ITEMS.PRICE'. Text columns pass -1 as the scale. The
  // order of the parts is a contract with the function.
  const std::string fits = "ora_fits(" + q + ", " +
                           QuoteStr(kind + " " + std::to_string(size) + " " + std::to_string(scale) + " " +
                                    table + "." + col) +
                           ")";
  // The function runs only for a value that SQLite's own comparison cannot pass: it is
  // called for every column of every row written otherwise. No more bytes than the size
  // is no more characters; a number within all nines of its whole digits fits however it
  // rounds (past 15 digits a double's rounding could matter).
  std::string fast;
  // Digits left of the point: NUMBER(5,2) has 3, so the quick range is -999 to 999, and 999.5 is
  // left to ora_fits although it fits. NUMBER(2,5) gives -3 and a negative scale is excluded
  // below, so both go without the quick test.
  const int whole = size - std::max(scale, 0);
  if (kind == "V")
    fast = "length(CAST(" + q + " AS BLOB)) <= " + std::to_string(size);
  else if (size <= 0)
    fast = q + " BETWEEN -1e125 AND 1e125";
  else if (scale >= 0 && whole >= 1 && whole <= 15) {
    const std::string nines(static_cast<size_t>(whole), '9');
    fast = q + " BETWEEN -" + nines + " AND " + nines;
  }
  // The quick test stands left of OR because SQLite skips the right side once the left is true;
  // swapped, ora_fits would run for every value.
  if (fast.empty()) return " CHECK (" + fits + ")";
  return " CHECK (" + fast + " OR " + fits + ")";
}

// Translates the few forms listed and gives an empty string for other expressions. Callers take
// that as no default: no DEFAULT clause is written, and ALTER TABLE then refuses the column if it
// is NOT NULL.
std::string DefaultSql(const ColumnDef& c, TranslateEnv& env) {
  const Expr& e = *c.defaultExpr;
  if (e.kind == Expr::Number) return e.text;
  if (e.kind == Expr::String) return QuoteStr(e.text);
  if (e.kind == Expr::Null) return "NULL";
  if (e.kind == Expr::Unary && e.text == "-" && e.args[0]->kind == Expr::Number) return "-" + e.args[0]->text;
  // the session's clock, as SYSDATE in a statement
  if (e.kind == Expr::Column && e.parts.size() == 1 && e.parts[0] == "SYSDATE") return "(ora_sysdate())";
  if (e.kind == Expr::Column && e.parts.size() == 1 && e.parts[0] == "USER") return QuoteStr(env.User());
  (void)env;
  return "";
}

}  // namespace

// Fills tr and runs nothing itself; the texts are written to run in the order pre, sql, post. A
// statement kind without a case leaves tr as it was.
void GenerateDdl(const ast::Statement& st, const Generation& g, Translation& tr) {
  if (g.dialect.Is(Dialect::Postgres)) return GeneratePostgresDdl(st, g, tr);
  switch (st.kind) {
    case ast::Statement::CreateTable: {
      std::string name = FoldName(st.schema, st.table);
      tr.table = name;
      tr.catalogChange = true;
      std::vector<std::string> defs;
      int sysSeq = 0;
      // Names an unnamed constraint by a hash of the table, cut to at most five digits, and a
      // counter: SYS_C4711_1, then SYS_C4711_2. The counter keeps two unnamed keys of one table
      // apart.
      auto sysName = [&]() {
        return "SYS_C" + std::to_string(static_cast<unsigned>(std::hash<std::string>()(name)) % 100000) +
               "_" + std::to_string(++sysSeq);
      };
      for (auto& c : st.colDefs) {
        ColumnInfo ti = ParseOracleType(c.typeText);
        if (ti.Type == DataType::Unknown) throw OracleError(902, "invalid datatype");
        // Oracle's type text is passed on as written. SQLite derives just an affinity from it and
        // ignores the size, which is why TypeCheck has to add a CHECK.
        std::string d = QuoteIdent(c.name) + " " + c.typeText;
        // SQLite lets NULL into most primary key columns unless they are declared NOT NULL. The
        // key clause itself comes from st.constraints below.
        if (c.notNull || c.primaryKey) d += " NOT NULL";
        if (c.defaultExpr) {
          std::string ds = DefaultSql(c, g.env);
          if (!ds.empty()) d += " DEFAULT " + ds;
        }
        d += TypeCheck(name, c.name, ti);
        defs.push_back(d);
      }
      for (auto& k : st.constraints) {
        std::string cname = k.name.empty() ? sysName() : k.name;
        std::vector<std::string> qc;
        for (auto& c : k.cols) qc.push_back(QuoteIdent(c));
        if (k.kind == "PRIMARY KEY" || k.kind == "UNIQUE") {
          defs.push_back("CONSTRAINT " + QuoteIdent(cname) + " " + k.kind + " (" + Join(qc, ", ") + ")");
          tr.post.push_back(
              ConstraintRow(name, QualifiedConstraint(name, cname), k.kind == "UNIQUE" ? "U" : "P", k.cols));
        } else if (k.kind == "FOREIGN KEY") {
          std::vector<std::string> created;
          // The new table is not in the catalog while its own statement is being translated, so
          // its column names are handed over. ALTER TABLE leaves this list out.
          for (auto& c : st.colDefs) created.push_back(UpperCase(c.name));
          for (auto& r : ReferenceStatements(k, name, QualifiedConstraint(name, cname), g, &created))
            tr.post.push_back(r);
        }
      }
      tr.sql = "CREATE TABLE " + QuoteIdent(name) + " (" + Join(defs, ", ") + ")";
      if (st.temporary) {
        // The table is the template each connection makes its own temporary table from (at
        // its start, under the same name, which is found first); this one's is made at once.
        tr.post.push_back("INSERT INTO \"ORA$TEMPTABLES\" (NAME) VALUES (" + QuoteStr(name) + ")");
        tr.post.push_back("CREATE TEMP TABLE " + QuoteIdent(name) + " (" + Join(defs, ", ") + ")");
      }
      break;
    }
    case ast::Statement::AlterTable: {
      std::string name = g.env.ResolveTable(st.schema, st.table);
      tr.table = name;
      tr.catalogChange = true;
      if (const TableMeta* m = g.env.Table(name); m && m->temporary)
        throw OracleError(14450, "attempt to access a transactional temp table already in use");
      std::vector<std::string> stmts;
      for (auto& c : st.colDefs) {
        if (ParseOracleType(c.typeText).Type == DataType::Unknown) throw OracleError(902, "invalid datatype");
        // SQLite adds one column per ALTER TABLE, so each column becomes a statement of its own.
        std::string d =
            "ALTER TABLE " + QuoteIdent(name) + " ADD COLUMN " + QuoteIdent(c.name) + " " + c.typeText;
        std::string ds = c.defaultExpr ? DefaultSql(c, g.env) : "";
        if (!ds.empty()) d += " DEFAULT " + ds;
        d += TypeCheck(name, c.name, ParseOracleType(c.typeText));
        if (c.notNull) {
          // SQLite refuses such a column as well; throwing here reports it with Oracle's number.
          if (ds.empty()) throw OracleError(1758, "table must be empty to add mandatory (NOT NULL) column");
          d += " NOT NULL";
        }
        stmts.push_back(d);
      }
      for (auto& k : st.constraints) {
        if (k.kind == "FOREIGN KEY") {
          // The columns are part of the hashed text, so unnamed references on different columns of
          // one table start from different input.
          std::string cname =
              k.name.empty() ? "SYS_FK_" + std::to_string(std::hash<std::string>()(name + Join(k.cols, ",")) % 100000)
                             : k.name;
          for (auto& r : ReferenceStatements(k, name, QualifiedConstraint(name, cname), g)) tr.post.push_back(r);
          continue;
        }
        if (k.kind != "PRIMARY KEY" && k.kind != "UNIQUE") continue;  // others are not enforced here
        std::string cname =
            k.name.empty() ? "SYS_UQ_" + std::to_string(std::hash<std::string>()(name) % 100000) : k.name;
        std::vector<std::string> qc;
        for (auto& c : k.cols) qc.push_back(QuoteIdent(c));
        // SQLite cannot add a key to an existing table, so a unique index refuses the duplicates
        // instead. The row below still records it as P or U, like a key from CREATE TABLE.
        stmts.push_back("CREATE UNIQUE INDEX " + QuoteIdent(QualifiedConstraint(name, cname)) + " ON " +
                        QuoteIdent(name) + " (" + Join(qc, ", ") + ")");
        tr.post.push_back(
            ConstraintRow(name, QualifiedConstraint(name, cname), k.kind == "UNIQUE" ? "U" : "P", k.cols));
      }
      if (stmts.empty() && !tr.post.empty()) {  // references only
        // The main statement must not stay empty, so the first follow-up takes its place: post A,
        // B becomes sql A and post B, in the same order.
        stmts.push_back(tr.post.front());
        tr.post.erase(tr.post.begin());
      }
      // Nothing to add is left, for instance when the statement holds just constraints of a kind
      // skipped above.
      if (stmts.empty()) {
        tr.kind = ast::Statement::Ignored;
        break;
      }
      // The last statement becomes the main one and the earlier ones run before it: S1, S2, S3
      // gives pre S1, S2 and sql S3. The order of the clauses is kept.
      tr.sql = stmts.back();
      stmts.pop_back();
      tr.pre = stmts;
      break;
    }
    case ast::Statement::CreateView: {
      std::string name = FoldName(st.schema, st.table);
      tr.table = name;
      tr.catalogChange = true;
      std::vector<ColMeta> cols;
      std::string q = GenerateQuery(*st.query, g, tr, &cols, /*stored=*/true);
      std::string head = "CREATE VIEW " + QuoteIdent(name);
      if (!st.viewCols.empty()) {
        std::vector<std::string> qc;
        for (auto& c : st.viewCols) qc.push_back(QuoteIdent(c));
        head += " (" + Join(qc, ", ") + ")";
        for (size_t i = 0; i < cols.size() && i < st.viewCols.size(); ++i) cols[i].name = st.viewCols[i];
      }
      // GenerateQuery has filled tr.slots by now. A view's text is stored and run later, when no
      // bind would have a value.
      if (!tr.slots.empty())
        throw OracleError(1027, "bind variables not allowed for data definition operations");
      tr.sql = head + " AS " + q;
      if (st.orReplace) tr.pre.push_back("DROP VIEW IF EXISTS " + QuoteIdent(name));
      // Rows of a replaced view go first, or its old columns would mix with the new ones.
      tr.post.push_back("DELETE FROM \"ORA$VIEWCOLS\" WHERE VIEW_NAME = " + QuoteStr(name));
      for (auto& c : cols) {
        std::string tn = OracleTypeName(c.info);
        // A column whose type has no Oracle name gets no row.
        if (tn.empty()) continue;
        tr.post.push_back("INSERT INTO \"ORA$VIEWCOLS\" (VIEW_NAME, COL, TYPE) VALUES (" + QuoteStr(name) +
                          ", " + QuoteStr(c.name) + ", " + QuoteStr(tn) + ")");
      }
      break;
    }
    case ast::Statement::CreateSequence: {
      std::string name = FoldName(st.schema, st.table);
      tr.table = name;
      // LASTVAL starts one step before the first value: START WITH 10 INCREMENT BY 5 stores 5, and
      // the first step gives 10.
      tr.sql = "INSERT INTO \"ORA$SEQUENCES\" (NAME, LASTVAL, INCR) VALUES (" + QuoteStr(name) + ", " +
               std::to_string(st.seqStart - st.seqIncrement) + ", " + std::to_string(st.seqIncrement) + ")";
      break;
    }
    case ast::Statement::CreateIndex: {
      std::string table = g.env.ResolveTable(st.schema, st.table);
      tr.table = table;
      std::vector<std::string> qc;
      for (auto& c : st.indexCols) qc.push_back(QuoteIdent(c));
      const TableMeta* m = g.env.Table(table);
      const bool temporary = m && m->temporary;
      // In SQLite the prefix on the index name selects the database whose table is indexed; the
      // name after ON takes no prefix. Both texts can therefore name the same table.
      auto index = [&](const char* in) {
        return std::string("CREATE ") + (st.unique ? "UNIQUE " : "") + "INDEX " + in +
               QuoteIdent(st.indexName) + " ON " + QuoteIdent(table) + " (" + Join(qc, ", ") + ")";
      };
      // a temporary table's index goes on the template and on this connection's own table
      tr.sql = index(temporary ? "main." : "");
      if (temporary) tr.post.push_back(index("temp."));
      if (st.unique)
        tr.post.push_back(ConstraintRow(table, QualifiedConstraint(table, st.indexName), "U", st.indexCols));
      break;
    }
    case ast::Statement::Drop: {
      // A sequence is a row stored under its folded name, so it is matched by the same folding and
      // not looked up as a table.
      std::string name =
          st.dropKind == "SEQUENCE" ? FoldName(st.schema, st.table) : g.env.ResolveTable(st.schema, st.table);
      tr.table = name;
      tr.catalogChange = true;
      if (st.dropKind == "TABLE") {
        const TableMeta* m = g.env.Table(name);
        if (m && m->temporary) {
          tr.pre.push_back("DROP TABLE temp." + QuoteIdent(name));
          // Without this, later connections would still try to copy a template that is gone.
          tr.post.push_back("DELETE FROM \"ORA$TEMPTABLES\" WHERE NAME = " + QuoteStr(name));
        }
        tr.sql = std::string("DROP TABLE ") + (m && m->temporary ? "main." : "") + QuoteIdent(name);
        // Rows left behind would be taken for constraints of a later table with the same name.
        tr.post.push_back("DELETE FROM \"ORA$CONSTRAINTS\" WHERE TABLE_NAME = " + QuoteStr(name));
      } else if (st.dropKind == "VIEW") {
        tr.sql = "DROP VIEW " + QuoteIdent(name);
        tr.post.push_back("DELETE FROM \"ORA$VIEWCOLS\" WHERE VIEW_NAME = " + QuoteStr(name));
      } else if (st.dropKind == "SEQUENCE") {
        tr.sql = "DELETE FROM \"ORA$SEQUENCES\" WHERE NAME = " + QuoteStr(name);
      } else if (st.dropKind == "INDEX") {
        // a temporary table's: this connection's own first, then the template's
        tr.pre.push_back("DROP INDEX IF EXISTS temp." + QuoteIdent(FoldName(st.schema, st.table)));
        tr.sql = "DROP INDEX " + QuoteIdent(FoldName(st.schema, st.table));
      } else {
        throw OracleError(950, "invalid DROP option");
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace sql
