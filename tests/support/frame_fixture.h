#pragma once
// A fresh suite database with the shared data module's Database1 attached to it, as the
// host's session after the hand-over; the library's application is not made.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "platform/ui/script.h"
#include "suite_session.h"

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
  void TearDown() override;
  // The database with these rows, its session prepared as the host prepares it (company 1).
  void Open(const std::string& rows);
  sql::Session& Sess() { return db_->Sess(); }
  // The first column of the first row, as text ("(none)" without a row, "(null)" for null).
  std::string One(const std::string& query);

  std::unique_ptr<suite::db::TempDatabase> db_;
  std::unique_ptr<TDataModule_Library> dm_;
};
