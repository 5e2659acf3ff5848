// A warehouse container's first items: the lines of its remittance note, taken through the
// order's storage remittances and written one by one through the container window's item
// rules.
#include <memory>
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "framework/U_Dados.h"

#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "platform/core/sysutils.h"

// Works on the current row of Q_Container, whose remittance note number selects the lines. The
// local janela is the container window and hides the member of the same name, so the order's own
// window is out of reach in this method.
void OrdemVendaInvoices::BuscaDadosProdutoNFRemessa() {
  TF_OrdemVendaExportacaoDetalheContainer* janela = F_OrdemVendaExportacaoDetalheContainer;
  TQuery* itens = janela->Q_ContainerProduto;
  const Variant idContainer = Q_Container->FieldByName("ID_CONTAINER")->Value();
  // Saved from the order's grid, the container window's list may hold another container.
  itens->Close();
  itens->ParamByName("id_container")->SetValue(idContainer);
  itens->Open();

  // The outer join keeps a note line that has no matching remittance item; its QUANTIDADE_REMESSA
  // is then null. The order clause makes the items follow the note's sequence.
  auto q = ConsultaAvulsa(
      "SELECT /*PRG# 7313*/ RA.CODIGO_EMPRESA_ARMAZENAGEM, ISP.SEQUENCIAL_PRODUTO, ISP.TIPO_UNIDADE_MEDIDA,\n"
      "       ISP.QUANTIDADE, ISP.PESO, P.CODIGO_PRODUTO, P.DESCRICAO, OI.VALOR_UNITARIO_FOB,\n"
      "       OI.VALOR_FRETE, OI.VALOR_UNITARIO, RAI.QUANTIDADE QUANTIDADE_REMESSA\n"
      "  FROM KORVA_VEN.REMESSA_ARMAZENAGEM RA,\n"
      "       KORVA_MAT.NOTA_SAIDA NS,\n"
      "       KORVA_VEN.ITEM_SAIDA_PRODUTO ISP,\n"
      "       KORVA_VEN.ORDEM_VENDA_ITEM OI,\n"
      "       KORVA_VEN.REMESSA_ARMAZENAGEM_ITEM RAI,\n"
      "       KORVA_VEN.PRODUTO P\n"
      " WHERE RA.ID_ORDEM_VENDA = :id_ordem_venda\n"
      "   AND NS.SEQUENCIAL_PEDIDO = RA.SEQUENCIAL_PEDIDO\n"
      "   AND NS.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida\n"
      "   AND ISP.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
      "   AND OI.ID_ORDEM_VENDA = RA.ID_ORDEM_VENDA\n"
      "   AND OI.SEQUENCIAL_PRODUTO = ISP.SEQUENCIAL_PRODUTO\n"
      "   AND RAI.ID_REMESSA_ARMAZENAGEM (+) = RA.ID_REMESSA_ARMAZENAGEM\n"
      "   AND RAI.SEQUENCIAL_PRODUTO (+) = ISP.SEQUENCIAL_PRODUTO\n"
      "   AND P.SEQUENCIAL_PRODUTO = ISP.SEQUENCIAL_PRODUTO\n"
      " ORDER BY ISP.SEQUENCIAL_ITEM_SAIDA");
  q->ParamByName("id_ordem_venda")
      ->SetValue(F_OrdemVendaExportacao->MainTable->FieldByName("ID_ORDEM_VENDA")->Value());
  q->ParamByName("sequencial_nota_saida")
      ->SetAsString(Q_Container->FieldByName("SEQUENCIAL_NOTA_REMESSA")->AsString());
  q->Open();
  // Reads from the row q stands on at the moment of the call, so it follows the loop.
  auto L = [&q](const char* c) { return q->FieldByName(c)->Value(); };
  for (; !q->Eof(); q->Next()) {
    itens->Insert();
    try {
      auto I = [itens](const char* c) { return itens->FieldByName(c); };
      I("CODIGO_EMPRESA")->SetValue(L("CODIGO_EMPRESA_ARMAZENAGEM"));
      I("SEQUENCIA_EMBARQUE")->SetAsInteger(1);
      I("SEQUENCIAL_PRODUTO")->SetValue(L("SEQUENCIAL_PRODUTO"));
      I("CODIGO_PRODUTO")->SetValue(L("CODIGO_PRODUTO"));
      I("DESCRICAO_PRODUTO")->SetValue(L("DESCRICAO"));
      I("TIPO_UNIDADE")->SetValue(L("TIPO_UNIDADE_MEDIDA"));
      // The planned quantity comes from the remittance, the shipped quantity and weight below from
      // the note. A remittance of 100 with a note line of 98 gives QUANTIDADE 100 and
      // QUANTIDADE_EXPEDIDO 98.
      I("QUANTIDADE")->SetValue(L("QUANTIDADE_REMESSA"));
      I("VALOR")->SetValue(L("VALOR_UNITARIO"));
      I("VALOR_UNITARIO_FOB")->SetValue(L("VALOR_UNITARIO_FOB"));
      I("VALOR_FRETE")->SetValue(L("VALOR_FRETE"));
      // Only P reads as weight; every other code, and an empty one, shows as unit.
      I("DESCRICAO_TIPO_UNIDADE")
          ->SetAsString(VarToStr(L("TIPO_UNIDADE_MEDIDA")) == "P" ? "Peso" : "Unidade");
      I("ID_CONTAINER")->SetValue(idContainer);
      I("QUANTIDADE_EXPEDIDO")->SetValue(L("QUANTIDADE"));
      I("PESO_EXPEDIDO")->SetValue(L("PESO"));
      // Called once the fields are filled and before Post, while the row can still be changed.
      janela->CalculaTotalProduto();
      itens->Post();
      // Each line is sent to the database before the next is begun.
      itens->ApplyUpdates();
    } catch (const EAbort&) {
      // A line the item rules refuse (their message shown) ends the import; the lines
      // written before it stay.
      if (itens->State() == dsInsert) itens->Cancel();
      return;
    } catch (...) {
      // Cancels the half-filled row, so the list does not stay in insertion, and passes the error
      // on. If Post had already succeeded there is nothing left to cancel.
      if (itens->State() == dsInsert) itens->Cancel();
      throw;
    }
  }
}
