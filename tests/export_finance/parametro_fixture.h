#pragma once
// The export parameter list on a fresh database: three companies (2 a branch of 1), a row
// of every table the list's query reads, the parameter row of company 1 with every code
// set, the row of company 2 saved without an advance species, and the row of a company
// that does not exist.
#include <gtest/gtest.h>

#include <string>

#include "export_finance/parametro/U_ParametroExportacao.h"
#include "export_finance/parametro/U_ParametroExportacaoDetalhe.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"
#include "support/app_fixture.h"

extern const char* const kLinhasParametro;

class ParametroExportacao : public AppFixture {
 protected:
  ParametroExportacao() : AppFixture({.rows = kLinhasParametro, .company = 1}) {}
  void SetUp() override;
  void TearDown() override;

  // Shows the list modelessly (its show handler runs) and acts in it.
  TUser AbreLista();
  TDataSet* Linha() const { return lista->MainTable; }
  std::string Campo(const std::string& nome) const;
  // Puts the list on a company's row.
  void VaiPara(int empresa);

  TF_ParametroExportacao* lista = nullptr;
};
