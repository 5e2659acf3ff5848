// The apportionment tables' package: a purchase item's distribution lines made from a table.
#include <cmath>
#include <string>
#include <vector>

#include "suite/database/suite_db.h"

namespace {

using sql::ArgMode;
using sql::CallContext;

double Centavos(double v) {
  return std::round(v * 100) / 100;
}

// One line of KORVA_MAT.ITEM_COMPRA_CUSTO per line of the table, with its commitment, cost
// object and its percentage of the item's stored VALOR_TOTAL. Each value is rounded to the
// cent on the running share, so that the lines add up to the table's share of the total
// (the whole total when the percentages add up to 100). The item's existing lines stay;
// the caller commits.
Variant IncluiDistribuicaoCompra(CallContext& ctx) {
  const Variant tabela = ctx.Arg(0);
  const Variant item = ctx.Arg(1);
  auto total = ctx.Sess().Prepare(
      "SELECT NVL(VALOR_TOTAL, 0) FROM KORVA_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA = :item");
  total->Bind("item", item);
  total->Execute();
  if (!total->Fetch()) ctx.Raise(20001, "Item de compra não encontrado.");
  const double valor = total->Value(0).AsFloat();

  struct Linha {
    Variant empenho, objeto;
    double percentual;
  };
  std::vector<Linha> linhas;
  auto tab = ctx.Sess().Prepare(
      "SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, NVL(PERCENTUAL, 0) FROM KORVA_GER.TABELA_RATEIO_ITEM "
      "WHERE ID_TABELA_RATEIO = :tabela ORDER BY ID_TABELA_RATEIO_ITEM");
  tab->Bind("tabela", tabela);
  tab->Execute();
  while (tab->Fetch()) linhas.push_back({tab->Value(0), tab->Value(1), tab->Value(2).AsFloat()});

  auto insere = ctx.Sess().Prepare(
      "INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO, "
      "CODIGO_OBJETO_CUSTO, VALOR) VALUES (KORVA_MAT.SQ_ITEM_COMPRA_CUSTO.NEXTVAL, :item, :empenho, :objeto, "
      ":valor)");
  double acumulado = 0, anterior = 0;
  for (const Linha& l : linhas) {
    acumulado += l.percentual;
    const double ate = Centavos(valor * acumulado / 100);
    insere->ClearBindings();
    insere->Bind("item", item);
    insere->Bind("empenho", l.empenho);
    insere->Bind("objeto", l.objeto);
    insere->Bind("valor", Variant(Centavos(ate - anterior)));
    insere->Execute();
    anterior = ate;
  }
  return Variant();
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterTabelaRateio) {
  engine.RegisterProcedure("KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_DISTRIBUICAO_COMPRA",
                           {{"P_ID_TABELA_RATEIO", ArgMode::In}, {"P_ID_ITEM_COMPRA", ArgMode::In}},
                           IncluiDistribuicaoCompra);
}
