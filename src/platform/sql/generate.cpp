// Writes the server's SQL for queries, DML and expressions from the Oracle tree; names are
// resolved by the resolver, built-in calls by their generators, each server's differences
// taken from its dialect.
#include "platform/sql/generate.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "platform/core/sysutils.h"
#include "platform/sql/builtins.h"
#include "platform/sql/resolve.h"
#include "platform/sql/typing.h"

namespace sql {

using namespace ast;

namespace {

// Turns one parsed statement into SQL text by recursive descent: Query joins the WITH list, the
// set-operator branches and their ORDER BY, Core writes one SELECT block, and ExprSql writes one
// expression, handing back its type for the caller's conversions. Names resolve against Scope
// objects chained from inner to outer block, so a block's sources go into its Scope before its
// expressions are written. Text and bind slots grow together: Slot appends to the shared
// Translation as placeholders are written, and Want or RoundedAtBind may later change a slot whose
// placeholder is already out. The Generate functions at the end build a fresh Writer per call and
// set src_, ddl_ and keepScalars_ before writing starts.
class Writer {
 public:
  // The dialect and the translation are held by reference, so both must outlive the writer.
  Writer(TranslateEnv& env, VarScope* vars, Translation& tr, const Dialect& d)
      : d_(d), res_(env, vars), tr_(tr) {}

  // Gives the placeholder for a value, reusing the slot when the same kind and name were seen
  // before. User binds are keyed in upper case, so :id and :ID share one slot, and the kind number
  // in front of the key keeps a user bind apart from a variable of the same name.
  std::string Slot(BindSlot::Kind k, const std::string& name) {
    std::string key =
        std::to_string(static_cast<int>(k)) + ":" + (k == BindSlot::User ? UpperCase(name) : name);
    auto it = slots_.find(key);
    if (it != slots_.end()) return d_.Bind(it->second);
    tr_.slots.push_back({k, name});
    // The index is taken after the push, so slots count from one: the first slot is 1 and sits at
    // tr_.slots[0]. Want and RoundedAtBind rely on this when they turn a placeholder back into its
    // slot.
    int idx = static_cast<int>(tr_.slots.size());
    slots_[key] = idx;
    // User binds are listed once each, in order of first use and in their first spelling.
    if (k == BindSlot::User) tr_.binds.push_back(name);
    return d_.Bind(idx);
  }

  // ------------------------------------------------------------ queries
  std::string Query(const Select& s, Scope* parent, std::vector<ColMeta>* cols) {
    std::string out;
    if (!s.with.empty()) {
      out += "WITH ";
      for (size_t i = 0; i < s.with.size(); ++i) {
        std::vector<ColMeta> wc;
        // A WITH member is written before its name goes to the resolver, so it can read the
        // members before it but is not yet known to itself. Its column list, filled by the same
        // call, is what later references to it resolve against.
        std::string q = Query(*s.with[i].second, parent, &wc);
        res_.AddWith(s.with[i].first, wc);
        out += (i ? ", " : "") + QuoteIdent(s.with[i].first) + " AS (" + q + ")";
      }
      out += " ";
    }
    bool compound = !s.compound.empty();
    std::vector<ColMeta> firstCols;
    std::string limit;
    // A compound's ORDER BY belongs to the whole result, so the first branch is written without
    // it. The row limit comes back apart from the text because its place depends on what follows;
    // it is empty when there was no ROWNUM condition or when Core already put it inside the FROM.
    out += Core(s, parent, &firstCols, compound ? nullptr : &s.orderBy, &limit);
    // A LIMIT cannot stand bare before a set operator, so a limited branch becomes a sub-query of
    // its own. For example, a first branch with ROWNUM <= 5 followed by UNION becomes SELECT *
    // FROM (... LIMIT 5) UNION ..., which limits that branch and not the whole result.
    bool wrapFirst = compound && !limit.empty();
    if (wrapFirst)
      out = "SELECT * FROM (" + out + " LIMIT " + limit + ")" + SubqueryAlias();
    else if (!limit.empty())
      limit = " LIMIT " + limit;
    for (auto& [op, sub] : s.compound) {
      std::vector<ColMeta> c2;
      std::string l2;
      std::string q = Core(*sub, parent, &c2, nullptr, &l2);
      if (!l2.empty()) q = "SELECT * FROM (" + q + " LIMIT " + l2 + ")" + SubqueryAlias();
      out += " " + (op == "MINUS" ? std::string("EXCEPT") : op) + " " + q;
      // a NULL first branch takes its type from the later branches
      for (size_t i = 0; i < firstCols.size() && i < c2.size(); ++i)
        if (firstCols[i].info.Type == DataType::Unknown) {
          // Only the type is borrowed from the later branch; the name stays the first branch's,
          // since a compound's output columns are named by its first SELECT.
          std::string n = firstCols[i].info.Name;
          firstCols[i].info = c2[i].info;
          firstCols[i].info.Name = n;
        }
    }
    if (compound && !s.orderBy.empty()) {
      out += " ORDER BY ";
      // After a set operator only the output columns can be sorted by, so the terms are resolved
      // in a scope whose one source has no alias and holds just those columns.
      Scope outScope;
      outScope.parent = parent;
      Source src;
      src.alias = "";
      src.cols = firstCols;
      outScope.src.push_back(src);
      for (size_t i = 0; i < s.orderBy.size(); ++i) {
        out += (i ? ", " : "") + OrderTerm(s.orderBy[i], outScope, firstCols, true);
      }
    }
    if (compound)
      out += limit.empty() ? "" : "";
    else
      out += limit;
    if (cols) *cols = firstCols;
    return out;
  }

  // Writes one ORDER BY term, for a query or for an OVER clause. A plain one-part name is tried
  // against the output columns first and anything else is written as an expression. Nullable
  // starts as true, so a term of unknown nullability still gets its NULLS clause.
  std::string OrderTerm(const OrderItem& o, Scope& sc, const std::vector<ColMeta>& outCols, bool byOutput) {
    std::string e;
    bool nullable = true;
    const Expr& x = *o.e;
    if (x.kind == Expr::Column && x.parts.size() == 1) {
      // An output alias wins over a table column of the same name, as in Oracle's ORDER BY. OVER
      // clauses pass an empty list here, so their names go straight to the tables.
      for (auto& c : outCols)
        if (c.name == x.parts[0]) {
          e = QuoteIdent(c.name);
          nullable = c.info.Nullable;
          break;
        }
    }
    if (e.empty()) {
      // Behind a set operator the tables are out of reach, so a qualified column such as t.x is
      // reduced to its last part, the output name x.
      if (byOutput && x.kind == Expr::Column) {
        e = QuoteIdent(x.parts.back());
      } else {
        ColumnInfo t;
        e = ExprSql(o.e, sc, t);
        nullable = t.Nullable;
      }
    }
    if (o.desc) e += " DESC";
    // Oracle sorts NULLs last ascending and first descending; a NOT NULL column needs
    // no clause, which leaves SQLite free to walk its index
    if (!nullable && o.nulls == 0) return e;
    // A value of 1 in nulls asks for NULLS FIRST and 0 means the query did not say. A nullable x
    // thus gives x NULLS LAST, and x DESC gives x DESC NULLS FIRST. An explicit choice is written
    // even for a NOT NULL column.
    if (o.nulls == 1 || (o.nulls == 0 && o.desc))
      e += " NULLS FIRST";
    else
      e += " NULLS LAST";
    return e;
  }

  Source TableSource(const TableRef& tr, Scope* parent) {
    Source src;
    if (tr.sub) {
      std::vector<ColMeta> cols;
      // The sub-query is given the enclosing block as parent and not its neighbours in FROM, so it
      // cannot refer to them. Its folded field then holds parenthesised SQL where a table's holds
      // a name, which is why Core quotes one and not the other.
      std::string q = Query(*tr.sub, parent, &cols);
      src.cols = cols;
      src.alias = tr.alias.empty() ? "" : tr.alias;
      src.folded = "(" + q + ")";
      return src;
    }
    return res_.Table(tr);
  }

