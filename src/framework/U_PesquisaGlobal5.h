#pragma once
// The lookup dialog of the first window family: lists the rows of a caller's query on
// "Data_Base", searches one column, sorts by a clicked title and hands back one column of
// the chosen row. One long-lived instance serves the whole library (F_PesquisaGlobal5).
#include "framework/U_PesquisaComum.h"

class TF_PesquisaGlobal5 : public TPesquisaEscolha {
  KORVA_CLASS(TF_PesquisaGlobal5)
 public:
  explicit TF_PesquisaGlobal5(TComponent* owner);
  ~TF_PesquisaGlobal5() override;

  // Components
  TQuery* Query = nullptr;

  // Handlers
  void QueryAfterOpen(TDataSet* DataSet);
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
