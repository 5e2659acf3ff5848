// routine: a database routine replaced for the run by the script's own body, an
// expression or a statement, or a PL/SQL block that may log its calls, write rows, raise
// an error or commit, as the outside packages the windows call would.
#include <string>
#include <vector>

#include "suite/host/host/host_app.h"

namespace host {

namespace {

// As the server bounds its recursive SQL levels: a body that calls itself stops here.
constexpr int kMaxRoutineDepth = 50;
thread_local int routineDepth = 0;

struct DepthGuard {
  DepthGuard() { ++routineDepth; }
  ~DepthGuard() { --routineDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

bool IsBlock(const std::string& body) {
  const size_t b = body.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  const std::string head = UpperCase(body.substr(b, 7));
  return head.rfind("BEGIN", 0) == 0 || head.rfind("DECLARE", 0) == 0;
}

std::string ParamNames(const std::vector<sql::RoutineParam>& params) {
  std::string s;
  for (size_t i = 0; i < params.size(); ++i)
    s += (i ? ", " : "") + (params[i].Name.empty() ? "#" + std::to_string(i + 1) : params[i].Name);
  return s;
}

}  // namespace

void HostApp::OverrideRoutine(const TScriptLine& line) {
  // routine NAME "EXPRESSION" | "STATEMENT" | "BEGIN ... END;": the arguments are bound as
  // :1, :2...; a function gives the expression's value, or what its block assigns to
  // :RESULT; a procedure's block hands back what it assigns to an OUT argument's :N.
  const auto& a = line.Args;
  auto stop = [&](const std::string& why) { throw EScriptedUserError(line.Where() + ": " + why); };
  if (a.size() != 2) stop("routine wants a name and a body (an expression, a statement or a PL/SQL block)");
  if (OnServer()) stop("routine replaces the embedded engine's routines; a server's routines are its own");
  const sql::Routine* old = engine_.FindRoutine(a[0]);
  if (old == nullptr) stop("the database has no routine " + a[0] + " (routine replaces one that exists)");
  const std::string name = old->Name;
  const std::vector<sql::RoutineParam> params = old->Params;
  const bool function = old->IsFunction;
  const sql::DataType type = old->ResultType;
  const std::string body = a[1];
  const bool block = IsBlock(body);
  const std::string text = function && !block ? "SELECT " + body + " FROM DUAL" : body;

  // The body's binds, checked before the run uses it: only :1 to :N of the routine's own
  // parameters (and :RESULT in a function's block).
  int highest = 0;
  try {
    auto st = session_->Inner().Prepare(text);
    for (int i = 0; i < st->ParamCount(); ++i) {
      const std::string p = st->ParamName(i);
      int n = 0;
      if (function && block && SameText(p, "RESULT")) continue;
      if (!TryStrToInt(p, n) || n < 1)
        stop("the body of " + name + " binds :" + p + "; it binds the arguments as :1, :2..." +
             (function && block ? " and its value as :RESULT" : ""));
      highest = std::max(highest, n);
    }
  } catch (const Exception& e) {
    stop("the body of " + name + " does not compile: " + e.Message);
  }
  if (!params.empty() && highest > static_cast<int>(params.size()))
    stop("the body of " + name + " names :" + std::to_string(highest) + ", but " + name + " takes " +
         std::to_string(params.size()) + " parameter(s) (" + ParamNames(params) + ")");

  auto run = [text, function, block, name, params, highest](sql::CallContext& ctx) -> Variant {
    if (routineDepth >= kMaxRoutineDepth)
      ctx.Raise(36,
                "maximum number of recursive SQL levels (" + std::to_string(kMaxRoutineDepth) + ") exceeded");
    DepthGuard guard;
    if (highest > ctx.ArgCount())
      ctx.Raise(6550, "PLS-00306: wrong number or types of arguments in call to '" + name +
                          "': the body names :" + std::to_string(highest) + ", the call gives " +
                          std::to_string(ctx.ArgCount()));
    auto st = ctx.Sess().Prepare(text);
    for (int i = 0; i < st->ParamCount(); ++i) {
      int n = 0;
      if (TryStrToInt(st->ParamName(i), n))
        st->Bind(i, ctx.Arg(n - 1));
      else
        st->Bind(i, Variant::Null());  // :RESULT
    }
    st->Execute();
    if (block) {
      for (size_t i = 0; i < params.size(); ++i)
        if (params[i].Mode != sql::ArgMode::In && static_cast<int>(i) < highest)
          ctx.SetOut(static_cast<int>(i), st->BindValue(std::to_string(i + 1)));
      return function ? st->BindValue("RESULT") : Variant::Null();
    }
    if (!function) return Variant::Null();
    return st->Fetch() ? st->Value(0) : Variant::Null();
  };
  if (function)
    engine_.RegisterFunction(name, params, run, type);
  else
    engine_.RegisterProcedure(name, params, run);
  Print("host: " + name + " replaced for this run: " + body);
}

}  // namespace host
