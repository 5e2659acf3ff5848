// The invoice package's billing date, as the billing-date editions ask for it.
#include <string>

#include "suite/database/suite_db.h"

namespace {

using sql::ArgMode;
using sql::CallContext;
using sql::DataType;

// The company's billing date: the issue date of its latest invoice, Null when it has none.
Variant DataFaturamento(CallContext& ctx) {
  if (ctx.Arg(0).IsNullOrEmpty()) return Variant::Null();
  auto st = ctx.Sess().Prepare(
      "SELECT MAX(DATA_EMISSAO) FROM KORVA_MAT.NOTA_SAIDA WHERE CODIGO_EMPRESA = :empresa");
  st->Bind("empresa", ctx.Arg(0));
  st->Execute();
  if (!st->Fetch()) return Variant::Null();
  return st->Value(0);
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterNotaSaida) {
  engine.RegisterFunction("KORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO", {{"P_CODIGO_EMPRESA", ArgMode::In}},
                          DataFaturamento, DataType::Date);
}
