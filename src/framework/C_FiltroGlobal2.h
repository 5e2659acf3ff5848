#pragma once
// The criteria filter dialog of the first family's list windows: a table of criteria
// (column, operator, value, connector) that rewrites the condition part of the list's
// query after the line "/* Clausula WHERE */", tests it and reopens the list with it.
#include <string>
#include <vector>

#include "framework/C_Global_Form5.h"
#include "platform/data/bde.h"
#include "platform/ui/dbctrls.h"

class TF_FiltroGlobal2 : public TForm {
  KORVA_CLASS(TF_FiltroGlobal2)
 public:
  explicit TF_FiltroGlobal2(TComponent* AOwner);

  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_OK;
  TSpeedButton* B_Cancela;
  TLabel* Label1;  // "Critério de Seleção"
  TLabel* Label2;  // "Campo"
  TLabel* Label3;  // "Operador"
  TLabel* Label4;  // "Valor"
  TDBNavigator* DBNavigator1;
  TDBCtrlGrid* DBCtrlGrid1;
  TDBComboBox* DBComboBox1;  // CAMPO
  TDBComboBox* DBComboBox2;  // OPERADOR
  TDBEdit* DBEdit1;          // VALOR1
  TDBEdit* DBEdit2;          // VALOR2
  TDBComboBox* DBComboBox3;  // CONECTOR
  TQuery* Q_Criterio;
  TUpdateSQL* Upd_Criterio;
  TDataSource* DS_Criterio;
  TQuery* QryTeste;

  // True only when a new filter was applied.
  bool OK = false;

  // Shows the dialog over MTable and, on OK, rewrites and reopens it.
  void Filtro(TQuery*& MTable);

  void B_OKClick(TObject* Sender);
  void B_CancelaClick(TObject* Sender);
  void Q_CriterioAfterInsert(TDataSet* DataSet);
  void DBComboBox2Change(TObject* Sender);
  void DBEdit1Click(TObject* Sender);
  void DBEdit2Click(TObject* Sender);

 private:
  std::string CampoDefault;
  std::vector<Variant> ParametersValues;
};
