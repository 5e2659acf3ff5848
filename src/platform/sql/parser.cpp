// Recursive-descent parser of the Oracle dialect and of anonymous PL/SQL blocks.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/sql/ast.h"
#include "platform/sql/typing.h"

namespace sql::ast {

namespace {

// Builds the statement tree by recursive descent, roughly one method per grammar level, all moving
// one shared cursor over the token list. Parse checks the size and catches SET ROLE, then Parser
// lexes the text and ParseTop chooses between a block and a single statement. Methods consume what
// they recognise and throw OracleError at the first mismatch, so a partial tree is never returned.
// Depth is bounded in two ways: Nest counts live recursion, and the height stored in finished
// nodes catches deep trees that loops build.
const std::set<std::string>& Reserved() {
  // Words that end an expression or cannot be an alias.
  static const std::set<std::string> r = {
      "SELECT",    "FROM",      "WHERE",    "GROUP", "HAVING", "ORDER",  "UNION",   "MINUS",
      "INTERSECT", "AND",       "OR",       "NOT",   "ON",     "JOIN",   "LEFT",    "RIGHT",
      "FULL",      "INNER",     "CROSS",    "OUTER", "INTO",   "VALUES", "SET",     "CONNECT",
      "START",     "BY",        "AS",       "IS",    "IN",     "LIKE",   "BETWEEN", "WHEN",
      "THEN",      "ELSE",      "END",      "CASE",  "FOR",    "LOOP",   "USING",   "WITH",
      "NATURAL",   "RETURNING", "DISTINCT", "ALL",   "EXISTS", "NULL",   "PRIOR",   "ESCAPE"};
  return r;
}

class Parser {
 public:
  explicit Parser(const std::string& src) : src_(src), t_(Lex(src)) {}

  // The text must hold one statement: after the optional terminator anything but the end token
  // fails, so a second SELECT behind a semicolon is refused with ORA-933.
  StatementP ParseTop() {
    // Text of nothing but blanks and comments lexes to the end token alone and becomes an Empty
    // statement, not an error.
    if (At(Tok::End)) {
      auto st = std::make_shared<Statement>();
      st->kind = Statement::Empty;
      return st;
    }
    StatementP st;
    if (Is("BEGIN") || Is("DECLARE")) {
      st = std::make_shared<Statement>();
      st->kind = Statement::Block;
      st->block = ParseBlock();
      Accept(";");
    } else {
      st = ParseStatement();
      Accept(";");
      Accept("/");
    }
    if (!At(Tok::End)) Fail();
    return st;
  }

 private:
  // Held by reference, so the text must outlive the parser. DEFAULT and CHECK texts are cut from
  // it by token offsets.
  const std::string& src_;
  std::vector<Token> t_;
  size_t p_ = 0;

  // Nesting the tree walkers (translator, block runner) can take without exhausting the stack.
  static constexpr int kMaxDepth = 200;
  int depth_ = 0;
  // Scope guard for one level of recursion: the 200th live level passes, the 201st throws. When
  // the constructor throws, the destructor does not run and the count stays one too high, which
  // does no harm because the exception ends the parse.
  struct Nest {
    explicit Nest(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxDepth) TooDeep();
    }
    ~Nest() { --p_.depth_; }
    Parser& p_;
  };
  [[noreturn]] static void TooDeep() {
    throw OracleError(6553, "PLS-123: program too large (statement nested too deeply)");
  }
  // A missing optional part, such as a query without WHERE, counts as height 0.
  int Height(const ExprP& e) const { return e ? e->height : 0; }
  // Catches what Nest cannot see. A chain like 1+1+1 is built in a loop, so recursion stays flat
  // while the tree grows one level per operator: a literal has height 1, 199 operators give 200
  // and pass, and one more gives 201 and throws.
  void Check(int h) const {
    if (h > kMaxDepth) TooDeep();
  }

  // The cursor never moves past the end token, so every look-ahead stays in the list.
  const Token& Cur() const { return t_[p_]; }
  void Next() {
    if (p_ + 1 < t_.size()) ++p_;
  }
  // The reference stays valid after the cursor moves, since the token list does not change once
  // the constructor has filled it. At the end token the cursor stays put and the same token is
  // returned again.
  const Token& Take() {
    const Token& t = t_[p_];
    Next();
    return t;
  }
  const Token& Peek(int k = 1) const { return t_[std::min(p_ + k, t_.size() - 1)]; }
  bool At(Tok k) const { return Cur().kind == k; }
  // Strings and quoted identifiers never match, so "FROM" in double quotes is a name and not a
  // keyword. Pass words in upper case, because the lexer folds bare identifiers to it.
  bool Is(const char* word) const {
    return (Cur().kind == Tok::Ident || Cur().kind == Tok::Op) && Cur().text == word;
  }
  bool PeekIs(int k, const char* word) const {
    const Token& x = Peek(k);
    return (x.kind == Tok::Ident || x.kind == Tok::Op) && x.text == word;
  }
  bool Accept(const char* word) {
    if (Is(word)) {
      Next();
      return true;
    }
    return false;
  }
  // A statement this server does not carry out.
  [[noreturn]] void Unsupported() const {
    // Names the statement by its leading words, counted from the first token and not from the
    // cursor: a refused ALTER TABLE EMP DROP COLUMN X reports ALTER TABLE EMP.
    std::string what;
    for (size_t k = 0; k < t_.size() && k < 3 && t_[k].kind == Tok::Ident; ++k)
      what += (k ? " " : "") + t_[k].text;
    throw OracleError(3001, "unimplemented feature: " + what);
  }
  [[noreturn]] void Fail() const {
    if (At(Tok::End)) throw OracleError(900, "invalid SQL statement");
    throw OracleError(933, "SQL command not properly ended");
  }
  void Expect(const char* word) {
    if (!Accept(word)) {
      if (std::string(word) == ")") throw OracleError(907, "missing right parenthesis");
      if (std::string(word) == "FROM") throw OracleError(923, "FROM keyword not found where expected");
      if (std::string(word) == "(") throw OracleError(906, "missing left parenthesis");
      throw OracleError(900, "invalid SQL statement");
    }
  }
  std::string Name() {
    if (At(Tok::Ident)) return Take().text;
    if (At(Tok::QIdent)) return Take().text;
    throw OracleError(904, "invalid identifier");
  }
  // schema.name or name
  void QualifiedName(std::string& schema, std::string& name) {
    // The first name counts as the table until a dot shows it was the schema: HR.EMP gives HR and
    // EMP. Without a dot, schema is left as the caller passed it.
    name = Name();
    if (Is(".")) {
      Next();
      schema = name;
      name = Name();
    }
  }

