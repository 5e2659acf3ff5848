/*
 * Names and captions the order detail window, defines two global form pointers that start out
 * null, and clears the six abriu flags together when the window's controls are reset.
 */
#include "export_orders/U_OrdemVendaExportacaoDetalhe.h"

TF_OrdemVendaExportacaoDetalhe* F_OrdemVendaExportacaoDetalhe = nullptr;
TF_OrdemVendaExportacaoComplemento* F_OrdemVendaExportacaoComplemento = nullptr;

TF_OrdemVendaExportacaoDetalhe::TF_OrdemVendaExportacaoDetalhe(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalhe");
  SetCaption("Detalhes Ordem Venda de Exportação");
}

void TF_OrdemVendaExportacaoDetalhe::reiniciaControlesTela() {
  abriuProdutosInvoice = abriuProducao = abriuInvoice = false;
  abriuFinanceiro = abriuDocumentos = abriuDocsAnexos = false;
}
