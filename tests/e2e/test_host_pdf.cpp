// The PDFs the system writes, read as a person reads them: driven through korva-host, each
// PDF's text holds the values and captions, and every glyph lies inside its item's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/host_run.h"
#include "tests/report_pdf_check.h"

namespace {

using e2e::HostRun;
namespace fs = std::filesystem;

class HostPdf : public e2e::HostFolder {
 protected:
  // The PDF's text holds every one of the texts, and no glyph crosses its box.
  void Confere(const fs::path& pdf, std::initializer_list<const char*> textos) {
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    const std::string texto = report_pdf::Text(pdf.string());
    for (const char* t : textos) EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    const report_pdf::Glyphs g = report_pdf::CheckGlyphs(pdf.string());
    EXPECT_GT(g.count, 0) << pdf;
    EXPECT_TRUE(g.outside.empty()) << pdf << ": " << report_pdf::Faults(g);
  }
};

// The payment order list's Print: the grid listing in its preview, saved as a PDF.
TEST_F(HostPdf, ListagemDasOrdensDePagamento) {
  const std::string rows = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA) VALUES ('PESO', 'Korva');
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú');
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, CODIGO_EMPRESA, DATA, NUMERO_ORDEM_PAGAMENTO, CODIGO_BANCO, CODIGO_INDICE, VALOR) VALUES (600, 1, DATE '2026-01-20', 90, 341, 2, 30000);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, CODIGO_EMPRESA, DATA, NUMERO_ORDEM_PAGAMENTO, CODIGO_BANCO, CODIGO_INDICE, VALOR) VALUES (601, 1, DATE '2026-02-05', 91, 1, 2, 1500.5);
)";
  const fs::path pdf = dir_ / "listagem.pdf";
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
clock "16/12/2026 10:30"
on F_OrdemPagamento
  on QRStandardPreview
    dump
    file ")S" + (dir_ / "listagem").string() +
                         R"S("
    click SaveReport
    click ExitButton
  end
  click B_Print
  click B_Sair
end
call Ex_F_OrdemPagamento modal
)S",
                     rows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
  // The grid shares the window's width among its columns and the listing takes the widths it
  // shows: the caption line and each order's line read whole, value by value, in the grid's order.
  Confere(pdf, {"Listagem Ordem de Pagamento", "KORVA - Sistemas Corporativos", "Emissão:", "16/12/2026 10:30:00",
                "Página:"});
  const std::vector<std::string> linhas = report_pdf::Lines(report_pdf::Text(pdf.string()));
  for (const char* linha : {"Data Número Banco Recebedor Nome Moeda Total Vinculado Saldo",
                            "05/02/2026 91 1 Banco do Brasil US$ - Dólar 1.500,50 0,00 1.500,50",
                            "20/01/2026 90 341 Itaú US$ - Dólar 30.000,00 0,00 30.000,00"})
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), linha), linhas.end())
        << linha << "\n" << report_pdf::Text(pdf.string());
  EXPECT_EQ(report_pdf::Pages(pdf.string()), 1);
}


// The item window's "Visualizar Ficha Técnica": the export-layout sheet of the item's
// product alone (a product code is text), previewed; its PDF read as printed.
TEST_F(HostPdf, FichaTecnicaDoItem) {
  // The link shows with the supplies product register and the technical sheet switched on.
  const std::string rows = std::string(e2e::kOrderRows) + R"(
UPDATE KORVA.CONFIG_KORVA SET ATIVA_CAD_PRODUTO_SUPRIMENTO = 1;
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_ESPECIFICACAO_PRODUTO = 1;
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_MINISTERIO) VALUES (11, '300', 'CONTRAFILE', 'Contrafilé bovino');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_MINISTERIO, TEMPERATURA_CONSERVACAO) VALUES (12, 'P-1', 'PICANHA', 'Picanha bovina congelada', '-18 °C');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO) VALUES (1, 500, 12, 'P', 1200, 4.5);
INSERT INTO KORVA_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (1, 'inglês');
INSERT INTO KORVA_VEN.PRODUTO_PCP (SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO_MINISTERIO) VALUES (12, 1, 'Frozen beef rump cap');
INSERT INTO KORVA_VEN.PRODUTO_PCP (SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO_MINISTERIO) VALUES (11, 1, 'Frozen beef striploin');
INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 11);
)";
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
clock "16/12/2026 10:30"
every F_Preview
  dump
  press Esc
end
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabProdutos
    on F_OrdemVendaExportacaoDetalheProduto
      expect DBEdit1 "P-1"
      click lblNomeDocumento
      click B_Sair
    end
    pick cxGrid3 0
    click SpeedButton8
    answer "Deseja gravar" no
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1" "0"
)S",
                     rows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
  EXPECT_TRUE(r.Has("report ppRelatorio device=Screen pages=1 file=-")) << r.out;
  const fs::path pdf = dir_ / "out" / "ppRelatorio.pdf";
  Confere(pdf, {"FICHA TÉCNICA DE CORTES \"IN NATURA\"", "DATA DE EMISSÃO", "16/12/2026", "Descrição Inglês",
                "Frozen beef rump cap", "Código Produto:", "P-1", "Temp. de Conservação:", "-18 °C",
                "EMBALAGEM PRIMÁRIA", "Usuário: KORVA", "Emissão:", "16/12/2026 10:30:00"});
  EXPECT_EQ(report_pdf::Pages(pdf.string()), 1);
  const std::string texto = report_pdf::Text(pdf.string());
  EXPECT_EQ(texto.find("striploin"), std::string::npos) << "the item's product alone\n" << texto;
  EXPECT_FALSE(fs::exists(dir_ / "out" / "ppReportFiscal.pdf")) << "the export layout alone";
}
}  // namespace
