// The sales order package's copy of items: the items listed under key 1 of the scratch
// list KORVA.CLAUSULA_IN are copied, every column but the key, into the destination order.
#include <string>

#include "suite/database/suite_db.h"

namespace {

using sql::ArgMode;
using sql::CallContext;

const char* const kItem = "KORVA_VEN.ORDEM_VENDA_ITEM";

bool Conta(CallContext& ctx, const std::string& texto, const Variant& chave) {
  auto st = ctx.Sess().Prepare(texto);
  if (st->ParamCount() > 0) st->Bind(0, chave);
  st->Execute();
  return st->Fetch() && st->Value(0).AsInteger() > 0;
}

Variant CopiaItens(CallContext& ctx) {
  const Variant destino = ctx.Arg(0);
  if (destino.IsNull() ||
      !Conta(ctx, "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = :d", destino))
    ctx.Raise(20001, "Ordem de venda de destino não encontrada.");
  const std::string lista = "SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1";
  if (!Conta(ctx,
             "SELECT COUNT(*) FROM " + std::string(kItem) + " WHERE ID_ORDEM_VENDA_ITEM IN (" + lista + ")",
             Variant()))
    ctx.Raise(20001, "Nenhum item da lista existe para copiar.");
  // The columns as the table has them now, so that columns added later are copied too.
  auto colunas = ctx.Sess().Prepare(std::string("SELECT * FROM ") + kItem + " WHERE 1 = 0");
  colunas->Execute();
  std::string nomes, valores;
  for (int i = 0; i < colunas->ColumnCount(); ++i) {
    const std::string c = colunas->Column(i).Name;
    nomes += (i ? ", " : "") + c;
    valores += i ? ", " : "";
    if (c == "ID_ORDEM_VENDA_ITEM")
      valores += "KORVA_VEN.SQ_ORDEM_VENDA_ITEM.NEXTVAL";
    else if (c == "ID_ORDEM_VENDA")
      valores += ":destino";
    else
      valores += "I." + c;
  }
  auto st = ctx.Sess().Prepare("INSERT INTO " + std::string(kItem) + " (" + nomes + ") SELECT " + valores +
                               " FROM " + kItem + " I WHERE I.ID_ORDEM_VENDA_ITEM IN (" + lista +
                               ") ORDER BY I.ID_ORDEM_VENDA_ITEM");
  st->Bind("destino", destino);
  st->Execute();
  return Variant();
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterCopiaItensOrdemVenda) {
  engine.RegisterProcedure("KORVA_VEN.PKG_ORDEM_VENDA.COPIAR_ITENS_ORDEM_VENDA",
                           {{"P_ID_ORDEM_VENDA_DESTINO", ArgMode::In}}, CopiaItens);
}
