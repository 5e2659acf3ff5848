// The container package's copy: a container and its items copied that many times under an
// invoice, each copy with new keys from the container and item sequences. A copy is a new
// container: it is not released (no sales order, release date or user, situation) and
// carries none of the original's payable titles.
#include <string>
#include <utility>
#include <vector>

#include "suite/database/suite_db.h"

namespace {

using sql::ArgMode;
using sql::CallContext;
using Binds = std::vector<std::pair<std::string, Variant>>;

std::unique_ptr<sql::Statement> Run(CallContext& ctx, const std::string& text, const Binds& binds) {
  auto st = ctx.Sess().Prepare(text);
  for (auto& [n, v] : binds) st->Bind(n, v);
  st->Execute();
  return st;
}

bool Existe(CallContext& ctx, const std::string& text, const Variant& chave) {
  if (chave.IsNull()) return false;
  auto st = Run(ctx, text, {{"k", chave}});
  return st->Fetch() && st->Value(0).AsInteger() > 0;
}

// "INSERT INTO tabela (every column) SELECT ..." with the columns the table has now; the
// columns named in trocas take the given expressions, the others the source row's value.
std::string Copia(CallContext& ctx, const std::string& tabela,
                  const std::vector<std::pair<std::string, std::string>>& trocas, const std::string& onde) {
  auto colunas = ctx.Sess().Prepare("SELECT * FROM " + tabela + " WHERE 1 = 0");
  colunas->Execute();
  std::string nomes, valores;
  for (int i = 0; i < colunas->ColumnCount(); ++i) {
    const std::string c = colunas->Column(i).Name;
    nomes += (i ? ", " : "") + c;
    std::string v = "O." + c;
    for (const auto& [coluna, expressao] : trocas)
      if (coluna == c) v = expressao;
    valores += (i ? ", " : "") + v;
  }
  return "INSERT INTO " + tabela + " (" + nomes + ") SELECT " + valores + " FROM " + tabela + " O WHERE " +
         onde;
}

Variant Copiar(CallContext& ctx) {
  const Variant container = ctx.Arg(0), destino = ctx.Arg(1), quantidade = ctx.Arg(2);
  if (!Existe(ctx, "SELECT COUNT(*) FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = :k", container))
    ctx.Raise(20001, "Container não encontrado.");
  if (!Existe(ctx, "SELECT COUNT(*) FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = :k", destino))
    ctx.Raise(20001, "Invoice de destino não encontrada.");
  if (quantidade.IsNull() || quantidade.AsFloat() < 1) ctx.Raise(20001, "Quantidade de cópias inválida.");
  const std::string container_sql = Copia(ctx, "KORVA_VEN.CONTAINER",
                                          {{"ID_CONTAINER", ":novo"},
                                           {"ID_INVOICE", ":destino"},
                                           {"SEQUENCIAL_PEDIDO", "NULL"},
                                           {"DATA_LIBERACAO_EXPEDICAO", "NULL"},
                                           {"USUARIO_LIBERACAO_EXPEDICAO", "NULL"},
                                           {"SITUACAO", "NULL"},
                                           {"SEQUENCIAL_TITULO_ADIANTAMENTO", "NULL"},
                                           {"TITULO_PAGAR_FRETE", "NULL"}},
                                          "O.ID_CONTAINER = :origem");
  const std::string itens_sql = Copia(ctx, "KORVA_VEN.CONTAINER_PRODUTO",
                                      {{"ID_CONTAINER_PRODUTO", "KORVA_VEN.SQ_CONTAINER_PRODUTO.NEXTVAL"},
                                       {"ID_CONTAINER", ":novo"},
                                       {"SEQUENCIAL_PEDIDO", "NULL"},
                                       {"SEQUENCIAL_ITEM_PEDIDO", "NULL"}},
                                      "O.ID_CONTAINER = :origem ORDER BY O.ID_CONTAINER_PRODUTO");
  for (long long i = 0; i < static_cast<long long>(quantidade.AsFloat()); ++i) {
    auto seq = Run(ctx, "SELECT KORVA_VEN.SQ_CONTAINER.NEXTVAL FROM DUAL", {});
    seq->Fetch();
    const Variant novo = seq->Value(0);
    Run(ctx, container_sql, {{"novo", novo}, {"destino", destino}, {"origem", container}});
    Run(ctx, itens_sql, {{"novo", novo}, {"origem", container}});
  }
  return Variant();
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterContainerCopia) {
  engine.RegisterProcedure(
      "KORVA_VEN.PKG_CONTAINER.COPIAR",
      {{"P_ID_CONTAINER", ArgMode::In}, {"P_ID_INVOICE_DESTINO", ArgMode::In}, {"P_QUANTIDADE", ArgMode::In}},
      Copiar);
}
