// The items tab of an order driven through korva-host as a user would: two items typed into
// the grid's new-item row, one deleted, the table and the grid's footer checked.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;

class HostItens : public e2e::HostFolder {};

// A window's block is written before the step that opens it: the on blocks stand ahead of click
// B_Altera and of the modal call, which returns only when its window closes. Read the script from
// its call line inwards.
TEST_F(HostItens, DoisItensDigitadosUmExcluido) {
  // The keys 11 and 12 tell the items apart in the table: the last query reads 12 back, so the
  // second item is the one left.
  const std::string rows = std::string(e2e::kOrderRows) + R"(
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, 'P-1', 'Picanha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (12, 'P-2', 'Alcatra');
)";
  // The answer to a question is queued ahead of the click that raises it. The dump comes after the
  // deletion and before B_Sair, so its footer is that of the remaining row. The item must be in
  // the table although "Deseja gravar" is answered no.
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabProdutos
    cell cxGrid3 new CODIGO_PRODUTO "P-1"
    key cxGrid3 Enter
    cell cxGrid3 new QUANTIDADE "2"
    key cxGrid3 Enter
    cell cxGrid3 new VALOR_UNITARIO "3,5"
    key cxGrid3 Enter
    key cxGrid3 Enter
    cell cxGrid3 new CODIGO_PRODUTO "P-2"
    key cxGrid3 Enter
    cell cxGrid3 new QUANTIDADE "10"
    key cxGrid3 Enter
    cell cxGrid3 new VALOR_UNITARIO "1"
    key cxGrid3 Enter
    key cxGrid3 Enter
    pick cxGrid3 0
    answer "Deseja excluir registro?" yes
    click b_ExcluiProduto
    dump
    answer "Deseja gravar" no
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) || '|' || MAX(SEQUENCIAL_PRODUTO) || '|' || MAX(QUANTIDADE) || '|' || MAX(VALOR_UNITARIO) FROM KORVA_VEN.ORDEM_VENDA_ITEM" "1|12|10|1"
)S",
                     rows);
  EXPECT_EQ(r.code, 0) << r.out;
  // The row left gives 10 x 1 = 10,00. With both rows the footer would read 12,000 and 7,00 +
  // 10,00 = 17,00; with the wrong one deleted, 2,000 and 7,00.
  EXPECT_TRUE(r.Has("footer: Quantidade=10,000 Valor Total=10,00")) << r.out;
  EXPECT_TRUE(r.Has("new: Clique aqui para incluir um novo registro")) << r.out;
}

}  // namespace

namespace {

// A picture attached to a stored order and viewed, and a document model added, as a user
// would through korva-host: the row, its bytes and the recorded shell open checked.
TEST_F(HostItens, AnexoEscolhidoVistoEModeloAdicionado) {
  const std::string foto = (dir_ / "foto.jpg").string();
  // The temporary stream is destroyed at the end of this statement, so the bytes are written
  // before the host starts. Four escaped bytes, a space and four letters make the 9 passed as
  // length and expected below.
  std::ofstream(foto, std::ios::binary) << std::string("\xff\xd8\xff\xe0 jpeg", 9);
  // Model 1 lies in folder 10, folder 10 belongs to group 100, and group 100 is given to the
  // connected user, whose name SELECT USER supplies.
  const std::string rows = std::string(e2e::kOrderRows) + R"(
INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (10, 100);
INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) SELECT 100, USER FROM DUAL;
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA) VALUES (1, 'Fatura', 'R', 10);
)";
  // The raw string is closed and reopened around foto so that the path lands between the script's
  // own quotes. The file line precedes the cellbutton step that asks for it. The first query
  // expects the bare file name, without the folder.
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabProdutos
    click SpeedButton6
    file ")S" + foto + R"S("
    cellbutton cxGrid5 new NOME_ARQUIVO
    click SpeedButton5
    page PageControl1 TabDocumento
    click B_AdicionaDocumento
    cell cxGrid6 new ID_MODELO_DOCUMENTO "1"
    key cxGrid6 Enter
    key cxGrid6 Down
    expect-state B_ImprimeDocumento enabled
    answer "Dados alterados" no
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) || '|' || MAX(NOME_ARQUIVO) FROM KORVA_VEN.ORDEM_VENDA_ANEXO" "1|foto.jpg"
blob-check "SELECT ARQUIVO FROM KORVA_VEN.ORDEM_VENDA_ANEXO" ")S" +
                         foto + R"S("
