// Routines of the export orders: currency index values.
#include <string>
#include <utility>
#include <vector>

#include "suite/database/suite_db.h"

namespace {

using sql::ArgMode;
using sql::CallContext;
using sql::DataType;
using Binds = std::vector<std::pair<std::string, Variant>>;

std::unique_ptr<sql::Statement> Run(CallContext& ctx, const std::string& text, const Binds& binds) {
  auto st = ctx.Sess().Prepare(text);
  for (auto& [n, v] : binds) st->Bind(n, v);
  st->Execute();
  return st;
}

Variant One(CallContext& ctx, const std::string& text, const Binds& binds) {
  auto st = Run(ctx, text, binds);
  if (!st->Fetch()) return Variant::Null();
  return st->Value(0);
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterOrdensExportacao) {
  // The index value of that day, Null when none was recorded.
  engine.RegisterFunction(
      "KORVA_FIN.VALOR_INDICE", {{"P_CODIGO_INDICE", ArgMode::In}, {"P_DATA", ArgMode::In}},
      [](CallContext& ctx) {
        if (ctx.Arg(0).IsNull() || ctx.Arg(1).IsNull()) return Variant::Null();
        return One(
            ctx,
            "SELECT VALOR FROM KORVA_FIN.INDICE_VALOR WHERE CODIGO_INDICE = :indice AND DATA = TRUNC(:data)",
            {{"indice", ctx.Arg(0)}, {"data", ctx.Arg(1)}});
      },
      DataType::Number);
}
