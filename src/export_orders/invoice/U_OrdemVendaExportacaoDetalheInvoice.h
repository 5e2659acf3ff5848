#pragma once
// The invoice editor: edits the current row of the order window's invoice query (its
// MainTable). Each tab is a part in its own unit (InvoiceGeral, InvoiceComissao, ...), built
// with this window as owner and reached as one member (`invoice->geral.DBEdit3`); the window
// keeps the pages, the grids' menus, the invoice's figures and the lifecycle. One instance
// lives with the order window.
#include <string>

#include "export_orders/invoice/InvoiceAba.h"
#include "export_orders/invoice/InvoiceComissao.h"
#include "export_orders/invoice/InvoiceContratoCambio.h"
#include "export_orders/invoice/InvoiceDespesas.h"
#include "export_orders/invoice/InvoiceEnvioDocumentos.h"
#include "export_orders/invoice/InvoiceGeral.h"
#include "export_orders/invoice/InvoiceHistorico.h"
#include "export_orders/invoice/InvoicePedidosGerados.h"
#include "framework/C_DetailGrid5.h"

class TF_OrdemVendaExportacaoDetalheInvoice : public TF_DetailGrid5, public InvoiceJanela {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheInvoice)
 public:
  explicit TF_OrdemVendaExportacaoDetalheInvoice(TComponent* AOwner);

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Geral"
  TTabSheet* TabSheet2;  // "Comissão"
  TTabSheet* TabSheet3;  // "Envio de Documentos"
  TTabSheet* TabSheet4;  // "Pedidos Gerados"
  TTabSheet* TabSheet5;  // "Contrato de Câmbio"
  TTabSheet* TabSheet6;  // "Histórico"
  TTabSheet* TabSheet7;  // "Despesas"

  // The grids' menus ("Histórico", and the advances and applications of "Contrato de Câmbio").
  TPopupMenu* PopHistorico;
  TMenuItem* Novo2;
  TMenuItem* Alterar1;
  TMenuItem* Excluir1;
  TMenuItem* N2;
  TMenuItem* Sair2;
  TPopupMenu* PopupMenuAdiantamento;
  TMenuItem* IncluirAdiantamento1;
  TMenuItem* ExcluirAdiantamento1;
  TPopupMenu* PopupMenuAplicacao;
  TMenuItem* IncluirAplicacao1;
  TMenuItem* ExcluirAplicacao1;

  // The invoice's figures after advances, commission and applications, shown on "Geral".
  TQuery* Q_Total;
  TDataSource* DS_Total;
  TQuery* Q_Proforma;

  // The tabs' parts, each on its page, in the pages' order.
  InvoiceGeral geral{*this};
  InvoiceComissao comissao{*this};
  InvoiceEnvioDocumentos envio{*this};
  InvoicePedidosGerados pedidos{*this};
  InvoiceContratoCambio contrato{*this};
  InvoiceHistorico historico{*this};
  InvoiceDespesas despesas{*this};

  // The order company's UTILIZA_INTEGRACAO_DARA, set by the order window before a change
  // under the integration; back to 0 when the window closes.
  double Parametro_DARA = 0;

  // Binds the data-aware controls to the invoice rows' data source.
  void LigaInvoice(TDataSource* Invoice);

  void Q_TotalAfterOpen(TDataSet* DataSet);
  void B_GravaClick(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void PageControl1Change(TObject* Sender);

  // What the tabs are given.
  TComponent* Dono() override { return this; }
  TQuery* Invoice() const override { return MainTable; }
  TDataSet* OrdemDaLista() const override;
  TDataSet* EmpresaDaLista() const override;
  int Parametro(const char* coluna) const override;
  Variant ValorParametro(const char* coluna) const override;
  std::string AgenteDaOrdem() const override;
  bool SomenteConsultaDara() const override;
  void GravaEContinua() override;
  TDataSet* Totais() override { return Q_Total; }
  void AtualizaTotais() override;
  void AtualizaSituacaoInvoice() override;

 private:
  // Gives back what the integration rule of the order window takes away.
  void LiberaControlesIntegracao();
};
extern TF_OrdemVendaExportacaoDetalheInvoice* F_OrdemVendaExportacaoDetalheInvoice;
