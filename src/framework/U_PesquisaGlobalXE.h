#pragma once
// The lookup dialog of the second window family: as TF_PesquisaGlobal5, on the second
// connection; the rows reach the grid through a provider and an in-memory dataset. Open
// needs a connection on `query`.
#include "framework/U_PesquisaComum.h"

class TClientDataSet;
class TDataSetProvider;
class TFDQuery;

class TF_PesquisaGlobalXE : public TPesquisaEscolha {
  KORVA_CLASS(TF_PesquisaGlobalXE)
 public:
  explicit TF_PesquisaGlobalXE(TComponent* owner);
  ~TF_PesquisaGlobalXE() override;

  // Components
  TFDQuery* query = nullptr;
  TDataSetProvider* dspMain = nullptr;
  TClientDataSet* cdsMain = nullptr;

  // Handlers
  void cdsMainAfterOpen(TDataSet* DataSet);
};

extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;
