/*
 * Wires the lookup dialog to a chain: the query holds the SQL, the provider reads the query, and
 * the in-memory dataset takes the provider's rows and feeds the grid, so EscondeRowid hangs on
 * that last dataset's opening.
 */
#include "framework/U_PesquisaGlobalXE.h"

#include "platform/data/clientdataset.h"
#include "platform/data/firedac.h"

TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(TComponent* owner) : TPesquisaEscolha(owner) {
  Identifica("F_PesquisaGlobalXE");
  query = new TFDQuery(this);
  query->SetName("query");
  dspMain = new TDataSetProvider(this);
  dspMain->SetName("dspMain");
  dspMain->SetDataSet(query);
  cdsMain = new TClientDataSet(this);
  cdsMain->SetName("cdsMain");
  cdsMain->SetProvider(dspMain);
  cdsMain->AfterOpen = [this](TDataSet* ds) { cdsMainAfterOpen(ds); };
  CriaFonte(cdsMain);
  // reopening the in-memory rows has the provider reopen the query and copy the rows anew
  Liga(cdsMain, query->SQL(), query->Params(), {cdsMain, query});
  MontaJanela();
}

TF_PesquisaGlobalXE::~TF_PesquisaGlobalXE() {
  DestroyComponents();
}

void TF_PesquisaGlobalXE::cdsMainAfterOpen(TDataSet*) {
  EscondeRowid();
}
