// Routines of the export orders: currency index values, the production distribution of
// an order and the re-import of a proforma's products into an order.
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

Variant NextVal(CallContext& ctx, const std::string& sequence) {
  return One(ctx, "SELECT " + sequence + ".NEXTVAL FROM DUAL", {});
}

// The order's summed item quantity per product, with exactly one production company
// released: that company's distribution follows the items. No commit: the caller's
// transaction decides.
Variant AtualizaDistribuicao(CallContext& ctx) {
  const Variant ordem = ctx.Arg(0);
  auto empresas = Run(ctx,
                      "SELECT CODIGO_EMPRESA FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO "
                      "WHERE ID_ORDEM_VENDA = :ordem",
                      {{"ordem", ordem}});
  std::vector<Variant> lista;
  while (empresas->Fetch()) lista.push_back(empresas->Value(0));
  if (lista.size() != 1) return Variant();
  const Variant empresa = lista.front();

  auto produtos = Run(ctx,
                      "SELECT SEQUENCIAL_PRODUTO, NVL(SUM(QUANTIDADE), 0) QUANTIDADE "
                      "FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA = :ordem "
                      "GROUP BY SEQUENCIAL_PRODUTO",
                      {{"ordem", ordem}});
  std::vector<std::pair<Variant, double>> somas;
  while (produtos->Fetch()) {
    if (produtos->Value(0).IsNull()) continue;
    somas.emplace_back(produtos->Value(0), produtos->Value(1).AsFloat());
  }
  for (auto& [produto, quantidade] : somas) {
    const Binds chave = {{"ordem", ordem}, {"empresa", empresa}, {"produto", produto}};
    if (quantidade == 0) {
      Run(ctx,
          "DELETE FROM KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO WHERE ID_ORDEM_VENDA = :ordem "
          "AND CODIGO_EMPRESA = :empresa AND SEQUENCIAL_PRODUTO = :produto",
          chave);
      continue;
    }
    Binds b = chave;
    b.emplace_back("qtd", Variant(quantidade));
    auto upd =
        Run(ctx,
            "UPDATE KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO SET QUANTIDADE = :qtd "
            "WHERE ID_ORDEM_VENDA = :ordem AND CODIGO_EMPRESA = :empresa AND SEQUENCIAL_PRODUTO = :produto",
            b);
    if (upd->RowsAffected() > 0) continue;
    b.emplace_back("id", NextVal(ctx, "KORVA_VEN.SQ_ITEM_DISTRIBUICAO_PRODUCAO"));
    Run(ctx,
        "INSERT INTO KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO (ID_ITEM_DISTRIBUICAO_PRODUCAO, ID_ORDEM_VENDA, "
        "CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (:id, :ordem, :empresa, :produto, :qtd)",
        b);
  }
  return Variant();
}

// Replaces the order's items of the old proforma's products by one item per product of
// the new proforma that the order does not have yet. Both proformas are the company's.
Variant InsereProdutosProforma(CallContext& ctx) {
  const Variant empresa = ctx.Arg(0), ordem = ctx.Arg(1), numero = ctx.Arg(2), antigo = ctx.Arg(3);
  Run(ctx,
      "DELETE FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA = :ordem AND SEQUENCIAL_PRODUTO IN ("
      "SELECT PI.SEQUENCIAL_PRODUTO FROM KORVA_VEN.PROFORMA_ITEM PI, KORVA_VEN.PROFORMA P "
      "WHERE PI.ID_PROFORMA = P.ID_PROFORMA AND P.CODIGO_EMPRESA = :empresa AND P.NUMERO_PROFORMA = :antigo)",
      {{"ordem", ordem}, {"empresa", empresa}, {"antigo", antigo}});
  auto itens = Run(
      ctx,
      "SELECT PI.SEQUENCIAL_PRODUTO, PI.PESO_LIQUIDO, PI.VALOR, PI.DESCRICAO_PRODUTO, PR.ID_FICHA_TECNICA "
      "FROM KORVA_VEN.PROFORMA_ITEM PI, KORVA_VEN.PROFORMA P, KORVA_VEN.PRODUTO PR "
      "WHERE PI.ID_PROFORMA = P.ID_PROFORMA AND PR.SEQUENCIAL_PRODUTO = PI.SEQUENCIAL_PRODUTO "
      "AND P.CODIGO_EMPRESA = :empresa AND P.NUMERO_PROFORMA = :numero "
      "AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ORDEM_VENDA_ITEM I WHERE I.ID_ORDEM_VENDA = :ordem "
      "AND I.SEQUENCIAL_PRODUTO = PI.SEQUENCIAL_PRODUTO) ORDER BY PI.ID_PROFORMA_ITEM",
      {{"empresa", empresa}, {"numero", numero}, {"ordem", ordem}});
  std::vector<std::vector<Variant>> novos;
  while (itens->Fetch()) {
    std::vector<Variant> linha;
    for (int i = 0; i < 5; ++i) linha.push_back(itens->Value(i));
    novos.push_back(std::move(linha));
  }
  for (auto& l : novos) {
    Run(ctx,
        "INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, "
        "TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_UNITARIO_FOB, VALOR_FRETE, RESUMIDO, NOME, "
        "ID_FICHA_TECNICA) VALUES (:id, :ordem, :produto, 'P', :peso * 1000, :valor / 1000, :valor / 1000, "
        "0, 0, "
        ":nome, :ficha)",
        {{"id", NextVal(ctx, "KORVA_VEN.SQ_ORDEM_VENDA_ITEM")},
         {"ordem", ordem},
         {"produto", l[0]},
         {"peso", l[1]},
         {"valor", l[2]},
         {"nome", l[3]},
         {"ficha", l[4]}});
  }
  return Variant();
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
  engine.RegisterProcedure("KORVA_VEN.PKG_ORDEM_VENDA.ATUALIZA_DISTRIBUICAO",
                           {{"P_ID_ORDEM_VENDA", ArgMode::In}}, AtualizaDistribuicao);
  engine.RegisterProcedure("KORVA_VEN.PKG_ORDEM_VENDA.INSERE_PRODUTOS_PROFORMA",
                           {{"P_CODIGO_EMPRESA", ArgMode::In},
                            {"P_ID_ORDEM_VENDA", ArgMode::In},
                            {"P_NUMERO_PROFORMA", ArgMode::In},
                            {"P_NUMERO_PROFORMA_OLD", ArgMode::In}},
                           InsereProdutosProforma);
}