  // ---------------- statements
  StatementP ParseStatement() {
    auto st = std::make_shared<Statement>();
    // The look-ahead sees through opening parentheses, so a statement such as (SELECT ...) UNION
    // SELECT ... is taken as a query too.
    if (Is("SELECT") || Is("WITH") || (Is("(") && LooksLikeQuery())) {
      st->kind = Statement::Select;
      st->query = ParseQuery();
    } else if (Accept("INSERT")) {
      st->kind = Statement::Insert;
      Expect("INTO");
      QualifiedName(st->schema, st->table);
      if (At(Tok::Ident) && !Is("VALUES") && !Is("SELECT")) st->alias = Name();
      // A parenthesis here opens the column list unless a query stands behind it: in INSERT INTO T
      // (SELECT ...) it is left for ParseQuery.
      if (Is("(") && !LooksLikeQueryAt(p_)) {
        Next();
        do st->columns.push_back(ColumnName());
        while (Accept(","));
        Expect(")");
      }
      if (Accept("VALUES")) {
        Expect("(");
        do st->values.push_back(ParseExpr());
        while (Accept(","));
        Expect(")");
      } else {
        st->query = ParseQuery();
      }
    } else if (Accept("UPDATE")) {
      st->kind = Statement::Update;
      QualifiedName(st->schema, st->table);
      if (At(Tok::Ident) && !Is("SET")) st->alias = Name();
      Expect("SET");
      do {
        // One item can hold several targets for one expression: SET (A, B) = (SELECT X, Y FROM T)
        // gives cols {A, B} and a single Subquery node in e.
        Statement::SetItem si;
        if (Accept("(")) {
          do si.cols.push_back(ColumnName());
          while (Accept(","));
          Expect(")");
        } else {
          si.cols.push_back(ColumnName());
        }
        Expect("=");
        si.e = ParseExpr();
        st->sets.push_back(std::move(si));
      } while (Accept(","));
      if (Accept("WHERE")) st->where = ParseExpr();
    } else if (Accept("DELETE")) {
      st->kind = Statement::Delete;
      Accept("FROM");
      QualifiedName(st->schema, st->table);
      if (At(Tok::Ident) && !Is("WHERE")) st->alias = Name();
      if (Accept("WHERE")) st->where = ParseExpr();
    } else if (Is("CREATE")) {
      ParseCreate(*st);
    } else if (Is("DROP") &&
               (PeekIs(1, "USER") || PeekIs(1, "ROLE") || PeekIs(1, "SYNONYM") || PeekIs(1, "PUBLIC"))) {
      // Has to be tested before the general DROP branch, which accepts any word as the kind of
      // object and would let these through.
      Unsupported();
    } else if (Accept("DROP")) {
      st->kind = Statement::Drop;
      st->dropKind = Name();
      QualifiedName(st->schema, st->table);
      // Reads past any trailing words; of these just CASCADE leaves a mark.
      while (At(Tok::Ident)) {  // CASCADE CONSTRAINTS, PURGE
        if (Is("CASCADE")) st->cascadeConstraints = true;
        Next();
      }
    } else if (Accept("COMMIT")) {
      st->kind = Statement::Commit;
      Accept("WORK");
    } else if (Accept("ROLLBACK")) {
      st->kind = Statement::Rollback;
      Accept("WORK");
    } else if (Is("SET") && PeekIs(1, "ROLE")) {
      st->kind = Statement::SetRole;
      // Nothing of it is kept: the password is skipped unread.
      p_ = t_.size() - 1;
    } else if (Is("ALTER") && PeekIs(1, "SESSION")) {
      Next(), Next();
      Expect("SET");
      st->kind = Statement::AlterSession;
      st->nlsName = Name();
      Expect("=");
      if (At(Tok::String) || At(Tok::Ident) || At(Tok::Number)) st->nlsValue = Take().text;
    } else if (Is("ALTER") && PeekIs(1, "TABLE")) {
      Next(), Next();
      st->kind = Statement::AlterTable;
      QualifiedName(st->schema, st->table);
      if (Accept("ADD")) {
        if (Is("CONSTRAINT") || Is("PRIMARY") || Is("UNIQUE") || Is("FOREIGN") || Is("CHECK")) {
          st->constraints.push_back(ParseConstraint());
        } else if (Accept("(")) {
          do st->colDefs.push_back(ParseColumnDef(*st));
          while (Accept(","));
          Expect(")");
        } else {
          st->colDefs.push_back(ParseColumnDef(*st));
        }
      } else {
        // MODIFY / DROP / RENAME would change nothing here: refused, never reported as done
        Unsupported();
      }
    } else if (Is("GRANT") || Is("REVOKE") || (Is("ALTER") && (PeekIs(1, "USER") || PeekIs(1, "ROLE")))) {
      Unsupported();
    } else if (Is("COMMENT") || Is("ANALYZE")) {
      st->kind = Statement::Ignored;
      // Jumping to the end token drops the rest unparsed and satisfies ParseTop's check that
      // nothing is left over.
      p_ = t_.size() - 1;
    } else if (Accept("CALL") || Accept("EXEC") || Accept("EXECUTE")) {
      st->kind = Statement::Call;
      // With an argument list this yields a Func node, but EXEC P without parentheses yields a
      // Column node, so whoever reads call must handle both.
      st->call = ParsePrimary();
    } else {
      throw OracleError(900, "invalid SQL statement");
    }
    return st;
  }

  // Keeps the last part only: HR.EMP.SAL yields SAL. The qualifier is not compared with the
  // statement's table.
  std::string ColumnName() {
    std::string n = Name();
    while (Accept(".")) n = Name();  // T.COL in SET lists
    return n;
  }

  bool LooksLikeQuery() const { return LooksLikeQueryAt(p_); }
  // Looks without moving the cursor. It skips the opening parentheses from the given position and
  // decides on the first token behind them: ((SELECT counts as a query, ((A does not.
  bool LooksLikeQueryAt(size_t at) const {
    size_t k = at;
    while (k < t_.size() && t_[k].kind == Tok::Op && t_[k].text == "(") ++k;
    return k < t_.size() && t_[k].kind == Tok::Ident && (t_[k].text == "SELECT" || t_[k].text == "WITH");
  }

