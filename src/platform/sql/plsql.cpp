// The anonymous-block runner: a block is compiled once into nodes whose SQL is already
// translated (variables become binds), then run against the session.
#include <cmath>
#include <set>

#include "platform/core/sysutils.h"
#include "platform/sql/engine_impl.h"
#include "platform/sql/functions.h"
#include "platform/sql/plsql.h"

namespace sql {

using namespace ast;

namespace {

using Sql = PlPiece;
using SqlP = std::shared_ptr<Sql>;

// An explicit cursor: its query, translated once, and the slots of its parameters. Its
// attributes are variables named after its slot: "C#3%FOUND".
struct CursorInfo {
  // The slot name that the attribute variables and the runner's table of open cursors are keyed
  // by.
  std::string base;
  std::vector<std::string> paramSlots;
  std::vector<ColumnInfo> paramTypes;
  // OPEN reads this piece directly. A cursor FOR loop translates the declaration again with
  // parameter slots of its own, so the two never share parameter values.
  SqlP query;
  std::vector<ColMeta> fields;
};
using CursorP = std::shared_ptr<CursorInfo>;

// What a declared name stands for: a scalar with a type, a record with fields, or a cursor. Lookup
// tests for a cursor first, then a record, and takes the rest as scalars.
struct VarInfo {
  std::string slot;
  ColumnInfo type;
  bool record = false;
  std::vector<ColMeta> fields;
  CursorP cursor;
};

// The row count is a number; each other attribute name is taken as a BOOLEAN.
ColumnInfo AttributeType(const std::string& attr) {
  return ParseOracleType(attr == "%ROWCOUNT" ? "NUMBER" : "BOOLEAN");
}

// The names visible at one point of the build. The translator asks it about each name, and a name
// it does not know is left for the translator to resolve in another way.
class PlScope : public VarScope {
 public:
  // The last frame is the innermost. Builder pushes one for a block, a loop or a cursor's
  // parameters and pops it when that part is built, so an inner name hides an outer one only
  // there.
  std::vector<std::map<std::string, VarInfo>> frames;
  // On success, used tells how many parts of the name were consumed. For a scalar X, the name X.Y
  // gives used = 1, so a caller that needs the whole name must compare used with the number of
  // parts.
  bool Lookup(const std::vector<std::string>& parts, size_t& used, std::string& slot,
              ColumnInfo& type) override {
    if (parts.empty()) return false;
    // A name such as ":ID" is the caller's bind, not a block variable.
    if (parts[0].size() > 1 && parts[0][0] == ':') return false;
    bool attr = parts.size() == 2 && !parts[1].empty() && parts[1][0] == '%';
    // The implicit cursor needs no declaration. SQL%FOUND maps to the slot "$SQL%FOUND", which the
    // runner fills after a SQL statement.
    if (attr && parts[0] == "SQL") {
      used = 2;
      slot = "$SQL" + parts[1];
      type = AttributeType(parts[1]);
      return true;
    }
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
      auto f = it->find(parts[0]);
      if (f == it->end()) continue;
      const VarInfo& v = f->second;
      // A cursor's bare name has no value; only its attributes can be read. C%FOUND with the slot
      // C#3 becomes "C#3%FOUND".
      if (v.cursor) {
        if (!attr) return false;
        used = 2;
        slot = v.slot + parts[1];
        type = AttributeType(parts[1]);
        return true;
      }
      // A record has no value of its own either. Each field has a separate slot: R.ID with the
      // slot R#4 becomes "R#4.ID", the same spelling that IntoTargets and the cursor loop write.
      if (v.record) {
        if (parts.size() < 2) return false;
        for (auto& c : v.fields)
          if (c.name == parts[1]) {
            used = 2;
            slot = v.slot + "." + parts[1];
            type = c.info;
            return true;
          }
        // Once the name is known to be a record, an unknown field is an error here and the outer
        // frames are not searched.
        throw OracleError(6550, "PLS-00302: component '" + parts[1] + "' must be declared");
      }
      used = 1;
      slot = v.slot;
      type = v.type;
      return true;
    }
    return false;
  }
  // Looks up a single name and gives its whole entry, for callers that must tell records and
  // cursors apart. The pointer goes into a frame, so it must not be kept once that frame is
  // popped.
  const VarInfo* Find(const std::string& n) {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
      auto f = it->find(n);
      if (f != it->end()) return &f->second;
    }
    return nullptr;
  }
};

// A place that a value can be written to. For a user bind the type stays empty, because Assign
// stores such values unconverted.
struct Target {
  std::string slot;  // variable slot, or ":NAME" for a user bind
  ColumnInfo type;
};

struct Node;
using NodeP = std::shared_ptr<Node>;
struct Handler {
  std::vector<std::string> names;
  std::vector<NodeP> body;
};
// One compiled statement. The kind decides which of the fields below are filled; the others keep
// their defaults.
struct Node {
  PlStmt::Kind kind = PlStmt::Null;
  std::vector<Target> targets;
  // The pieces are shared and not const even under a const Node, because RunPiece keeps the
  // prepared statement in them. A loop body is therefore prepared once, not on each round.
  SqlP sql;                 // expression / statement / query
  std::vector<SqlP> conds;  // IF conditions
  // For IF, one list for each condition and perhaps one more for ELSE. For loops, the body is the
  // single entry.
  std::vector<std::vector<NodeP>> branches;
  SqlP lo, hi;
  bool reverse = false;
  std::string loopSlot;
  std::vector<ColMeta> recFields;
  std::vector<std::string> cursorParamSlots;
  std::vector<SqlP> args;
  // For a call with modes IN, OUT, IN OUT this holds -1, 0, 1, and targets has two entries.
  std::vector<int> outArg;  // per argument: index into targets, -1 for IN
  // Not owned: the host that found the routine must keep it for as long as the program may run.
  const Routine* routine = nullptr;
  std::string raiseName;
  // nested block
  std::vector<std::pair<Target, SqlP>> inits;
  std::vector<NodeP> body;
  std::vector<Handler> handlers;
  CursorP cursor;                        // OPEN / FETCH / CLOSE
  std::vector<std::string> cursorBases;  // a block's explicit cursors
};

