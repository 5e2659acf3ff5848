/*
 * Wires the lookup dialog to a single TQuery that is both the grid's source and the holder of the
 * SQL, with EscondeRowid run again after each opening of it.
 */
#include "framework/U_PesquisaGlobal5.h"

#include "platform/data/bde.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent* owner) : TPesquisaEscolha(owner) {
  Identifica("F_PesquisaGlobal5");
  Query = new TQuery(this);
  Query->SetName("Query");
  Query->SetDatabaseName("Data_Base");
  Query->AfterOpen = [this](TDataSet* ds) { QueryAfterOpen(ds); };
  CriaFonte(Query);
  Liga(Query, Query->SQL(), Query->Params(), {Query});
  MontaJanela();
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() {
  DestroyComponents();
}

void TF_PesquisaGlobal5::QueryAfterOpen(TDataSet*) {
  EscondeRowid();
}