  void ParseCreate(Statement& st) {
    Expect("CREATE");
    if (Accept("OR")) {
      Expect("REPLACE");
      st.orReplace = true;
    }
    if (Accept("FORCE") || Accept("NOFORCE")) {
    }
    if (Accept("GLOBAL")) {
      Expect("TEMPORARY");
      st.temporary = true;
    }
    if (Accept("UNIQUE")) st.unique = true;
    if (Accept("TABLE")) {
      st.kind = Statement::CreateTable;
      QualifiedName(st.schema, st.table);
      Expect("(");
      do {
        if (Is("CONSTRAINT") || Is("PRIMARY") || Is("UNIQUE") || Is("FOREIGN") || Is("CHECK")) {
          st.constraints.push_back(ParseConstraint());
        } else {
          st.colDefs.push_back(ParseColumnDef(st));
        }
      } while (Accept(","));
      Expect(")");
      // a session's rows stay until it ends: the rows going at each COMMIT (Oracle's
      // default) is not kept by the engine
      if (st.temporary) {
        // A temporary table without any ON COMMIT clause leaves this false as well, so it is
        // refused just like the explicit DELETE ROWS.
        bool preserve = false;
        if (Accept("ON")) {
          Expect("COMMIT");
          preserve = Accept("PRESERVE");
          if (!preserve) Expect("DELETE");
          Expect("ROWS");
        }
        if (!preserve) throw OracleError(14451, "unsupported feature with temporary table");
      }
      SkipToEnd();
    } else if (Accept("VIEW")) {
      st.kind = Statement::CreateView;
      QualifiedName(st.schema, st.table);
      if (Accept("(")) {
        do st.viewCols.push_back(Name());
        while (Accept(","));
        Expect(")");
      }
      Expect("AS");
      st.query = ParseQuery();
      if (Accept("WITH")) SkipToEnd();
    } else if (Accept("SEQUENCE")) {
      st.kind = Statement::CreateSequence;
      QualifiedName(st.schema, st.table);
      // Options are read word by word until something other than a bare word comes up. Words
      // without a case here, such as NOCACHE, pass with nothing stored; the limits and the cache
      // size have their number read so that the loop can go on, but it is not kept.
      while (At(Tok::Ident)) {
        std::string w = Name();
        if (w == "START") {
          Expect("WITH");
          st.seqStart = SignedInt();
        } else if (w == "INCREMENT") {
          Expect("BY");
          st.seqIncrement = SignedInt();
        } else if (w == "MINVALUE" || w == "MAXVALUE" || w == "CACHE") {
          SignedInt();
        }
      }
    } else if (Accept("INDEX")) {
      st.kind = Statement::CreateIndex;
      std::string sch;
      QualifiedName(sch, st.indexName);
      // The index's own schema is folded into its name as one text, while the table's schema stays
      // in its separate field.
      if (!sch.empty()) st.indexName = sch + "." + st.indexName;
      Expect("ON");
      QualifiedName(st.schema, st.table);
      Expect("(");
      do {
        st.indexCols.push_back(Name());
        // The short circuit takes at most one of the two words. The direction is not stored.
        Accept("ASC") || Accept("DESC");
      } while (Accept(","));
      Expect(")");
      SkipToEnd();
    } else if (Is("SYNONYM") || Is("PUBLIC") || Is("ROLE") || Is("USER")) {
      Unsupported();
    } else {
      Fail();
    }
  }
  // Drops trailing clauses such as storage options unread. It stops before a semicolon, which
  // ParseTop then accepts.
  void SkipToEnd() {
    while (!At(Tok::End) && !Is(";")) Next();
  }
  // The whole token must convert, so 1.5 and 1E3 are refused with the same ORA-1426 as a number
  // too large for long long. The sign is applied after the conversion, hence the lowest value
  // accepted is -9223372036854775807.
  long long SignedInt() {
    bool neg = Accept("-");
    if (!At(Tok::Number)) throw OracleError(900, "invalid SQL statement");
    const std::string& text = Take().text;
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) throw OracleError(1426, "numeric overflow");
    return neg ? -v : v;
  }

  std::string TypeText() {
    std::string t = Name();
    // Two-word types are folded to a single word here, so DOUBLE PRECISION and FLOAT are the same
    // to later code, and LONG RAW is a BLOB.
    if (t == "DOUBLE" && Is("PRECISION")) {
      Next();
      t = "FLOAT";
    }
    if (t == "LONG" && Is("RAW")) {
      Next();
      t = "BLOB";
    }
    std::vector<std::string> args;  // as written ("-2"), for the type's limits
    if (Accept("(")) {
      t += "(";
      args.emplace_back();
      bool first = true;
      while (!Is(")") && !At(Tok::End)) {
        if (!first && Accept(",")) {
          t += ",";
          args.emplace_back();
        }
        first = false;
        args.back() += Cur().text;
        if (At(Tok::Number) || At(Tok::Ident) || Is("*"))
          t += Take().text;
        else
          Next();
        // The length unit is dropped: VARCHAR2(20 CHAR) comes out as VARCHAR2(20).
        if (Is("BYTE") || Is("CHAR")) Next();
      }
      Expect(")");
      t += ")";
    }
    // The check gets the bare type name and its arguments apart: VARCHAR2 and 20 for VARCHAR2(20).
    // CAST targets pass through here as well as column definitions.
    CheckDeclaredType(t.substr(0, t.find('(')), args);
    return t;
  }

  // Fills one column, but its inline constraints go into the statement's own list, which is why st
  // is passed in. Clauses may come in any order, and the first token that starts none of them ends
  // the column.
  ColumnDef ParseColumnDef(Statement& st) {
    ColumnDef c;
    c.name = Name();
    c.typeText = TypeText();
    for (;;) {
      if (Accept("DEFAULT")) {
        size_t b = Cur().pos;
        c.defaultExpr = ParseExpr();
        // The default is also kept as written. The span runs from the first token of the
        // expression to the end of the last one consumed, at p_ - 1, so its spacing and letter
        // case survive.
        c.defaultText = src_.substr(b, t_[p_ - 1].end - b);
      } else if (Accept("NOT")) {
        Expect("NULL");
        c.notNull = true;
      } else if (Accept("NULL")) {
      } else if (Accept("CONSTRAINT")) {
        std::string cname = Name();
        ParseInlineConstraint(st, c, cname);
      } else if (Is("PRIMARY") || Is("UNIQUE") || Is("REFERENCES") || Is("CHECK")) {
        ParseInlineConstraint(st, c, "");
      } else {
        break;
      }
    }
    return c;
  }
  // Gives a column's constraint the same shape as a table-level one, with this column as its
  // single entry in cols. NOT NULL is the exception: it sets the column's flag and returns before
  // anything is pushed, so a name given to it is not kept.
  void ParseInlineConstraint(Statement& st, ColumnDef& c, const std::string& cname) {
    Constraint k;
    k.name = cname;
    k.cols = {c.name};
    if (Accept("PRIMARY")) {
      Expect("KEY");
      k.kind = "PRIMARY KEY";
      // An inline key is recorded twice, as this flag and as a constraint. ParseConstraint leaves
      // the flag alone, so a key declared at table level is found in the constraint list only.
      c.primaryKey = true;
    } else if (Accept("UNIQUE")) {
      k.kind = "UNIQUE";
    } else if (Accept("NOT")) {
      Expect("NULL");
      c.notNull = true;
      return;
    } else if (Accept("REFERENCES")) {
      k.kind = "FOREIGN KEY";
      ParseReferencesTarget(k);
    } else if (Accept("CHECK")) {
      k.kind = "CHECK";
      k.checkText = ParenText();
    } else {
      Fail();
    }
    st.constraints.push_back(std::move(k));
  }
  // The table, and optionally its columns, after REFERENCES.
  void ParseReferencesTarget(Constraint& k) {
    std::string s, n;
    QualifiedName(s, n);
    // Schema and table are joined into one text: HR.DEPT stays HR.DEPT, DEPT stays DEPT.
    k.refTable = s.empty() ? n : s + "." + n;
    if (Accept("(")) {
      do k.refCols.push_back(Name());
      while (Accept(","));
      Expect(")");
    }
    if (Accept("ON")) {
      Expect("DELETE");
      if (Accept("CASCADE")) {
        k.onDelete = "CASCADE";
      } else {
        Expect("SET");
        Expect("NULL");
        k.onDelete = "SET NULL";
      }
    }
  }
  // Returns the source text with its outer parentheses: CHECK (A IN (1, 2)) gives (A IN (1, 2)).
  // Counting works on tokens, so a parenthesis inside a string literal does not disturb the depth.
  std::string ParenText() {
    size_t b = Cur().pos;
    Expect("(");
    int depth = 1;
    while (depth > 0 && !At(Tok::End)) {
      if (Is("(")) ++depth;
      if (Is(")")) --depth;
      Next();
    }
    return src_.substr(b, t_[p_ - 1].end - b);
  }
  Constraint ParseConstraint() {
    Constraint k;
    if (Accept("CONSTRAINT")) k.name = Name();
    if (Accept("PRIMARY")) {
      Expect("KEY");
      k.kind = "PRIMARY KEY";
    } else if (Accept("UNIQUE")) {
      k.kind = "UNIQUE";
    } else if (Accept("FOREIGN")) {
      Expect("KEY");
      k.kind = "FOREIGN KEY";
    } else if (Accept("CHECK")) {
      k.kind = "CHECK";
      k.checkText = ParenText();
      // A CHECK has no column list, so it leaves before the one required below.
      return k;
    } else {
      Fail();
    }
    Expect("(");
    do k.cols.push_back(Name());
    while (Accept(","));
    Expect(")");
    if (k.kind == "FOREIGN KEY") {
      Expect("REFERENCES");
      ParseReferencesTarget(k);
    }
    // State options such as USING INDEX, ENABLE or INITIALLY DEFERRED are stepped over and not
    // recorded.
    while (Is("USING") || Is("ENABLE") || Is("DISABLE") || Is("DEFERRABLE") || Is("INITIALLY")) {
      Next();
      if (At(Tok::Ident) && (Is("INDEX") || Is("DEFERRED") || Is("IMMEDIATE"))) Next();
    }
    return k;
  }