// EXIT and RETURN travel as C++ exceptions of their own types. Block catches only Oracle and user
// errors, so these pass through nested blocks without setting off a handler, not even OTHERS.
struct ExitSignal {};
struct ReturnSignal {};
struct UserException {
  std::string name;
};

}  // namespace

class PlProgram {
 public:
  NodeP root;
  bool handlers = false;  // some block of it has an exception section
};

namespace {

// Turns the parsed block into nodes in one pass, resolving each name against the scope as it
// stands at that point. Undeclared names therefore fail before anything has run.
class Builder {
 public:
  // SQLCODE and SQLERRM are ordinary variables in the outermost frame, with fixed slots that the
  // runner's Handle writes.
  Builder(BlockHost& s, const std::string& src) : s_(s), src_(src) {
    std::map<std::string, VarInfo> root;
    VarInfo code{"$SQLCODE", ParseOracleType("NUMBER"), false, {}, nullptr};
    VarInfo errm{"$SQLERRM", ParseOracleType("VARCHAR2(512)"), false, {}, nullptr};
    root["SQLCODE"] = code;
    root["SQLERRM"] = errm;
    scope_.frames.push_back(root);
  }

  // Declarations are handled in source order, so each sees only those before it. The block's frame
  // stays open until the handlers are built, since they may use its variables as well.
  NodeP BlockNode(const PlBlock& b) {
    auto n = std::make_shared<Node>();
    n->kind = PlStmt::Block;
    scope_.frames.emplace_back();
    for (auto& d : b.decls) {
      if (d.kind == PlDecl::Exception) {
        exceptions_.insert(d.name);
        continue;
      }
      if (d.kind == PlDecl::Cursor) {
        cursors_[d.name] = &d;
        auto ci = std::make_shared<CursorInfo>();
        ci->base = NewSlot(d.name);
        // The parameters get a temporary frame, so that the cursor's query can use them while the
        // rest of the block cannot.
        scope_.frames.emplace_back();
        for (size_t i = 0; i < d.params.size(); ++i) {
          VarInfo pv;
          pv.slot = NewSlot(d.params[i]);
          if (i < d.paramTypes.size()) pv.type = TypeOf(d.paramTypes[i]);
          scope_.frames.back()[d.params[i]] = pv;
          ci->paramSlots.push_back(pv.slot);
          ci->paramTypes.push_back(pv.type);
        }
        ci->query = Query(d.query);
        scope_.frames.pop_back();
        // The translated query's columns serve as the cursor's row type, for C%ROWTYPE and for
        // counting FETCH targets.
        ci->fields = ci->query->tr.columns;
        VarInfo cv;
        cv.slot = ci->base;
        cv.cursor = ci;
        scope_.frames.back()[d.name] = cv;
        // Recorded on the block so that the runner can close the cursor at each entry.
        n->cursorBases.push_back(ci->base);
        continue;
      }
      VarInfo v;
      v.slot = NewSlot(d.name);
      // The suffix is 8 characters long; what stands before it names a cursor or a table. For
      // EMP%ROWTYPE that is EMP.
      if (d.typeText.size() > 8 && d.typeText.compare(d.typeText.size() - 8, 8, "%ROWTYPE") == 0) {
        v.record = true;
        v.fields = RowType(d.typeText.substr(0, d.typeText.size() - 8));
        scope_.frames.back()[d.name] = v;
        continue;
      }
      v.type = TypeOf(d.typeText);
      // The initial value is translated before the name enters the frame, so in an inner block X
      // NUMBER := X reads the outer X.
      if (d.init) n->inits.push_back({Target{v.slot, v.type}, Expr(d.init)});
      scope_.frames.back()[d.name] = v;
    }
    n->body = Stmts(b.body);
    // A nested block has set the flag by now if it has handlers; the "or" keeps that.
    handlers = handlers || !b.handlers.empty();
    for (auto& h : b.handlers) {
      Handler hh;
      hh.names = h.names;
      hh.body = Stmts(h.body);
      n->handlers.push_back(std::move(hh));
    }
    scope_.frames.pop_back();
    return n;
  }

  bool handlers = false;

 private:
  BlockHost& s_;
  // Held by reference: the source text must outlive the builder.
  const std::string& src_;
  PlScope scope_;
  int next_ = 0;
  std::set<std::string> exceptions_;
  // Points into the parsed block, which must stay alive while the program is built. The finished
  // nodes keep none of these pointers.
  std::map<std::string, const PlDecl*> cursors_;

  // The running number keeps equal names apart: an X in an outer and in an inner block may become
  // X#1 and X#2, so the runner can hold all variables in one flat map.
  std::string NewSlot(const std::string& name) { return name + "#" + std::to_string(++next_); }

