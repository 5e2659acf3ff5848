// The purchase orders of an export order through korva-host: the host's SERVER NAME is its
// own database file, so the library's second connection works on the same data; each
// action opens that connection and closes it again.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;

const char* const kCompraRows = R"(
UPDATE KORVA_FIS.EMPRESA SET CODIGO_INDICE = 1;
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO) VALUES (2, 'EXP', 'Exportação');
INSERT INTO KORVA_MAT.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL, LOCAL_DEFAULT) VALUES (7, 'Porto', 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA, TIPO) VALUES (502, 1, 'Compra indireta', 20, 'C', 'IC');
)";

class HostCompra : public e2e::HostFolder {};

TEST_F(HostCompra, APurchaseOrderAddedFromTheExportOrderIsStoredOnTheSameDatabase) {
  HostRun r = Script(
      std::string("session-login\nsession \"DEFAULT COMPANY=1\"\ndbsync\n") + R"S(clock "05/03/2026 09:30"
library
on F_OrdemVendaExportacao
  expect-dataset MainTable field ID_ORDEM_VENDA "502"
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tabOrdemCompra
    expect-dataset Q_OrdemCompra count 0
    on F_OrdemCompraDiretaDetalhe
      expect edtDescricaoMoeda "(R$) Real"
      expect-second-connection open
      expect-transaction none
      click B_Grava
    end
    click b_IncluirOrdemCompra
    expect-second-connection closed
    expect-dataset Q_OrdemCompra count 1
    expect-dataset Q_OrdemCompra field NUMERO_ORDEM "2026/1"
    expect-dataset Q_OrdemCompra field SITUACAO_COMPRA "Pendente"
    expect-transaction none
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
statement-log on
call Ex_F_OrdemVendaExportacao modal
expect-statement "[second connection] SET ROLE KORVA_USER IDENTIFIED BY ****"
expect-statement "[second connection] INSERT INTO korva_mat.ordem_compra"
expect-statement "[second connection] commit"
sql-check "SELECT ANO_ORDEM_COMPRA || ' ' || NUMERO_ORDEM_COMPRA || ' ' || NUMERO_ORDEM || ' ' || ORIGEM || ' ' || ID_ORDEM_VENDA FROM KORVA_MAT.ORDEM_COMPRA" "2026 1 2026/1 O 502"
library
expect-second-connection closed
)S",
      std::string(e2e::kOrderRows) + kCompraRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: second connection open")) << r.out;
  EXPECT_TRUE(r.Has("library: second connection closed")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT ANO_ORDEM_COMPRA")) << r.out;
  EXPECT_TRUE(r.Has("PASSWORD=****")) << r.out;
  // Neither password, nor a telling piece of one, is ever printed.
  for (const char* secret : {"Db-Secret", "Secret-5519", "r0le-Secret", "Secret-7731"})
    EXPECT_FALSE(r.Has(secret)) << secret << "\n" << r.out;
}

// A server that names no database file opens no second connection: the error reaches the
// error window without the values, and the export order window goes on.
TEST_F(HostCompra, AServerThatNamesNoDatabaseOpensNoConnection) {
  HostRun r = Script(std::string("session \"SERVER NAME=/nao/existe.db\" \"USER NAME=KORVA\" "
                                 "\"PASSWORD=Db-Secret-5519\" \"DEFAULT COMPANY=1\"\ndbsync\n") +
                         R"S(on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tabOrdemCompra
    on F_Erro
      close
    end
    click b_IncluirOrdemCompra
    expect-second-connection closed
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA" "0"
)S",
                     std::string(e2e::kOrderRows) + kCompraRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(r.Has("Db-Secret")) << r.out;
}

}  // namespace
