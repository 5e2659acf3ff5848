#pragma once
// The export parameter list: one row per company, owner of the rows that the parameter
// record window edits in place. Its insert handler gives a new row its defaults.
#include <string>
#include <vector>

#include "framework/C_EntryGrid5.h"

class TF_ParametroExportacao : public TF_EntryGrid5 {
  KORVA_CLASS(TF_ParametroExportacao)
 public:
  explicit TF_ParametroExportacao(TComponent* AOwner);

  TDBGrid* DBGrid1;
  TQuery* Q_ValidaConta;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void B_PrintClick(TObject* Sender);
  void DBGrid1DblClick(TObject* Sender);
  void MainTableAfterInsert(TDataSet* DataSet);
  void MainTableBeforePost(TDataSet* DataSet);
  void MainTableAfterOpen(TDataSet* DataSet);
};
extern TF_ParametroExportacao* F_ParametroExportacao;

namespace parametro_exportacao {

// The record's columns in the order the update and insert statements write them.
const std::vector<std::string>& Colunas();
// The text of the list's Q_ValidaConta: an account number of the company or its head
// office, with whether it has sub-accounts.
const char* TextoValidaConta();

}  // namespace parametro_exportacao