  // ---------------- queries
 public:
  // Set operators and ORDER BY are attached to the first term. A UNION B MINUS C gives node A with
  // compound {UNION B, MINUS C}, read from left to right with no precedence among the operators. A
  // Select with entries in compound therefore stands for the whole chain, and its orderBy sorts
  // the combined result.
  SelectP ParseQuery() {
    Nest nest(*this);
    std::vector<std::pair<std::string, SelectP>> with;
    if (Accept("WITH")) {
      do {
        std::string n = Name();
        Expect("AS");
        Expect("(");
        with.emplace_back(n, ParseQuery());
        Expect(")");
      } while (Accept(","));
    }
    SelectP first = ParseQueryTerm();
    while (Is("UNION") || Is("MINUS") || Is("INTERSECT") || Is("EXCEPT")) {
      std::string op = Name();
      if (op == "UNION" && Accept("ALL")) op = "UNION ALL";
      // EXCEPT is folded into MINUS, so later code meets one spelling.
      if (op == "EXCEPT") op = "MINUS";
      first->compound.emplace_back(op, ParseQueryTerm());
    }
    if (Accept("ORDER")) {
      Expect("BY");
      first->orderBy = ParseOrderList();
    }
    if (Accept("FOR")) {
      Expect("UPDATE");
      first->forUpdate = true;
      if (Accept("OF")) {
        // The columns after OF are read to get past them and are not kept.
        do ColumnName();
        while (Accept(","));
      }
      first->nowait = Accept("NOWAIT");
    }
    first->with = std::move(with);
    // ParseQueryTerm measured the bare term; the height is taken again now that the compound
    // terms, the order and the WITH queries hang on it.
    Measure(*first);
    return first;
  }

 private:
  SelectP ParseQueryTerm() {
    if (Is("(")) {
      Next();
      SelectP s = ParseQuery();
      Expect(")");
      // A plain query can drop its parentheses. One with its own set operators cannot: A MINUS (B
      // UNION C) would turn into A MINUS B UNION C, and an inner ORDER BY would be lost among the
      // outer clauses.
      if (s->compound.empty() && s->orderBy.empty()) return s;
      // A parenthesised compound used as a term: wrap it.
      auto w = std::make_shared<Select>();
      SelectItem it;
      it.star = true;
      w->items.push_back(it);
      TableRef tr;
      tr.sub = s;
      w->from.push_back(tr);
      Measure(*w);
      return w;
    }
    auto s = std::make_shared<Select>();
    Expect("SELECT");
    if (Accept("DISTINCT") || Accept("UNIQUE"))
      s->distinct = true;
    else
      Accept("ALL");
    do s->items.push_back(ParseSelectItem());
    while (Accept(","));
    if (Accept("INTO")) {
      do {
        // A target is a list of name parts: REC.ID gives {REC, ID}. A bind is a single part that
        // keeps its colon, as in :ID, which tells it from a variable. FETCH and assignments use
        // the same form.
        std::vector<std::string> tgt;
        if (At(Tok::Bind))
          tgt.push_back(":" + Take().text);
        else {
          tgt.push_back(Name());
          while (Accept(".")) tgt.push_back(Name());
        }
        s->into.push_back(tgt);
      } while (Accept(","));
    }
    Expect("FROM");
    s->from = ParseFromList();
    if (Accept("WHERE")) s->where = ParseExpr();
    // either order is Oracle's
    if (Accept("START")) {
      Expect("WITH");
      s->startWith = ParseExpr();
      Expect("CONNECT");
      Expect("BY");
      s->connectBy = ParseExpr();
    } else if (Accept("CONNECT")) {
      Expect("BY");
      s->connectBy = ParseExpr();
      if (Accept("START")) {
        Expect("WITH");
        s->startWith = ParseExpr();
      }
    }
    if (Accept("GROUP")) {
      Expect("BY");
      do s->groupBy.push_back(ParseExpr());
      while (Accept(","));
    }
    if (Accept("HAVING")) s->having = ParseExpr();
    Measure(*s);
    return s;
  }

  SelectItem ParseSelectItem() {
    SelectItem it;
    if (Is("*")) {
      Next();
      it.star = true;
      return it;
    }
    // T.* or S.T.*
    {
      // Walks ahead on a copy of the cursor. For HR.EMP.* it collects HR and EMP, meets the star
      // and only then moves p_; for A.B + 1 it finds no star, and ParseExpr starts again from the
      // untouched cursor. Reading k + 1 stays within the list because a name is never its last
      // token.
      size_t k = p_;
      std::vector<std::string> q;
      while ((t_[k].kind == Tok::Ident || t_[k].kind == Tok::QIdent) && t_[k + 1].kind == Tok::Op &&
             t_[k + 1].text == ".") {
        q.push_back(t_[k].text);
        k += 2;
        if (t_[k].kind == Tok::Op && t_[k].text == "*") {
          p_ = k + 1;
          it.star = true;
          it.starQual = q;
          return it;
        }
      }
    }
    it.e = ParseExpr();
    if (Accept("AS")) {
      it.alias = Name();
    } else if (At(Tok::QIdent) || (At(Tok::Ident) && !Reserved().count(Cur().text))) {
      // Without AS, a bare word is an alias only if it is not reserved; otherwise SELECT A FROM T
      // would name the column FROM. Quoted names need no such test.
      it.alias = Name();
    }
    return it;
  }

  // Returns a flat list in source order. The kind of join and its condition sit on the right-hand
  // table: A JOIN B ON X gives A with neither, then B with INNER and X. Comma entries carry no
  // join either.
  std::vector<TableRef> ParseFromList() {
    std::vector<TableRef> out;
    out.push_back(ParseTableRef());
    for (;;) {
      if (Accept(",")) {
        out.push_back(ParseTableRef());
        continue;
      }
      std::string join;
      if (Is("JOIN"))
        join = "INNER";
      else if (Is("INNER") && PeekIs(1, "JOIN"))
        join = "INNER", Next();
      else if ((Is("LEFT") || Is("RIGHT") || Is("FULL")) &&
               (PeekIs(1, "JOIN") || (PeekIs(1, "OUTER") && PeekIs(2, "JOIN")))) {
        join = Name();
        Accept("OUTER");
      } else if (Is("CROSS") && PeekIs(1, "JOIN")) {
        join = "CROSS";
        Next();
      } else {
        break;
      }
      // The branches above all leave the cursor on JOIN itself, whichever words came before it.
      Expect("JOIN");
      TableRef tr = ParseTableRef();
      tr.join = join;
      if (join != "CROSS") {
        Expect("ON");
        tr.on = ParseExpr();
      }
      out.push_back(std::move(tr));
    }
    return out;
  }

