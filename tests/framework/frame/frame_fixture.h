#pragma once
// A fresh suite database with the shared data module's Database1 attached to it, as the
// host's session after the hand-over.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

inline constexpr const char* kFrameRows = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Filial Sul');
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, NULL);
INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2);
INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (10, 'Mercado externo', 1);
INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (20, 'Antiga', 0);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (5, 'Importador', 1);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (6, 'Antigo', 0);
CREATE SEQUENCE KORVA.SQ_TESTE;
)";

class FrameDb : public ::testing::Test {
 protected:
  void SetUp() override { Open(kFrameRows); }
  void TearDown() override {
    DataModule_Library = nullptr;
    dm_.reset();
    db_.reset();
    ScriptedUser().Reset();
  }
  void Open(const std::string& rows) {
    ScriptedUser().Reset();
    db_ = std::make_unique<suite::db::TempDatabase>(rows);
    // The host prepares its session before it hands it over.
    Sess().ExecuteDirect("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    Sess().ExecuteDirect("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    dm_ = std::make_unique<TDataModule_Library>(nullptr);
    DataModule_Library = dm_.get();
    dm_->Database1->SetHandle(&Sess());
  }
  sql::Session& Sess() { return db_->Sess(); }
  // The first column of the first row, as text ("(none)" without a row, "(null)" for null).
  std::string One(const std::string& query) {
    auto st = Sess().Prepare(query);
    st->Execute();
    if (!st->Fetch()) return "(none)";
    Variant v = st->Value(0);
    return v.IsNullOrEmpty() ? "(null)" : v.AsString();
  }
  std::unique_ptr<suite::db::TempDatabase> db_;
  std::unique_ptr<TDataModule_Library> dm_;
};