  // A hierarchical query's rows, as a recursive query standing for its one table: the
  // roots by START WITH (every row without it), then the children of each row by CONNECT
  // BY, where PRIOR names the parent's columns. Each row carries its level and the row ids
  // of its ancestors: a row that is its own ancestor stops the query as the server does.
  // The queue is taken deepest first, so rows come out depth first as Oracle gives them.
  Source Hierarchy(const Select& s, Scope* parent) {
    if (d_.Is(Dialect::Postgres)) return HierarchyByPath(s, parent);
    // Only a single plain table is supported: a join or a sub-query under CONNECT BY is refused.
    // The table must also be known, because its column list decides which names under PRIOR belong
    // to the parent row.
    if (s.from.size() != 1 || s.from[0].sub || !s.from[0].join.empty())
      throw OracleError(3001, "unimplemented feature");
    Source base = res_.Table(s.from[0]);
    if (!base.known) throw OracleError(942, "table or view does not exist");
    const std::string a = QuoteIdent(base.alias);
    // The counter makes each recursive query's name its own within the statement, H$1, H$2 and so
    // on, so one hierarchical query nested in another does not hide it.
    const std::string h = QuoteIdent("H$" + std::to_string(++hierarchies_));
    const std::string p = QuoteIdent(kPrior);
    const std::string table = QuoteIdent(base.folded) + " AS " + a;
    ColumnInfo t;
    // START WITH is written in a scope of its own, where LEVEL is the constant 1 because every
    // root is at the first level.
    Scope roots;
    roots.parent = parent;
    roots.level = "1";
    roots.src.push_back(base);
    // Each id in the path stands between slashes so that the later search matches whole ids: after
    // root 5 and child 12 the path is '/5/12/', where '/2/' is not found although 12 contains a 2.
    std::string anchor =
        "SELECT " + a + ".*, 1 AS \"LEVEL$\", '/' || " + a + ".rowid || '/' AS \"PATH$\" FROM " + table;
    if (s.startWith) anchor += " WHERE " + ExprSql(s.startWith, roots, t);
    // CONNECT BY sees two copies of the table: the row being added in the inner scope and its
    // parent, aliased PRIOR$, in the scope around it. Unqualified names find the new row first,
    // and those that WithoutPrior qualified with PRIOR$ reach the parent.
    Scope up;
    up.parent = parent;
    Source prior = base;
    prior.alias = kPrior;
    up.src.push_back(prior);
    Scope child;
    child.parent = &up;
    // The condition is tested while the child is being made, so LEVEL there is the parent's level
    // plus one. With CONNECT BY LEVEL <= 3, a parent at level 3 yields 4 and gets no children.
    child.level = "(" + p + ".\"LEVEL$\" + 1)";
    child.src.push_back(base);
    std::string on = ExprSql(WithoutPrior(s.connectBy, base, false), child, t);
    // The columns must follow the anchor's order: the table's, then the level, then the path. The
    // path search comes before the id is appended, since otherwise every row would find itself
    // there and be taken for a loop.
    std::string step = "SELECT " + a + ".*, " + p + ".\"LEVEL$\" + 1, CASE WHEN instr(" + p +
                       ".\"PATH$\", '/' || " + a + ".rowid || '/') > 0 THEN ora_connect_loop() ELSE " + p +
                       ".\"PATH$\" || " + a + ".rowid || '/' END FROM " + table + " JOIN " + h + " AS " + p +
                       " ON " + on;
    // The result keeps the table's alias and columns, so the rest of the query resolves names as
    // if it read the table itself. The hierarchy flag makes a star list those columns one by one
    // and leave out LEVEL$ and PATH$.
    Source out = base;
    out.hierarchy = true;
    out.folded = "(WITH RECURSIVE " + h + " AS (" + anchor + " UNION ALL " + step +
                 " ORDER BY \"LEVEL$\" DESC) SELECT * FROM " + h + ")";
    return out;
  }

  // The same on a server whose recursive queries take no ORDER BY: each row's path is the
  // array of its ancestors' row ids, and rows sorted by their paths come depth first.
  Source HierarchyByPath(const Select& s, Scope* parent) {
    if (s.from.size() != 1 || s.from[0].sub || !s.from[0].join.empty())
      throw OracleError(3001, "unimplemented feature");
    Source base = res_.Table(s.from[0]);
    if (!base.known) throw OracleError(942, "table or view does not exist");
    const std::string a = QuoteIdent(base.alias);
    const std::string h = QuoteIdent("H$" + std::to_string(++hierarchies_));
    const std::string p = QuoteIdent(kPrior);
    const std::string table = QuoteIdent(base.folded) + " AS " + a;
    const std::string id = a + "." + d_.rowid;
    ColumnInfo t;
    Scope roots;
    roots.parent = parent;
    roots.level = "1";
    roots.src.push_back(base);
    std::string anchor = "SELECT " + a + ".*, 1 AS \"LEVEL$\", ARRAY[" + id + "] AS \"PATH$\" FROM " + table;
    if (s.startWith) anchor += " WHERE " + ExprSql(s.startWith, roots, t);
    Scope up;
    up.parent = parent;
    Source prior = base;
    prior.alias = kPrior;
    up.src.push_back(prior);
    Scope child;
    child.parent = &up;
    child.level = "(" + p + ".\"LEVEL$\" + 1)";
    child.src.push_back(base);
    std::string on = ExprSql(WithoutPrior(s.connectBy, base, false), child, t);
    // The loop test compares whole array elements, so no separators are needed here. As in the
    // text form, it looks at the parent's path before the new id is appended.
    std::string step = "SELECT " + a + ".*, " + p + ".\"LEVEL$\" + 1, CASE WHEN " + id + " = ANY(" + p +
                       ".\"PATH$\") THEN " + d_.Fn("ora_connect_loop") + "() ELSE " + p + ".\"PATH$\" || " + id +
                       " END FROM " + table + " JOIN " + h + " AS " + p + " ON " + on;
    Source out = base;
    out.hierarchy = true;
    // Arrays compare element by element and a prefix sorts first, so a parent comes right before
    // its descendants: [5], [5, 9], [5, 9, 2], [7].
    out.folded = "(WITH RECURSIVE " + h + " AS (" + anchor + " UNION ALL " + step + ") SELECT * FROM " + h +
                 " ORDER BY \"PATH$\")";
    return out;
  }

  // The smaller of two ROWNUM limits, where one may keep every row.
  std::string LeastLimit(const std::string& a, const std::string& b) const {
    // Where -1 stands for no limit, taking the smaller number would let it win: of -1 and 5 it
    // would pick -1 and keep every row. The CASE therefore takes the other limit whenever one is
    // negative, giving 5 here. A dialect with a different mark goes directly to its leastOf
    // function.
    if (std::string(d_.noLimit) != "-1") return std::string(d_.leastOf) + "(" + a + ", " + b + ")";
    return "(CASE WHEN " + a + " < 0 THEN " + b + " WHEN " + b + " < 0 THEN " + a + " ELSE " + d_.leastOf + "(" + a +
           ", " + b + ") END)";
  }

  // A name for a sub-query of FROM, where the server wants one.
  std::string SubqueryAlias() {
    return d_.namesSubqueries ? " AS " + QuoteIdent("ora$q" + std::to_string(++subqueries_)) : "";
  }

  static constexpr const char* kPrior = "PRIOR$";

  // The CONNECT BY condition with each PRIOR operand's columns of the table moved to the
  // parent row.
  static ExprP WithoutPrior(const ExprP& e, const Source& base, bool prior) {
    // Rewrites PRIOR id = parent_id into PRIOR$.id = parent_id. The PRIOR operator itself
    // disappears, and the flag stays set for everything below it, so PRIOR in front of a whole
    // expression moves each of the table's columns in it.
    if (!e) return e;
    if (e->kind == Expr::Unary && e->text == "PRIOR") return WithoutPrior(e->args[0], base, true);
    // Nodes are copied before they change, because the parsed tree is shared through ExprP and
    // must stay as the parser left it.
    auto c = std::make_shared<Expr>(*e);
    if (prior && c->kind == Expr::Column) {
      // Only the table's own columns move to the parent row: a one-part name must be one of its
      // columns, a two-part name must carry its alias. A variable or an outer query's column under
      // PRIOR keeps its meaning.
      bool own = c->parts.size() == 1 ? base.Find(c->parts[0]) != nullptr
                                      : c->parts.size() == 2 && c->parts[0] == base.alias;
      if (own) {
        c->parts = {kPrior, c->parts.back()};
        c->quoted = {false, !c->quoted.empty() && c->quoted.back()};
      }
    }
    for (auto& a : c->args) a = WithoutPrior(a, base, prior);
    return c;
  }

