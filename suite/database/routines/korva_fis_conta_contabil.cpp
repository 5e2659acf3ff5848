// The ledger chart's package: whether an account has sub-accounts.
#include <string>

#include "suite/database/suite_db.h"

namespace {

using sql::ArgMode;
using sql::CallContext;
using sql::DataType;

// 1 when another account of the same company has a classification that extends this
// one's; 0 otherwise (also for an account without classification or none at all).
Variant PossuiFilhos(CallContext& ctx) {
  if (ctx.Arg(0).IsNullOrEmpty()) return Variant(0);
  auto st = ctx.Sess().Prepare(
      "SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL F, KORVA_FIS.CONTA_CONTABIL C "
      "WHERE C.CODIGO_CONTA_CONTABIL = :conta AND C.CLASSIFICACAO IS NOT NULL "
      "AND F.CODIGO_EMPRESA = C.CODIGO_EMPRESA AND F.CODIGO_CONTA_CONTABIL <> C.CODIGO_CONTA_CONTABIL "
      "AND LENGTH(F.CLASSIFICACAO) > LENGTH(C.CLASSIFICACAO) "
      "AND SUBSTR(F.CLASSIFICACAO, 1, LENGTH(C.CLASSIFICACAO)) = C.CLASSIFICACAO");
  st->Bind("conta", ctx.Arg(0));
  st->Execute();
  if (!st->Fetch()) return Variant(0);
  return Variant(st->Value(0).AsInteger() > 0 ? 1 : 0);
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterContaContabil) {
  engine.RegisterFunction("KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS",
                          {{"P_CODIGO_CONTA_CONTABIL", ArgMode::In}}, PossuiFilhos, DataType::Number);
}
