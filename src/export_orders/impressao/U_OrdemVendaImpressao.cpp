/*
 * Prints the order that is current in the order list, then, on request, the technical sheets of
 * its products. The reports and the item query belong to the order detail window and the key comes
 * from the list window, so both windows must exist before a button is clicked. Each click reruns
 * the report's query, picks the layout, previews or prints it, and only then hands the products to
 * a temporary TF_RFichaTecnica.
 */
#include "export_orders/impressao/U_OrdemVendaImpressao.h"

#include "export_orders/detalhe/OrdemVendaDetalheItens.h"
#include "export_orders/detalhe/OrdemVendaDetalheRelatorio.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/ficha/U_RFichaTecnica.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_Preview.h"

TF_OrdemVendaImpressao* F_OrdemVendaImpressao = nullptr;

namespace {

// Read again on each call, so the report's query and the item query both follow the list's current
// row.
Variant ChaveOrdem() {
  return F_OrdemVendaExportacao->MainTable->FieldByName("ID_ORDEM_VENDA")->Value();
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_OrdemVendaImpressao;
using namespace leiaute;

const Controle<W> kControles[] = {
    {em<&W::chkImpressaoFichaTecnica>, "chkImpressaoFichaTecnica", "", "Imprimir Ficha Técnica dos Produtos"},
};

// Both buttons run the same handler, which tells them apart by Sender.
const Evento<W> kEventos[] = {
    {"B_Visualiza", Clique<&W::B_VisualizaClick>},
    {"B_Imprime", Clique<&W::B_VisualizaClick>},
};

}  // namespace

TF_OrdemVendaImpressao::TF_OrdemVendaImpressao(TComponent* AOwner) : TF_Print_Form5(AOwner) {
  SetName("F_OrdemVendaImpressao");
  SetCaption("Impressão Ordem Venda Exportação");
  leiaute::Monta(this, {.controles = kControles, .eventos = kEventos});
}

// A null or empty setting also gives layout B. The comparison is exact, so "a" gives B as well.
TppReport* TF_OrdemVendaImpressao::Layout() const {
  const Variant v = ValorConfiguracao("Layout_Ordem_Venda");
  if (!v.IsNullOrEmpty() && v.AsString() == "A") return F_OrdemVendaExportacaoDetalhe->relatorio.RB_Relatorio;
  return F_OrdemVendaExportacaoDetalhe->relatorio.ppRep_LayoutB;
}

void TF_OrdemVendaImpressao::B_VisualizaClick(TObject* Sender) {
  TF_Print_Form5::B_VisualizaClick(Sender);
  TF_OrdemVendaExportacaoDetalhe* d = F_OrdemVendaExportacaoDetalhe;
  // Closed first because opening a query that is already open does nothing: the rows of the
  // previous order would stay.
  d->relatorio.Q_Relatorio->Close();
  d->relatorio.Q_Relatorio->ParamByName("ID_ORDEM_VENDA")->SetValue(ChaveOrdem());
  d->relatorio.Q_Relatorio->Open();
  TppReport* relatorio = Layout();
  if (Sender == B_Visualiza) {
    relatorio->DeviceType = "Screen";
    auto* janela = new TF_Preview(this);
    // The report belongs to the detail window and outlives the preview, so the viewer lets go of
    // it before the preview is freed. The catch does the same and rethrows, in which case no
    // technical sheets follow.
    try {
      janela->Execute(relatorio);
    } catch (...) {
      janela->ppViewer1->Report = nullptr;
      janela->Free();
      throw;
    }
    janela->ppViewer1->Report = nullptr;
    janela->Free();
  } else {
    relatorio->DeviceType = "Printer";
    relatorio->Print();
  }
  if (chkImpressaoFichaTecnica->Checked()) ImprimeFichasTecnicas(Sender);
}

void TF_OrdemVendaImpressao::ImprimeFichasTecnicas(TObject* Sender) {
  // Reopened for this order every time: left open, it may still hold another order's items.
  TQuery* itens = F_OrdemVendaExportacaoDetalhe->itens.Q_Produto;
  itens->Close();
  itens->ParamByName("id_ordem_venda")->SetValue(ChaveOrdem());
  itens->Open();
  itens->First();
  // Created without an owner, so nothing else would release it: both the normal path and the catch
  // must free it.
  auto* ficha = CreateForm<TF_RFichaTecnica>(nullptr);
  try {
    // The list under key 1 is shared scratch space, so it is emptied before use; otherwise
    // products left from an earlier run would be printed too.
    LimpaClausulaIn(1);
    // A product code is text ('P900'): the sheet's product is taken by its key.
    const Variant sequencial = itens->FieldByName("SEQUENCIAL_PRODUTO")->Value();
    // Taken while the query stands on its first item, because the loop below leaves it at the end.
    // With items 10, 20 and 30, the sheet's product is 10 and the list receives 10, 20 and 30.
    ficha->setSequencialProduto(sequencial);
    ficha->txtProduto->SetCaption(
        VarToStr(BuscaValor("KORVA_VEN.PRODUTO", "DESCRICAO", "SEQUENCIAL_PRODUTO", "", sequencial)));
    while (!itens->Eof()) {
      InsereClausulaIn(1, itens->FieldByName("SEQUENCIAL_PRODUTO")->Value());
      itens->Next();
    }
    ficha->ckbLayoutComercial->SetChecked(false);
    ficha->ckbLayoutExportacao->SetChecked(true);
    // The sheet gets its own button, not this dialog's, since Sender here is a component of
    // another form.
    ficha->B_VisualizaClick(Sender == B_Visualiza ? ficha->B_Visualiza : ficha->B_Imprime);
  } catch (...) {
    ficha->Free();
    throw;
  }
  ficha->Free();
}
