// Writes PostgreSQL's DDL for Oracle's: the server keeps the catalog, keys and references
// itself; each column's Oracle type is kept as its comment, for the translator's catalog.
#include "platform/core/sysutils.h"
#include "platform/sql/generate.h"
#include "platform/sql/pg_setup.h"
#include "platform/sql/typing.h"

namespace sql {

using namespace ast;

namespace {

std::string SchemaOf(const std::string& folded) {
  size_t d = folded.find('.');
  return d == std::string::npos ? "" : folded.substr(0, d);
}

// Puts the table's schema before the constraint name, PK_ITEMS on HR.ITEMS becoming HR.PK_ITEMS.
// Without a schema the name stays as it is.
std::string Qualified(const std::string& table, const std::string& name) {
  std::string s = SchemaOf(table);
  return s.empty() ? name : s + "." + name;
}

// The server's type of a column, and the check that keeps Oracle's declared size: a text
// too long is ORA-12899 naming the column, a number too large ORA-01438 (numeric(p,s)
// rounds to its scale as NUMBER does).
std::string ColumnType(const std::string& table, const std::string& col, const ColumnInfo& t) {
  // The result is placed right after the column name in both CREATE TABLE and ADD COLUMN, so a
  // CHECK can be part of it.
  switch (t.Type) {
    case DataType::Number:
      // FLOAT(p) counts binary digits: a plain number
      if (t.Precision > 0 && t.Scale >= 0)
        return "numeric(" + std::to_string(t.Precision) + "," + std::to_string(t.Scale) + ")";
      // Also reached by NUMBER without a precision or with a negative scale; no size is enforced
      // for these.
      return "numeric";
    case DataType::Varchar:
    case DataType::Char:
      // The varchar carries no length of its own, since the server would then report its own error
      // before ora_fits could give Oracle's.
      return "varchar CHECK (ora_fits(" + QuoteIdent(col) + ", " + std::to_string(t.Size) + ", " +
             QuoteStr(table + "." + col) + "))";
    case DataType::Date:
      // Oracle's DATE holds a time down to whole seconds, which PostgreSQL's date type would lose.
      return "timestamp(0)";
    case DataType::Clob:
      return "text";
    case DataType::Blob:
      return "bytea";
    default:
      throw OracleError(902, "invalid datatype");
  }
}

// An empty result means the expression has no translation here, and callers then write no DEFAULT
// clause.
std::string DefaultSql(const ColumnDef& c, TranslateEnv& env) {
  const Expr& e = *c.defaultExpr;
  if (e.kind == Expr::Number) return e.text;
  // Oracle treats an empty string as NULL, while PostgreSQL keeps the two apart.
  if (e.kind == Expr::String) return e.text.empty() ? "NULL" : QuoteStr(e.text);
  if (e.kind == Expr::Null) return "NULL";
  if (e.kind == Expr::Unary && e.text == "-" && e.args[0]->kind == Expr::Number) return "-" + e.args[0]->text;
  if (e.kind == Expr::Column && e.parts.size() == 1 && e.parts[0] == "SYSDATE") return "ora_sysdate()";
  if (e.kind == Expr::Column && e.parts.size() == 1 && e.parts[0] == "USER") return QuoteStr(env.User());
  return "";
}

// The server's type alone would not do: VARCHAR2(20) and CHAR(20) both become varchar, and the
// comment keeps them distinguishable.
std::string Comment(const std::string& table, const std::string& col, const ColumnInfo& t) {
  return "COMMENT ON COLUMN " + QuoteIdent(table) + "." + QuoteIdent(col) + " IS " + QuoteStr(OracleTypeName(t));
}

std::string Columns(const std::vector<std::string>& cols) {
  std::vector<std::string> q;
  for (auto& c : cols) q.push_back(QuoteIdent(c));
  return Join(q, ", ");
}

// A name that already has a schema is taken as written; a bare one is resolved like any table name
// in a statement.
std::string ReferencedTable(const Constraint& k, TranslateEnv& env) {
  size_t d = k.refTable.find('.');
  if (d == std::string::npos) return env.ResolveTable("", k.refTable);
  return k.refTable;
}

// A key or reference as a table constraint; empty for those the server is not asked to keep.
std::string ConstraintSql(const Constraint& k, const std::string& table, const std::string& name,
                          TranslateEnv& env) {
  std::string head = "CONSTRAINT " + QuoteIdent(Qualified(table, name)) + " ";
  if (k.kind == "PRIMARY KEY" || k.kind == "UNIQUE") return head + k.kind + " (" + Columns(k.cols) + ")";
  if (k.kind == "FOREIGN KEY") {
    // Checked just when columns are listed. Without a list PostgreSQL uses the primary key of the
    // referenced table.
    if (!k.refCols.empty() && k.refCols.size() != k.cols.size())
      throw OracleError(2256, "number of referencing columns must match referenced columns");
    std::string out = head + "FOREIGN KEY (" + Columns(k.cols) + ") REFERENCES " +
                      QuoteIdent(ReferencedTable(k, env)) + (k.refCols.empty() ? "" : " (" + Columns(k.refCols) + ")");
    if (!k.onDelete.empty()) out += " ON DELETE " + k.onDelete;
    return out;
  }
  // CREATE TABLE and ALTER TABLE both test for this empty result and leave the constraint out.
  return "";
}

// Gives names such as SYS_C4711_1. The letter separates those made by CREATE TABLE (C) from those
// made by ALTER TABLE (K), and n numbers the unnamed constraints of one statement.
std::string SystemName(const std::string& table, const std::string& what, int n) {
  return "SYS_" + what + std::to_string(static_cast<unsigned>(std::hash<std::string>()(table)) % 100000) + "_" +
         std::to_string(n);
}

}  // namespace

void GeneratePostgresDdl(const ast::Statement& st, const Generation& g, Translation& tr) {
  switch (st.kind) {
    case ast::Statement::CreateTable: {
      std::string name = FoldName(st.schema, st.table);
      tr.table = name;
      tr.catalogChange = true;
      std::vector<std::string> defs;
      for (auto& c : st.colDefs) {
        ColumnInfo ti = ParseOracleType(c.typeText);
        if (ti.Type == DataType::Unknown) throw OracleError(902, "invalid datatype");
        std::string d = QuoteIdent(c.name) + " " + ColumnType(name, c.name, ti);
        if (c.notNull || c.primaryKey) d += " NOT NULL";
        if (c.defaultExpr) {
          std::string ds = DefaultSql(c, g.env);
          if (!ds.empty()) d += " DEFAULT " + ds;
        }
        defs.push_back(d);
        // Queued before the temporary table below is made, so the comment lands on the template
        // and is copied from there.
        tr.post.push_back(Comment(name, c.name, ti));
      }
      int n = 0;
      for (auto& k : st.constraints) {
        std::string cname = k.name.empty() ? SystemName(name, "C", ++n) : k.name;
        std::string cs = ConstraintSql(k, name, cname, g.env);
        if (!cs.empty()) defs.push_back(cs);
      }
      tr.sql = "CREATE TABLE " + QuoteIdent(name) + " (" + Join(defs, ", ") + ")";
      if (st.temporary) {
        // the template each connection makes its own temporary table from when it starts
        // (PostgresConnectionSetup); this one's is made at once
        tr.post.push_back("COMMENT ON TABLE " + QuoteIdent(name) + " IS " + QuoteStr(kTemporaryTemplate));
        // This has to come last: once the temporary table exists, a plain name finds it before the
        // template. INCLUDING ALL copies defaults, checks, key indexes and column comments, so
        // those must already be in place.
        tr.post.push_back("CREATE TEMP TABLE " + QuoteIdent(name) + " (LIKE " + QuoteIdent(name) +
                          " INCLUDING ALL) ON COMMIT PRESERVE ROWS");
      }
      break;
    }
    case ast::Statement::AlterTable: {
      std::string name = g.env.ResolveTable(st.schema, st.table);
      tr.table = name;
      tr.catalogChange = true;
      // Asks the server ahead of the change whether the table is a temporary one; the SQLite path
      // takes this from the translator's catalog instead.
      tr.pre.push_back("SELECT ora_not_temporary(" + QuoteStr(name) + ")");
      // PostgreSQL takes several actions in one ALTER TABLE, so columns and constraints are
      // gathered here and succeed or fail together.
      std::vector<std::string> parts;
      for (auto& c : st.colDefs) {
        ColumnInfo ti = ParseOracleType(c.typeText);
        if (ti.Type == DataType::Unknown) throw OracleError(902, "invalid datatype");
        std::string d = "ADD COLUMN " + QuoteIdent(c.name) + " " + ColumnType(name, c.name, ti);
        std::string ds = c.defaultExpr ? DefaultSql(c, g.env) : "";
        if (!ds.empty()) d += " DEFAULT " + ds;
        if (c.notNull) {
          if (ds.empty()) throw OracleError(1758, "table must be empty to add mandatory (NOT NULL) column");
          d += " NOT NULL";
        }
        parts.push_back(d);
        tr.post.push_back(Comment(name, c.name, ti));
      }
      int n = 0;
      for (auto& k : st.constraints) {
        // The counter restarts with each statement, so the columns are hashed too: separate ALTERs
        // adding UNIQUE (A) and UNIQUE (B) both use number 1 but hash different text.
        std::string cname = k.name.empty() ? SystemName(name + Join(k.cols, ","), "K", ++n) : k.name;
        std::string cs = ConstraintSql(k, name, cname, g.env);
        if (cs.empty()) continue;
        // rows already there when a reference is added are not checked
        parts.push_back("ADD " + cs + (k.kind == "FOREIGN KEY" ? " NOT VALID" : ""));
      }
      // Only constraints that ConstraintSql leaves out can lead here, since each column adds a
      // part.
      if (parts.empty()) {
        tr.kind = ast::Statement::Ignored;
        break;
      }
      tr.sql = "ALTER TABLE " + QuoteIdent(name) + " " + Join(parts, ", ");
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
        head += " (" + Columns(st.viewCols) + ")";
        // The comments below must name the view's real columns, so the listed names replace those
        // of the query.
        for (size_t i = 0; i < cols.size() && i < st.viewCols.size(); ++i) cols[i].name = st.viewCols[i];
      }
      // Must follow GenerateQuery, which fills tr.slots; a stored view has no values for binds.
      if (!tr.slots.empty())
        throw OracleError(1027, "bind variables not allowed for data definition operations");
      tr.sql = head + " AS " + q;
      // The old view is dropped because PostgreSQL's own CREATE OR REPLACE VIEW refuses to remove,
      // rename or retype existing columns.
      if (st.orReplace) tr.pre.push_back("DROP VIEW IF EXISTS " + QuoteIdent(name));
      for (auto& c : cols)
        if (!OracleTypeName(c.info).empty()) tr.post.push_back(Comment(name, c.name, c.info));
      break;
    }
    case ast::Statement::CreateSequence: {
      std::string name = FoldName(st.schema, st.table);
      tr.table = name;
      tr.catalogChange = true;
      const long long start = st.seqStart, inc = st.seqIncrement;
      // PostgreSQL's default minimum for a rising sequence is 1 and its default maximum for a
      // falling one is -1, and it refuses a start beyond them. START WITH 0 therefore gets
      // MINVALUE 0 and START WITH 100 keeps 1; falling from 5 gets MAXVALUE 5.
      std::string bound = inc > 0 ? " MINVALUE " + std::to_string(start < 1 ? start : 1)
                                  : " MAXVALUE " + std::to_string(start > -1 ? start : -1);
      tr.sql = "CREATE SEQUENCE " + QuoteIdent(name) + " START WITH " + std::to_string(start) + " INCREMENT BY " +
               std::to_string(inc) + bound;
      break;
    }
    case ast::Statement::CreateIndex: {
      std::string table = g.env.ResolveTable(st.schema, st.table);
      tr.table = table;
      // an index named with its schema (KORVA_VEN.IX_X) keeps it; else it takes its table's
      const std::string index =
          QuoteIdent(st.indexName.find('.') != std::string::npos
                         ? st.indexName
                         : FoldName(st.schema.empty() ? SchemaOf(table) : st.schema, st.indexName));
      tr.sql = std::string("CREATE ") + (st.unique ? "UNIQUE " : "") + "INDEX " + index + " ON " +
               QuoteIdent(table) + " (" + Columns(st.indexCols) + ")";
      // on a temporary table that was this connection's own: the template's too
      tr.post.push_back("SELECT ora_temporary_index(" + QuoteStr(table) + ", " +
                        QuoteStr(std::string(st.unique ? "UNIQUE " : "") + "INDEX " + index + " ON %s (" +
                                 Columns(st.indexCols) + ")") +
                        ")");
      break;
    }
    case ast::Statement::Drop: {
      // Indexes and sequences are not tables, so their names are folded without a lookup.
      std::string name =
          st.dropKind == "SEQUENCE" || st.dropKind == "INDEX" ? FoldName(st.schema, st.table)
                                                              : g.env.ResolveTable(st.schema, st.table);
      tr.table = name;
      tr.catalogChange = true;
      if (st.dropKind == "TABLE") {
        // a temporary table's: this connection's own, then the template
        tr.pre.push_back("DROP TABLE IF EXISTS pg_temp." + QuoteIdent(name));
        // No cleanup follows: PostgreSQL removes a table's comments and constraints along with it.
        tr.sql = "DROP TABLE " + QuoteIdent(name) + (st.cascadeConstraints ? " CASCADE" : "");
      } else if (st.dropKind == "INDEX") {
        // As with tables, the temporary index must go first, or the plain DROP INDEX would find it
        // in place of the template's.
        tr.pre.push_back("DROP INDEX IF EXISTS pg_temp." + QuoteIdent(name));
        tr.sql = "DROP INDEX " + QuoteIdent(name);
      } else if (st.dropKind == "VIEW" || st.dropKind == "SEQUENCE")
        tr.sql = "DROP " + st.dropKind + " " + QuoteIdent(name);
      else
        throw OracleError(950, "invalid DROP option");
      break;
    }
    default:
      break;
  }
}

}  // namespace sql
