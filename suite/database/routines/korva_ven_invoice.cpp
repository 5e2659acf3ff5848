// The invoice package: the part of an entry note's cost that falls to an invoice.
#include <string>

#include "suite/database/suite_db.h"

namespace {

using sql::ArgMode;
using sql::CallContext;
using sql::DataType;

// The note's cost on the account shared equally among the invoices the note is linked
// to (two decimals); Null when the note is not linked to the invoice or has no cost on
// the account.
Variant RateioDespesasInvoice(CallContext& ctx) {
  auto st = ctx.Sess().Prepare(
      "SELECT ROUND(C.VALOR / (SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_INVOICE T "
      "WHERE T.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA), 2) "
      "FROM KORVA_MAT.NOTA_ENTRADA_CUSTO C, KORVA_MAT.NOTA_ENTRADA_INVOICE N "
      "WHERE N.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA AND N.ID_INVOICE = :invoice "
      "AND C.CODIGO_CONTA_CONTABIL = :conta AND C.SEQUENCIAL_NOTA_ENTRADA = :nota");
  st->Bind("invoice", ctx.Arg(0));
  st->Bind("conta", ctx.Arg(1));
  st->Bind("nota", ctx.Arg(2));
  st->Execute();
  if (!st->Fetch()) return Variant::Null();
  return st->Value(0);
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterInvoice) {
  engine.RegisterFunction("KORVA_VEN.PKG_INVOICE.RATEIO_DESPESAS_INVOICE",
                          {{"P_ID_INVOICE", ArgMode::In},
                           {"P_CODIGO_CONTA_CONTABIL", ArgMode::In},
                           {"P_SEQUENCIAL_NOTA_ENTRADA", ArgMode::In}},
                          RateioDespesasInvoice, DataType::Number);
}
