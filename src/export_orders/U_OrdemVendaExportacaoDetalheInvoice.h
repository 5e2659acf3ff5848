#pragma once
// The invoice editor: edits the current row of the order window's invoice query. Here it
// holds what the order window's invoice level reaches: the number and billing-company
// edits, the lookup button, the integration parameter and the controls whose enabling the
// integration sets; the rest of the window comes with its own change.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxgrid.h"

class TF_OrdemVendaExportacaoDetalheInvoice : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheInvoice)
 public:
  explicit TF_OrdemVendaExportacaoDetalheInvoice(TComponent* AOwner);

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Geral"
  TTabSheet* TabSheet2;  // "Comissão"
  TDBEdit* DBEdit3;      // invoice number
  TDBEdit* DBEdit10;     // billing company
  TSpeedButton* SpeedButton4;
  TSpeedButton* btnInserirDespesasPrevisao;
  TSpeedButton* btnExcluirDespesasPrevisao;
  TSpeedButton* b_adiciona;
  TSpeedButton* b_exclui;
  TSpeedButton* b_Add_Documento;
  TSpeedButton* b_exl_Documento;
  TSpeedButton* btnIncluirAdiantamentoContrato;
  TSpeedButton* btnExcluirAdiantamentoContrato;
  TSpeedButton* btnIncluirAplicacoesContrato;
  TSpeedButton* btnExcluirAplicacoesContrato;
  TPopupMenu* PopupMenuAplicacao;
  TMenuItem* IncluirAplicacao1;
  TMenuItem* ExcluirAplicacao1;
  // The order company's UTILIZA_INTEGRACAO_DARA, set by the order window before a change.
  int Parametro_DARA = 0;

  // Binds the edits to the invoice rows' data source.
  void LigaInvoice(TDataSource* Invoice);
};
extern TF_OrdemVendaExportacaoDetalheInvoice* F_OrdemVendaExportacaoDetalheInvoice;