  TableRef ParseTableRef() {
    TableRef tr;
    if (Is("(")) {
      Next();
      tr.sub = ParseQuery();
      Expect(")");
    } else {
      QualifiedName(tr.schema, tr.name);
      // A database link is read and discarded: EMP@REMOTE yields the plain table EMP.
      if (Is("@")) {
        Next();
        Name();
      }
    }
    if (Accept("AS"))
      tr.alias = Name();
    else if (At(Tok::QIdent) || (At(Tok::Ident) && !Reserved().count(Cur().text)))
      tr.alias = Name();
    return tr;
  }

  std::vector<OrderItem> ParseOrderList() {
    std::vector<OrderItem> v;
    do {
      OrderItem o;
      o.e = ParseExpr();
      if (Accept("DESC"))
        o.desc = true;
      else
        Accept("ASC");
      // Stored as 1 for FIRST and 2 for LAST. Without the clause the field keeps its default, so
      // an unstated order can be told from a stated one.
      if (Accept("NULLS")) {
        if (Accept("FIRST"))
          o.nulls = 1;
        else {
          Expect("LAST");
          o.nulls = 2;
        }
      }
      v.push_back(std::move(o));
    } while (Accept(","));
    return v;
  }

  // ---------------- expressions
 public:
  // Top of the precedence ladder. From loosest to tightest it runs OR, AND, NOT, comparison, ||, +
  // and -, * and /, then unary operators, each level reading its operands from the next. So A OR B
  // AND C groups as A OR (B AND C).
  ExprP ParseExpr() {
    Nest n(*this);
    return ParseOr();
  }

 private:
  // Sets the kind and the start only. The node is complete once Close has run, which fills in the
  // end of the span and the height.
  ExprP Mk(Expr::Kind k, size_t begin) {
    auto e = std::make_shared<Expr>();
    e->kind = k;
    e->srcBegin = begin;
    return e;
  }
  // Call it after the node's last token is consumed and its children are attached: the span ends
  // at the token before the cursor, and the height is one more than that of the tallest child. A
  // child added later would escape the depth limit.
  void Close(const ExprP& e) {
    e->srcEnd = t_[p_ - 1].end;
    int h = e->sub ? e->sub->height : 0;
    for (auto& a : e->args) h = std::max(h, Height(a));
    for (auto& a : e->partition) h = std::max(h, Height(a));
    for (auto& o : e->overOrder) h = std::max(h, Height(o.e));
    e->height = h + 1;
    Check(e->height);
  }
  // Takes span and height from the operands instead of calling Close. The operands are moved into
  // args last, because both values are read from them first.
  ExprP Bin(const std::string& op, ExprP a, ExprP b) {
    auto e = Mk(Expr::Binary, a->srcBegin);
    e->text = op;
    e->srcEnd = b->srcEnd;
    e->height = std::max(a->height, b->height) + 1;
    Check(e->height);
    e->args = {std::move(a), std::move(b)};
    return e;
  }
  // Does for a query what Close does for an expression. A new clause that holds expressions or
  // subqueries has to be added here, or its depth goes unchecked.
  void Measure(Select& s) const {
    int h = 0;
    for (auto& it : s.items) h = std::max(h, Height(it.e));
    for (auto& f : s.from) h = std::max({h, f.sub ? f.sub->height : 0, Height(f.on)});
    h = std::max({h, Height(s.where), Height(s.having), Height(s.startWith), Height(s.connectBy)});
    for (auto& g : s.groupBy) h = std::max(h, Height(g));
    for (auto& c : s.compound) h = std::max(h, c.second->height);
    for (auto& o : s.orderBy) h = std::max(h, Height(o.e));
    for (auto& w : s.with) h = std::max(h, w.second->height);
    s.height = h + 1;
    Check(s.height);
  }

  ExprP ParseOr() {
    ExprP a = ParseAnd();
    while (Accept("OR")) a = Bin("OR", a, ParseAnd());
    return a;
  }
  ExprP ParseAnd() {
    ExprP a = ParseNot();
    while (Accept("AND")) a = Bin("AND", a, ParseNot());
    return a;
  }
  ExprP ParseNot() {
    if (Is("NOT")) {
      // NOT NOT A recurses without passing through ParseExpr, so this chain needs a count of its
      // own. The unary operators below do the same.
      Nest n(*this);
      size_t b = Cur().pos;
      Next();
      auto e = Mk(Expr::Unary, b);
      e->text = "NOT";
      e->args.push_back(ParseNot());
      Close(e);
      return e;
    }
    return ParseCompare();
  }
  ExprP ParseCompare() {
    ExprP a = ParseConcat();
    for (;;) {
      static const char* ops[] = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
      bool matched = false;
      // Whole tokens are compared, so the order of the table does not matter: < cannot match the
      // start of <=.
      for (auto* op : ops) {
        if (At(Tok::Op) && Cur().text == op) {
          Next();
          std::string o = op;
          if (o == "!=" || o == "^=") o = "<>";
          ExprP b;
          if (Is("ANY") || Is("SOME") || Is("ALL")) {
            // x = ANY (subquery) -> IN; only the forms in use
            std::string q = Name();
            Expect("(");
            auto in = Mk(Expr::In, a->srcBegin);
            in->args.push_back(a);
            if (LooksLikeQuery())
              in->sub = ParseQuery();
            else {
              do in->args.push_back(ParseExpr());
              while (Accept(","));
            }
            Expect(")");
            // X <> ALL (1, 2) becomes a negated In, the same tree as X NOT IN (1, 2).
            in->neg = q == "ALL" && o == "<>";
            Close(in);
            a = in;
            matched = true;
            break;
          }
          b = ParseConcat();
          a = Bin(o, a, b);
          matched = true;
          break;
        }
      }
      if (matched) continue;
      bool neg = false;
      size_t save = p_;
      // NOT is taken here only before these three words, so the negation ends up in the neg flag
      // of the predicate and not in a Unary node around it.
      if (Is("NOT") && (PeekIs(1, "IN") || PeekIs(1, "LIKE") || PeekIs(1, "BETWEEN"))) {
        neg = true;
        Next();
      }
      if (Accept("IS")) {
        auto e = Mk(Expr::IsNull, a->srcBegin);
        e->neg = Accept("NOT");
        Expect("NULL");
        e->args.push_back(a);
        Close(e);
        a = e;
      } else if (Accept("IN")) {
        // The tested value is always args[0]. The list values follow it, or else sub holds the
        // query and args has just that one entry.
        auto e = Mk(Expr::In, a->srcBegin);
        e->neg = neg;
        e->args.push_back(a);
        Expect("(");
        if (LooksLikeQuery())
          e->sub = ParseQuery();
        else {
          do e->args.push_back(ParseExpr());
          while (Accept(","));
        }
        Expect(")");
        Close(e);
        a = e;
      } else if (Accept("LIKE")) {
        auto e = Mk(Expr::Like, a->srcBegin);
        e->neg = neg;
        e->args.push_back(a);
        e->args.push_back(ParseConcat());
        // A third argument is present only when ESCAPE was written.
        if (Accept("ESCAPE")) e->args.push_back(ParseConcat());
        Close(e);
        a = e;
      } else if (Accept("BETWEEN")) {
        auto e = Mk(Expr::Between, a->srcBegin);
        e->neg = neg;
        e->args.push_back(a);
        // The bounds are read below the level of AND. ParseExpr would take 1 AND 5 as one
        // condition and leave nothing for the Expect that follows.
        e->args.push_back(ParseConcat());
        Expect("AND");
        e->args.push_back(ParseConcat());
        Close(e);
        a = e;
      } else {
        p_ = save;
        break;
      }
    }
    return a;
  }
  ExprP ParseConcat() {
    ExprP a = ParseAdd();
    while (Accept("||")) a = Bin("||", a, ParseAdd());
    return a;
  }
  // One left-associative level: operands from Operand, joined by either operator.
  ExprP LeftAssoc(ExprP (Parser::*Operand)(), const char* Op1, const char* Op2) {
    // Folding to the left matters for - and /: 10 - 3 - 2 becomes (10 - 3) - 2, which is 5, where
    // grouping from the right would give 9.
    ExprP a = (this->*Operand)();
    for (;;) {
      const char* op = Is(Op1) ? Op1 : Is(Op2) ? Op2 : nullptr;
      if (op == nullptr) break;
      Next();
      a = Bin(op, a, (this->*Operand)());
    }
    return a;
  }
  ExprP ParseAdd() { return LeftAssoc(&Parser::ParseMul, "+", "-"); }
  ExprP ParseMul() { return LeftAssoc(&Parser::ParseUnary, "*", "/"); }
  ExprP ParseUnary() {
    if (Is("-") || Is("+")) {
      Nest n(*this);
      size_t b = Cur().pos;
      std::string op = Cur().text;
      Next();
      // A negative number has no literal of its own: -5 is a Unary node with the text - over the
      // Number 5.
      auto e = Mk(Expr::Unary, b);
      e->text = op;
      e->args.push_back(ParseUnary());
      Close(e);
      return e;
    }
    if (Is("PRIOR")) {
      Nest n(*this);
      size_t b = Cur().pos;
      Next();
      auto e = Mk(Expr::Unary, b);
      e->text = "PRIOR";
      // PRIOR binds tighter than the arithmetic and comparison operators: PRIOR ID = PARENT_ID
      // applies it to ID alone.
      e->args.push_back(ParseUnary());
      Close(e);
      return e;
    }
    return ParsePrimary();
  }

