#pragma once
// The invoice editor: edits the current row of the order window's invoice query (its
// MainTable), adding the invoice's general, commission and transport data, the documents
// sent to the bank, the sales orders generated from its containers and its figures after
// advances, commission and applications. One instance lives with the order window.
#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"

class TF_OrdemVendaExportacaoDetalheInvoiceHistorico;

class TF_OrdemVendaExportacaoDetalheInvoice : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheInvoice)
 public:
  explicit TF_OrdemVendaExportacaoDetalheInvoice(TComponent* AOwner);

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Geral"
  TTabSheet* TabSheet2;  // "Comissão"
  TTabSheet* TabSheet3;  // "Envio de Documentos"
  TTabSheet* TabSheet4;  // "Pedidos Gerados"
  TTabSheet* TabSheet6;  // "Histórico"
  TTabSheet* TabSheet7;  // "Despesas"

  // ---- "Geral" ----
  TLabel* lbNumeroReserva;
  TDBEdit* DBEdit1;  // NUMERO_RESERVA
  TLabel* lbNavio;
  TDBEdit* DBEdit2;  // NOME_NAVIO
  TLabel* lbNumeroBL;
  TDBEdit* DBEdit4;  // NUMERO_BL
  TLabel* lbDataBL;
  TcxDBDateEdit* cxDBDateEdit1;  // DATA_BL
  TLabel* lbInvoice;
  TDBEdit* DBEdit3;  // invoice number
  TLabel* lbDeadLineCarga;
  TcxDBDateEdit* cxDBDateEdit2;  // DEAD_LINE_CARGA
  TLabel* lbDeadLineDraft;
  TcxDBDateEdit* cxDBDateEdit3;  // DEAD_LINE_DRAFT
  TLabel* lbExpectativaSaida;
  TcxDBDateEdit* cxDBDateEdit4;  // DATA_EXPECTATIVA_SAIDA
  TLabel* lbExpectativaChegada;
  TcxDBDateEdit* cxDBDateEdit5;  // DATA_EXPECTATIVA_CHEGADA
  TLabel* lbDataDocs;
  TcxDBDateEdit* cxDBDateEdit6;  // DATA_ENTREGA_DOCUMENTO
  TLabel* lbValorPrevisto;
  TDBEdit* DBEdit5;                  // VALOR_PREVISTO
  TcxDBRadioGroup* cxDBRadioGroup1;  // MODO_TRANSPORTE
  TLabel* lbCompanhia;
  TDBEdit* DBEdit6;  // ID_COMPANHIA_TRANSPORTE
  TSpeedButton* SpeedButton1;
  TDBText* DBText1;  // COMPANHIA_TRANSPORTE
  TLabel* lbPortoOrigem;
  TDBEdit* DBEdit7;  // PORTO_ORIGEM
  TSpeedButton* SpeedButton2;
  TDBText* DBText2;  // DESC_PORTO_ORIGEM
  TLabel* lbPortoDestino;
  TDBEdit* DBEdit8;  // PORTO_DESTINO
  TSpeedButton* SpeedButton3;
  TDBText* DBText3;  // DESC_PORTO_DESTINO
  TLabel* lbDespachante;
  TDBEdit* DBEdit9;  // CODIGO_DESPACHANTE
  TSpeedButton* b_despachante;
  TDBText* DBText4;  // RAZAO_SOCIAL_DESPACHANTE
  TLabel* lbEmpresaFaturamento;
  TDBEdit* DBEdit10;  // billing company
  TSpeedButton* SpeedButton4;
  TDBText* DBText5;  // DESC_EMPRESA_FATURAMENTO
  TLabel* lbSituacao;
  TDBText* DBText6;  // DESCRICAO_SITUACAO
  TLabel* lbObservacao;
  TDBMemo* DBMemo1;                          // OBSERVACAO
  TGroupBox* GroupBoxDeclaracao;             // "Declaração Exportação"
  TDBEdit* DBEdit11;                         // NUMERO_DECLARACAO_EXP
  TcxDBLookupComboBox* cxDBLookupComboBox1;  // TIPO_DECLARACAO_EXP
  TcxDBDateEdit* cxDBDateEdit7;              // DATA_DECLARACAO_EXP
  TcxDBDateEdit* cxDBDateEdit8;              // DATA_AVERBACAO_SD
  TDBEdit* DBEdit15;                         // NUMERO_RUC
  TLabel* lbFrete;
  TDBText* DBText7;  // VALOR_FRETE
  TLabel* lbValorMoedaVenda;
  TDBText* DBText8;  // VALOR_MOEDA_VENDA
  TGroupBox* GroupBoxTotais;
  TDBText* DBTextAdiantamento;
  TDBText* DBTextValorLiquido;
  TDBText* DBTextComissao;
  TDBText* DBTextValorTotal;
  TDBText* DBTextSaldo;
  TGroupBox* GroupBoxOrdemVenda;  // "Dados da Ordem de Venda"
  TDBText* DBTextOrdemVenda;
  TDBText* DBTextDescricao;
  TDBText* DBTextEmpresa;
  TDBText* DBTextReferenciaFrigorifico;
  TDBText* DBTextReferenciaCliente;
  TDBText* DBTextShippingMarks;

  // ---- "Comissão" ----
  TcxDBRadioGroup* RadioGroupTipoComissao;  // TIPO_COMISSAO
  TLabel* lbPercentual;
  TDBEdit* DBEdit13;  // PERCENTUAL_COMISSAO
  TLabel* lbDadosBanco;
  TDBMemo* DBMemo2;  // DADOS_BANCO_COMISSAO
  TLabel* lbAgente;
  TDBEdit* DBEdit14;  // CODIGO_AGENTE
  TSpeedButton* b_agente_comissao;
  TDBText* DBText9;  // RAZAO_SOCIAL

  // ---- "Envio de Documentos" ----
  TcxGrid* cxGridEnvioBanco;
  TcxGridLevel* cxGridEnvioBancoLevel1;
  TcxGridDBTableView* DTVInvoiceEnvioBanco;
  TcxGridDBColumn* DTVInvoiceEnvioBancoNUMERO_COURRIER;
  TcxGridDBColumn* DTVInvoiceEnvioBancoDETALHES;
  TSpeedButton* b_adiciona;
  TSpeedButton* b_exclui;

  // ---- "Pedidos Gerados" ----
  TcxGrid* cxGridPedidosGerados;
  TcxGridLevel* cxGridPedidosGeradosLevel1;
  TcxGridDBBandedTableView* DBBTVPedidosGerados;

  // ---- "Histórico" ----
  TLabel* lbDataAprovacao;
  TcxDBDateEdit* cxDBDateEdit9;  // DATA_APROVACAO_DOCUMENTO
  TLabel* lbDataAssinatura;
  TcxDBDateEdit* cxDBDateEdit10;  // DATA_ASSINATURA_DOCUMENTO
  TcxGrid* cxGridHistorico;
  TcxGridLevel* cxGridHistoricoLevel1;
  TcxGridDBTableView* DBTVHistoricoInvoice;
  TSpeedButton* b_Add_Documento;  // "Inclui Item"
  TSpeedButton* b_exl_Documento;  // "Exclui Item"
  TSpeedButton* b_mod_Documento;  // "Altera Item"
  TPopupMenu* PopHistorico;
  TMenuItem* Novo2;
  TMenuItem* Alterar1;
  TMenuItem* Excluir1;
  TMenuItem* N2;
  TMenuItem* Sair2;

  // ---- "Despesas" ----
  TPageControl* PageControl2;
  TTabSheet* tsDespesasPrevistas;   // "Despesas Previstas"
  TTabSheet* tsDespesasRealizadas;  // "Despesas Realizadas"
  TTabSheet* tsResumoDespesas;      // "Resumo Despesas"
  TcxGrid* grdDespesasPrevisao;
  TcxGridDBTableView* grdDespesasPrevisaoDBTableView1;
  TSpeedButton* btnInserirDespesasPrevisao;  // "Inclui Item"
  TSpeedButton* btnExcluirDespesasPrevisao;  // "Exclui Item"
  TSpeedButton* btnAlterarDespesasPrevisao;  // "Altera Item"
  TcxGrid* grdNotasDespesa;
  TcxGridDBTableView* grdNotasDespesaDBTableView1;
  TcxGrid* cxGridResumoDespesas;
  TcxGridDBTableView* cxGridDBResumoDespesas;
  TcxGridDBColumn* cxGridDBResumoDespesasDIFERENCA;

  // ---- "Contrato de Câmbio" ----
  TTabSheet* TabSheet5;
  TLabel* lbAdiantamentos;  // "A&diantamentos Contrato Câmbio", the advances grid's title
  TPanel* pnlAdiantamento;
  TSpeedButton* btnIncluirAdiantamentoContrato;
  TSpeedButton* btnExcluirAdiantamentoContrato;
  TSpeedButton* btnAlteraAdiantamentoContrato;
  TcxGrid* cxGridAdiantamento;
  TcxGridDBTableView* DTVAdiantamento;
  TcxGridDBColumn* DTVAdiantamentoDATA_MOVIMENTO;
  TcxGridDBColumn* DTVAdiantamentoCODIGO_BANCO;
  TcxGridDBColumn* DTVAdiantamentoNOME_BANCO;
  TcxGridDBColumn* DTVAdiantamentoNUMERO_CONTRATO;
  TcxGridDBColumn* DTVAdiantamentoVALOR;
  TcxGridDBColumn* DTVAdiantamentoOBSERVACAO;
  TPopupMenu* PopupMenuAdiantamento;
  TMenuItem* IncluirAdiantamento1;
  TMenuItem* ExcluirAdiantamento1;
  TLabel* lbAplicacoes;  // "&Aplicações Contrato Câmbio", the applications grid's title
  TPanel* pnlAplicacao;
  TSpeedButton* btnIncluirAplicacoesContrato;
  TSpeedButton* btnExcluirAplicacoesContrato;
  TSpeedButton* btnAlterarAplicacoesContrato;
  TcxGrid* cxGridAplicacao;
  TcxGridDBTableView* DTVAplicacao;
  TcxGridDBColumn* DTVAplicacaoDATA_MOVIMENTO;
  TcxGridDBColumn* DTVAplicacaoCODIGO_BANCO;
  TcxGridDBColumn* DTVAplicacaoNOME_BANCO;
  TcxGridDBColumn* DTVAplicacaoNUMERO_CONTRATO;
  TcxGridDBColumn* DTVAplicacaoVALOR_TAXA;
  TcxGridDBColumn* DTVAplicacaoVALOR;
  TcxGridDBColumn* DTVAplicacaoVALOR_REAIS;
  TcxGridDBColumn* DTVAplicacaoOBSERVACAO;
  TPopupMenu* PopupMenuAplicacao;
  TMenuItem* IncluirAplicacao1;
  TMenuItem* ExcluirAplicacao1;

  // ---- data ----
  TQuery* Q_Total;
  TDataSource* DS_Total;
  TQuery* Q_OrdemVenda;
  TDataSource* DS_OrdemVenda;
  TQuery* Q_InvoiceEnvioBanco;
  TUpdateSQL* Upd_InvoiceEnvioBanco;
  TDataSource* DS_InvoiceEnvioBanco;
  TQuery* Q_PedidosGerados;
  TDataSource* DS_PedidosGerados;
  TQuery* Q_TipoExportacao;
  TDataSource* DS_TipoExportacao;
  TQuery* Q_Proforma;
  TQuery* Q_OrdemVendaHistorico;
  TUpdateSQL* Upd_OrdemVendaHistorico;
  TDataSource* DS_OrdemVendaHistorico;
  TQuery* Q_DespesasPrevisao;
  TUpdateSQL* UPD_DespesasPrevisao;
  TDataSource* DS_DespesasPrevisao;
  TQuery* Q_NotasDespesa;
  TDataSource* DS_NotasDespesa;
  TQuery* Q_Despesas;
  TDataSource* DS_Despesas;
  TQuery* Q_Adiantamento;
  TUpdateSQL* Upd_Adiantamento;
  TDataSource* DS_Adiantamento;
  TQuery* Q_Aplicacao;
  TUpdateSQL* Upd_Aplicacao;
  TDataSource* DS_Aplicacao;

  // The order company's UTILIZA_INTEGRACAO_DARA, set by the order window before a change
  // under the integration; back to 0 when the window closes.
  double Parametro_DARA = 0;

  // Binds the data-aware controls to the invoice rows' data source.
  void LigaInvoice(TDataSource* Invoice);

  void atualiza_labels();
  void cxDBRadioGroup1Click(TObject* Sender);
  void RadioGroupTipoComissaoPropertiesChange(TObject* Sender);
  int BuscaAgentePadrao(const std::string& Empresa);
  void AtualizaTotais();
  void AtualizaSituacaoInvoice();
  void HabilitaEdicaoGrid(TcxCustomGridTableView* View, bool Permite);

  // code fields
  void SpeedButton1Click(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);
  void SpeedButton3Click(TObject* Sender);
  void b_despachanteClick(TObject* Sender);
  void SpeedButton4Click(TObject* Sender);
  void b_agente_comissaoClick(TObject* Sender);
  void DBEdit6Exit(TObject* Sender);
  void DBEdit7Exit(TObject* Sender);
  void DBEdit8Exit(TObject* Sender);
  void DBEdit9Exit(TObject* Sender);
  void DBEdit10Exit(TObject* Sender);
  void DBEdit14Exit(TObject* Sender);
  // F3 in a code edit runs its search button.
  void CodigoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

  // bank sendings
  void b_adicionaClick(TObject* Sender);
  void b_excluiClick(TObject* Sender);
  void Q_InvoiceEnvioBancoAfterInsert(TDataSet* DataSet);
  void Q_InvoiceEnvioBancoAfterPost(TDataSet* DataSet);
  void Q_InvoiceEnvioBancoAfterDelete(TDataSet* DataSet);
  // Writes the pending sending rows when the invoice is in the database.
  void GravaEnvios();
  // Posts the sending row being typed (cancels it when left empty).
  void PostaEnvio();

  void Q_PedidosGeradosAfterOpen(TDataSet* DataSet);
  void Q_TotalAfterOpen(TDataSet* DataSet);
  void B_GravaClick(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  // history
  void b_Add_DocumentoClick(TObject* Sender);
  void DBTVHistoricoInvoiceDblClick(TObject* Sender);
  void Novo1Click(TObject* Sender);
  void Alterar1Click(TObject* Sender);
  void Grava1Click(TObject* Sender);  // the pop-up's "&Excluir"
  void Q_OrdemVendaHistoricoAfterInsert(TDataSet* DataSet);
  void Q_OrdemVendaHistoricoAfterEdit(TDataSet* DataSet);
  void Q_OrdemVendaHistoricoBeforePost(TDataSet* DataSet);

  // expenses
  void btnInserirDespesasPrevisaoClick(TObject* Sender);
  void grdDespesasPrevisaoDBTableView1DblClick(TObject* Sender);
  void Q_DespesasPrevisaoAfterInsert(TDataSet* DataSet);
  void Q_DespesasPrevisaoAfterOpen(TDataSet* DataSet);
  void Q_DespesasPrevisaoAfterPost(TDataSet* DataSet);
  void Q_DespesasPrevisaoAfterDelete(TDataSet* DataSet);
  void Q_NotasDespesaAfterOpen(TDataSet* DataSet);
  void Q_DespesasBeforeOpen(TDataSet* DataSet);
  void Q_DespesasAfterOpen(TDataSet* DataSet);
  void cxGridDBResumoDespesasCustomDrawCell(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                                            TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);

  // exchange-contract advances and applications (InvoiceContratoCambio.cpp)
  void Q_AdiantamentoAfterOpen(TDataSet* DataSet);
  void Q_AdiantamentoAfterInsert(TDataSet* DataSet);
  void Q_AdiantamentoBeforePost(TDataSet* DataSet);
  void Q_AdiantamentoAfterPost(TDataSet* DataSet);
  void Q_AdiantamentoAfterDelete(TDataSet* DataSet);
  void Q_AplicacaoAfterOpen(TDataSet* DataSet);
  void Q_AplicacaoAfterInsert(TDataSet* DataSet);
  void Q_AplicacaoBeforePost(TDataSet* DataSet);
  void Q_AplicacaoAfterPost(TDataSet* DataSet);
  void Q_AplicacaoAfterDelete(TDataSet* DataSet);
  void DTVAdiantamentoCODIGO_BANCOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVAdiantamentoCODIGO_BANCOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                     std::string& ErrorText, bool& Error);
  void DTVAdiantamentoNUMERO_CONTRATOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVAplicacaoCODIGO_BANCOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVAplicacaoCODIGO_BANCOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                  std::string& ErrorText, bool& Error);
  void DTVAplicacaoNUMERO_CONTRATOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVAplicacaoNUMERO_CONTRATOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                     std::string& ErrorText, bool& Error);
  void DTVAplicacaoVALORPropertiesValidate(TObject* Sender, Variant& DisplayValue, std::string& ErrorText,
                                           bool& Error);
  void DTVAdiantamentoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DTVAplicacaoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void btnIncluirAdiantamentoContratoClick(TObject* Sender);
  void btnExcluirAdiantamentoContratoClick(TObject* Sender);
  void btnAlteraAdiantamentoContratoClick(TObject* Sender);
  void btnIncluirAplicacoesContratoClick(TObject* Sender);
  void btnExcluirAplicacoesContratoClick(TObject* Sender);
  void btnAlterarAplicacoesContratoClick(TObject* Sender);
  // Action 0 new, 1 change, 2 delete, through the movement window on this invoice.
  void AbreMovimentoContratoCambio(int Acao, bool Adiantamento, TQuery* Query);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void PageControl1Change(TObject* Sender);

 private:
  TField* Campo(const char* Nome) const { return MainTable->FieldByName(Nome); }
  // The invoice's transport mode as "M", "A" or "R" (empty for anything else).
  std::string ModoDaInvoice() const;
  void PesquisaCodigo(TDBEdit* Edit, const char* Coluna, const std::string& Sql,
                      void (TF_OrdemVendaExportacaoDetalheInvoice::*Saida)(TObject*));
  void VerificaEntidadeAtiva(const char* Coluna, const char* Tabela, const char* Chave, const char* Papel,
                             const Variant& Nome);
  void AgentePadrao();
  // Gives back what the integration rule of the order window takes away.
  void LiberaControlesIntegracao();
  // The history and expense tabs' queries reopened for the invoice (InvoiceHistoricoDespesas.cpp).
  void AbreHistorico();
  void AbreDespesas();
  // The exchange-contract tab's queries reopened for the invoice; its panels and grids by the
  // company's parameter (InvoiceContratoCambio.cpp).
  void AbreContratoCambio();
  void HabilitaContratoCambio();
  void IncluiMovimento(bool Adiantamento, TQuery* Query);
  void AlteraMovimento(bool Adiantamento, TQuery* Query);
  void ExcluiMovimento(bool Adiantamento, TQuery* Query);
  void BancoEscolhido(TQuery* Query, const Variant& Codigo);
  void ContratoClick(TQuery* Query, bool Aplicacao);
  void AntesDeGravarMovimento(TQuery* Query, bool Aplicacao);
  void MovimentoGravado(TQuery* Query);
  void NovoMovimento(TDataSet* DataSet, bool Adiantamento);
  // Under the integration without the right to edit invoices, their rows are only looked at.
  bool SomenteConsultaDara() const;
  // The history window while it shows (the situation check puts the focus into it).
  TF_OrdemVendaExportacaoDetalheInvoiceHistorico* F_Historico = nullptr;
};
extern TF_OrdemVendaExportacaoDetalheInvoice* F_OrdemVendaExportacaoDetalheInvoice;
