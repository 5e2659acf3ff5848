#pragma once
// The first-generation column lookup dialog: the caller's query wrapped between markers,
// a search on one column and a sort by title, without the single-row choice.
#include <cstdint>
#include <string>

#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/variant.h"
#include "platform/ui/forms.h"

class TF_PesquisaGlobal2 : public TForm {
  KORVA_CLASS(TF_PesquisaGlobal2)
 public:
  explicit TF_PesquisaGlobal2(TComponent* owner);
  ~TF_PesquisaGlobal2() override;

  Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
  std::string Predicado(const std::string& operador, const std::string& valor) const;

  // Components
  TQuery* Query = nullptr;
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
  TToolButton* B_Pesquisa = nullptr;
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
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void B_PesquisaClick(TObject* Sender);
  void B_OKClick(TObject* Sender);
  void B_CancelaClick(TObject* Sender);
  void DBGrid1TitleClick(TColumn* Column);
  void DBGrid1DblClick(TObject* Sender);
  void Word_SearchKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void Localizar1Click(TObject* Sender);

 private:
  pesquisa::Caixa CaixaEscolhida() const;
  bool aberto_ = false;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
