#pragma once
// The export order list on a fresh database with a small company, its references and one
// stored order, plus a small record window standing in for the order's detail window:
// the controls the list's validation focuses, its tabs and its invoice query.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

class TF_DetalheOrdemTeste : public TF_DetailGrid5 {
  KORVA_CLASS(TF_DetalheOrdemTeste)
 public:
  TF_DetalheOrdemTeste(TComponent* AOwner, TDataSource* Ordem);
  TPageControl* PageControl1;
  TTabSheet* TabDados;
  TTabSheet* TabLinhaProducao;
  TPanel* cxGrdProducao;  // the company grid of the production tab
  TDBEdit* DBEdit1;       // description
  TDBEdit* DBEdit4;       // importer
  TDBEdit* DBEdit6;       // country code
  TDBEdit* DBEdit8;       // Incoterms code
  TDBEdit* dbedtDestinoAbate;
  TDBEdit* dbeComprador;
  TQuery* Q_Invoice;
  int MudancasAba = 0;  // runs of the page-change handler
};

class OrdemVenda : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs statements on the test's session (committed).
  void Sql(const std::string& script);
  // First value of a query on an independent session, as text ("<null>", "<none>").
  std::string Valor(const std::string& query);
  int64_t Conta(const std::string& tableWhere);
  // Shows the list modelessly (its show handler runs) and acts in it.
  TUser AbreLista();
  // The boxes shown, "kind|title|text".
  std::vector<std::string> Caixas() const;

  std::unique_ptr<suite::db::TempDatabase> db;
  std::unique_ptr<TApplicationScope> scope;
  TF_OrdemVendaExportacao* lista = nullptr;
  TF_DetalheOrdemTeste* detalhe = nullptr;
};
