#pragma once
// One history entry of an invoice: its date, text and the invoice's situation from then on.
// The invoice window creates it for each use and releases it after.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxdbedit.h"

class TF_OrdemVendaExportacaoDetalheInvoiceHistorico : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheInvoiceHistorico)
 public:
  explicit TF_OrdemVendaExportacaoDetalheInvoiceHistorico(TComponent* AOwner);

  TPanel* Panel1;
  TLabel* lbData;
  TcxDBDateEdit* edtData;  // DATA
  TLabel* lbDescricao;
  TDBMemo* DBMemo1;  // DESCRICAO
  TLabel* lbSituacao;
  TDBEdit* dbSituacao;  // ID_SITUACAO_INVOICE
  TSpeedButton* btnSituacao;
  TDBText* DBText1;  // DESCRICAO_SITUACAO

  // Binds the controls to the history rows' data source.
  void LigaHistorico(TDataSource* Historico);
  // Looks at the entry without changing it: the edits, the search, New, Save and the
  // entries of both pop-up menus are disabled.
  void SomenteLeitura();

  void dbSituacaoExit(TObject* Sender);
  void dbSituacaoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void btnSituacaoClick(TObject* Sender);
};
