#pragma once
// The direct purchase order list: its main query's current row is the order that the
// detail window edits. Built by the connection-aware constructor it owns the second
// connection and closes it when it is destroyed.
#include <functional>
#include <string>

#include "framework/C_EntryGridXE.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"

class TF_OrdemCompraDireta : public TCF_EntryGridXE {
  KORVA_CLASS(TF_OrdemCompraDireta)
 public:
  // Needs Global_Library: the queries are bound to its connection as the layout loads.
  explicit TF_OrdemCompraDireta(TComponent* AOwner);
  // Makes and opens the second connection first when there is none (the password goes to
  // the connection only), then builds the window, which frees the connection when it is
  // destroyed.
  TF_OrdemCompraDireta(TComponent* AOwner, const std::string& AServerName, const std::string& AUserName,
                       const std::string& APassword, const std::string& ADefaultCompany);

  TLabel* lblEmpresa;
  TcxLookupComboBox* cmbEmpresa;
  TLabel* lblPeriodo;
  TcxDateEdit* edtDateInicial;
  TcxDateEdit* edtDateFinal;
  TcxGrid* cxGridPrincipal;
  TcxGridDBTableView* cxGridPrincipalDBTV;
  TcxGridDBColumn* cxGridPrincipalDBTVSELECIONADO;
  TPanel* pnlSelecao;
  TcxButton* b_SelecionarTodos;
  TcxButton* b_DesmarcarTodos;
  TcxButton* b_InverterSelecao;
  TToolButton* ToolButton1;
  TSpeedButton* btnEnviarOrdemCompra;
  TcxStyleRepository* Main_StyleRepository;
  TcxGridTableViewStyleSheet* Default;         // table views
  TcxGridBandedTableViewStyleSheet* Default2;  // banded views
  // Materials parameters of the current company; the detail window opens it.
  TFDQuery* Q_Parametros;

  std::string OrigemOrdemCompra = "C";  // "C" period and company, "O" one export order
  double IdOrdemVenda = 0;
  int vCodEmpresa = 0;

  bool possuiItens(double numeroOrdemCompra, double anoOrdemCompra);
  // Ticks (1) or unticks (0) every shown order that may be ticked.
  void SelecionaTodos(int selecao);
  void InverterSelecao();

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void B_LocalizaClick(TObject* Sender);
  // Previews the current link of the base's grid printer; this window's layout attaches
  // none, so nothing shows.
  void B_PrintClick(TObject* Sender);
  void MainTableAfterOpen(TDataSet* DataSet);
  void MainTableAfterInsert(TDataSet* DataSet);
  void MainTableBeforePost(TDataSet* DataSet);
  void btnEnviarOrdemCompraClick(TObject* Sender);
  void b_SelecionarTodosClick(TObject* Sender);
  void b_DesmarcarTodosClick(TObject* Sender);
  void b_InverterSelecaoClick(TObject* Sender);
  void cxGridPrincipalDBTVSELECIONADOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                        std::string& ErrorText, bool& Error);
  void cxGridPrincipalDBTVSELECIONADOPropertiesEditValueChanged(TObject* Sender);

  bool DestroiGlobalLibrary() const { return destroyGlobalLibrary; }

 private:
  bool ExisteOrdemCompra(double ano, double numero);
  void SelecionaEmpresa(const Variant& codigo);
  int QuantidadeSelecionados();
  void CarregaSelecionados();
  // The refusal text of ticking the current order; empty when it may be ticked.
  std::string RecusaSelecao();
  // Walks the shown rows, setting the tick of each that may be ticked to novo(its tick).
  void MarcaLinhas(const std::function<int(int)>& novo);

  bool destroyGlobalLibrary = false;
};
extern TF_OrdemCompraDireta* F_OrdemCompraDireta;
