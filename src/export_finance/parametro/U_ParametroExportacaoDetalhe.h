#pragma once
// The record window of the export parameters: edits the list's current row in place
// (every control is bound to F_ParametroExportacao->DS_MainTable) and ties groups of
// controls to the tick boxes that switch them.
#include <functional>
#include <string>
#include <vector>

#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"

class TF_ParametroExportacaoDetalhe : public TF_DetailGrid5 {
  KORVA_CLASS(TF_ParametroExportacaoDetalhe)
 public:
  explicit TF_ParametroExportacaoDetalhe(TComponent* AOwner);

  TDataSource* DS_Parametro = nullptr;  // the list's DS_MainTable
  int plano_contas_unificado = 0;

  TPanel* Panel1;
  TDBEdit* DBEdit1;
  TDBEdit* DBEdit15;
  TDBCheckBox* DBCheckBox1;
  TDBCheckBox* DBCheckBox2;
  TDBCheckBox* DBCheckBox4;
  TDBCheckBox* DBCheckBox9;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;
  TTabSheet* TabSheet2;
  TTabSheet* TabSheet3;
  TTabSheet* TabSheet4;
  TTabSheet* TabSheet5;
  TTabSheet* TabSheet6;
  TTabSheet* tabProforma;
  TTabSheet* TabSheet7;
  TTabSheet* tabInvoice;
  TTabSheet* tabContratoCambio;
  TTabSheet* tbIntegracao;
  TTabSheet* tbOrdemPagamento;
  TPageControl* pgIntegracao;
  TTabSheet* tbThomson;
  // Financeiro
  TGroupBox* gbAdiantamento;
  TDBEdit* DBEdit2;
  TDBEdit* DBEdit4;
  TDBEdit* DBEdit5;
  TLabel* Label5;
  TDBCheckBox* chkValidaPrePgtoProducao;
  TGroupBox* gbVencimentoTituloExportacao;
  TDBEdit* edtPrevisaoSaida;
  TDBEdit* edtGatilhoPagamento;
  TGroupBox* GBX_Provisao;
  TDBEdit* DBE_ProvisaoCC;
  TDBEdit* DBE_ProvisaoHistorico;
  // Faturamento
  TDBEdit* DBEdit3;
  TDBEdit* DBEdit6;
  TDBEdit* DBEdit16;
  TDBMemo* DBMemo1;
  TDBCheckBox* DBCheckBox5;
  TDBCheckBox* DBCheckBox6;
  TDBCheckBox* DBCheckBox10;
  TDBRadioGroup* gbTipoTransferencia;
  // Remessa Armazenagem
  TDBEdit* DBEdit7;
  TDBEdit* DBEdit8;
  TDBEdit* DBEdit9;
  TDBEdit* DBEdit10;
  // Máscaras
  TDBEdit* DBEdit11;
  TDBEdit* DBEdit12;
  TDBEdit* DBEdit13;
  TDBEdit* DBEdit14;
  TDBEdit* DBEdit21;
  TDBEdit* DBEdit22;
  TDBEdit* DBEdit23;
  // Fechamento da Expedição
  TcxDBRadioGroup* cxDBRadioGroup1;
  TcxDBRadioGroup* cxDBRadioGroup2;
  TDBEdit* DBEdit17;
  TDBEdit* DBEdit18;
  // Container
  TDBCheckBox* DBCheckBox3;
  TGroupBox* GroupBox1;
  TDBEdit* DBEdit19;
  TDBEdit* DBEdit20;
  TDBCheckBox* cbIncluiValorCoberturaContainer;
  TLabel* lblValorCoberturaContainer;
  TDBEdit* dbeValorCoberturaContainer;
  // Proforma
  TPanel* pnlUtilizaProforma;
  TDBCheckBox* ckbUtilizaProforma;
  TGroupBox* gbUtilizaProforma;
  TPanel* Panel6;
  TDBCheckBox* ckbUtilizaProcessoAceiteWeb;
  TGroupBox* GroupBox2;
  TDBEdit* edtURLCriptograficaProforma;
  TDBEdit* edtURLAplicacaoWEBProforma;
  TDBEdit* edtAutoTextoProcessoWEBProforma;
  TDBText* txtAutoTextoProcessoAceiteWEB;
  TPanel* Panel5;
  TDBCheckBox* chkUtilizaWorkflowProforma;
  TPanel* Panel4;
  TDBCheckBox* dbcAutoProforma;
  TGroupBox* GroupBox7;
  TDBEdit* dbePrefixoProforma;
  TDBEdit* dbeUltimoProforma;
  TPanel* Panel2;
  TPanel* Panel3;
  TGroupBox* GroupBox4;
  TDBEdit* edtAutoTexto;
  TDBText* txtAutoTexto;
  TDBEdit* dbeEmail;
  // The proforma user rights of the row's company, on Panel2; written at once, apart
  // from the row's own save.
  TQuery* Q_ProformaUsuario;
  TDataSource* DS_ProformaUsuario;
  TUpdateSQL* UPD_ProformaUsuario;
  TcxGrid* cxGrid2;
  TcxGridDBTableView* cxGrid2DBTableView1;
  TcxGridDBColumn* cxGrid2DBTableView1ColumnUsuario;
  TcxGridDBColumn* cxGrid2DBTableView1ColumnManutencao;
  TcxGridDBColumn* cxGrid2DBTableView1ColumnFechar;
  TcxGridDBColumn* cxGrid2DBTableView1ColumnReabrir;
  TPanel* Panel13;
  TSpeedButton* b_addUsuario;
  TSpeedButton* b_excUsuario;
  // Comissão
  TDBEdit* DBEdit24;
  // Invoice
  TDBCheckBox* dbcAutoInvoice;
  TGroupBox* GroupBox3;
  TDBEdit* dbeUltimoInvoice;
  TDBEdit* dbeSufixoInvoice;
  // Contrato Câmbio
  TDBEdit* DBEEspecieTitulo;
  TGroupBox* GroupBox5;
  TDBEdit* edtTipoBaixaInvoice;
  TDBEdit* edtVariacaoCambialAtivaInvoice;
  TDBEdit* edtVariacaoCambialPassivaInvoice;
  TGroupBox* GroupBox6;
  TDBEdit* edtTipoBaixaContratoCambio;
  TDBEdit* edtVariacaoCambialAtivaCambio;
  TDBEdit* edtVariacaoCambialPassivaCambio;
  TDBCheckBox* ckbPermVincContrato;
  TDBCheckBox* ckbPermLiqContrato;
  TcxDBCheckBox* cxGerarTituloMoeda;
  TGroupBox* gbHistorico;
  TDBEdit* edtHistoricoPronto;
  TDBEdit* edtAcc;
  TDBEdit* edtAce;
  // Integração
  TcxDBCheckBox* cxUtilizaIntegracaoDARA;
  TGroupBox* gbThomson;
  TDBEdit* edtCodigoAPI;
  TDBText* TxtNomeAPI;
  TDBEdit* edtCodigoParceiros;
  TDBText* txtParceiros;
  TDBCheckBox* chkPermiteEditarInvoice;
  TDBCheckBox* DBCheckBox7;
  TDBCheckBox* DBCheckBox8;
  TGroupBox* gbThomsonExpedicao;
  TcxDBRadioGroup* cxDBRadioGroupThomsonExpedicaoProcesso;
  TcxDBRadioGroup* cxDBRadioGroupThomsonExpedicaoPacote;
  // Ordem Pagamento
  TDBCheckBox* cbAtivaContorleOrdemPagamento;
  TGroupBox* gbAtivaContorleOrdemPagamento;
  TGroupBox* gbLiquidacaoInvoiceSaldoOrdemPagamento;
  TLabel* lblTipoBaixaInvoiceSaldo;
  TDBEdit* dbeTipoBaixaInvoiceSaldo;
  TDBText* txtTipoBaixaInvoiceSaldo;
  TLabel* lblHistoricoInvoiceSaldo;
  TDBEdit* dbeHistoricoInvoiceSaldo;
  TDBText* txtHistoricoInvoiceSaldo;
  TLabel* lblEspecieInvoiceSaldo;
  TDBEdit* dbeEspecieInvoiceSaldo;
  TGroupBox* gbLiquidacaoInvoiceAdiantamentosOrdemPagamento;
  TLabel* lblHistoricoInvoiceAdiantamento;
  TDBEdit* dbeHistoricoInvoiceAdiantamento;
  TDBText* txtHistoricoInvoiceAdiantamento;
  TLabel* lblEspecieInvoiceAdiantamento;
  TDBEdit* dbeEspecieInvoiceAdiantamento;

