// The container package: a container's release for shipping or invoicing gives it a sales
// order with one item per container item; the undo removes them. And the text of a sales
// order's outgoing invoice numbers.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "suite/database/suite_db.h"

namespace {

using sql::ArgMode;
using sql::CallContext;
using sql::DataType;
using Binds = std::vector<std::pair<std::string, Variant>>;

// Prepares, binds by name and executes, then hands the statement to the caller, who owns it and
// may fetch from it. Callers that only change data drop the result.
std::unique_ptr<sql::Statement> Run(CallContext& ctx, const std::string& text, const Binds& binds) {
  auto st = ctx.Sess().Prepare(text);
  for (auto& [n, v] : binds) st->Bind(n, v);
  st->Execute();
  return st;
}

// First column of the first row, or Null when there is no row.
Variant One(CallContext& ctx, const std::string& text, const Binds& binds) {
  auto st = Run(ctx, text, binds);
  if (!st->Fetch()) return Variant::Null();
  return st->Value(0);
}

// The next key is the highest stored one plus 1, or 1 for an empty table. It moves only once a row
// is inserted, so two calls without an insert between them return the same number.
double Proximo(CallContext& ctx, const std::string& tabela, const std::string& coluna) {
  const Variant v = One(ctx, "SELECT NVL(MAX(" + coluna + "), 0) + 1 FROM " + tabela, {});
  return v.AsFloat();
}

// Does not return: the checks below rely on the throw to stop before anything is written.
void Recusa(const std::string& texto) {
  throw sql::OracleError(20001, texto);
}

// Releases a container: checks first, then creates the order, one item per container product, and
// last the container's own release data. Desfaz reverses these writes.
Variant Libera(CallContext& ctx) {
  const Variant invoice = ctx.Arg(0), container = ctx.Arg(1);
  // The join accepts the container only under the given invoice, and takes the company and client
  // from the sales order behind that invoice.
  auto c = Run(ctx,
               "SELECT C.SEQUENCIAL_PEDIDO, O.CODIGO_EMPRESA, O.CODIGO_CLIENTE FROM KORVA_VEN.CONTAINER C, "
               "KORVA_VEN.INVOICE I, KORVA_VEN.ORDEM_VENDA O WHERE C.ID_CONTAINER = :c AND C.ID_INVOICE = :i "
               "AND I.ID_INVOICE = C.ID_INVOICE AND O.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA",
               {{"c", container}, {"i", invoice}});
  if (!c->Fetch()) Recusa("Container não encontrado na invoice informada.");
  // A filled SEQUENCIAL_PEDIDO is what marks a container as released; this keeps a second call
  // from creating another order.
  if (!c->Value(0).IsNull()) Recusa("Container já liberado.");
  const Variant empresa = c->Value(1), cliente = c->Value(2);
  const Variant itens = One(ctx, "SELECT COUNT(1) FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER = :c",
                            {{"c", container}});
  if (itens.AsInteger() == 0) Recusa("Container sem produtos.");
  const double pedido = Proximo(ctx, "KORVA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO");
  Run(ctx,
      "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_PEDIDO) "
      "VALUES (:p, :e, :cl, SYSDATE)",
      {{"p", Variant(pedido)}, {"e", empresa}, {"cl", cliente}});
  // The products are read in full before the loop, because the loop updates the same table the
  // query reads from.
  std::vector<std::pair<Variant, std::vector<Variant>>> linhas;
  {
    auto it = Run(ctx,
                  "SELECT ID_CONTAINER_PRODUTO, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO_EXPEDIDO FROM "
                  "KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER = :c ORDER BY ID_CONTAINER_PRODUTO",
                  {{"c", container}});
    while (it->Fetch()) linhas.push_back({it->Value(0), {it->Value(1), it->Value(2), it->Value(3)}});
  }
  for (auto& [id, v] : linhas) {
    // Must stay inside the loop: each insert raises the maximum, so if the table ends at 40 the
    // items get 41, 42 and so on.
    const double item = Proximo(ctx, "KORVA_VEN.ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO");
    Run(ctx,
        "INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, PESO) VALUES (:ip, :p, :pr, :q, :pe)",
        {{"ip", Variant(item)}, {"p", Variant(pedido)}, {"pr", v[0]}, {"q", v[1]}, {"pe", v[2]}});
    // Links the product to its order and item, so each container product points to the item made
    // from it.
    Run(ctx,
        "UPDATE KORVA_VEN.CONTAINER_PRODUTO SET SEQUENCIAL_PEDIDO = :p, SEQUENCIAL_ITEM_PEDIDO = :ip "
        "WHERE ID_CONTAINER_PRODUTO = :id",
        {{"p", Variant(pedido)}, {"ip", Variant(item)}, {"id", id}});
  }
  Run(ctx,
      "UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = :p, DATA_LIBERACAO_EXPEDICAO = SYSDATE, "
      "USUARIO_LIBERACAO_EXPEDICAO = USER WHERE ID_CONTAINER = :c",
      {{"p", Variant(pedido)}, {"c", container}});
  return Variant();
}

Variant Desfaz(CallContext& ctx) {
  const Variant container = ctx.Arg(0);
  // Null covers both an unknown container and one not released, so both get the same refusal.
  const Variant pedido = One(ctx, "SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = :c",
                             {{"c", container}});
  if (pedido.IsNull()) Recusa("Container não está liberado.");
  const Binds p{{"p", pedido}};
  // Lots already recorded on the order's items mean that shipping has begun, and the release can
  // no longer be undone.
  if (One(ctx,
          "SELECT COUNT(1) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L, KORVA_VEN.ITEM_PEDIDO IP WHERE "
          "L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO AND IP.SEQUENCIAL_PEDIDO = :p",
          p)
          .AsInteger() > 0)
    Recusa("Expedição do container já iniciada.");
  // An outgoing invoice for the order blocks the undo as well.
  if (One(ctx, "SELECT COUNT(1) FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :p", p).AsInteger() > 0)
    Recusa("Container já faturado.");
  // The products' links are cleared before the items and the order they point to are deleted, and
  // the items go before their order.
  Run(ctx,
      "UPDATE KORVA_VEN.CONTAINER_PRODUTO SET SEQUENCIAL_PEDIDO = NULL, SEQUENCIAL_ITEM_PEDIDO = NULL "
      "WHERE ID_CONTAINER = :c",
      {{"c", container}});
  Run(ctx, "DELETE FROM KORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :p", p);
  Run(ctx, "DELETE FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :p", p);
  // Clearing SEQUENCIAL_PEDIDO makes the container pass Libera's test again, so it can be released
  // anew under a new order.
  Run(ctx,
      "UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = NULL, DATA_LIBERACAO_EXPEDICAO = NULL, "
      "USUARIO_LIBERACAO_EXPEDICAO = NULL WHERE ID_CONTAINER = :c",
      {{"c", container}});
  return Variant();
}

// The distinct outgoing invoice numbers of a sales order, in order, joined by commas.
Variant Notas(CallContext& ctx) {
  if (ctx.Arg(0).IsNull()) return Variant::Null();
  auto st = Run(ctx,
                "SELECT DISTINCT NOTA_SAIDA FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :p "
                "AND NOTA_SAIDA IS NOT NULL ORDER BY NOTA_SAIDA",
                {{"p", ctx.Arg(0)}});
  // The comma goes in only when text is already there, so 1201 and 1205 give "1201,1205" and a
  // single number stands alone. An order without numbers ends as Null, not as an empty text.
  std::string texto;
  while (st->Fetch()) texto += (texto.empty() ? "" : ",") + st->Value(0).AsString();
  return texto.empty() ? Variant::Null() : Variant(texto);
}

}  // namespace

KORVA_SUITE_ROUTINES(RegisterContainer) {
  engine.RegisterProcedure(
      "KORVA_VEN.PKG_CONTAINER.LIBERAR_EXPEDICAO_FATURAMENTO",
      {{"P_ID_INVOICE", ArgMode::In}, {"P_ID_CONTAINER", ArgMode::In}, {"P_EXPEDICAO", ArgMode::In}}, Libera);
  engine.RegisterProcedure("KORVA_VEN.PKG_CONTAINER.DESFAZER_LIBERAR_EXPED_FAT",
                           {{"P_ID_CONTAINER", ArgMode::In}}, Desfaz);
  engine.RegisterFunction("KORVA_VEN.NOTAS_PEDIDO", {{"P_SEQUENCIAL_PEDIDO", ArgMode::In}}, Notas,
                          DataType::Varchar);
}