  // Text without a '%' is a type as written. Otherwise the part before it is tried as a variable
  // first and then as a table's column, so a variable wins over a table.
  ColumnInfo TypeOf(const std::string& text) {
    size_t pct = text.find('%');
    if (pct == std::string::npos) return ParseOracleType(text);
    std::string ref = text.substr(0, pct);
    if (const VarInfo* v = scope_.Find(ref)) return v->type;
    // [schema.]table.column%TYPE
    std::vector<std::string> parts;
    size_t i = 0;
    while (true) {
      size_t d = ref.find('.', i);
      parts.push_back(ref.substr(i, d == std::string::npos ? std::string::npos : d - i));
      if (d == std::string::npos) break;
      i = d + 1;
    }
    if (parts.size() < 2) throw OracleError(6550, "PLS-00201: identifier '" + ref + "' must be declared");
    std::string col = parts.back();
    // Three parts name the schema outright; with two, the host resolves the table's name.
    std::string table = parts.size() == 3 ? FoldName(parts[0], parts[1]) : s_.ResolveTable("", parts[0]);
    const TableMeta* m = s_.Table(table);
    if (!m || !m->Find(col)) throw OracleError(6550, "PLS-00201: identifier '" + ref + "' must be declared");
    return m->Find(col)->info;
  }

  // The fields of cursor%ROWTYPE or [schema.]table%ROWTYPE.
  std::vector<ColMeta> RowType(const std::string& ref) {
    // A cursor of that name wins over a table. A name that is some other variable falls through to
    // the table lookup.
    if (const VarInfo* v = scope_.Find(ref); v && v->cursor) return v->cursor->fields;
    size_t d = ref.find('.');
    std::string table =
        d == std::string::npos ? s_.ResolveTable("", ref) : FoldName(ref.substr(0, d), ref.substr(d + 1));
    const TableMeta* m = s_.Table(table);
    if (!m) throw OracleError(6550, "PLS-00201: identifier '" + ref + "' must be declared");
    return m->cols;
  }

  // INTO targets: one record takes the row field by field.
  std::vector<Target> IntoTargets(const std::vector<std::vector<std::string>>& into) {
    std::vector<Target> out;
    // Only a single one-part name can stand for a whole record. For R#1 with fields ID and NAME
    // the targets are R#1.ID and R#1.NAME, in column order, which is how the row's values are
    // matched to them.
    if (into.size() == 1 && into[0].size() == 1) {
      const VarInfo* v = scope_.Find(into[0][0]);
      if (v && v->record) {
        for (auto& f : v->fields) out.push_back(Target{v->slot + "." + f.name, f.info});
        return out;
      }
    }
    for (auto& t : into) out.push_back(TargetOf(t));
    return out;
  }

  // The nodes of OPEN, FETCH and CLOSE share the one CursorInfo, so all three work on the same
  // slot.
  CursorP CursorOf(const std::string& name) {
    const VarInfo* v = scope_.Find(name);
    if (!v || !v->cursor) throw OracleError(6550, "PLS-00201: identifier '" + name + "' must be declared");
    return v->cursor;
  }

  SqlP Expr(const ExprP& e) {
    auto q = std::make_shared<Sql>();
    q->tr = TranslateExpr(e, src_, s_, &scope_, s_.HostDialect());
    return q;
  }
  SqlP Stmt(const ast::Statement& st) {
    auto q = std::make_shared<Sql>();
    q->tr = TranslateStatement(st, src_, s_, &scope_, s_.HostDialect());
    return q;
  }
  // Wraps a bare query as a SELECT statement so that it goes through the same translation as any
  // other statement.
  SqlP Query(const SelectP& sel) {
    ast::Statement st;
    st.kind = ast::Statement::Select;
    st.query = sel;
    return Stmt(st);
  }

  // A user bind is folded to upper case, the form in which Values looks binds up again.
  Target TargetOf(const std::vector<std::string>& name) {
    if (!name.empty() && name[0].size() > 1 && name[0][0] == ':')
      return Target{":" + UpperCase(name[0].substr(1)), {}};
    size_t used;
    std::string slot;
    ColumnInfo t;
    // Each part of the name must be used. X.Y with X a scalar resolves only X and is refused as
    // undeclared.
    if (scope_.Lookup(name, used, slot, t) && used == name.size()) return Target{slot, t};
    std::string n;
    for (auto& p : name) n += (n.empty() ? "" : ".") + p;
    throw OracleError(6550, "PLS-00201: identifier '" + n + "' must be declared");
  }

  std::vector<NodeP> Stmts(const std::vector<PlStmtP>& v) {
    std::vector<NodeP> out;
    for (auto& s : v) out.push_back(StmtNode(*s));
    return out;
  }