  // The search buttons, one per code field, in the layout's order.
  TSpeedButton *b_empresa, *SpeedButton1, *b_especie, *b_objeto_custo, *b_empenho, *B_ProvisaoCC,
      *B_ProvisaoHistorico, *b_instrucao, *b_instrucao_desconto, *SpeedButton2, *b_VariaveisOBS, *b_categoria,
      *b_tabelaPreco, *b_condicao, *b_cobranca, *SpeedButton3, *SpeedButton4, *SpeedButton5, *btnHistorico,
      *btnHistoricoACC, *btnHistoricoACE, *btnAutoTexto, *btnAutoTextoProcessoWEBProforma, *btnBuscaAPI,
      *btnBuscaParceiros, *btnTipoBaixaInvoice, *btnTipoBaixaContratoCambio, *btnTipoBaixaInvoiceSaldo,
      *btnHistoricoInvoiceSaldo, *btnHistoricoInvoiceAdiantamento, *btnEspecieInvoiceSaldo,
      *bntEspecieInvoiceAdiantamento, *BTNEspecieTitulo, *btnVariacaoCambialAtivaInvoice,
      *btnVariacaoCambialPassivaInvoice, *btnVariacaoCambialAtivaCambio, *btnVariacaoCambialPassivaCambio;

  void FormShow(TObject* Sender);
  void ckbUtilizaProformaClick(TObject* Sender);
  void dbcAutoProformaClick(TObject* Sender);
  void dbcAutoInvoiceClick(TObject* Sender);
  void cxDBRadioGroup2Click(TObject* Sender);
  void cxDBRadioGroupThomsonExpedicaoProcessoClick(TObject* Sender);
  void cxUtilizaIntegracaoDARAClick(TObject* Sender);
  void cbIncluiValorCoberturaContainerClick(TObject* Sender);
  void cbAtivaContorleOrdemPagamentoClick(TObject* Sender);
  void Q_ProformaUsuarioAfterInsert(TDataSet* DataSet);
  void b_addUsuarioClick(TObject* Sender);
  void b_excUsuarioClick(TObject* Sender);
  void cxGrid2DBTableView1ColumnManutencaoPropertiesChange(TObject* Sender);
  void cxGrid2DBTableView1ColumnFecharPropertiesChange(TObject* Sender);
  void cxGrid2DBTableView1ColumnReabrirPropertiesChange(TObject* Sender);