  // * of a hierarchical source: its table's columns, not the level and path it carries.
  static std::string StarOf(const Source& src) {
    if (!src.hierarchy) return QuoteIdent(src.alias) + ".*";
    std::vector<std::string> v;
    for (auto& c : src.cols) v.push_back(QuoteIdent(src.alias) + "." + QuoteIdent(c.name));
    return Join(v, ", ");
  }

  // Splits a condition into the parts that must all hold, left to right, looking through
  // parentheses: a AND (b AND c) gives a, b, c. An OR stays one part, so a ROWNUM or (+) inside it
  // is never pulled out by itself.
  static void Conjuncts(const ExprP& e, std::vector<ExprP>& out) {
    if (!e) return;
    if (e->kind == Expr::Binary && e->text == "AND") {
      Conjuncts(e->args[0], out);
      Conjuncts(e->args[1], out);
    } else if (e->kind == Expr::Func && e->parts.size() == 1 && e->parts[0] == "(" &&
               e->args[0]->kind == Expr::Binary && e->args[0]->text == "AND") {
      Conjuncts(e->args[0], out);
    } else {
      out.push_back(e);
    }
  }

  // Only the bare word is the pseudocolumn; a quoted "ROWNUM" is an ordinary column name.
  static bool IsRownum(const ExprP& e) {
    return e->kind == Expr::Column && e->parts.size() == 1 && e->parts[0] == "ROWNUM" && !e->quoted[0];
  }

  // Marks of (+): the sources whose columns carry it in one conjunct.
  void OuterSources(const Expr& e, Scope& sc, std::set<size_t>& out) {
    if (e.kind == Expr::Column && e.outer) {
      size_t idx = res_.SourceIndex(e, sc);
      if (idx != std::string::npos) out.insert(idx);
    }
    // The walk follows operands only and does not enter a sub-query, whose (+) marks concern its
    // own FROM.
    for (auto& a : e.args)
      if (a) OuterSources(*a, sc, out);
  }

  // Writes one SELECT block without its LIMIT, which goes back through limit. The order of steps
  // matters: sources enter the scope first, then the WHERE parts are sorted into row limit, outer
  // joins and rest, then optional sources are marked, and only after that are the select list and
  // the other clauses written against the finished scope.
  std::string Core(const Select& s, Scope* parent, std::vector<ColMeta>* outCols,
                   const std::vector<OrderItem>* order, std::string* limit) {
    Scope sc;
    sc.parent = parent;
    // DUAL has no counterpart to read from, so a block over it alone is written without a FROM:
    // SELECT 1 FROM DUAL becomes SELECT 1 with a column alias.
    bool dualOnly = s.from.size() == 1 && !s.from[0].sub && s.from[0].name == "DUAL" &&
                    (s.from[0].schema.empty() || s.from[0].schema == "SYS");
    std::vector<std::string> fromSql;
    if (s.connectBy) {
      Source src = Hierarchy(s, parent);
      fromSql.push_back(src.folded + " AS " + QuoteIdent(src.alias));
      // With this set, LEVEL in the block's expressions reads the column that the recursive query
      // carries.
      sc.level = QuoteIdent(src.alias) + ".\"LEVEL$\"";
      sc.src.push_back(std::move(src));
    } else if (!dualOnly) {
      for (auto& tr : s.from) {
        Source src = TableSource(tr, parent);
        std::string text = tr.sub ? src.folded : QuoteIdent(src.folded);
        if (!src.alias.empty())
          text += " AS " + QuoteIdent(src.alias);
        else if (tr.sub)
          text += SubqueryAlias();
        fromSql.push_back(text);
        sc.src.push_back(std::move(src));
      }
    }
    // WHERE: ROWNUM limits and (+) joins come out of the conjunct list
    std::vector<ExprP> conj;
    Conjuncts(s.where, conj);
    std::vector<ExprP> rest;
    std::map<size_t, std::vector<ExprP>> outerConds;
    for (auto& c : conj) {
      if (c->kind == Expr::Binary &&
          (c->text == "=" || c->text == "<=" || c->text == "<" || c->text == ">=" || c->text == ">") &&
          (IsRownum(c->args[0]) || IsRownum(c->args[1])) && limit) {
        // The comparison is turned so that ROWNUM stands on the left: 5 >= ROWNUM is treated as
        // ROWNUM <= 5. Equality needs no turning.
        bool left = IsRownum(c->args[0]);
        std::string op = c->text;
        if (!left) op = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
        ColumnInfo t;
        std::string v = ExprSql(left ? c->args[1] : c->args[0], sc, t);
        std::string l;
        // Oracle numbers a row only once it passes, so ROWNUM = 1 gives a limit of 1 while ROWNUM
        // = 2 gives 0: the first candidate is number 1, fails, and the counter never moves. ROWNUM
        // < 10 becomes (10) - 1, that is 9 rows.
        if (op == "=")
          l = "(CASE WHEN " + v + " = 1 THEN 1 ELSE 0 END)";
        else if (op == "<=")
          l = v;
        else if (op == "<")
          l = "(" + v + ") - 1";
        else
          l = d_.noLimit;  // ROWNUM > n: Oracle's counter never passes the filter beyond n = 0
        if (op == ">" || op == ">=") {
          // ROWNUM > 0 / >= 1 keep every row; anything else keeps none
          l = "(CASE WHEN " + v + (op == ">" ? " < 1" : " <= 1") + " THEN " + d_.noLimit + " ELSE 0 END)";
        }
        *limit = limit->empty() ? l : LeastLimit(*limit, l);
        // The condition now lives in the limit, so it must not reach the WHERE as well.
        continue;
      }
      std::set<size_t> os;
      OuterSources(*c, sc, os);
      if (!os.empty()) {
        // A condition marked with (+) is filed under the last marked source in FROM order. The map
        // is sorted by that index, so the LEFT JOINs written from it later also follow the order
        // of FROM.
        outerConds[*os.rbegin()].push_back(c);
        sc.src[*os.rbegin()].optional = true;
        continue;
      }
      rest.push_back(c);
    }
    // LEFT makes the joined source optional, RIGHT every source before it, and FULL both sides.
    // This has to be settled before the select list is written, because its columns are resolved
    // through these sources.
    for (size_t i = 0; i < s.from.size() && i < sc.src.size(); ++i) {
      const std::string& j = s.from[i].join;
      if (j == "LEFT" || j == "FULL") sc.src[i].optional = true;
      if (j == "RIGHT" || j == "FULL")
        for (size_t k = 0; k < i; ++k) sc.src[k].optional = true;
    }
    std::string out = "SELECT ";
    if (s.distinct) out += "DISTINCT ";
    // select list
    std::vector<ColMeta> cols;
    std::vector<std::string> items;
    for (auto& it : s.items) {
      if (it.star) {
        if (it.starQual.empty()) {
          if (sc.src.size() == 1 && sc.src[0].hierarchy)
            items.push_back(StarOf(sc.src[0]));
          else
            items.push_back("*");
          for (auto& src : sc.src)
            for (auto& c : src.cols) cols.push_back(c);
        } else {
          // A made-up column reference of the form qualifier.* lets the resolver's ordinary lookup
          // find the source for a qualified star; no match is reported as an invalid identifier.
          Expr probe;
          probe.kind = Expr::Column;
          probe.parts = it.starQual;
          probe.parts.push_back("*");
          size_t idx = res_.SourceIndex(probe, sc);
          if (idx == std::string::npos)
            throw OracleError(904, "\"" + Join(it.starQual, ".") + "\": invalid identifier");
          items.push_back(StarOf(sc.src[idx]));
          for (auto& c : sc.src[idx].cols) cols.push_back(c);
        }
        continue;
      }
      ColumnInfo t;
      std::string e = ExprSql(it.e, sc, t);
      // Every item gets an explicit alias, so the result columns carry Oracle's default names and
      // not whatever the server would choose for an expression.
      std::string name = it.alias.empty() ? DefaultName(*it.e) : it.alias;
      t.Name = name;
      cols.push_back({name, t});
      items.push_back(e + " AS " + QuoteIdent(name));
    }
    out += Join(items, ", ");
    // ROWNUM counts rows before grouping, DISTINCT and analytics: on a single table the
    // limit moves into the FROM, under the same alias
    bool wrapped = false;
    if (limit && !limit->empty() && !dualOnly && s.from.size() == 1 && outerConds.empty() &&
        (s.distinct || !s.groupBy.empty() || s.having || HasAggregate(s))) {
      // SELECT COUNT(*) FROM t WHERE ROWNUM <= 5 must count at most five rows, and a LIMIT at the
      // end would instead limit the single result row. The other conditions move inside with the
      // limit, since Oracle counts only the rows that pass them.
      std::string w = ExprList(rest, sc, " AND ");
      std::string inner =
          "SELECT * FROM " + fromSql[0] + (rest.empty() ? "" : " WHERE " + w) + " LIMIT " + *limit;
      out += " FROM (" + inner + ") AS " + QuoteIdent(sc.src[0].alias);
      // Clearing the limit and the conditions keeps the caller from adding the LIMIT again and the
      // WHERE below from repeating what now stands inside the FROM.
      limit->clear();
      rest.clear();
      wrapped = true;
    }
    if (!dualOnly && !wrapped) {
      out += " FROM ";
      bool ansi = false;
      for (auto& tr : s.from) ansi = ansi || !tr.join.empty();
      if (ansi) {
        for (size_t i = 0; i < s.from.size(); ++i) {
          const TableRef& tr = s.from[i];
          if (i == 0)
            out += fromSql[i];
          else if (tr.join.empty())
            out += ", " + fromSql[i];
          else {
            std::string j = tr.join == "INNER"   ? "JOIN"
                            : tr.join == "CROSS" ? "CROSS JOIN"
                                                 : tr.join + " JOIN";
            if (tr.join == "RIGHT" || tr.join == "FULL") j = tr.join + " JOIN";
            out += " " + j + " " + fromSql[i];
            if (tr.on) {
              ColumnInfo t;
              out += " ON " + ExprSql(tr.on, sc, t);
            }
          }
        }
      } else {
        // Sources marked with (+) leave the plain list and return as LEFT JOINs: FROM a, b WHERE
        // a.id = b.id(+) becomes FROM a LEFT JOIN b ON a.id = b.id. Their conditions belong in ON,
        // because in WHERE they would reject the very rows that have no match. At least one source
        // must be left to join onto.
        std::vector<std::string> inner;
        for (size_t i = 0; i < fromSql.size(); ++i)
          if (!outerConds.count(i)) inner.push_back(fromSql[i]);
        if (inner.empty()) throw OracleError(1468, "a predicate may reference only one outer-joined table");
        out += Join(inner, d_.innerTables);
        for (auto& [idx, cs] : outerConds) {
          std::string on = ExprList(cs, sc, " AND ");
          out += " LEFT JOIN " + fromSql[idx] + " ON " + on;
        }
      }
    }
    if (!rest.empty()) out += " WHERE " + ExprList(rest, sc, " AND ");
    if (!s.groupBy.empty()) out += " GROUP BY " + ExprList(s.groupBy, sc, ", ");
    if (s.having) {
      ColumnInfo t;
      out += " HAVING " + ExprSql(s.having, sc, t);
    }
    if (order && !order->empty()) {
      std::vector<std::string> o;
      // The finished output columns are passed along so that a term may name a select alias.
      for (auto& it : *order) o.push_back(OrderTerm(it, sc, cols, false));
      out += " ORDER BY " + Join(o, ", ");
    }
    if (outCols) *outCols = cols;
    return out;
  }