  NodeP StmtNode(const PlStmt& s) {
    auto n = std::make_shared<Node>();
    n->kind = s.kind;
    switch (s.kind) {
      case PlStmt::Null:
      case PlStmt::Commit:
      case PlStmt::Rollback:
      case PlStmt::Return:
        break;
      case PlStmt::Block:
        return BlockNode(*s.block);
      case PlStmt::Assign:
        n->targets.push_back(TargetOf(s.target));
        n->sql = Expr(s.expr);
        break;
      case PlStmt::If:
        for (auto& c : s.conds) n->conds.push_back(Expr(c));
        for (auto& b : s.branches) n->branches.push_back(Stmts(b));
        break;
      case PlStmt::While:
        n->sql = Expr(s.expr);
        n->branches.push_back(Stmts(s.branches[0]));
        break;
      case PlStmt::Loop:
        n->branches.push_back(Stmts(s.branches[0]));
        break;
      case PlStmt::Exit:
        if (s.expr) n->sql = Expr(s.expr);
        break;
      case PlStmt::ForNum: {
        n->lo = Expr(s.lo);
        n->hi = Expr(s.hi);
        n->reverse = s.reverse;
        VarInfo v;
        // The loop variable gets its own slot and a frame around the body only, after the bounds
        // were translated outside it. A variable of the same name outside keeps its value.
        v.slot = NewSlot(s.target[0]);
        v.type = ParseOracleType("NUMBER");
        n->loopSlot = v.slot;
        scope_.frames.emplace_back();
        scope_.frames.back()[s.target[0]] = v;
        n->branches.push_back(Stmts(s.branches[0]));
        scope_.frames.pop_back();
        break;
      }
      case PlStmt::ForCursor: {
        SelectP q = s.query;
        scope_.frames.emplace_back();
        if (!q) {
          // Without a query of its own the loop names a declared cursor, whose query is translated
          // afresh here.
          auto it = cursors_.find(s.cursorName);
          if (it == cursors_.end())
            throw OracleError(6550, "PLS-00201: identifier '" + s.cursorName + "' must be declared");
          const PlDecl& d = *it->second;
          for (size_t i = 0; i < d.params.size(); ++i) {
            VarInfo pv;
            pv.slot = NewSlot(d.params[i]);
            scope_.frames.back()[d.params[i]] = pv;
            n->cursorParamSlots.push_back(pv.slot);
            // Holds a place for each parameter that has an argument. The expressions are filled in
            // below, once the parameter frame is out of the way.
            if (i < s.args.size()) n->args.push_back(nullptr);
          }
          q = d.query;
        }
        // cursor arguments are evaluated in the enclosing scope
        {
          // With the parameter frame in place, an argument spelled like a parameter would read
          // that parameter instead. For a cursor C(P) opened as C(P), the argument must be the
          // block's own P.
          auto saved = scope_.frames.back();
          scope_.frames.pop_back();
          for (size_t i = 0; i < s.args.size(); ++i) {
            if (i < n->args.size()) n->args[i] = Expr(s.args[i]);
          }
          scope_.frames.push_back(saved);
        }
        n->sql = Query(q);
        // The record enters the frame after the query was translated, so the query cannot refer to
        // the row it is producing.
        VarInfo rec;
        rec.slot = NewSlot(s.target[0]);
        rec.record = true;
        rec.fields = n->sql->tr.columns;
        n->loopSlot = rec.slot;
        n->recFields = rec.fields;
        scope_.frames.back()[s.target[0]] = rec;
        n->branches.push_back(Stmts(s.branches[0]));
        scope_.frames.pop_back();
        break;
      }
      case PlStmt::Sql: {
        n->sql = Stmt(*s.sql);
        if (s.sql->query) n->targets = IntoTargets(s.sql->query->into);
        break;
      }
      case PlStmt::Open:
        n->cursor = CursorOf(s.cursorName);
        // Too many arguments are refused here; with fewer, the remaining parameters are NULL at
        // OPEN.
        if (s.args.size() > n->cursor->paramSlots.size())
          throw OracleError(
              6550, "PLS-00306: wrong number or types of arguments in call to '" + s.cursorName + "'");
        for (auto& a : s.args) n->args.push_back(Expr(a));
        break;
      case PlStmt::Fetch:
        n->cursor = CursorOf(s.cursorName);
        n->targets = IntoTargets(s.into);
        // Both counts are known while building, so a mismatch is reported before any statement
        // runs. A record target counts with all its fields.
        if (n->targets.size() != n->cursor->fields.size())
          throw OracleError(6550, "PLS-00394: wrong number of values in the INTO list of a FETCH statement");
        break;
      case PlStmt::Close:
        n->cursor = CursorOf(s.cursorName);
        break;
      case PlStmt::Call: {
        std::string name;
        for (auto& p : s.target) name += (name.empty() ? "" : ".") + p;
        std::string u = UpperCase(name);
        // These calls become the null statement. Their arguments are not translated or evaluated,
        // so an expression in them has no effect and raises no error.
        if (u == "DBMS_OUTPUT.PUT_LINE" || u == "DBMS_OUTPUT.PUT" || u == "DBMS_OUTPUT.ENABLE" ||
            u == "DBMS_OUTPUT.DISABLE") {
          n->kind = PlStmt::Null;
          break;
        }
        n->routine = s_.FindRoutine(name);
        if (!n->routine) throw OracleError(6550, "PLS-00201: identifier '" + u + "' must be declared");
        for (size_t i = 0; i < s.args.size(); ++i) {
          // OUT and IN OUT arguments are written back after the call, so each must be a variable
          // or a bind. Something like X + 1 is refused.
          bool out = i < n->routine->Params.size() && n->routine->Params[i].Mode != ArgMode::In;
          if (out) {
            const ast::Expr& a = *s.args[i];
            std::vector<std::string> nm = a.parts;
            // The colon is put back so that TargetOf takes its user bind branch.
            if (a.kind == ast::Expr::Bind)
              nm = {":" + a.text};
            else if (a.kind != ast::Expr::Column)
              throw OracleError(6550, "PLS-00363: expression cannot be used as an assignment target");
            n->outArg.push_back(static_cast<int>(n->targets.size()));
            n->targets.push_back(TargetOf(nm));
          } else {
            n->outArg.push_back(-1);
          }
          // IN OUT and IN both need the value
          n->args.push_back(Expr(s.args[i]));
        }
        break;
      }
      case PlStmt::RaiseAppError:
        for (auto& a : s.args) n->args.push_back(Expr(a));
        break;
      case PlStmt::Raise:
        if (!s.target.empty()) n->raiseName = s.target[0];
        break;
    }
    return n;
  }
};

// ------------------------------------------------------------------ running

class Runner {
 public:
  Runner(BlockHost& s, std::map<std::string, Variant>& binds) : s_(s), binds_(binds) {}

  // An error thrown by a handler leaves Handle and is not offered to this block again; it goes to
  // the enclosing one. When no handler matches, the same exception is thrown on.
  void Block(const Node& n) {
    // A block inside a loop is entered many times, and a cursor left open in one round would make
    // the next OPEN fail with ORA-06511.
    for (auto& b : n.cursorBases) {
      open_.erase(b);
      vars_[b + "%ISOPEN"] = Variant(false);
    }
    try {
      for (auto& [t, e] : n.inits) Assign(t, Eval(*e));
      Run(n.body);
    } catch (const OracleError& err) {
      if (!Handle(n, err.Code, err.Message, "")) throw;
    } catch (const UserException& ue) {
      if (!Handle(n, 1, "User-Defined Exception", ue.name)) throw;
    }
  }