  // Every search button, in the layout's order.
  std::vector<TSpeedButton*> BotoesPesquisa() const;

  TQuery* Q_ContaContabil;
  TQuery* Q_Parametro;
  // The commitment's ledger account decides whether the cost object is fixed, free or
  // forbidden (used by the save rules too).
  void verifica_conta_contabil(double codigo_empenho);
  // CODIGO_CONTA_CONTABIL ("C") or DESCRICAO ("D") of account number AConta of company
  // AMatriz; Null for anything else or no account.
  Variant RetornaCC(const Variant& AConta, double AMatriz, const std::string& ATpRetorno);

  // One code field of the window: its search and what leaving it does.
  enum TFocoBusca { kFocaCampo, kNaoFoca, kSoCampoHabilitado, kFocaSePuder };
  enum TTeclaF3 { kF3ComBotao, kF3Sempre, kSemTecla };
  enum TEscolha { kEscreveESai, kSoEscreve, kInsereNoMemo, kResolveESai };
  struct TCampoCodigo {
    TWinControl* Campo;
    TSpeedButton* Botao;
    std::function<std::string()> Lista;  // the list's text
    int Retorno, Busca, Operador;        // operator: 1 Iniciado, 2 Finalizado, 3 Contendo
    TFocoBusca Foco;
    TTeclaF3 Tecla;
    TEscolha Escolha;
    const char* Coluna;                           // written with the choice
    std::function<void()> Saida;                  // leaving the field; nullptr for none
    std::function<void(const Variant&)> Resolve;  // kResolveESai: before the exit
  };
  const std::vector<TCampoCodigo>& CamposCodigo() const { return campos_; }
  // The search of a code field (what its button does).
  void Pesquisa(const TCampoCodigo& Membro);
  // The family's handlers, bound to every code field by the layout: its button's click,
  // leaving its edit and F3 in it. Each finds the field's member by the Sender.
  void CampoCodigoPesquisa(TObject* Sender);
  void CampoCodigoExit(TObject* Sender);
  void CampoCodigoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

 private:
  TDataSet* Linha() const;
  bool LinhaEmEdicao() const;
  void HabilitaProforma();
  void HabilitaCoberturaContainer(bool Habilita);
  void HabilitaControleOrdemPagamento(bool Habilita);
  void MontaCamposCodigo();
  void CriaDireitosProforma();
  // Reopens the rights grid for the company of the list's current row.
  void AbreProformaUsuario();
  // Posts the current rights row and writes it.
  void GravaProformaUsuario();
  // A tick changed: written, then the other ticks follow the maintenance right.
  void MudaDireito(bool Manutencao);
  void Escreve(const char* Coluna, const Variant& Valor);
  // Focuses the field when it can take the focus and ends with the silent abort.
  [[noreturn]] void Recusa(TWinControl* Campo);
  // Decimal digits of a numeric column of the row, "null" when empty (a list then shows
  // no rows).
  std::string Numero(const char* Coluna) const;
  // The account condition "of the company or of its head office" on a company column.
  std::string DaEmpresaOuMatriz(const std::string& Coluna) const;
  bool TabelaPrecoDescentralizada();
  void SaidaHistoricoOP(TWinControl* Campo, const char* Codigo, const char* Descricao, const char* Especie,
                        bool Adiantamento);
  void SaidaDescricao(const char* Coluna, const char* Tabela, const char* Campo, const char* Chave,
                      const char* Condicao, const char* Destino, bool SoPreenchido);
  const TCampoCodigo& MembroDe(TObject* Controle) const;
  std::vector<TCampoCodigo> campos_;
};
extern TF_ParametroExportacaoDetalhe* F_ParametroExportacaoDetalhe;
