#pragma once
// The lookup dialog of the second window family: as TF_PesquisaGlobal5, on the second
// connection; the rows reach the grid through a provider and an in-memory dataset.
#include <cstdint>
#include <string>

#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/variant.h"
#include "platform/ui/forms.h"

class TClientDataSet;
class TDataSetProvider;
class TFDQuery;

class TF_PesquisaGlobalXE : public TForm {
  KORVA_CLASS(TF_PesquisaGlobalXE)
 public:
  explicit TF_PesquisaGlobalXE(TComponent* owner);
  ~TF_PesquisaGlobalXE() override;

  // As TF_PesquisaGlobal5::Open; `query` must have a connection.
  Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
               const std::string& OrderField);
  std::string Predicado(const std::string& operador, const std::string& valor) const;

  // Components
  TFDQuery* query = nullptr;
  TDataSetProvider* dspMain = nullptr;
  TClientDataSet* cdsMain = nullptr;
  TDataSource* DataSource1 = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TPanel* Panel1 = nullptr;
  TEdit* Word_Search = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TComboBox* ComboBox2 = nullptr;
  TRadioButton* RadioMaiuscula = nullptr;
  TRadioButton* RadioMinuscula = nullptr;
  TRadioButton* RadioIdentico = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* B_OK = nullptr;
  TToolButton* B_Cancela = nullptr;
  TToolButton* B_Localiza = nullptr;
  TToolButton* B_Tabela = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Pesquisar1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* OK1 = nullptr;
  TMenuItem* Cancela1 = nullptr;
  TPopupMenu* PopupMenu2 = nullptr;
  TMenuItem* Localizar1 = nullptr;

  int ResultField = 0;
  bool WordSearch = false;
  TForm* TableForm = nullptr;

  // Handlers
  void FormShow(TObject* Sender);
  void cdsMainAfterOpen(TDataSet* DataSet);
  void B_LocalizaClick(TObject* Sender);
  void B_OKClick(TObject* Sender);
  void B_CancelaClick(TObject* Sender);
  void DBGrid1TitleClick(TColumn* Column);
  void DBGrid1DblClick(TObject* Sender);
  void Word_SearchChange(TObject* Sender);
  void Word_SearchKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void Localizar1Click(TObject* Sender);

 private:
  pesquisa::Caixa CaixaEscolhida() const;
  void Reabre();
  bool aberto_ = false;
};

extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;