 public:
  // Reads one operand. Keyword forms are tried before plain names, and a quoted name matches none
  // of them, so "CASE" in double quotes is still a column.
  ExprP ParsePrimary() {
    size_t b = Cur().pos;
    if (At(Tok::Number)) {
      auto e = Mk(Expr::Number, b);
      // The digits stay as text, so no precision is lost; the conversion to double serves the
      // range check alone. A literal such as 1e400 turns into infinity there and fails the check
      // too.
      e->text = Take().text;
      // a literal NUMBER cannot hold (1e126 and beyond) is refused as it is read
      if (!(std::fabs(std::strtod(e->text.c_str(), nullptr)) < 1e126)) throw OracleError(1426, "numeric overflow");
      Close(e);
      return e;
    }
    if (At(Tok::String)) {
      auto e = Mk(Expr::String, b);
      e->text = Take().text;
      // Oracle treats the empty string as NULL, so '' becomes a Null node.
      if (e->text.empty()) e->kind = Expr::Null;
      Close(e);
      return e;
    }
    if (At(Tok::Bind)) {
      auto e = Mk(Expr::Bind, b);
      e->text = Take().text;
      Close(e);
      return e;
    }
    if (Is("(")) {
      Next();
      if (LooksLikeQuery()) {
        auto e = Mk(Expr::Subquery, b);
        e->sub = ParseQuery();
        Expect(")");
        Close(e);
        return e;
      }
      ExprP first = ParseExpr();
      if (Is(",")) {
        // A comma after the first expression makes it a row value, as in (A, B) IN (SELECT X, Y
        // FROM T).
        auto e = Mk(Expr::Tuple, b);
        e->args.push_back(first);
        while (Accept(",")) e->args.push_back(ParseExpr());
        Expect(")");
        Close(e);
        return e;
      }
      Expect(")");
      // keep the parentheses in the source span for column naming
      auto e = first;
      if (e->kind == Expr::Binary || e->kind == Expr::Unary) {
        // (A + B) becomes a Func whose name is the parenthesis, with one argument, so code that
        // goes by function names must expect it. A column or a literal comes back bare, and its
        // span leaves the parentheses out.
        auto w = Mk(Expr::Func, b);
        w->parts = {"("};  // grouping marker
        w->args.push_back(e);
        Close(w);
        return w;
      }
      return e;
    }
    if (At(Tok::Ident) && Cur().text == "NULL") {
      Next();
      auto e = Mk(Expr::Null, b);
      Close(e);
      return e;
    }
    if (Is("CASE")) return ParseCase();
    if (Is("EXISTS")) {
      Next();
      auto e = Mk(Expr::Exists, b);
      Expect("(");
      e->sub = ParseQuery();
      Expect(")");
      Close(e);
      return e;
    }
    // CAST is special only before a parenthesis, as DATE is only before a string, so columns with
    // these names can still be read.
    if (Is("CAST") && PeekIs(1, "(")) {
      Next(), Next();
      auto e = Mk(Expr::Cast, b);
      e->args.push_back(ParseExpr());
      Expect("AS");
      e->text = TypeText();
      Expect(")");
      Close(e);
      return e;
    }
    if (Is("DATE") && Peek().kind == Tok::String) {
      // DATE 'YYYY-MM-DD' literal
      Next();
      auto e = Mk(Expr::Func, b);
      // The literal becomes an ordinary TO_DATE call with a fixed format, which spares later
      // stages a node kind of its own.
      e->parts = {"TO_DATE"};
      auto s = Mk(Expr::String, b);
      s->text = Take().text;
      auto f = Mk(Expr::String, b);
      f->text = "YYYY-MM-DD";
      e->args = {s, f};
      Close(e);
      return e;
    }
    if (At(Tok::Ident) || At(Tok::QIdent)) {
      auto e = Mk(Expr::Column, b);
      // parts and quoted grow in step, one flag for each part, and must stay the same length. The
      // node starts as a Column and turns into a Func only if an argument list follows.
      e->parts.push_back(Cur().text);
      e->quoted.push_back(At(Tok::QIdent));
      Next();
      while (Is(".") && (Peek().kind == Tok::Ident || Peek().kind == Tok::QIdent)) {
        Next();
        e->parts.push_back(Cur().text);
        e->quoted.push_back(At(Tok::QIdent));
        Next();
      }
      // cursor attributes: c%FOUND, SQL%ROWCOUNT
      if (Is("%") &&
          (PeekIs(1, "FOUND") || PeekIs(1, "NOTFOUND") || PeekIs(1, "ROWCOUNT") || PeekIs(1, "ISOPEN"))) {
        Next();
        e->parts.push_back("%" + Cur().text);
        e->quoted.push_back(false);
        Next();
      }
      // The look-ahead keeps the outer join mark A(+) apart from a call such as F(+1), where no
      // closing parenthesis follows the plus.
      if (Is("(") && !(Peek().kind == Tok::Op && Peek().text == "+" && PeekIs(2, ")"))) {
        e->kind = Expr::Func;
        Next();
        if (Is(")")) {
          Next();
        } else if (Is("*")) {
          Next();
          auto st = Mk(Expr::Star, b);
          e->args.push_back(st);
          Expect(")");
        } else {
          if (Accept("DISTINCT"))
            e->distinct = true;
          else
            Accept("ALL");
          do {
            // named notation: name => value
            if ((At(Tok::Ident)) && PeekIs(1, "=>")) Next(), Next();
            e->args.push_back(ParseExpr());
          } while (Accept(","));
          Expect(")");
        }
        if (Is("WITHIN")) {
          // LISTAGG(...) WITHIN GROUP (ORDER BY ...)
          Next();
          Expect("GROUP");
          Expect("(");
          Expect("ORDER");
          Expect("BY");
          // Shares its field with the ORDER BY of OVER; hasOver tells which of the two was
          // written.
          e->overOrder = ParseOrderList();
          Expect(")");
        }
        if (Accept("OVER")) {
          e->hasOver = true;
          Expect("(");
          if (Accept("PARTITION")) {
            Expect("BY");
            do e->partition.push_back(ParseExpr());
            while (Accept(","));
          }
          if (Accept("ORDER")) {
            Expect("BY");
            e->overOrder = ParseOrderList();
          }
          // A window frame changes the result, so it is refused and not skipped.
          if (Is("ROWS") || Is("RANGE")) throw OracleError(30484, "missing window clause for this function");
          Expect(")");
        }
      } else if (Is("(")) {
        // (+)
        Next(), Next(), Next();
        e->outer = true;
      }
      Close(e);
      return e;
    }
    Fail();
  }

