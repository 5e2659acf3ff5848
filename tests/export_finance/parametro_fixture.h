#pragma once
// The export parameter list on a fresh database: three companies (2 a branch of 1), a row
// of every table the list's query reads, the parameter row of company 1 with every code
// set, the row of company 2 saved without an advance species, and the row of a company
// that does not exist.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "export_finance/parametro/U_ParametroExportacao.h"
#include "export_finance/parametro/U_ParametroExportacaoDetalhe.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

extern const char* const kLinhasParametro;

class ParametroExportacao : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Sql(const std::string& script) { db->Run(script); }
  // First value of a query on an independent session, as text ("<null>", "<none>").
  std::string Valor(const std::string& query) { return db->FirstValue(query); }
  // Shows the list modelessly (its show handler runs) and acts in it.
  TUser AbreLista();
  // The boxes shown, "kind|title|text".
  std::vector<std::string> Caixas() const;
  TDataSet* Linha() const { return lista->MainTable; }
  std::string Campo(const std::string& nome) const;
  // Puts the list on a company's row.
  void VaiPara(int empresa);

  std::unique_ptr<suite::db::TempDatabase> db;
  std::unique_ptr<TApplicationScope> scope;
  TF_ParametroExportacao* lista = nullptr;
};