  // Also true for analytic calls, since Core uses the answer to decide whether ROWNUM must apply
  // before rows are combined. A sub-query is not entered: its aggregates group its own rows and
  // leave this block as it is. HAVING is not looked at here, so Core tests it separately.
  static bool ExprHasAggregate(const ExprP& e) {
    if (!e) return false;
    if (e->kind == Expr::Func && e->parts.size() == 1) {
      const Builtin* b = FindBuiltin(e->parts[0]);
      if ((b && b->aggregate) || e->hasOver) return true;
    }
    if (e->kind == Expr::Subquery || e->kind == Expr::Exists) return false;
    for (auto& a : e->args)
      if (ExprHasAggregate(a)) return true;
    return false;
  }
  static bool HasAggregate(const Select& s) {
    for (auto& it : s.items)
      if (ExprHasAggregate(it.e)) return true;
    return false;
  }

  // Names a select item without an alias: a column by its last part, anything else by its source
  // text in upper case without spaces, so max( sal ) becomes MAX(SAL). Without source text the
  // name is EXPR.
  std::string DefaultName(const Expr& e) {
    if (e.kind == Expr::Column) return e.parts.back();
    if (e.srcEnd > e.srcBegin && src_) {
      std::string t = src_->substr(e.srcBegin, e.srcEnd - e.srcBegin);
      std::string out;
      bool inStr = false;
      for (char c : t) {
        // Text inside a literal keeps its case and spaces. A doubled quote flips the state twice
        // and so leaves the scan inside the literal.
        if (c == '\'') inStr = !inStr;
        if (!inStr && std::isspace(static_cast<unsigned char>(c))) continue;
        out += inStr ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      // at most 30 bytes, never part of a character
      size_t n = std::min<size_t>(out.size(), 30);
      while (n > 0 && n < out.size() && (static_cast<unsigned char>(out[n]) & 0xC0) == 0x80) --n;
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so when the first byte cut off is
      // one of these, the cut has moved back to the start of that character.
      return out.substr(0, n);
    }
    return "EXPR";
  }

  // ------------------------------------------------------------ expressions
  std::string ExprSql(const ExprP& ep, Scope& sc, ColumnInfo& t) {
    // The type in t is a result and not a request: each kind reports what it produced, and the
    // parent decides on conversions by calling Coerce, Want, AsText or Store on the finished text.
    const Expr& e = *ep;
    switch (e.kind) {
      case Expr::Number:
        t = Typed(DataType::Number);
        return e.text;
      case Expr::String:
        t = Typed(DataType::Varchar);
        t.Size = static_cast<int>(e.text.size());
        return QuoteStr(e.text);
      case Expr::Null:
        t = Typed(DataType::Unknown);
        return "NULL";
      case Expr::Bind:
        // A bind's type is unknown when it is written. What it is compared with or stored into
        // decides later how its value is converted.
        t = Typed(DataType::Unknown);
        return Slot(BindSlot::User, e.text);
      case Expr::Star:
        return "*";
      case Expr::Column:
        return Column(e, sc, t);
      case Expr::Func:
        return Func(e, sc, t);
      case Expr::Unary: {
        // WithoutPrior removes PRIOR from a CONNECT BY condition, so one that arrives here stands
        // elsewhere. An empty level means the block has no hierarchy at all; otherwise PRIOR is
        // merely in the wrong place, as in START WITH.
        if (e.text == "PRIOR")
          throw sc.level.empty() ? OracleError(1788, "CONNECT BY clause required in this query block")
                                 : OracleError(976, "Specified pseudocolumn or operator not allowed here.");
        ColumnInfo a;
        std::string x = ExprSql(e.args[0], sc, a);
        if (e.text == "NOT") {
          t = Typed(DataType::Boolean);
          return "NOT (" + x + ")";
        }
        t = a.Type == DataType::Date ? a : Typed(DataType::Number);
        // The parentheses keep two minus signs apart: a doubled minus would otherwise read as --,
        // the start of an SQL comment. A unary plus is dropped.
        return e.text == "-" ? "-(" + x + ")" : x;
      }
      case Expr::Binary:
        return Binary(e, sc, t);
      case Expr::Case: {
        std::string out = "CASE";
        size_t i = 0;
        ColumnInfo bt;
        ExprP base = e.hasBase ? e.args[0] : nullptr;
        if (e.hasBase) out += " " + ExprSql(e.args[i++], sc, bt);
        // The operands lie in one list: the base of a simple CASE if there is one, then WHEN and
        // THEN in pairs, then the ELSE value last. This index is where the pairs end.
        size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
        bool first = true;
        for (; i + 1 < pairsEnd + 1 && i < pairsEnd; i += 2) {
          ColumnInfo ct, rt;
          std::string w = ExprSql(e.args[i], sc, ct);
          // a simple CASE compares values of one type family, or the server refuses it
          if (base && ((IsNumber(base, bt) && IsText(e.args[i], ct)) ||
                       (IsText(base, bt) && IsNumber(e.args[i], ct))))
            throw OracleError(932, std::string("inconsistent datatypes: expected ") +
                                       (IsNumber(base, bt) ? "NUMBER got CHAR" : "CHAR got NUMBER"));
          out += " WHEN " + w + " THEN " + ExprSql(e.args[i + 1], sc, rt);
          // The result type is that of the first branch with a known one, so CASE WHEN x THEN NULL
          // ELSE 1 END is a number.
          if (first || t.Type == DataType::Unknown) t = rt;
          first = false;
        }
        if (e.hasElse) {
          ColumnInfo rt;
          out += " ELSE " + ExprSql(e.args.back(), sc, rt);
          if (t.Type == DataType::Unknown) t = rt;
        }
        return out + " END";
      }
      case Expr::Subquery: {
        std::vector<ColMeta> cols;
        // While the sub-query is being written, Correlate notes in corr each outer value it reads,
        // and Volatile notes whether it calls something that may change. Only a single aggregate
        // block is a candidate for keeping its value.
        Correlation corr;
        corr.outer = &sc;
        const bool keep = keepScalars_ && e.sub->compound.empty() && HasAggregate(*e.sub);
        if (keep) correlations_.push_back(&corr);
        std::string q;
        try {
          q = Query(*e.sub, &sc, &cols);
        } catch (...) {
          // The list holds a pointer to a local variable, so it must be taken off on an error too.
          if (keep) correlations_.pop_back();
          throw;
        }
        if (keep) correlations_.pop_back();
        t = cols.empty() ? Typed(DataType::Unknown) : cols[0].info;
        t.Name.clear();
        std::string x = ScalarSubquery(q, cols.size());
        // The value is kept only for a one-column sub-query that reads at least one outer value
        // and nothing volatile. Without outer values there is no set to keep it under, and the
        // plain text is used.
        if (keep && cols.size() == 1 && corr.keepable && !corr.refs.empty()) return Kept(x, corr.refs);
        return x;
      }
      case Expr::Exists: {
        t = Typed(DataType::Boolean);
        return std::string(e.neg ? "NOT " : "") + "EXISTS (" + Query(*e.sub, &sc, nullptr) + ")";
      }
      case Expr::In: {
        t = Typed(DataType::Boolean);
        ColumnInfo lt;
        std::string l = ExprSql(e.args[0], sc, lt);
        if (e.sub) return l + (e.neg ? " NOT IN (" : " IN (") + Query(*e.sub, &sc, nullptr) + ")";
        // SQLite takes a list of rows after IN only from a sub-query, so the list is spelled out:
        // (a, b) IN ((1, 2), (3, 4)) becomes ((a, b) = (1, 2) OR (a, b) = (3, 4)), with NOT in
        // front when negated.
        if (e.args[0]->kind == Expr::Tuple) {
          std::vector<std::string> ors;
          for (size_t i = 1; i < e.args.size(); ++i) {
            ColumnInfo x;
            ors.push_back(l + " = " + ExprSql(e.args[i], sc, x));
          }
          std::string r = "(" + Join(ors, " OR ") + ")";
          return e.neg ? "NOT " + r : r;
        }
        std::vector<std::string> v;
        for (size_t i = 1; i < e.args.size(); ++i) {
          ColumnInfo x;
          // Each list value is converted towards the type on the left, so a text or bind compared
          // with a date column is read as a date.
          v.push_back(Coerce(e.args[i], ExprSql(e.args[i], sc, x), x, lt));
        }
        return l + (e.neg ? " NOT IN (" : " IN (") + Join(v, ", ") + ")";
      }
      case Expr::Between: {
        t = Typed(DataType::Boolean);
        ColumnInfo a, b, c;
        std::string x = ExprSql(e.args[0], sc, a);
        std::string lo = ExprSql(e.args[1], sc, b), hi = ExprSql(e.args[2], sc, c);
        // Both bounds are converted towards the tested value's type; the tested value itself stays
        // as it is.
        lo = Coerce(e.args[1], lo, b, a);
        hi = Coerce(e.args[2], hi, c, a);
        return "(" + x + (e.neg ? " NOT BETWEEN " : " BETWEEN ") + lo + " AND " + hi + ")";
      }
      case Expr::Like: {
        t = Typed(DataType::Boolean);
        ColumnInfo a, b;
        std::string x = ExprSql(e.args[0], sc, a);
        // LIKE compares text, so a date is first written out as text.
        if (a.Type == DataType::Date) x = "ora_tochar_date(" + x + ")";
        std::string out = x + (e.neg ? " NOT LIKE " : " LIKE ") + ExprSql(e.args[1], sc, b);
        if (e.args.size() > 2) {
          ColumnInfo c;
          out += " ESCAPE " + ExprSql(e.args[2], sc, c);
        } else if (d_.Is(Dialect::Postgres)) {
          out += " ESCAPE ''";  // Oracle's LIKE has no escape character unless given one
        }
        return "(" + out + ")";
      }
      case Expr::IsNull: {
        t = Typed(DataType::Boolean);
        ColumnInfo a;
        return "(" + ExprSql(e.args[0], sc, a) + (e.neg ? " IS NOT NULL)" : " IS NULL)");
      }
      case Expr::Tuple: {
        std::vector<std::string> v;
        for (auto& a : e.args) {
          ColumnInfo x;
          v.push_back(ExprSql(a, sc, x));
        }
        t = Typed(DataType::Unknown);
        return "(" + Join(v, ", ") + ")";
      }
      case Expr::Cast: {
        ColumnInfo a;
        std::string x = ExprSql(e.args[0], sc, a);
        t = ParseOracleType(e.text);
        switch (t.Type) {
          case DataType::Number:
            return "ora_num(" + x + ")";
          case DataType::Date:
            return "ora_as_date(" + x + ")";
          case DataType::Varchar:
          case DataType::Char:
          case DataType::Clob:
            if (d_.Is(Dialect::Postgres)) return AsText(e.args[0], x, a);
            return a.Type == DataType::Date ? "ora_tochar_date(" + x + ")" : "ora_concat(" + x + ")";
          default:
            return x;
        }
      }
    }
    return "NULL";
  }

  // A correlated scalar sub-query of an aggregate in a query runs once per distinct set of
  // the outer values it reads, for one execution of the statement: the value is kept under
  // them (and the sub-query's own binds and clock are the execution's). The CASE runs the
  // sub-query only when no value is kept.
  std::string Kept(const std::string& scalar, const std::vector<std::string>& refs) {
    // The key starts with the slot of the current execution, so nothing kept in one run is found
    // in the next. The number after it separates two sub-queries that read the same outer values.
    // The first sub-query reading E.DEPTNO has the key: execution slot, 0, "E"."DEPTNO".
    std::string key = Slot(BindSlot::Execution, "") + ", " + std::to_string(keptScalars_++);
    for (auto& r : refs) key += ", " + r;
    return "CASE WHEN ora_kept_has(" + key + ") THEN ora_kept_get(" + key + ") ELSE ora_kept_put(" + key +
           ", " + scalar + ") END";
  }

  // A scalar sub-query gives one value: of its rows at most two are read, and a second is
  // ORA-01427 (SQLite would take the first silently). A list of values (SET (a, b) = ...)
  // stays as it is.
  std::string ScalarSubquery(const std::string& q, size_t columns) const {
    // a server that refuses the second row itself reads the sub-query as it is
    if (columns != 1 || !d_.scalarGuard) return "(" + q + ")";
    // The WITH clause names the column v whatever the sub-query calls it. Two rows are enough to
    // notice that there is more than one, so the rest are never read.
    return "(WITH \"ora$scalar\"(v) AS (" + q + ") SELECT ora_single(v) FROM (SELECT v FROM \"ora$scalar\" LIMIT 2))";
  }

  // A plain bind slot converts its value before binding; any other text gets the SQL function.
  std::string Want(const std::string& sqlText, DataType want, const char* fn) {
    // The text counts as a plain slot only if it is the bind mark followed by digits to the end;
    // the number less one is the slot's position. A slot holds one conversion, so the first use
    // sets it, later uses wanting the same type share it, and a use wanting another type gets the
    // function.
    if (d_.bindConversions && sqlText.size() > 1 && sqlText[0] == d_.bindMark &&
        sqlText.find_first_not_of("0123456789", 1) == std::string::npos) {
      BindSlot& b = tr_.slots[static_cast<size_t>(std::stoi(sqlText.substr(1)) - 1)];
      if (b.kind != BindSlot::SysDate && (b.want == DataType::Unknown || b.want == want)) {
        b.want = want;
        return sqlText;
      }
    }
    return d_.Fn(fn) + "(" + sqlText + ")";
  }

  // A bind written once in the statement, alone in its slot, is rounded to the column's
  // scale as it is bound rather than by a function per value.
  bool RoundedAtBind(const std::string& slotText, const std::string& name, int scale) {
    // Must be called after Want has set the slot to a number, as Store does, because a slot with
    // any other conversion is turned down. A scale of zero or more means rounding is already set.
    // On false the caller wraps the value in the rounding function.
    if (!d_.bindConversions || slotText.size() < 2 || slotText[0] != d_.bindMark ||
        slotText.find_first_not_of("0123456789", 1) != std::string::npos || !src_)
      return false;
    BindSlot& b = tr_.slots[static_cast<size_t>(std::stoi(slotText.substr(1)) - 1)];
    if (b.kind != BindSlot::User || b.want != DataType::Number || b.scale >= 0) return false;
    const std::string upper = UpperCase(name);
    int uses = 0;
    // The source is read again to count uses of the name. Rounding changes the value everywhere it
    // appears, so in SET a = :x, b = :x rounding for a would also alter what b receives; only a
    // single use qualifies.
    for (const ast::Token& t : ast::Lex(*src_))
      if (t.kind == ast::Tok::Bind && UpperCase(t.text) == upper) ++uses;
    if (uses != 1) return false;
    b.scale = scale;
    return true;
  }

  // A value as text, as Oracle writes it (on a server that converts nothing by itself).
  std::string AsText(const ExprP& e, const std::string& x, const ColumnInfo& have) {
    if (e->kind == Expr::Bind) return Want(x, DataType::Varchar, "ora_tochar");
    switch (have.Type) {
      case DataType::Number:
        return "ora_tochar(" + x + ")";
      case DataType::Date:
        return "ora_tochar_date(" + x + ")";
      // Text of unknown type is given a cast so that the server need not guess. A NULL literal has
      // no value to convert and stays bare.
      case DataType::Unknown:
        return e->kind == Expr::Null ? x : "(" + x + ")::text";
      default:
        return x;
    }
  }

  // Implicit conversion of a bind or literal compared with / stored into a typed value.
  std::string Coerce(const ExprP& e, const std::string& sqlText, const ColumnInfo& have,
                     const ColumnInfo& want) {
    // Converts this side only if the rule for the two types says so; a comparison therefore calls
    // it once for each side. A bind may be converted in its slot through Want, while other text is
    // always wrapped in the function.
    const bool bound = e->kind == Expr::Bind;
    switch (ImplicitConversion(e, have, want)) {
      case Conversion::ToDate:
        return bound ? Want(sqlText, DataType::Date, "ora_as_date") : "ora_as_date(" + sqlText + ")";
      case Conversion::ToNumber:
        return bound ? Want(sqlText, DataType::Number, "ora_num") : "ora_num(" + sqlText + ")";
      case Conversion::None:
        // a server that converts nothing by itself is told a bind compared with text is text
        if (bound && !d_.bindConversions && (want.Type == DataType::Varchar || want.Type == DataType::Char))
          return Want(sqlText, DataType::Varchar, "ora_tochar");
        break;
    }
    return sqlText;
  }

  // A left operand of the same level needs no parentheses of its own: long chains
  // (a AND b AND ..., 1 + 2 + ...) then stay flat for SQLite's parser.
  static bool SameLevel(const std::string& op, const ExprP& left) {
    // Only the left operand may lose its parentheses: 5 - (3 - 1) is 3, but 5 - 3 - 1 is 1. Plus
    // and minus share a level, while AND, OR and * join only with themselves.
    if (left->kind != Expr::Binary) return false;
    const std::string& l = left->text;
    if (op == "AND" || op == "OR" || op == "*") return l == op;
    if (op == "+" || op == "-") return l == "+" || l == "-";
    return false;
  }
  // Removes the first and last characters without checking that they match each other, so it is
  // meant for text that one pair encloses as a whole. Callers ask SameLevel first, which ensures
  // the text came from Binary.
  static std::string Unwrap(std::string s) {
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') return s.substr(1, s.size() - 2);
    return s;
  }

  std::string Binary(const Expr& e, Scope& sc, ColumnInfo& t) {
    const std::string& op = e.text;
    if (op == "AND" || op == "OR") {
      ColumnInfo a, b;
      t = Typed(DataType::Boolean);
      std::string l = ExprSql(e.args[0], sc, a);
      if (SameLevel(op, e.args[0])) l = Unwrap(l);
      return "(" + l + " " + op + " " + ExprSql(e.args[1], sc, b) + ")";
    }
    if (op == "||") {
      // A chain is flattened into one call, a || b || c giving three arguments, in place of calls
      // nested in calls.
      std::vector<ExprP> parts;
      std::function<void(const ExprP&)> flat = [&](const ExprP& x) {
        if (x->kind == Expr::Binary && x->text == "||") {
          flat(x->args[0]);
          flat(x->args[1]);
        } else {
          parts.push_back(x);
        }
      };
      flat(e.args[0]);
      flat(e.args[1]);
      std::vector<std::string> v;
      int size = 0;
      const bool pg = d_.Is(Dialect::Postgres);
      for (auto& p : parts) {
        ColumnInfo x;
        std::string s = ExprSql(p, sc, x);
        if (pg)
          s = AsText(p, s, x);
        else if (x.Type == DataType::Date)
          s = "ora_tochar_date(" + s + ")";
        // The result's size is the sum of the parts, with 40 for a number of no stated size,
        // capped at 4000. For example, a two-character literal joined to such a number gives 42.
        size += x.Size ? x.Size : (x.Type == DataType::Number ? 40 : 0);
        v.push_back(s);
      }
      t = Typed(DataType::Varchar);
      t.Size = std::min(size, 4000);
      // concat() passes over NULLs as Oracle's ||; what is left empty is NULL
      if (pg) return "nullif(concat(" + Join(v, ", ") + "), '')";
      return "ora_concat(" + Join(v, ", ") + ")";
    }
    ColumnInfo a, b;
    std::string l = ExprSql(e.args[0], sc, a), r = ExprSql(e.args[1], sc, b);
    if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") {
      t = Typed(DataType::Boolean);
      // Each side is converted against the other's original type. The types in a and b are not
      // changed by the first conversion, so the second still sees what was really there.
      l = Coerce(e.args[0], l, a, b);
      r = Coerce(e.args[1], r, b, a);
      return "(" + l + " " + op + " " + r + ")";
    }
    // Both SQLite and PostgreSQL divide integers to an integer, making 1 / 2 zero, so division
    // goes through a function.
    if (op == "/") {
      t = Typed(DataType::Number);
      return "ora_div(" + l + ", " + r + ")";
    }
    t = Typed(ArithmeticType(op, a, b));
    if (e.args[0]->kind == Expr::Bind || a.Type == DataType::Varchar)
      l = Want(l, DataType::Number, "ora_num");
    if (e.args[1]->kind == Expr::Bind || b.Type == DataType::Varchar)
      r = Want(r, DataType::Number, "ora_num");
    // In 1 + 2 + 3 the left side arrives as (1 + 2) and the result is (1 + 2 + 3). A left side
    // that came back as a call, such as ora_date(...), has no outer pair of its own and is kept
    // whole.
    if (SameLevel(op, e.args[0]) && l.front() == '(') l = Unwrap(l);
    if (d_.intervalDates && (op == "+" || op == "-") && (a.Type == DataType::Date || b.Type == DataType::Date)) {
      // days as intervals; the difference of two dates is a number of days
      if (a.Type == DataType::Date && b.Type == DataType::Date) return "ora_days(" + l + " - " + r + ")";
      // Subtracting days adds their negative: d - 3 becomes ora_add_days(d, -(3)). For a number
      // plus a date the operands change places, because the function takes the date first.
      if (a.Type == DataType::Date) return "ora_add_days(" + l + ", " + (op == "-" ? "-(" + r + ")" : r) + ")";
      if (op == "+") return "ora_add_days(" + r + ", " + l + ")";
    }
    // a date moved past the calendar (SYSDATE + 1e300) is the server's ORA-01841
    if (t.Type == DataType::Date) return "ora_date(" + l + " " + op + " " + r + ")";
    return "(" + l + " " + op + " " + r + ")";
  }

