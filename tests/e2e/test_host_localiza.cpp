// The list's advanced search through korva-host: an invoice found by the first characters of
// its number opens in the invoice window, and the run's registry store keeps the choice.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

// The two numbers share the prefix "EXP-2026/0" and part at the next character, so the typed
// "exp-2026/02" can match only 71 ('027') and never 70 ('015'). The stored numbers are in capitals
// and the typed text is not, so the search has to ignore case.
const char* const kRows = R"(
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE) VALUES (70, 'EXP-2026/015', 500, 'M');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE) VALUES (71, 'EXP-2026/027', 501, 'M');
)";

class HostLocaliza : public e2e::HostFolder {};

// Each "on" block stands before the click that opens its window. Invoice 71 belongs to order 501;
// the count of 1 checks that the detail dataset holds that invoice alone.
TEST_F(HostLocaliza, InvoiceAchadaAbreNaJanelaDaInvoice) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
answer "Agente Padrão não parametrizado" ok
on F_OrdemVendaExportacao
  on F_OrdemVendaLocalizaInvoice
    expect cbOrigem "INVOICE"
    expect cbAcao "Invoice"
    choose cbCampo "N° Invoice"
    type edtConteudo "exp-2026/02"
    dataset Q_Pesquisa ID_INVOICE
    choose cbAcao "Invoice"
    click B_Confirma
  end
  on F_OrdemVendaExportacaoDetalheInvoice
    expect DBEdit3 "EXP-2026/027"
    expect-dataset F_OrdemVendaExportacaoDetalhe.Q_Invoice field ID_INVOICE "71"
    expect-dataset F_OrdemVendaExportacaoDetalhe.Q_Invoice count 1
    click B_Sair
  end
  click B_LocalizaInvoice
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ID_INVOICE = \"71\"")) << r.out;
  const std::string loja = e2e::ReadAll(dir_ / "out" / "registry.conf");
  // Section and key are matched as one string, so the same key under another section does not
  // pass.
  EXPECT_NE(
      loja.find(
          "[\\Software\\Tavonara\\Preferencias\\OrdemVendaExportacao]\nlocalizadorPrincipal=\"INVOICE\"\n"),
      std::string::npos)
      << loja;
}

}  // namespace