 private:
  // Lays the parts out flat in args: the base if any, then WHEN and THEN in pairs, then the ELSE
  // value. CASE X WHEN 1 THEN 'A' ELSE 'B' END gives {X, 1, 'A', 'B'} with hasBase and hasElse
  // set; a reader needs both flags to find the pairs.
  ExprP ParseCase() {
    size_t b = Cur().pos;
    Expect("CASE");
    auto e = Mk(Expr::Case, b);
    if (!Is("WHEN")) {
      e->hasBase = true;
      e->args.push_back(ParseExpr());
    }
    while (Accept("WHEN")) {
      e->args.push_back(ParseExpr());
      Expect("THEN");
      e->args.push_back(ParseExpr());
    }
    if (Accept("ELSE")) {
      e->hasElse = true;
      e->args.push_back(ParseExpr());
    }
    Expect("END");
    Close(e);
    return e;
  }

  // ---------------- PL/SQL
 public:
  // Consumes the block up to END and an optional label, which is not compared with anything. The
  // semicolon is left to the caller: ParseTop treats it as optional, ParsePlStmt requires it.
  std::shared_ptr<PlBlock> ParseBlock() {
    Nest nest(*this);
    auto blk = std::make_shared<PlBlock>();
    if (Accept("DECLARE")) {
      while (!Is("BEGIN") && !At(Tok::End)) blk->decls.push_back(ParseDecl());
    }
    Expect("BEGIN");
    blk->body = ParsePlStmts({"END", "EXCEPTION"});
    if (Accept("EXCEPTION")) {
      while (Accept("WHEN")) {
        PlHandler h;
        do h.names.push_back(Name());
        while (Accept("OR"));
        Expect("THEN");
        // WHEN ends a handler's statements as well as END, since the next handler may follow
        // directly.
        h.body = ParsePlStmts({"END", "WHEN"});
        blk->handlers.push_back(std::move(h));
      }
    }
    Expect("END");
    if (At(Tok::Ident) && !Is(";")) Next();  // END label
    return blk;
  }

 private:
  PlDecl ParseDecl() {
    PlDecl d;
    if (Accept("CURSOR")) {
      d.kind = PlDecl::Cursor;
      d.name = Name();
      if (Accept("(")) {
        do {
          // params and paramTypes are filled in step, so the same index serves both.
          d.params.push_back(Name());
          Accept("IN");
          d.paramTypes.push_back(PlTypeText());
          if (Accept(":=") || Accept("DEFAULT")) ParseExpr();
        } while (Accept(","));
        Expect(")");
      }
      Expect("IS");
      d.query = ParseQuery();
      Expect(";");
      return d;
    }
    // A variable and an exception both begin with the name; the word after it decides which one
    // this is.
    d.name = Name();
    if (Accept("EXCEPTION")) {
      d.kind = PlDecl::Exception;
      Expect(";");
      return d;
    }
    Accept("CONSTANT");
    d.typeText = PlTypeText();
    if (Accept("NOT")) Expect("NULL");
    if (Accept(":=") || Accept("DEFAULT")) d.init = ParseExpr();
    Expect(";");
    return d;
  }
  // Unlike TypeText it folds and checks nothing. The tokens are joined without blanks, so
  // EMP.SAL%TYPE and NUMBER(10, 2) come back as EMP.SAL%TYPE and NUMBER(10,2).
  std::string PlTypeText() {
    std::string t = Name();
    while (Accept(".")) t += "." + Name();
    if (Accept("%")) t += "%" + Name();
    if (Is("(")) {
      Next();
      t += "(";
      while (!Is(")") && !At(Tok::End)) t += Take().text;
      Expect(")");
      t += ")";
    }
    return t;
  }

  // The statements after LOOP, as the statement's one branch, and the closing END LOOP.
  void ParseLoopBody(PlStmt& s) {
    // The opening LOOP is already consumed when this runs, and the semicolon after END LOOP is
    // left for ParsePlStmt.
    s.branches.push_back(ParsePlStmts({"END"}));
    Expect("END");
    Expect("LOOP");
  }

  // Reads statements until one of the given words is at the cursor and leaves that word for the
  // caller. The list may come back empty. Each pass either consumes tokens or throws, so the loop
  // ends at the latest at the end token.
  std::vector<PlStmtP> ParsePlStmts(std::initializer_list<const char*> enders) {
    std::vector<PlStmtP> v;
    for (;;) {
      if (At(Tok::End))
        throw OracleError(6550, "line 1, column 1: PLS-00103: Encountered the symbol \"end-of-file\"");
      bool end = false;
      for (auto* w : enders) end = end || Is(w);
      // "END IF" / "END LOOP" belong to the enclosing construct
      if (end) break;
      v.push_back(ParsePlStmt());
    }
    return v;
  }