sql-check "SELECT COUNT(*) || '|' || MAX(ID_MODELO_DOCUMENTO) FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO" "1|1"
)S",
                     rows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT ARQUIVO FROM KORVA_VEN.ORDEM_VENDA_ANEXO = the 9 bytes of")) << r.out;
  // The folder is known only at run time, so this check stops at the leading slash and the next
  // one matches the file name with the line's end.
  EXPECT_TRUE(r.Has("open app=ShellExecute verb=open show=1 file=/")) << r.out;
  EXPECT_TRUE(r.Has("/foto.jpg\n")) << r.out;
}

}  // namespace

namespace {

// The item window through korva-host: a new item whose product, chosen by F3, has an export
// template with artwork; the copied columns and the artwork's bytes are read after the save,
// and the technical sheet link's mouse states are seen in the window.
TEST_F(HostItens, ItemNovoPelaJanelaDoItemCopiaOTemplateEAArte) {
  const std::string arte = (dir_ / "arte.jpg").string();
  // The template row below stores the same 22 characters in ARQUIVO_ETIQUETA; change both texts
  // and the expected count together.
  std::ofstream(arte, std::ios::binary) << "GIF89a arte do produto";
  // LAYOUT_TESTEIRA 41 is expected to arrive as 41, while LAYOUT_INTERNA 0 must arrive as null,
  // which the query prints as a dash.
  const std::string rows = std::string(e2e::kOrderRows) + R"(
UPDATE KORVA.CONFIG_KORVA SET ATIVA_CAD_PRODUTO_SUPRIMENTO = 1;
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_ESPECIFICACAO_PRODUTO = 1;
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, '300', 'Picanha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (12, '301', 'Alcatra');
INSERT INTO KORVA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO) VALUES (41, 'Testeira padrão');
INSERT INTO KORVA_VEN.PRODUTO_TEMPLATE_EXPORTACAO (SEQUENCIAL_PRODUTO, DESCRICAO_PRODUTO, EMBALAGEM_PRIMARIA,
  LAYOUT_TESTEIRA, LAYOUT_INTERNA, PREVISAO_EMBARQUE, NOME_ARQUIVO_ETIQUETA, ARQUIVO_ETIQUETA)
  VALUES (11, 'PICANHA EXPORT', 'VACUO', 41, 0, TO_DATE('20/01/2027', 'DD/MM/YYYY'), 'arte.jpg',
  'GIF89a arte do produto');
)";
  // Entering makes the link bold and underlined, pressing turns it red, and leaving drops the
  // bold. The dump sits between enter and down, so it shows the navy form expected below. No order
  // is picked here, and the item goes to order 501.
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
answer-always "Dados alterados" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabProdutos
    on F_OrdemVendaExportacaoDetalheProduto
      on F_PesquisaGlobal5
        type Word_Search "Picanha"
        press F3
      end
      key DBEdit1 F3
      expect DBText3 "Picanha"
      expect DBText1 "arte.jpg"
      expect-property F_OrdemVendaExportacaoDetalheProduto Height 300
      expect-state pnlDadosAddProduto visible
      expect-state grbDadosProdutos hidden
      type DBEdit3 "2"
      mouse lblNomeDocumento enter
      dump
      expect-property lblNomeDocumento Cursor crHandPoint
      expect-property lblNomeDocumento Font.Style "bold underline"
      mouse lblNomeDocumento down
      expect-property lblNomeDocumento Font.Color clRed
      mouse lblNomeDocumento up
      mouse lblNomeDocumento leave
      expect-property lblNomeDocumento Font.Style underline
      click B_Grava
    end
    click b_AdicionaProduto
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT ID_ORDEM_VENDA || '|' || SEQUENCIAL_PRODUTO || '|' || QUANTIDADE || '|' || DESCRICAO_PRODUTO || '|' || EMBALAGEM_PRIMARIA || '|' || LAYOUT_TESTEIRA || '|' || NVL(LAYOUT_INTERNA, '-') || '|' || TO_CHAR(PREVISAO_EMBARQUE, 'DD/MM/YYYY') || '|' || NVL(TO_CHAR(PREVISAO_INICIO_PRODUCAO, 'DD/MM/YYYY'), '-') || '|' || NOME_ARQUIVO_ETIQUETA FROM KORVA_VEN.ORDEM_VENDA_ITEM" "501|11|2|PICANHA EXPORT|VACUO|41|-|20/01/2027|-|arte.jpg"
blob-check "SELECT ARQUIVO_ETIQUETA FROM KORVA_VEN.ORDEM_VENDA_ITEM" ")S" +
                         arte + R"S("
)S",
                     rows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT ARQUIVO_ETIQUETA FROM KORVA_VEN.ORDEM_VENDA_ITEM = the 22 bytes of"))
      << r.out;
  EXPECT_TRUE(
      r.Has("lblNomeDocumento \"Visualizar Ficha Técnica\" [text colour clNavy] [cursor crHandPoint] "
            "[font bold underline]"))
      << r.out;
}

}  // namespace
