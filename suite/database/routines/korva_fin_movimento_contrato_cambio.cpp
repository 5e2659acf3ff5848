// The exchange-contract movement package: the balances left on a contract and on an
// invoice. A contract holds what the payment orders tied to it brought in; an invoice is
// worth its containers' goods; each movement takes its value from both.
#include <cmath>
#include <string>

#include "suite/database/suite_db.h"

namespace {

using sql::ArgMode;
using sql::CallContext;
using sql::DataType;

// Runs a query that yields one number, binding :a and, only when the text mentions it, :b. SUM
// over no rows still returns one row holding Null, so both that and a missing row count as 0 and
// callers can subtract without a test.
double Numero(CallContext& ctx, const std::string& text, const Variant& a, const Variant& b) {
  auto st = ctx.Sess().Prepare(text);
  st->Bind("a", a);
  if (text.find(":b") != std::string::npos) st->Bind("b", b);
  st->Execute();
  if (!st->Fetch() || st->Value(0).IsNull()) return 0;
  return st->Value(0).AsFloat();
}

// Adds up the goods of the invoice's containers, each line rounded to the cent before the sum.
// Unit type 'P' is priced by shipped weight cut to two decimals, other types by shipped quantity;
// both fall back to QUANTIDADE while nothing is shipped. A weight of 10.129 at 3.00 counts as
// 10.12 * 3.00 = 30.36.
double ValorInvoice(CallContext& ctx, const Variant& invoice) {
  return Numero(
      ctx,
      "SELECT SUM(ROUND(DECODE(CP.TIPO_UNIDADE, 'P', NVL(TRUNC(CP.PESO_EXPEDIDO, 2), CP.QUANTIDADE),\n"
      "                        NVL(CP.QUANTIDADE_EXPEDIDO, CP.QUANTIDADE)) * CP.VALOR, 2))\n"
      "  FROM KORVA_VEN.CONTAINER C, KORVA_VEN.CONTAINER_PRODUTO CP\n"
      " WHERE CP.ID_CONTAINER = C.ID_CONTAINER AND C.ID_INVOICE = :a",
      invoice, Variant());
}

// What the invoice's movements other than the given one (Null: all of them) took.
double VinculadoInvoice(CallContext& ctx, const Variant& invoice, const Variant& movimento) {
  // Leaving out the given movement lets a stored movement be checked without counting against
  // itself. NVL turns a Null id into -1, because a comparison with Null would match no row and the
  // sum would be 0.
  return Numero(ctx,
                "SELECT SUM(VALOR) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO\n"
                " WHERE ID_INVOICE = :a AND ID_MOVIMENTO_CONTRATO_CAMBIO <> NVL(:b, -1)",
                invoice, movimento);
}

// Rounds to the cent, halves away from zero. The balances are differences of doubles, so this
// removes binary residue: 0.30000000000000004 becomes 0.3.
double Arredonda(double v) {
  return std::round(v * 100) / 100;
}

// Argument 0 is the movement to leave out, argument 1 the invoice. For an invoice worth 1000 with
// movements of 300 and 200, passing the first movement gives 800 and passing Null gives 500. The
// result may be negative.
Variant SaldoInvoice(CallContext& ctx) {
  if (ctx.Arg(1).IsNull()) return Variant(0);
  return Variant(Arredonda(ValorInvoice(ctx, ctx.Arg(1)) - VinculadoInvoice(ctx, ctx.Arg(1), ctx.Arg(0))));
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterMovimentoContratoCambio) {
  const char* const pkg = "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.";
  engine.RegisterFunction(
      std::string(pkg) + "RETORNA_SALDO_CONTRATO",
      {{"P_ID_MOVIMENTO_CONTRATO_CAMBIO", ArgMode::In}, {"P_ID_CONTRATO_CAMBIO", ArgMode::In}},
      [](CallContext& ctx) {
        // Without a contract there is no balance to compute, so the answer is 0 and no query runs.
        if (ctx.Arg(1).IsNull()) return Variant(0);
        const double entrou = Numero(ctx,
                                     "SELECT SUM(VALOR_VINCULADO) FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO "
                                     "WHERE ID_CONTRATO_CAMBIO = :a",
                                     ctx.Arg(1), Variant());
        // Same exclusion as for invoices: with 7000 brought in and movements of 1500 and 1000, the
        // balance is 6000 when the first movement is given and 4500 when the id is Null.
        const double saiu =
            Numero(ctx,
                   "SELECT SUM(VALOR) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO\n"
                   " WHERE ID_CONTRATO_CAMBIO = :a AND ID_MOVIMENTO_CONTRATO_CAMBIO <> NVL(:b, -1)",
                   ctx.Arg(1), ctx.Arg(0));
        return Variant(Arredonda(entrou - saiu));
      },
      DataType::Number);
  engine.RegisterFunction(std::string(pkg) + "RETORNA_SALDO_INVOICE_FINANC",
                          {{"P_ID_MOVIMENTO_CONTRATO_CAMBIO", ArgMode::In},
                           {"P_ID_INVOICE", ArgMode::In},
                           {"P_DATA_MOVIMENTO", ArgMode::In}},
                          SaldoInvoice, DataType::Number);
  // Shares SaldoInvoice with the function above, which works because both lists start with the
  // movement and the invoice. Keep those two first.
  engine.RegisterFunction(std::string(pkg) + "RETORNA_SALDO_INVOICE",
                          {{"P_ID_MOVIMENTO_CONTRATO_CAMBIO", ArgMode::In},
                           {"P_ID_INVOICE", ArgMode::In},
                           {"P_DATA", ArgMode::In},
                           {"P_OPERACAO", ArgMode::In}},
                          SaldoInvoice, DataType::Number);
  // What the invoice still has to receive: its value less all its movements.
  engine.RegisterFunction(
      std::string(pkg) + "RETORNA_SALDO_APLICACAO", {{"P_ID_INVOICE", ArgMode::In}},
      [](CallContext& ctx) {
        // The invoice is argument 0 here, not 1 as in SaldoInvoice, and the Null movement makes
        // all the movements count.
        if (ctx.Arg(0).IsNull()) return Variant(0);
        return Variant(
            Arredonda(ValorInvoice(ctx, ctx.Arg(0)) - VinculadoInvoice(ctx, ctx.Arg(0), Variant())));
      },
      DataType::Number);
}
