// The settlement receipts of exchange-contract movements: what a receipt brought in the
// national currency, the movement's value at the rate it was settled at.
#include <string>

#include "suite/database/suite_db.h"

namespace {

using sql::ArgMode;
using sql::CallContext;
using sql::DataType;

}  // namespace

KORVA_SUITE_ROUTINES(RegisterRecebimentoFatura) {
  // Null for an unknown receipt or a movement without its settlement rate.
  engine.RegisterFunction(
      "KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA",
      {{"P_SEQUENCIAL_RECEBIMENTO_FATURA", ArgMode::In}},
      [](CallContext& ctx) {
        if (ctx.Arg(0).IsNull()) return Variant::Null();
        auto st = ctx.Sess().Prepare(
            "SELECT T.VALOR * T.TAXA_CONVERSAO\n"
            "  FROM KORVA_FIN.RECEBIMENTO_FATURA R, KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T\n"
            " WHERE R.SEQUENCIAL_RECEBIMENTO_FATURA = :recebimento\n"
            "   AND T.ID_MOVIMENTO_CONTRATO_CAMBIO = R.ID_MOVIMENTO_CONTRATO_CAMBIO");
        st->Bind("recebimento", ctx.Arg(0));
        st->Execute();
        if (!st->Fetch()) return Variant::Null();
        return st->Value(0);
      },
      DataType::Number);
}
