#pragma once
// The export order list and its detail window on a fresh database: a head office and its
// branch with their export parameters, and orders of both categories and of every type.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

class DetalheOrdem : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Sql(const std::string& script);
  // First value of a query on an independent session, as text ("<null>", "<none>").
  std::string Valor(const std::string& query);
  // Shows the list (modeless) for a company and a category ("C" or "S").
  TUser AbreLista(int empresa = 1, const std::string& categoria = "C");
  // Opens an order of the shown list for change; the script acts in the detail window.
  void Altera(int idOrdem, const std::function<void(TUser&)>& script);
  // The boxes shown, "kind|title|text".
  std::vector<std::string> Caixas() const;
  bool ErroMostrado() const;

  std::unique_ptr<suite::db::TempDatabase> db;
  std::unique_ptr<TApplicationScope> scope;
  TF_OrdemVendaExportacao* lista = nullptr;
  TF_OrdemVendaExportacaoDetalhe* detalhe = nullptr;
};
