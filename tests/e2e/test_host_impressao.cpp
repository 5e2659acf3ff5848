// The order printout driven through korva-host as a user would: an order changed, printed
// from "&Imprimir" with the technical sheets ticked and previewed; the printout's and the
// sheets' pages written into --out as text and PDF.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/host_run.h"
#include "tests/report_pdf_check.h"

namespace {

using e2e::HostRun;
namespace fs = std::filesystem;

// Changes an order, prints it with its technical sheets and checks the result in three forms: the
// transcript, the text pages and the PDFs. One host run produces everything, and the checks after
// it only read the "out" folder. The order's text is compared whole with a stored file, while the
// PDFs are searched for chosen values and measured glyph by glyph.
class HostImpressao : public e2e::HostFolder {};

TEST_F(HostImpressao, OrdemAlteradaImpressaComFichasTecnicas) {
  const std::string rows = std::string(e2e::kOrderRows) + e2e::kPrintoutRows;
  // The clock is fixed because the sheets print the date and time, expected below as 16/12/2026
  // 10:30:00. The "every" block serves both previews, the order's and the sheets'. B_Grava is not
  // clicked here, yet the sql-check expects "24 months" to be stored.
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
clock "16/12/2026 10:30"
every F_Preview
  dump
  press Esc
end
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl2 tabCondicao
    type dbeValidity "24 months"
    on F_OrdemVendaImpressao
      expect chkImpressaoFichaTecnica "[ ]"
      check chkImpressaoFichaTecnica on
      click B_Visualiza
      click B_Sair
    end
    click B_Imprimir
    expect-window F_OrdemVendaImpressao freed
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT VALIDITY FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500" "24 months"
sql-check "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1" "2"
)S",
                     rows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("report RB_Relatorio device=Screen pages=1 file=-")) << r.out;
  EXPECT_TRUE(r.Has("report ppRelatorio device=Screen pages=2 file=-")) << r.out;
  const fs::path out = dir_ / "out";
  for (const char* f : {"RB_Relatorio.pdf", "ppRelatorio.pdf"}) {
    EXPECT_TRUE(fs::exists(out / f)) << f;
    // An empty file fails this comparison rather than throwing, as substr(0, 5) of an empty string
    // is just empty.
    EXPECT_EQ(e2e::ReadAll(out / f).substr(0, 5), "%PDF-") << f;
  }
  const std::string ordem = e2e::ReadAll(out / "RB_Relatorio.txt");
  const fs::path esperado = fs::path(KORVA_TEST_SOURCE_DIR) / "expected" / "impressao_ordem.txt";
  // With KORVA_UPDATE_EXPECTED set, even to nothing, the stored text is replaced by this run's.
  // The temporary stream closes at the end of the statement, so the comparison below reads the new
  // file and passes.
  if (getenv("KORVA_UPDATE_EXPECTED")) std::ofstream(esperado, std::ios::binary) << ordem;
  EXPECT_EQ(ordem, e2e::ReadAll(esperado));
  // On paper: the values and captions read whole, every glyph inside its item, and the
  // pages the preview showed.
  struct Pdf {
    const char* arquivo;
    // Besides being the expected page count, the value 2 selects the check made on the sheets
    // alone.
    int paginas;
    std::vector<std::string> textos;
  };
  // The order's amounts add up: 1.200,000 at 4,50 is 5.400,00, and with 4.800,00 for the other
  // 800,000 the totals are 2.000,000 and 10.200,00.
  const Pdf pdfs[] = {
      {"RB_Relatorio.pdf",
       1,
       {"Frigorífico Korva Ltda", "Contract Nº: KV-500", "REFERENCE", "PO-77", "Shanghai Foods", "Nanjing Road",
        "INCLUDED PRODUCTS", "QUANTITY(Kg)", "DESCRIPTION", "UNIT PRICE US$", "TOTAL US$", "Frozen beef rump cap",
        "1.200,000", "4,50", "5.400,00", "Frozen beef striploin", "800,000", "4.800,00", "2.000,000", "10.200,00",
        "VALIDITY", "24 months", "SELLER", "BUYER"}},
      {"ppRelatorio.pdf",
       2,
       {"FICHA TÉCNICA DE CORTES \"IN NATURA\"", "DATA DE EMISSÃO", "16/12/2026", "DATA DA REVISÃO",
        "NÚMERO DA REVISÃO", "000", "PÁGINAS", "Código Produto:", "100", "300",
        "Classificação de Peso da Peça:", "Qtde. Peças por Caixa:", "Tipo de Embalagem Primária:",
        "Contra Marca do Cliente:", "N/A", "CARACTERÍSTICAS DA QUALIDADE", "PADRÃO MICROBIOLÓGICO",
        "EMBALAGEM PRIMÁRIA",
        "EMBALAGEM SECUNDÁRIA", "Elaboração:", "Aprovado por:", "KORVA - Sistemas Corporativos", "Usuário: KORVA",
        "Emissão:", "16/12/2026 10:30:00", "Pag.:"}},
  };
  for (const Pdf& p : pdfs) {
    SCOPED_TRACE(p.arquivo);
    const std::string caminho = (out / p.arquivo).string();
    EXPECT_EQ(report_pdf::Pages(caminho), p.paginas);
    const std::string texto = report_pdf::Text(caminho);
    for (const std::string& t : p.textos) EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    EXPECT_EQ(texto.find("Page "), std::string::npos) << texto;
    if (p.paginas == 2) {
      // Each product's sheet counts its own pages: "PÁGINAS 1/1" twice.
      std::string junto;
      // Dropping the spaces makes the count independent of the gap the PDF text leaves between
      // caption and number. Line breaks stay, so both must be on one line.
      for (char c : texto)
        if (c != ' ') junto += c;
      size_t n = 0;
      for (size_t i = junto.find("PÁGINAS1/1"); i != std::string::npos; i = junto.find("PÁGINAS1/1", i + 1)) ++n;
      EXPECT_EQ(n, 2u) << texto;
    }
    const report_pdf::Glyphs g = report_pdf::CheckGlyphs(caminho);
    EXPECT_EQ(g.pages, p.paginas);
    // Keeps a nearly blank PDF from passing, since with no glyphs none could be outside its item.
    EXPECT_GT(g.count, 300);
    EXPECT_TRUE(g.outside.empty()) << report_pdf::Faults(g);
  }
  const std::string fichas = e2e::ReadAll(out / "ppRelatorio.txt");
  for (const char* p : {"Código Produto:          100", "Código Produto:          300"}) {
    // Each product code must appear exactly once. If it is missing, em + 1 wraps to 0 and the
    // second search also finds nothing, so only the first expectation fails.
    const size_t em = fichas.find(p);
    EXPECT_NE(em, std::string::npos) << p << "\n" << fichas;
    EXPECT_EQ(fichas.find(p, em + 1), std::string::npos) << p;
  }
}

}  // namespace
