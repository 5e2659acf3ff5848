#pragma once
// Sends the approved direct purchase orders ticked in the order list to their suppliers:
// per supplier the user chooses whether and how ("Impresso", "E-Mail", "Web"). E-mailed
// orders go to a PDF and into the notification queue; printed orders go to the preview.
// The order list writes the ticked orders into the scratch list (keys 20, 21 and the
// year/number pairs under 22) before it shows this window.
#include <cstdint>
#include <string>

#include "framework/C_Single_FormXE.h"
#include "platform/data/firedac.h"
#include "platform/i18n/silang.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"

// The scratch-list key of the ticked orders as "year/number" texts.
inline constexpr int kClausulaOrdensMarcadas = 22;

class TRelatorioOrdemCompraDireta;
class TEntidade;

// An attachment of that many bytes fits a limit in whole megabytes (exactly at it too).
bool AnexoDentroDoLimite(int64_t bytes, int64_t limiteMb);

class TF_OrdemCompraDiretaEnviar : public TCF_Single_FormXE {
  KORVA_CLASS(TF_OrdemCompraDiretaEnviar)
 public:
  explicit TF_OrdemCompraDiretaEnviar(TComponent* AOwner);

  // One row per supplier (the grid) and one per order; both cached, never written back.
  TFDQuery* Q_FornecedorGrid;
  TFDQuery* Q_Fornecedor;
  TFDQuery* qryRemetente;
  TFDQuery* qryDadosEmail;
  TFDQuery* Q_Dados_Empresa;
  TFDQuery* qryEntidade;
  TDataSource* dsFornecedorGrid;
  TDataSource* dsRemetente;

  TcxGrid* cxGridFornecedor;
  TcxGridDBTableView* DBTVFornecedor;
  TcxGridDBColumn* DBTVFornecedorCODIGO_FORNECEDOR;
  TcxGridDBColumn* DBTVFornecedorRAZAO_SOCIAL_FORNECEDOR;
  TcxGridDBColumn* DBTVFornecedorFORMATO_ENVIO;
  TcxGridDBColumn* DBTVFornecedorENVIAR_ORDEM;
  TLabel* lblRemetente;
  TcxLookupComboBox* cmbRemetente;
  TSpeedButton* b_Enviar;
  TSpeedButton* b_SelecionarTodos;
  TMenuItem* Enviar1;
  TMenuItem* SelecionarTodos1;
  TsiLang* siLang_F_CotacaoCompraEnviarOrdemCompra;
  // The purchase-order report, made with the window.
  TRelatorioOrdemCompraDireta* Relatorio;

  void FormShow(TObject* Sender);
  void b_EnviarClick(TObject* Sender);
  void b_SelecionarTodosClick(TObject* Sender);
  void DBTVFornecedorENVIAR_ORDEMPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                    std::string& ErrorText, bool& Error);
  void DBTVFornecedorFORMATO_ENVIOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                     std::string& ErrorText, bool& Error);
  void DBTVFornecedorENVIAR_ORDEMPropertiesEditValueChanged(TObject* Sender);
  void Q_FornecedorGridAfterOpen(TDataSet* DataSet);

  // The folder the PDF of an e-mailed order is written to (the user's own, under the
  // temporary folder), and that file.
  static std::string PastaTrabalho();
  static std::string ArquivoPdf();

 private:
  // Writes the notification of the order row under Q_Fornecedor's cursor; refusals end in
  // the silent abort. The entity stays the caller's.
  void EnviarNotificacao(TEntidade* entidade, const std::string& caminho);
  std::string RetornaEmailsFornecedor(double idEntidade);
  // Every order row of the current supplier row takes that value.
  void AplicaAoFornecedor(const std::string& campo, const Variant& valor);
  void ImprimeAno(int ano);
};
extern TF_OrdemCompraDiretaEnviar* F_OrdemCompraDiretaEnviar;