 private:
  BlockHost& s_;
  std::map<std::string, Variant>& binds_;
  std::map<std::string, Variant> vars_;
  // A stack, because a handler's body may contain a block whose own handler is running. The last
  // entry is the innermost error.
  std::vector<std::pair<int, std::string>> current_;  // errors being handled (for RAISE;)
  struct OpenCursor {
    std::vector<std::vector<Variant>> rows;
    size_t next = 0;
  };
  std::map<std::string, OpenCursor> open_;  // by cursor slot

  void SetSqlAttributes(int64_t rows) {
    vars_["$SQL%ROWCOUNT"] = Variant(rows);
    vars_["$SQL%FOUND"] = Variant(rows > 0);
    vars_["$SQL%NOTFOUND"] = Variant(rows == 0);
    vars_["$SQL%ISOPEN"] = Variant(false);
  }

  // Every row of a query, read at once: the block may change the tables it reads.
  std::vector<std::vector<Variant>> ReadAll(Sql& q) { return s_.RunPiece(q, Values(q), -1, false).rows; }

  // Runs the first handler, in source order, that names the error and returns true; returns false
  // when none does. An Oracle error matches by number through the table, a user exception by name,
  // and OTHERS matches both.
  bool Handle(const Node& n, int code, const std::string& msg, const std::string& userName) {
    static const std::map<std::string, int> named = {{"NO_DATA_FOUND", 1403}, {"TOO_MANY_ROWS", 1422},
                                                     {"DUP_VAL_ON_INDEX", 1}, {"ZERO_DIVIDE", 1476},
                                                     {"VALUE_ERROR", 6502},   {"INVALID_NUMBER", 1722}};
    for (auto& h : n.handlers) {
      bool match = false;
      for (auto& nm : h.names) {
        if (nm == "OTHERS")
          match = true;
        else if (!userName.empty())
          match = match || nm == userName;
        else {
          auto it = named.find(nm);
          match = match || (it != named.end() && it->second == code);
        }
      }
      if (!match) continue;
      // Codes are held as positive numbers and shown negative: 1476 gives SQLCODE -1476. A user
      // exception shows as 1.
      vars_["$SQLCODE"] = Variant(static_cast<int64_t>(userName.empty() ? -code : 1));
      vars_["$SQLERRM"] = Variant(msg);
      current_.push_back({code, msg});
      try {
        Run(h.body);
      } catch (...) {
        // The catch also takes EXIT and RETURN leaving the handler, so the stack is popped on
        // those ways out too.
        current_.pop_back();
        throw;
      }
      current_.pop_back();
      return true;
    }
    return false;
  }

  void Run(const std::vector<NodeP>& v) {
    for (auto& n : v) Exec(*n);
  }

  // NULL counts as false. A WHILE on NULL ends, an EXIT WHEN on NULL stays in the loop, and an IF
  // moves on to its next condition.
  static bool Truthy(const Variant& v) {
    if (v.IsNullOrEmpty()) return false;
    if (v.IsNumeric()) return v.AsFloat() != 0;
    return v.AsBoolean();
  }