  PlStmtP ParsePlStmt() {
    Nest nest(*this);
    auto s = std::make_shared<PlStmt>();
    if (Accept("NULL")) {
      s->kind = PlStmt::Null;
    } else if (Is("BEGIN") || Is("DECLARE")) {
      s->kind = PlStmt::Block;
      s->block = ParseBlock();
    } else if (Accept("IF")) {
      // Conditions and branches pair up by index, and one branch more than there are conditions
      // means an ELSE: IF, ELSIF and ELSE give two conditions and three branches.
      s->kind = PlStmt::If;
      s->conds.push_back(ParseExpr());
      Expect("THEN");
      s->branches.push_back(ParsePlStmts({"ELSIF", "ELSE", "END"}));
      for (;;) {
        if (Accept("ELSIF")) {
          s->conds.push_back(ParseExpr());
          Expect("THEN");
          s->branches.push_back(ParsePlStmts({"ELSIF", "ELSE", "END"}));
        } else if (Accept("ELSE")) {
          s->branches.push_back(ParsePlStmts({"END"}));
        } else {
          break;
        }
      }
      Expect("END");
      Expect("IF");
    } else if (Accept("FOR")) {
      s->target = {Name()};
      Expect("IN");
      if (Accept("REVERSE")) s->reverse = true;
      if (Is("(") && LooksLikeQuery()) {
        s->kind = PlStmt::ForCursor;
        Next();
        s->query = ParseQuery();
        Expect(")");
      } else if (At(Tok::Ident) && !PeekIs(1, "..") && (PeekIs(1, "LOOP") || PeekIs(1, "("))) {
        // A bare name directly before LOOP is a cursor, as in FOR R IN C LOOP.
        s->kind = PlStmt::ForCursor;
        s->cursorName = Name();
        if (Accept("(")) {
          do s->args.push_back(ParseExpr());
          while (Accept(","));
          Expect(")");
        }
      } else {
        s->kind = PlStmt::ForNum;
        // The lexer keeps the two dots as one token of their own, so 1..10 arrives as 1, the dots
        // and 10, and each bound ends where its expression does.
        s->lo = ParseConcat();
        Expect("..");
        s->hi = ParseConcat();
      }
      Expect("LOOP");
      ParseLoopBody(*s);
    } else if (Accept("WHILE")) {
      s->kind = PlStmt::While;
      s->expr = ParseExpr();
      Expect("LOOP");
      ParseLoopBody(*s);
    } else if (Accept("LOOP")) {
      s->kind = PlStmt::Loop;
      ParseLoopBody(*s);
    } else if (Accept("EXIT")) {
      s->kind = PlStmt::Exit;
      // A bare EXIT leaves expr null, which means leave unconditionally.
      if (Accept("WHEN")) s->expr = ParseExpr();
    } else if (Accept("RETURN")) {
      s->kind = PlStmt::Return;
    } else if (Accept("COMMIT")) {
      s->kind = PlStmt::Commit;
      Accept("WORK");
    } else if (Accept("ROLLBACK")) {
      s->kind = PlStmt::Rollback;
      Accept("WORK");
    } else if (Accept("RAISE")) {
      s->kind = PlStmt::Raise;
      // Without a name the target stays empty. That is PL/SQL's bare RAISE, which raises the
      // current exception again.
      if (At(Tok::Ident)) s->target = {Name()};
    } else if (Is("RAISE_APPLICATION_ERROR")) {
      Next();
      s->kind = PlStmt::RaiseAppError;
      Expect("(");
      do s->args.push_back(ParseExpr());
      while (Accept(","));
      Expect(")");
    } else if (Is("OPEN") && Peek().kind == Tok::Ident) {
      // Taken as a cursor statement only when a name follows, so a variable called OPEN can still
      // be assigned to. FETCH and CLOSE are tested in the same way.
      Next();
      s->kind = PlStmt::Open;
      s->cursorName = Name();
      if (Accept("(")) {
        do s->args.push_back(ParseExpr());
        while (Accept(","));
        Expect(")");
      }
    } else if (Is("FETCH") && Peek().kind == Tok::Ident) {
      Next();
      s->kind = PlStmt::Fetch;
      s->cursorName = Name();
      Expect("INTO");
      do {
        std::vector<std::string> tgt;
        if (At(Tok::Bind))
          tgt.push_back(":" + Take().text);
        else {
          tgt.push_back(Name());
          while (Accept(".")) tgt.push_back(Name());
        }
        s->into.push_back(tgt);
      } while (Accept(","));
    } else if (Is("CLOSE") && Peek().kind == Tok::Ident) {
      Next();
      s->kind = PlStmt::Close;
      s->cursorName = Name();
    } else if (Is("SELECT") || Is("INSERT") || Is("UPDATE") || Is("DELETE") || Is("WITH")) {
      s->kind = PlStmt::Sql;
      // Uses the same code as a top-level statement. ParseStatement does not consume the
      // semicolon, so the check at the end of this method still finds it.
      s->sql = ParseStatement();
    } else if (At(Tok::Ident) || At(Tok::QIdent) || At(Tok::Bind)) {
      // assignment or procedure call
      std::vector<std::string> name;
      if (At(Tok::Bind))
        name.push_back(":" + Take().text);
      else {
        name.push_back(Name());
        while (Accept(".")) name.push_back(Name());
      }
      // An assignment and a call both start with a name; the token after it decides. A call may do
      // without parentheses, so P; is complete.
      if (Accept(":=")) {
        s->kind = PlStmt::Assign;
        s->target = name;
        s->expr = ParseExpr();
      } else {
        s->kind = PlStmt::Call;
        s->target = name;
        if (Accept("(")) {
          if (!Is(")")) {
            do {
              if (At(Tok::Ident) && PeekIs(1, "=>")) Next(), Next();
              s->args.push_back(ParseExpr());
            } while (Accept(","));
          }
          Expect(")");
        }
      }
    } else {
      throw OracleError(6550, "PLS-00103: Encountered the symbol \"" + Cur().text + "\"");
    }
    // The branches above all come through here, so a new one must leave its semicolon unread.
    if (!Accept(";"))
      throw OracleError(6550,
                        "PLS-00103: Encountered the symbol \"" + Cur().text + "\" when expecting \";\"");
    return s;
  }
};

}  // namespace

StatementP Parse(const std::string& src) {
  // far beyond any statement or block of the suite; the translator and SQLite need not see more
  if (src.size() > kMaxStatementBytes)
    throw OracleError(6553, "PLS-123: program too large (statement longer than " +
                                std::to_string(kMaxStatementBytes) + " bytes)");
  // SET ROLE ... IDENTIFIED BY <password>: recognised before lexing, so that nothing of the
  // password is tokenised, kept or quoted in an error
  {
    // Reads just the first two words, letters only and in any case: set role x matches, while
    // SETROLE is a single word and does not. What follows is neither checked nor stored.
    size_t i = 0;
    auto skip = [&] {
      while (i < src.size() && std::isspace(static_cast<unsigned char>(src[i]))) ++i;
    };
    skip();
    std::string w1, w2;
    while (i < src.size() && std::isalpha(static_cast<unsigned char>(src[i])))
      w1 += static_cast<char>(std::toupper(static_cast<unsigned char>(src[i++])));
    skip();
    while (i < src.size() && std::isalpha(static_cast<unsigned char>(src[i])))
      w2 += static_cast<char>(std::toupper(static_cast<unsigned char>(src[i++])));
    if (w1 == "SET" && w2 == "ROLE") {
      auto st = std::make_shared<Statement>();
      st->kind = Statement::SetRole;
      return st;
    }
  }
  Parser p(src);
  return p.ParseTop();
}

}  // namespace sql::ast
