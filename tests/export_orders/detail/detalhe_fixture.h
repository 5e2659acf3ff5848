#pragma once
// The export order list and its detail window on a fresh database: a head office and its
// branch with their export parameters, and orders of both categories and of every type.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"
#include "support/app_fixture.h"

class DetalheOrdem : public AppFixture {
 protected:
  DetalheOrdem();
  void SetUp() override;
  void TearDown() override;

  // Shows the list (modeless) for a company and a category ("C" or "S").
  TUser AbreLista(int empresa = 1, const std::string& categoria = "C");
  // Opens an order of the shown list for change; the script acts in the detail window.
  void Altera(int idOrdem, const std::function<void(TUser&)>& script);

  TF_OrdemVendaExportacao* lista = nullptr;
  TF_OrdemVendaExportacaoDetalhe* detalhe = nullptr;
};