  void Exec(const Node& n) {
    switch (n.kind) {
      case PlStmt::Null:
        return;
      case PlStmt::Block:
        Block(n);
        return;
      case PlStmt::Assign:
        Assign(n.targets[0], Eval(*n.sql));
        return;
      case PlStmt::If:
        for (size_t i = 0; i < n.conds.size(); ++i) {
          if (Truthy(Eval(*n.conds[i]))) {
            Run(n.branches[i]);
            return;
          }
        }
        // One more branch than conditions means there is an ELSE. IF, ELSIF, ELSE gives two
        // conditions and three branches.
        if (n.branches.size() > n.conds.size()) Run(n.branches.back());
        return;
      case PlStmt::Loop:
        try {
          for (;;) Run(n.branches[0]);
        } catch (const ExitSignal&) {
        }
        return;
      case PlStmt::While:
        try {
          while (Truthy(Eval(*n.sql))) Run(n.branches[0]);
        } catch (const ExitSignal&) {
        }
        return;
      case PlStmt::Exit:
        // Without a condition the exit is unconditional. The innermost running loop catches the
        // signal.
        if (!n.sql || Truthy(Eval(*n.sql))) throw ExitSignal{};
        return;
      case PlStmt::ForNum: {
        // The bounds are evaluated once, so changes the body makes to variables used in them do
        // not alter the number of rounds.
        Variant lo = Eval(*n.lo), hi = Eval(*n.hi);
        if (lo.IsNullOrEmpty() || hi.IsNullOrEmpty())
          throw OracleError(6502, "PL/SQL: numeric or value error");
        // the bounds are PLS_INTEGERs
        for (double b : {lo.AsFloat(), hi.AsFloat()})
          if (!(std::fabs(b) < 2147483648.0)) throw OracleError(1426, "numeric overflow");
        // Bounds are rounded, halves away from zero: 1.4 and 3.5 loop over 1, 2, 3, 4. The 64-bit
        // counter can step past the largest 32-bit bound without overflowing. A lower bound above
        // the upper one gives no rounds.
        int64_t a = static_cast<int64_t>(std::llround(lo.AsFloat())),
                b = static_cast<int64_t>(std::llround(hi.AsFloat()));
        try {
          if (!n.reverse) {
            for (int64_t i = a; i <= b; ++i) {
              vars_[n.loopSlot] = Variant(i);
              Run(n.branches[0]);
            }
          } else {
            for (int64_t i = b; i >= a; --i) {
              vars_[n.loopSlot] = Variant(i);
              Run(n.branches[0]);
            }
          }
        } catch (const ExitSignal&) {
        }
        return;
      }
      case PlStmt::ForCursor: {
        // The parameters must be set before the query runs, because Values reads them from the
        // variables.
        for (size_t i = 0; i < n.cursorParamSlots.size(); ++i)
          vars_[n.cursorParamSlots[i]] = i < n.args.size() && n.args[i] ? Eval(*n.args[i]) : Variant::Null();
        // the rows are read first: the loop body may change the tables it reads
        std::vector<std::vector<Variant>> rows = ReadAll(*n.sql);
        try {
          for (auto& row : rows) {
            for (size_t c = 0; c < n.recFields.size(); ++c)
              vars_[n.loopSlot + "." + n.recFields[c].name] = c < row.size() ? row[c] : Variant::Null();
            Run(n.branches[0]);
          }
        } catch (const ExitSignal&) {
        }
        return;
      }
      case PlStmt::Sql: {
        if (n.sql->tr.isQuery) {
          // Two rows are enough to tell a single row from too many, so no more are read however
          // many match.
          PlRows r = s_.RunPiece(*n.sql, Values(*n.sql), 2, false);
          if (r.rows.empty()) throw OracleError(1403, "no data found");
          if (r.rows.size() > 1) throw OracleError(1422, "exact fetch returns more than requested number of rows");
          const size_t cols = static_cast<size_t>(r.columns);
          // The counts are compared before any target is assigned, so a mismatch changes no
          // variable.
          if (n.targets.size() != cols)
            throw OracleError(n.targets.size() < cols ? 913 : 947,
                              n.targets.size() < cols ? "too many values" : "not enough values");
          for (size_t c = 0; c < n.targets.size(); ++c) Assign(n.targets[c], r.rows[0][c]);
          SetSqlAttributes(1);
          return;
        }
        // A write has limit 0: it runs to its end and only its count of changed rows is used.
        SetSqlAttributes(s_.RunPiece(*n.sql, Values(*n.sql), 0, true).changes);
        return;
      }
      case PlStmt::Open: {
        const CursorInfo& c = *n.cursor;
        if (open_.count(c.base)) throw OracleError(6511, "PL/SQL: cursor already open");
        // Arguments are converted to the parameters' declared types, as in an assignment; a
        // missing one is NULL.
        for (size_t i = 0; i < c.paramSlots.size(); ++i)
          vars_[c.paramSlots[i]] =
              i < n.args.size() ? Convert(Eval(*n.args[i]), c.paramTypes[i]) : Variant::Null();
        OpenCursor oc;
        oc.rows = ReadAll(*c.query);
        open_[c.base] = std::move(oc);
        vars_[c.base + "%ISOPEN"] = Variant(true);
        vars_[c.base + "%ROWCOUNT"] = Variant(static_cast<int64_t>(0));
        // Until the first FETCH both are NULL, so EXIT WHEN C%NOTFOUND placed before it does not
        // leave the loop.
        vars_[c.base + "%FOUND"] = Variant::Null();
        vars_[c.base + "%NOTFOUND"] = Variant::Null();
        return;
      }
      case PlStmt::Fetch: {
        const CursorInfo& c = *n.cursor;
        auto it = open_.find(c.base);
        if (it == open_.end()) throw OracleError(1001, "invalid cursor");
        OpenCursor& oc = it->second;
        // Past the last row nothing is assigned and the targets keep their values. With two rows,
        // the third FETCH leaves ROWCOUNT at 2 and sets NOTFOUND to true.
        bool got = oc.next < oc.rows.size();
        if (got) {
          const auto& row = oc.rows[oc.next++];
          for (size_t k = 0; k < n.targets.size() && k < row.size(); ++k) Assign(n.targets[k], row[k]);
        }
        vars_[c.base + "%ROWCOUNT"] = Variant(static_cast<int64_t>(oc.next));
        vars_[c.base + "%FOUND"] = Variant(got);
        vars_[c.base + "%NOTFOUND"] = Variant(!got);
        return;
      }
      case PlStmt::Close: {
        const CursorInfo& c = *n.cursor;
        if (!open_.erase(c.base)) throw OracleError(1001, "invalid cursor");
        vars_[c.base + "%ISOPEN"] = Variant(false);
        return;
      }
      case PlStmt::Call: {
        std::vector<Variant> args;
        for (auto& a : n.args) args.push_back(Eval(*a));
        // The routine gets the argument list by reference, and the values of OUT and IN OUT
        // arguments are taken from it afterwards. If the call throws, no target is changed.
        s_.CallRoutine(*n.routine, args);
        for (size_t i = 0; i < n.outArg.size(); ++i)
          if (n.outArg[i] >= 0) Assign(n.targets[static_cast<size_t>(n.outArg[i])], args[i]);
        return;
      }
      case PlStmt::Commit:
        s_.Commit();
        return;
      case PlStmt::Rollback:
        s_.Rollback();
        return;
      case PlStmt::RaiseAppError: {
        if (n.args.size() < 2)
          throw OracleError(
              6550, "PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'");
        Variant code = Eval(*n.args[0]);
        Variant msg = Eval(*n.args[1]);
        // A NULL code counts as 0 and so fails the range check below. A fraction is rounded:
        // -20001.5 becomes -20002.
        double cf = code.IsNullOrEmpty() ? 0 : std::round(code.AsFloat());
        // the range is checked on the double: a cast of a huge number is undefined
        int c = cf >= -2147483648.0 && cf <= 2147483647.0 ? static_cast<int>(cf) : 0;
        if (c > -20000 || c < -20999)
          throw OracleError(21000, "error number argument to raise_application_error of " +
                                       std::to_string(c) + " is out of range");
        // The sign is turned because errors carry positive codes: -20001 is thrown as 20001, and a
        // handler then shows SQLCODE -20001 again.
        throw OracleError(-c, msg.IsNullOrEmpty() ? "" : msg.AsString());
      }
      case PlStmt::Raise: {
        if (n.raiseName.empty()) {
          if (current_.empty())
            throw OracleError(
                6550,
                "PLS-00367: a RAISE statement with no exception name must be inside an exception handler");
          auto [code, msg] = current_.back();
          // The message's prefix is cut at the first ": ", so "ORA-01403: no data found" is raised
          // again with "no data found". A message without one is kept whole.
          size_t colon = msg.find(": ");
          throw OracleError(code, colon == std::string::npos ? msg : msg.substr(colon + 2));
        }
        const std::string& nm = n.raiseName;
        if (nm == "NO_DATA_FOUND") throw OracleError(1403, "no data found");
        if (nm == "TOO_MANY_ROWS")
          throw OracleError(1422, "exact fetch returns more than requested number of rows");
        if (nm == "ZERO_DIVIDE") throw OracleError(1476, "divisor is equal to zero");
        if (nm == "VALUE_ERROR") throw OracleError(6502, "PL/SQL: numeric or value error");
        if (nm == "DUP_VAL_ON_INDEX") throw OracleError(1, "unique constraint violated");
        // Other names travel as user exceptions and are matched by name in the handlers.
        throw UserException{nm};
      }
      case PlStmt::Return:
        throw ReturnSignal{};
      default:
        return;
    }
  }

