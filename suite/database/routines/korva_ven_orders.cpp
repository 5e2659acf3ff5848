// Routines of the export orders: currency index values, the amount paid on a payable title,
// whether an order's prepayment is checked.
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
        return One(ctx,
                   "SELECT VALOR FROM KORVA_FIN.MOVIMENTO_INDICE WHERE CODIGO_INDICE = :indice AND DATA = "
                   "TRUNC(:data)",
                   {{"indice", ctx.Arg(0)}, {"data", ctx.Arg(1)}});
      },
      DataType::Number);
  // The amount paid on a payable title: its paid value once settled, else 0.
  engine.RegisterFunction(
      "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO", {{"P_SEQUENCIAL_TITULO_PAGAR", ArgMode::In}},
      [](CallContext& ctx) {
        if (ctx.Arg(0).IsNull()) return Variant(0);
        const Variant v = One(ctx,
                              "SELECT NVL(DECODE(DATA_BAIXA, NULL, 0, NVL(VALOR_PAGO, VALOR)), 0) FROM "
                              "KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :titulo",
                              {{"titulo", ctx.Arg(0)}});
        return v.IsNull() ? Variant(0) : v;
      },
      DataType::Number);
}