  // The outer values a sub-query reads, while it is written.
  struct Correlation {
    const Scope* outer = nullptr;  // the block the sub-query stands in
    std::vector<std::string> refs;
    bool keepable = true;  // false: it reads something that may change within the execution
  };
  // True when s is the block the sub-query stands in or one further out. Such a column keeps one
  // value during a run of the sub-query; a column of the sub-query's own tables does not, and
  // gives false.
  static bool Encloses(const Scope* outer, const Scope* s) {
    for (const Scope* p = outer; p; p = p->parent)
      if (p == s) return true;
    return false;
  }
  // A column reference: an outer value of every sub-query being written that it lies outside.
  void Correlate(const Resolved& r, const std::string& text) {
    // With nested sub-queries one reference may be outside several of them, so each is checked
    // against its own block. A reference without a known scope or qualifier cannot be told apart
    // by its text, and it rules out keeping the value.
    for (Correlation* c : correlations_) {
      if (!r.scope || r.qualifier.empty()) {
        c->keepable = false;
      } else if (Encloses(c->outer, r.scope) &&
                 std::find(c->refs.begin(), c->refs.end(), text) == c->refs.end()) {
        c->refs.push_back(text);
      }
    }
  }
  void Volatile() {
    // All sub-queries being written are marked, not just the innermost, since running an outer one
    // also runs what stands inside it.
    for (Correlation* c : correlations_) c->keepable = false;
  }