  // Fits a value to a declared type, as an assignment must. NULL and the empty string both become
  // NULL, as in Oracle; types not listed pass the value unchanged.
  Variant Convert(const Variant& v, const ColumnInfo& t) {
    if (v.IsNullOrEmpty()) return Variant::Null();
    switch (t.Type) {
      case DataType::Date:
        if (v.IsText()) return Variant::FromDate(s_.TextToDate(v.AsString()));
        return Variant::FromDate(v.AsFloat());
      case DataType::Number:
        if (v.IsText()) {
          double d;
          std::string s = v.AsString();
          char* end = nullptr;
          d = std::strtod(s.c_str(), &end);
          // The whole text must be a number: "12" passes, while "12abc" stops at the "a" and is an
          // error.
          if (!end || *end)
            throw OracleError(6502, "PL/SQL: numeric or value error: character to number conversion error");
          // Whole numbers below 9e15 are exact in a double, so they can be kept as integers
          // without loss; larger ones and fractions stay doubles.
          if (d == std::floor(d) && std::fabs(d) < 9e15) return Variant(static_cast<int64_t>(d));
          return Variant(d);
        }
        if (v.VarType() == varDate) return Variant(v.AsFloat());
        return v;
      case DataType::Varchar:
      case DataType::Char:
      case DataType::Clob: {
        std::string s =
            v.IsNumeric() && v.VarType() != varDate ? OracleNumberText(v.AsFloat()) : v.AsString();
        // Dates are excluded from the number branch above and written with the session's date
        // format here.
        if (v.VarType() == varDate) s = FormatOracleDate(v.AsDateTime(), s_.DateFormat());
        // The byte length is tested first because it is never below the character count; only
        // longer texts need counting.
        if (t.Size > 0 && t.Type != DataType::Clob && static_cast<int>(s.size()) > t.Size) {
          // sizes count characters
          size_t chars = 0;
          // In UTF-8 each byte of the form 10xxxxxx continues a character and is skipped. "é" has
          // two bytes but counts as one, so it fits a VARCHAR2(1).
          for (unsigned char c : s)
            if ((c & 0xC0) != 0x80) ++chars;
          if (static_cast<int>(chars) > t.Size)
            throw OracleError(6502, "PL/SQL: numeric or value error: character string buffer too small");
        }
        return s.empty() ? Variant::Null() : Variant(s);
      }
      default:
        return v;
    }
  }

  void Assign(const Target& t, const Variant& v) {
    if (!t.slot.empty() && t.slot[0] == ':') {
      binds_[t.slot.substr(1)] = v;
      return;
    }
    vars_[t.slot] = Convert(v, t.type);
  }

  // The value of each slot of a piece: the clock, the statement's binds, the variables.
  std::vector<Variant> Values(const Sql& q) {
    std::vector<Variant> out;
    out.reserve(q.tr.slots.size());
    TDateTime now = 0;
    bool haveNow = false;
    for (const BindSlot& b : q.tr.slots) {
      if (b.kind == BindSlot::SysDate) {
        // The clock is read at most once for each piece, so two SYSDATEs in one statement are
        // equal.
        if (!haveNow) now = s_.SysDate(), haveNow = true;
        out.push_back(Variant::FromDate(now));
      } else if (b.kind == BindSlot::User) {
        auto it = binds_.find(UpperCase(b.name));
        out.push_back(it == binds_.end() ? Variant::Null() : it->second);
      } else {
        auto it = vars_.find(b.name);
        out.push_back(it == vars_.end() ? Variant::Null() : it->second);
      }
    }
    return out;
  }

  // An expression is run as a query too: the first column of its first row is the value, and no
  // row gives NULL.
  Variant Eval(Sql& q) {
    PlRows r = s_.RunPiece(q, Values(q), 1, false);
    if (r.rows.empty() || r.rows[0].empty()) return Variant::Null();
    return r.rows[0][0];
  }
};

}  // namespace

