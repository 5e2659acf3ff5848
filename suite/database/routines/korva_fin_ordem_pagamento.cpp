// The payment order item package (the settlement of receivables of an item) and the
// sales order package's pre-payment test, as the payment order windows call them.
#include <string>

#include "suite/database/suite_db.h"

namespace {

using sql::ArgMode;
using sql::CallContext;
using sql::DataType;

// Removes the settlement of one item. An item that has none is no error, so both GeraLiquidacao
// and the delete procedure can call it without looking first.
void ExcluiLiquidacao(CallContext& ctx, const Variant& item) {
  auto st = ctx.Sess().Prepare(
      "DELETE FROM KORVA_FIN.ORDEM_PAGAMENTO_LIQUIDACAO WHERE ID_ORDEM_PAGAMENTO_ITEM = :i");
  st->Bind("i", item);
  st->Execute();
}

// One settlement row per item: a new generation replaces the earlier one. The item must
// be stored already.
Variant GeraLiquidacao(CallContext& ctx) {
  // The test comes before the delete, so a refused call leaves the earlier settlement as it was. A
  // Null item id matches no row and is refused too.
  auto existe = ctx.Sess().Prepare(
      "SELECT COUNT(*) FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM WHERE ID_ORDEM_PAGAMENTO_ITEM = :i");
  existe->Bind("i", ctx.Arg(0));
  existe->Execute();
  if (!existe->Fetch() || existe->Value(0).AsInteger() == 0)
    throw sql::OracleError(20001, "Item da ordem de pagamento não gravado.");
  // Deleting before the insert is what keeps one row per item when the settlement is generated
  // again.
  ExcluiLiquidacao(ctx, ctx.Arg(0));
  auto st = ctx.Sess().Prepare(
      "INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_LIQUIDACAO (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, "
      "ID_ORDEM_VENDA, ID_INVOICE, CODIGO_EMPRESA, DATA_LIQUIDACAO, VALOR_LIQUIDACAO) "
      "VALUES (:i, :op, :ov, :inv, :e, :d, :v)");
  // Placeholder names in the order of the procedure's parameters, since the loop pairs them by
  // position: 0 binds :i from P_ID_ORDEM_PAGAMENTO_ITEM and 6 binds :v from P_VALOR_LIQUIDACAO. A
  // new or moved parameter needs the same change here, in the loop bound, in the SQL and in the
  // registration.
  const char* nomes[] = {"i", "op", "ov", "inv", "e", "d", "v"};
  for (int a = 0; a < 7; ++a) st->Bind(nomes[a], ctx.Arg(a));
  st->Execute();
  return Variant();
}

// 1 for a sales order marked pre-payment ("P"), else 0.
Variant ValidaPrePagamento(CallContext& ctx) {
  // Counting makes an unknown order, a Null id and an order with another or no PRE_PAGAMENTO mark
  // all end as 0, so the caller gets no error for a missing order.
  auto st = ctx.Sess().Prepare(
      "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = :ov AND PRE_PAGAMENTO = 'P'");
  st->Bind("ov", ctx.Arg(0));
  st->Execute();
  return Variant(st->Fetch() && st->Value(0).AsInteger() > 0 ? 1 : 0);
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterOrdemPagamento) {
  // GeraLiquidacao reads these by index, so their order is part of its contract.
  engine.RegisterProcedure("KORVA_FIN.PKG_ORDEM_PAGAMENTO_ITEM.GERA_LIQUIDACAO_TITULOS",
                           {{"P_ID_ORDEM_PAGAMENTO_ITEM", ArgMode::In},
                            {"P_ID_ORDEM_PAGAMENTO", ArgMode::In},
                            {"P_ID_ORDEM_VENDA", ArgMode::In},
                            {"P_ID_INVOICE", ArgMode::In},
                            {"P_CODIGO_EMPRESA", ArgMode::In},
                            {"P_DATA_LIQUIDACAO", ArgMode::In},
                            {"P_VALOR_LIQUIDACAO", ArgMode::In}},
                           GeraLiquidacao);
  // Unlike the generation, this does not check that the item exists; it simply deletes what is
  // there.
  engine.RegisterProcedure("KORVA_FIN.PKG_ORDEM_PAGAMENTO_ITEM.EXCLUI_LIQUIDACAO_TITULOS",
                           {{"P_ID_ORDEM_PAGAMENTO_ITEM", ArgMode::In}}, [](CallContext& ctx) {
                             ExcluiLiquidacao(ctx, ctx.Arg(0));
                             return Variant();
                           });
  engine.RegisterFunction("KORVA_VEN.PKG_ORDEM_VENDA.VALIDA_PRE_PAGTO_FATURAMENTO",
                          {{"P_ID_ORDEM_VENDA", ArgMode::In}}, ValidaPrePagamento, DataType::Number);
}