  std::string Column(const Expr& e, Scope& sc, ColumnInfo& t) {
    Resolved r = res_.Column(e, sc);
    t = r.type;
    switch (r.kind) {
      case Resolved::Column: {
        std::string x =
            (r.qualified || !r.qualifier.empty() ? QuoteIdent(r.qualifier) + "." : "") + QuoteIdent(r.name);
        if (!correlations_.empty()) Correlate(r, x);
        return x;
      }
      case Resolved::RowId: {
        std::string x = QuoteIdent(r.qualifier) + "." + d_.rowid;
        if (!correlations_.empty()) Correlate(r, x);
        return x;
      }
      case Resolved::Variable:
        return Slot(BindSlot::Var, r.name);
      case Resolved::Routine:
        Volatile();
        if (d_.Is(Dialect::Postgres)) return QuoteIdent(r.name) + "()";
        return "ora_call(" + QuoteStr(r.name) + ")";
      case Resolved::SysDate:
        // a stored text (a view) reads the clock when it runs
        return ddl_ ? d_.Fn("ora_sysdate") + "()" : Slot(BindSlot::SysDate, "SYSDATE");
      case Resolved::Rownum:
        return "row_number() OVER ()";
      case Resolved::Literal:
        return r.name;
      case Resolved::NextVal:
        Volatile();
        // The sequence name is quoted twice: PostgreSQL reads the string argument as an
        // identifier, so the double quotes inside it preserve upper case, as in nextval('"SEQ"').
        if (d_.Is(Dialect::Postgres)) return "nextval(" + QuoteStr(QuoteIdent(r.name)) + ")";
        return "ora_nextval(" + QuoteStr(r.name) + ")";
      case Resolved::CurrVal:
        Volatile();
        if (d_.Is(Dialect::Postgres)) return "currval(" + QuoteStr(QuoteIdent(r.name)) + ")";
        return "ora_currval(" + QuoteStr(r.name) + ")";
    }
    return "NULL";
  }