std::shared_ptr<PlProgram> BuildProgram(BlockHost& host, const std::shared_ptr<PlBlock>& block,
                                        const std::string& src) {
  auto p = std::make_shared<PlProgram>();
  Builder b(host, src);
  p->root = b.BlockNode(*block);
  p->handlers = b.handlers;
  return p;
}

// Wraps a CALL statement in a block of one statement, so that finding the routine, reading the
// arguments and writing OUT values back to binds follow the same path as a call inside a block.
std::shared_ptr<PlBlock> CallBlock(const ast::Statement& call) {
  auto blk = std::make_shared<PlBlock>();
  auto s = std::make_shared<PlStmt>();
  s->kind = PlStmt::Call;
  s->target = call.call->parts;
  s->args = call.call->args;
  blk->body.push_back(s);
  return blk;
}

bool ProgramHandlesErrors(const PlProgram& prog) {
  return prog.handlers;
}

// RETURN ends the whole program from any depth and counts as success. Oracle errors that no
// handler took pass through to the caller.
void RunProgram(BlockHost& host, PlProgram& prog, std::map<std::string, Variant>& binds) {
  Runner r(host, binds);
  try {
    r.Block(*prog.root);
  } catch (const ReturnSignal&) {
  } catch (const UserException&) {
    throw OracleError(6510, "PL/SQL: unhandled user-defined exception");
  }
}

// ------------------------------------------------------------------ on the embedded engine

PlRows EngineSessionImpl::RunPiece(PlPiece& q, const std::vector<Variant>& values, long limit, bool writes) {
  if (writes) BeginWrite();
  auto* st = static_cast<sqlite3_stmt*>(q.prepared.get());
  if (!st) {
    if (sqlite3_prepare_v2(db_, q.tr.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail(sqlite3_errcode(db_), &q.tr);
    // The piece owns the prepared statement from here on and finalizes it when the last reference
    // goes. Later runs only reset it and bind new values.
    q.prepared = std::shared_ptr<void>(st, [](void* p) { sqlite3_finalize(static_cast<sqlite3_stmt*>(p)); });
  } else {
    sqlite3_reset(st);
  }
  for (size_t i = 0; i < q.tr.slots.size() && i < values.size(); ++i) {
    const BindSlot& b = q.tr.slots[i];
    // SQLite numbers its parameters from 1, the slots count from 0.
    int idx = static_cast<int>(i + 1);
    if (b.kind == BindSlot::SysDate)
      sqlite3_bind_double(st, idx, values[i].AsFloat());
    else
      BindAs(st, idx, values[i], b, *this);
  }
  PlRows out;
  out.columns = sqlite3_column_count(st);
  int rc = SQLITE_DONE;
  while (limit <= 0 || static_cast<long>(out.rows.size()) < limit) {
    rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) break;
    if (limit == 0) continue;  // a write runs to its end
    std::vector<Variant> row;
    row.reserve(static_cast<size_t>(out.columns));
    for (int c = 0; c < out.columns; ++c) {
      const size_t k = static_cast<size_t>(c);
      row.push_back(ReadValue(st, c, k < q.tr.columns.size() ? q.tr.columns[k].info.Type : DataType::Unknown));
    }
    out.rows.push_back(std::move(row));
  }
  if (rc == SQLITE_ROW) rc = SQLITE_DONE;  // a read that has the rows it wants stops there
  // The reset also ends a read that stopped early, which would otherwise stay active and hold its
  // read on the database. It comes before the failure check so that both ways out leave the
  // statement reset.
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) Fail(rc, &q.tr);
  if (writes) out.changes = sqlite3_changes(db_);
  return out;
}

void EngineSessionImpl::CallRoutine(const Routine& r, std::vector<Variant>& args) {
  CallProcedure(r, args);
}

void RunBlock(EngineSessionImpl& s, PlProgram& prog, std::map<std::string, Variant>& binds) {
  // A block is one statement: on failure its own work goes, the transaction stays. Without
  // a write transaction yet, the block's first write starts one, and it is the block's own.
  bool writing = s.Writing();
  if (writing) s.Exec("SAVEPOINT ora_block");
  int depth = s.EnterBlock();
  // With a transaction already open, only the block's own work is rolled back, and the savepoint
  // is then released because ROLLBACK TO leaves it in place. If the block began the transaction,
  // its writes are undone and the emptied transaction is closed with COMMIT.
  auto undo = [&] {
    s.LeaveBlock();
    if (writing && s.Writing()) {
      sqlite3_exec(s.Db(), "ROLLBACK TO ora_block", nullptr, nullptr, nullptr);
      sqlite3_exec(s.Db(), "RELEASE ora_block", nullptr, nullptr, nullptr);
      s.RestoreSequences();
    } else if (!writing && s.Writing()) {
      sqlite3_exec(s.Db(), "ROLLBACK TO ora_tx", nullptr, nullptr, nullptr);
      s.RestoreSequences();
      sqlite3_exec(s.Db(), "COMMIT", nullptr, nullptr, nullptr);
    }
  };
  try {
    RunProgram(s, prog, binds);
  } catch (...) {
    // Undoing happens for each kind of exception, and the caller still gets the original one.
    undo();
    throw;
  }
  s.LeaveBlock();
  // Writing is asked again because the block may have run COMMIT or ROLLBACK itself, which ends
  // the transaction and its savepoints. Only the outermost block, at depth 1, may commit; an inner
  // one leaves that to the block around it.
  if (writing && s.Writing())
    sqlite3_exec(s.Db(), "RELEASE ora_block", nullptr, nullptr, nullptr);
  else if (!writing && s.Writing() && depth == 1 && !s.WantsTransaction())
    s.Commit();  // outside a transaction the block commits as one statement
}

}  // namespace sql
