#pragma once
// The container window: edits the current row of the order window's container query (its
// MainTable), with the container's items and their totals. One instance lives with the
// order window; the item window, the remittance import and the advanced search reach it
// through its global.
#include <string>

#include "export_orders/container/ContainerAbaCertificados.h"
#include "export_orders/container/ContainerAbaExportIndireta.h"
#include "export_orders/container/ContainerAbaObservacao.h"
#include "export_orders/container/ContainerAbaProdutos.h"
#include "export_orders/container/ContainerAbaShipping.h"
#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"

class TF_OrdemVendaExportacaoDetalheContainer : public TF_DetailGrid5, public ContainerJanela {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheContainer)
 public:
  explicit TF_OrdemVendaExportacaoDetalheContainer(TComponent* AOwner);

  // ---- the container row (bound to the order window's DS_Container) ----
  TPanel* Panel1;
  TLabel* lbNumeroContainer;
  TDBEdit* DBEdit1;  // NUMERO_CONTAINER
  TLabel* lbDataEstufagem;
  TcxDBDateEdit* AdrockDBDateTimeEdit3;  // DATA_CARREGAMENTO
  TcxDBRadioGroup* cxDBRadioGroup1;      // TIPO_ESTUFAGEM
  TDBEdit* DBEdit2;                      // ID_ARMAZEM_EXPORTACAO
  TSpeedButton* SpeedButton1;
  TDBText* DBText4;  // DESCRICAO_ARMAZEM
  TLabel* lbTransportadora;
  TDBEdit* DBEdit10;  // SEQUENCIAL_TRANSPORTADORA
  TSpeedButton* SpeedButton3;
  TDBText* DBText6;  // RAZAO_SOCIAL_TRANSPORTADORA
  TLabel* lbPlaca;
  TDBEdit* DBEdit11;  // PLACA_VEICULO
  TLabel* lbLacre;
  TDBEdit* DBEdit3;  // LACRE
  TLabel* lbLacreSif;
  TDBEdit* DBEdit4;                  // LACRE_SIF
  TcxDBRadioGroup* cxDBRadioGroup2;  // CAMBIO
  TLabel* lbCambioFaturamento;
  TcxDBDateEdit* AdrockDBDateTimeEdit5;  // DATA_TAXA_CAMBIO
  TDBEdit* DBEdit15;                     // VALOR_TAXA_CAMBIO
  TLabel* lbRiex;
  TDBEdit* DBEdit14;  // NUMERO_RIEX
  TLabel* lbFrete;
  TDBEdit* DBEdtValorFrete;  // VALOR_FRETE
  TLabel* lbSeguro;
  TDBEdit* DBEdit17;  // VALOR_SEGURO
  TLabel* Label17;    // "Frete Companhia", by transport mode
  TDBEdit* DBEdit7;   // FRETE_COMPANHIA
  TLabel* lbTituloPagar;
  TDBText* DBText8;  // NUMERO_TITULO
  TLabel* lbVencimento;
  TDBText* DBText9;  // DATA_VENCIMENTO
  TLabel* lbHealthCertificate;
  TDBEdit* DBEdit8;  // MARCA
  TDBCheckBox* DBCheckDestacaValoresNota;
  TDBCheckBox* ckbFaturamentoAntecipado;
  TcxDBDateEdit* edtDataAbateInicial;
  TcxDBDateEdit* edtDataAbateFinal;
  TcxDBDateEdit* edtDataProducaoInicial;
  TcxDBDateEdit* edtDataProducaoFinal;
  TcxDBDateEdit* edtDataValidadeInicial;
  TcxDBDateEdit* edtDatavalidadeFinal;
  TGroupBox* GroupBoxFaturamento;  // "Faturamento" (display)
  TDBText* DBTextNumeroNota;
  TDBText* DBTextTransportadora;
  TDBText* DBTextMotorista;
  TDBText* DBTextPlacaVeiculo;
  TDBText* DBTextPlacaCarreta;

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;   // "Produtos"
  TTabSheet* TabSheet2;   // "Observação Expedição"
  TTabSheet* TabSheet3;   // "Certificados"
  TTabSheet* TabSheet4;   // "Exportação Indireta"
  TTabSheet* tabShiping;  // "Shipping Marks"

  // ---- the container's item list; its grid is the "Produtos" tab's ----
  TQuery* Q_ContainerProduto;
  TUpdateSQL* Upd_ContainerProduto;
  TDataSource* DS_ContainerProduto;
  TQuery* Q_TituloPagar;
  TQuery* Q_Consulta_Pedido;

  // The menu the certificate and shipping-mark grids share (ContainerJanelaAbas.cpp).
  TPopupMenu* PopupMenu3;
  TMenuItem* MenuItem1;  // "&Adiciona"
  TMenuItem* MenuItem2;  // "&Modifica", hidden
  TMenuItem* MenuItem3;  // "&Exclui"
  // "&Adiciona" and "&Exclui", in the grid that has the focus.
  void MenuItem1Click(TObject* Sender);
  void MenuItem3Click(TObject* Sender);

  // The tabs, each a part in its own unit.
  TAbaProdutos produtos{*this};              // "Produtos" (TabSheet1)
  TAbaObservacao observacao{*this};          // "Observação Expedição" (TabSheet2)
  TAbaCertificados certificados{*this};      // "Certificados" (TabSheet3)
  TAbaShippingMarks shipping{*this};         // "Shipping Marks" (tabShiping)
  TAbaExportIndireta exportIndireta{*this};  // "Exportação Indireta" (TabSheet4)

  // Binds the container controls to the order window's container rows.
  void LigaContainer(TDataSource* Container);
  // The controls the order window's integration rule may have disabled, enabled again.
  void HabilitaControlesIntegracao();

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void B_GravaClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void cxDBRadioGroup1Click(TObject* Sender);
  void cxDBRadioGroup2Click(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void SpeedButton3Click(TObject* Sender);
  void DBEdit2KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit10KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit2Exit(TObject* Sender);
  void DBEdit10Exit(TObject* Sender);
  void Q_ContainerProdutoAfterOpen(TDataSet* DataSet);
  // ---- the item rules (ContainerJanelaItens.cpp) ----
  void Q_ContainerProdutoAfterInsert(TDataSet* DataSet);
  void Q_ContainerProdutoBeforePost(TDataSet* DataSet);
  void Q_ContainerProdutoAfterPost(TDataSet* DataSet);
  void Q_ContainerProdutoBeforeDelete(TDataSet* DataSet);
  void Q_ContainerProdutoAfterDelete(TDataSet* DataSet);
  // The four totals of the item being edited, unrounded.
  void CalculaTotalProduto();
  // The company's sequence in the container, else the highest written plus 1.
  int SugereSequenciaEmpresa(double idContainer, double codigoEmpresa, const std::string& tipoTransferencia);
  void setaSequenciaEmbarque();
  // The container row the items belong to: this window's, else the order window's current one
  // (an import from the order's grid runs without this window shown).
  TDataSet* ContainerDosItens() const;
  // What the tabs are given.
  TComponent* Dono() override { return this; }
  TQuery* Container() const override { return MainTable; }
  TQuery* Itens() const override { return Q_ContainerProduto; }
  // The item list reopened for the current container.
  void ReabreItens() override;
  void GravaEContinua() override {
    Grava();
    Altera();
  }
  bool Mostrando() const override { return Showing(); }

 private:
  // Gives each written item without a key one of its own.
  void AtribuiIdItensContainer();
  // ---- the rest of the window ----
  void habilitaEstufagem();
  // The rate date and value by the exchange type (the exchange rule).
  void RegraCambio();
  // Q_Consulta_Pedido reopened for the container; its SITUACAO ("" without a sales order).
  std::string SituacaoPedido();
  TField* Campo(const char* Coluna) const;
};
extern TF_OrdemVendaExportacaoDetalheContainer* F_OrdemVendaExportacaoDetalheContainer;