  // Appends one type per written argument, so with an empty list at the start types[i] belongs to
  // argument from + i. Starting later lets a generator handle the leading arguments itself.
  std::string Args(const Expr& e, Scope& sc, std::vector<ColumnInfo>& types, size_t from = 0) {
    std::vector<std::string> v;
    for (size_t i = from; i < e.args.size(); ++i) {
      ColumnInfo t;
      v.push_back(ExprSql(e.args[i], sc, t));
      types.push_back(t);
    }
    return Join(v, ", ");
  }

  // A routine's arguments, each converted as Oracle converts it to the type the routine
  // declares (a server's routine declares them; the engine's take any value).
  std::string RoutineArgs(const Expr& e, Scope& sc, const Routine& r) {
    std::vector<std::string> v;
    for (size_t i = 0; i < e.args.size(); ++i) {
      ColumnInfo have;
      std::string x = ExprSql(e.args[i], sc, have);
      // Arguments beyond the declared parameters, or whose parameter has no known type, pass
      // through unconverted.
      if (i < r.Params.size() && r.Params[i].Type != DataType::Unknown) {
        ColumnInfo want;
        want.Type = r.Params[i].Type;
        x = want.Type == DataType::Varchar ? AsText(e.args[i], x, have) : Coerce(e.args[i], x, have, want);
      }
      v.push_back(x);
    }
    return Join(v, ", ");
  }

  // Each expression's SQL in order, its type not wanted, joined by Sep.
  std::string ExprList(const std::vector<ExprP>& es, Scope& sc, const std::string& Sep) {
    std::vector<std::string> v;
    for (auto& e : es) {
      ColumnInfo t;
      v.push_back(ExprSql(e, sc, t));
    }
    return Join(v, Sep);
  }

  std::string Over(const Expr& e, Scope& sc) {
    if (!e.hasOver) return "";
    std::string out = " OVER (";
    if (!e.partition.empty()) out += "PARTITION BY " + ExprList(e.partition, sc, ", ");
    if (!e.overOrder.empty()) {
      std::vector<std::string> v;
      for (auto& o : e.overOrder) v.push_back(OrderTerm(o, sc, {}, false));
      out += std::string(e.partition.empty() ? "" : " ") + "ORDER BY " + Join(v, ", ");
    }
    return out + ")";
  }

  // A built-in's generator writes through this, in the scope of the call.
  class BuiltinCall final : public CallWriter {
   public:
    // Holds references to the writer, the call and its scope, so it may be used only while the
    // generator runs.
    BuiltinCall(Writer& w, const Expr& e, Scope& sc) : w_(w), e_(e), sc_(sc) {}
    const Expr& Call() const override { return e_; }
    std::string Sql(const ExprP& x, ColumnInfo& t) override { return w_.ExprSql(x, sc_, t); }
    std::string Args(size_t from, std::vector<ColumnInfo>& types) override {
      return w_.Args(e_, sc_, types, from);
    }
    std::string Over() override { return w_.Over(e_, sc_); }
    const Dialect& Dia() const override { return w_.d_; }
    std::string AsText(const ExprP& x, const std::string& sqlText, const ColumnInfo& have) override {
      return w_.AsText(x, sqlText, have);
    }
    std::string Coerce(const ExprP& x, const std::string& sqlText, const ColumnInfo& have,
                       const ColumnInfo& want) override {
      return w_.Coerce(x, sqlText, have, want);
    }

   private:
    Writer& w_;
    const Expr& e_;
    Scope& sc_;
  };

  std::string Func(const Expr& e, Scope& sc, ColumnInfo& t) {
    // Parentheses from the source are parsed as a function named "(". They are written back, and
    // the type inside passes through unchanged.
    if (e.parts.size() == 1 && e.parts[0] == "(") {
      std::string x = ExprSql(e.args[0], sc, t);
      return "(" + x + ")";
    }
    std::string name = Join(e.parts, ".");
    size_t n = e.args.size();
    // Built-ins are looked up before database routines, so a one-part name that matches both is
    // the built-in. A dotted name such as pkg.fn skips this step. The argument count is checked
    // first, so a generator sees only counts the built-in accepts.
    if (const Builtin* builtin = e.parts.size() == 1 ? FindBuiltin(name) : nullptr) {
      CheckArity(*builtin, n);
      BuiltinCall call(*this, e, sc);
      return builtin->generate(call, t);
    }
    // a database routine
    if (auto* r = res_.FindRoutine(name)) {
      if (!r->IsFunction) throw OracleError(904, "\"" + name + "\": invalid identifier");
      // Only a surplus is refused, and only when the parameters are known; fewer arguments are let
      // through, since Oracle parameters may have defaults.
      if (!r->Params.empty() && n > r->Params.size())
        throw OracleError(6553, "PLS-306: wrong number or types of arguments in call to '" + name + "'");
      Volatile();  // a routine may read or change anything
      std::string a = RoutineArgs(e, sc, *r);
      t = Typed(r->ResultType);
      // a server's routine is a function of the dotted name
      if (d_.Is(Dialect::Postgres)) return QuoteIdent(r->Name) + "(" + a + ")";
      return "ora_call(" + QuoteStr(r->Name) + (a.empty() ? "" : ", " + a) + ")";
    }
    throw OracleError(904, "\"" + Join(e.parts, "\".\"") + "\": invalid identifier");
  }

