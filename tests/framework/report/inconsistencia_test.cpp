// The inconsistency window's print: the list of the rows as a print job.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/ui/script.h"
#include "support/frame_fixture.h"

namespace {

class Inconsistencia : public FrameDb {
 protected:
  // The list of print jobs is shared by the whole process, so it is emptied before the next test
  // can count it.
  void TearDown() override {
    ClearPrintJobs();
    FrameDb::TearDown();
  }
};

TEST_F(Inconsistencia, ImprimePrintsTheListOnThePrinter) {
  // Two rows, L1 with document 101 and L2 with 102. The error text is long on purpose, so that it
  // cannot fit on one line of the memo.
  for (int i = 1; i <= 2; ++i)
    Sess().ExecuteDirect(
        "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
        "DOCUMENTO, "
        "DESCRICAO_ERRO) VALUES (1, TO_DATE('15/12/2026', 'DD/MM/YYYY'), 'L" +
        std::to_string(i) + "', 'NF', '" + std::to_string(100 + i) +
        "', 'Conta contábil não encontrada para o lançamento do lote, verifique o plano de contas da empresa "
        "antes de contabilizar novamente')");
  // Drops earlier jobs, so the single job counted below comes from the click on B_Imprime.
  ClearPrintJobs();
  auto* f = new TF_ProcessarContabilizacaoInconsistencia(nullptr);
  // Registered before ShowModal, which returns once the click on B_Sair has closed the window.
  ScriptedUser().OnShowModal("F_ProcessarContabilizacaoInconsistencia", [](TUser& u) {
    u.Click("B_Imprime");
    u.Click("B_Sair");
  });
  // Opened after the inserts, so the window has both rows to print.
  f->Q_Inconsistencia->Open();
  f->ShowModal();
  f->Free();
  ASSERT_EQ(PrintJobs().size(), 1u);
  EXPECT_EQ(PrintJobs()[0].Device, "Printer");
  EXPECT_EQ(PrintJobs()[0].Pages, 1);
  const std::string texto = ReportPagesText(PrintJobs()[0].PageList);
  for (const char* w : {"Relação Inconsistências Contabilização", "Empresa:", "FRIGORÍFICO KORVA LTDA",
                        "Período:", "Espécie", "Documento", "Descrição", "L1", "L2", "Emissão:", "Pag.:"})
    EXPECT_NE(texto.find(w), std::string::npos) << w << "\n" << texto;
  // The description is a memo: it wraps and the detail grows.
  const std::string log = ReportPageLog(PrintJobs()[0].PageList[0]);
  EXPECT_NE(log.find("memo ppDBMemo1"), std::string::npos);
  // The page log writes a line break as a backslash and an "n"; finding that pair shows that the
  // memo wrapped.
  EXPECT_NE(log.find("\\n"), std::string::npos) << log;
}

}  // namespace
