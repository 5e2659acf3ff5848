#pragma once
// The first-generation column lookup dialog: the caller's query wrapped between markers,
// a search on one column and a sort by title, without the single-row choice.
#include "framework/U_PesquisaComum.h"

class TF_PesquisaGlobal2 : public TPesquisaColuna {
  KORVA_CLASS(TF_PesquisaGlobal2)
 public:
  explicit TF_PesquisaGlobal2(TComponent* owner);
  ~TF_PesquisaGlobal2() override;

  Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

  // Components
  TQuery* Query = nullptr;
  TToolButton* B_Pesquisa = nullptr;

  // Handlers
  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void B_PesquisaClick(TObject* Sender);
  void DBGrid1TitleClick(TColumn* Column);
  void Word_SearchKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void Localizar1Click(TObject* Sender);
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