  // ------------------------------------------------------------ DML / DDL
  Source Target(const ast::Statement& st) {
    Source src = res_.Target(st);
    // The target's name is recorded in the translation for the caller as well as used in the text.
    tr_.table = src.folded;
    return src;
  }

  std::string Insert(const ast::Statement& st) {
    Source target = Target(st);
    std::vector<std::string> cols = st.columns;
    // An INSERT without a column list fills the table's columns in their own order.
    if (cols.empty())
      for (auto& c : target.cols) cols.push_back(c.name);
    // Runs parallel to cols, so value i is stored by the rules of metas[i]. The pointers lead into
    // target.cols, which must not change while they are in use.
    std::vector<const ColMeta*> metas;
    for (auto& c : cols) {
      const ColMeta* m = nullptr;
      for (auto& tc : target.cols)
        if (tc.name == c) m = &tc;
      if (!m) throw OracleError(904, "\"" + c + "\": invalid identifier");
      metas.push_back(m);
    }
    std::vector<std::string> qc;
    for (auto& c : cols) qc.push_back(QuoteIdent(c));
    std::string out = "INSERT INTO " + QuoteIdent(target.folded) + " (" + Join(qc, ", ") + ") ";
    Scope sc;
    if (st.query) return out + Query(*st.query, &sc, nullptr);
    if (st.values.size() != cols.size())
      throw OracleError(st.values.size() < cols.size() ? 947 : 913,
                        st.values.size() < cols.size() ? "not enough values" : "too many values");
    std::vector<std::string> v;
    for (size_t i = 0; i < st.values.size(); ++i) {
      ColumnInfo t;
      std::string x = ExprSql(st.values[i], sc, t);
      v.push_back(Store(st.values[i], x, t, metas[i]->info));
    }
    return out + "VALUES (" + Join(v, ", ") + ")";
  }

  // a value stored into a column: dates from text, text from numbers as Oracle writes them
  std::string Store(const ExprP& e, const std::string& x, const ColumnInfo& have, const ColumnInfo& col) {
    // Chooses the conversion by the column's type, in order: dates, numbers with a declared
    // precision, other numbers, then text. What matches none of these is stored as written.
    if (col.Type == DataType::Date) return Coerce(e, x, have, col);
    // NUMBER(p,s) keeps the value rounded to its scale
    if (col.Type == DataType::Number && col.Precision > 0 && col.Scale >= 0 && e->kind != Expr::Null) {
      std::string v = e->kind == Expr::Bind || IsText(e, have) ? Want(x, DataType::Number, "ora_num") : x;
      // A literal without a point or exponent is whole and needs no rounding: for NUMBER(10,2), 5
      // stays 5, while 5.126 becomes ora_round(5.126, 2).
      if (e->kind == Expr::Number && e->text.find_first_of(".eE") == std::string::npos) return v;
      // Relies on the Want call above having made the slot a number; if the bind does not qualify,
      // the rounding function is used.
      if (e->kind == Expr::Bind && RoundedAtBind(v, e->text, col.Scale)) return v;
      return d_.Fn("ora_round") + "(" + v + ", " + std::to_string(col.Scale) + ")";
    }
    if (col.Type == DataType::Number && e->kind == Expr::Bind) return Want(x, DataType::Number, "ora_num");
    if ((col.Type == DataType::Varchar || col.Type == DataType::Char || col.Type == DataType::Clob) &&
        (have.Type == DataType::Number || have.Type == DataType::Unknown) && e->kind != Expr::Null) {
      if (d_.Is(Dialect::Postgres)) return AsText(e, x, have);
      return e->kind == Expr::Bind ? Want(x, DataType::Varchar, "ora_concat") : "ora_concat(" + x + ")";
    }
    if ((col.Type == DataType::Varchar || col.Type == DataType::Char) && have.Type == DataType::Date)
      return "ora_tochar_date(" + x + ")";
    return x;
  }

  std::string Update(const ast::Statement& st) {
    Source target = Target(st);
    Scope sc;
    // The target is the scope's one source, so both the SET values and the WHERE can read its
    // columns, and sub-queries in them can refer to the row being changed.
    sc.src.push_back(target);
    std::string out = "UPDATE " + QuoteIdent(target.folded) + " AS " + QuoteIdent(target.alias) + " SET ";
    std::vector<std::string> sets;
    for (auto& si : st.sets) {
      for (auto& c : si.cols)
        if (!target.Find(c)) throw OracleError(904, "\"" + c + "\": invalid identifier");
      ColumnInfo t;
      std::string x = ExprSql(si.e, sc, t);
      if (si.cols.size() == 1) {
        const ColMeta* cm = target.Find(si.cols[0]);
        sets.push_back(QuoteIdent(si.cols[0]) + " = " + (cm ? Store(si.e, x, t, cm->info) : x));
      } else {
        // For SET (a, b) = ... the right side is taken as written, with the parentheses it already
        // has.
        std::vector<std::string> qc;
        for (auto& c : si.cols) qc.push_back(QuoteIdent(c));
        std::string set(1, '(');  // appended: a literal plus a string misleads the release build's overlap check
        set += Join(qc, ", ");
        sets.push_back(set + ") = " + x);
      }
    }
    out += Join(sets, ", ");
    if (st.where) {
      ColumnInfo t;
      out += " WHERE " + ExprSql(st.where, sc, t);
    }
    return out;
  }

  std::string Delete(const ast::Statement& st) {
    Source target = Target(st);
    Scope sc;
    sc.src.push_back(target);
    // The alias is written out because column references in the WHERE are qualified with it.
    std::string out = "DELETE FROM " + QuoteIdent(target.folded) + " AS " + QuoteIdent(target.alias);
    if (st.where) {
      ColumnInfo t;
      out += " WHERE " + ExprSql(st.where, sc, t);
    }
    return out;
  }

  const Dialect& d_;
  // The statement's source text, not owned. While it is null, DefaultName cannot name items by
  // their text and RoundedAtBind declines.
  const std::string* src_ = nullptr;
  bool ddl_ = false;          // stored texts (views) call functions instead of binding
  bool keepScalars_ = false;  // a query run on its own: see Kept

 private:
  Resolver res_;
  Translation& tr_;
  // Kind and name of each value already given a slot, with its one-based index; see Slot.
  std::map<std::string, int> slots_;
  int hierarchies_ = 0;                     // recursive queries named so far
  int subqueries_ = 0;                      // sub-queries of FROM named so far
  // Points at locals of the ExprSql calls in progress, each of which adds its own entry and
  // removes it again.
  std::vector<Correlation*> correlations_;  // the sub-queries being written, outermost first
  int keptScalars_ = 0;                     // kept sub-queries written so far
};

}  // namespace

std::string GenerateQuery(const ast::Select& q, const Generation& g, Translation& tr,
                          std::vector<ColMeta>* cols, bool stored) {
  Writer w(g.env, g.vars, tr, g.dialect);
  w.src_ = &g.src;
  w.ddl_ = stored;
  // A stored text calls functions in place of binding, while keeping values needs the execution's
  // bind slot, so it is off there. It is also off when variables are in play or the dialect does
  // not offer it.
  w.keepScalars_ = !stored && !g.vars && g.dialect.keepsScalars;
  return w.Query(q, nullptr, cols);
}

std::string GenerateDml(const ast::Statement& st, const Generation& g, Translation& tr) {
  Writer w(g.env, g.vars, tr, g.dialect);
  w.src_ = &g.src;
  switch (st.kind) {
    case ast::Statement::Insert:
      return w.Insert(st);
    case ast::Statement::Update:
      return w.Update(st);
    case ast::Statement::Delete:
      return w.Delete(st);
    // Other kinds of statement give an empty string and not an error, so the caller must test for
    // it.
    default:
      return "";
  }
}

std::string GenerateExpr(const ast::ExprP& e, const Generation& g, Translation& tr, ColumnInfo& t) {
  Writer w(g.env, g.vars, tr, g.dialect);
  w.src_ = &g.src;
  // The scope has no sources, so a name in a lone expression cannot be a table's column; whatever
  // else it may mean is up to the resolver.
  Scope sc;
  return w.ExprSql(e, sc, t);
}

}  // namespace sql
