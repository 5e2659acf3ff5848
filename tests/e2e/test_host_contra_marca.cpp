// Counter-marks through korva-host as a user works them: a market that requires them
// chosen for a stored order, a mark of two items added in the counter-mark window and
// saved, both tables read back, the mark deleted and the tables read again.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;

// Runs two scripts against seeded rows and judges each by the exit code and the printed log. Most
// of the checking happens inside the scripts, where sql-check compares a query's result with the
// expected text. The C++ assertions then read that outcome from the log. In a script an "on" block
// has to stand before the click that opens its window, so the blocks nest from the order list to
// the order and on to the mark. The first test follows a mark from creation to deletion, the
// second what a mark leaves pending on its order.
class HostContraMarca : public e2e::HostFolder {};

// Appended after kOrderRows. Market 2 requires the control and caps a mark at volume 100 and
// weight 10000, the two limits the first sql-check expects on the stored mark. Orders 500 and 501
// get the same products and quantities, so the expected items do not depend on which of them the
// list opens.
const char* const kCadastros = R"(
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, TIPO_DESTINO, ATIVO, EXIGE_CONTROLE_CONTRA_MARCA, VOLUME_MAXIMO_CONTRA_MARCA, PESO_MAXIMO_CONTRA_MARCA)
  VALUES (2, 'União Europeia', 'UE', 'D', 1, 1, 100, 10000);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (2, 20);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (901, 'P-1', 'Picanha', 20);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (902, 'P-2', 'Alcatra', 25);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE) VALUES (51, 500, 901, 'P', 600);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE) VALUES (52, 500, 902, 'P', 300);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE) VALUES (61, 501, 901, 'P', 600);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE) VALUES (62, 501, 902, 'P', 300);
)";

TEST_F(HostContraMarca, ContraMarcaIncluidaGravadaEExcluida) {
  // Only record 0 is typed, 250 in place of the 600 ordered; the other item keeps its ordered 300,
  // hence "P-1=250" and "P-2=300". The second visit leaves by B_Sair without B_Grava, so the two
  // zero counts show that the deletion reaches both tables without the order being saved.
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    type dbedtDestinoAbate "2"
    focus DBEdit1
    page PageControl1 tbContraMarca
    on F_OrdemVendaExportacaoDetalheContraMarca
      expect-state edtContraMarca editable
      type edtContraMarca "CM 1"
      cell cxGrid1 0 QUANTIDADE "250"
      key cxGrid1 Enter
      click B_Grava
    end
    click AddContraMarca
    dump
    click B_Grava
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT O.ID_DESTINO_ABATE || '|' || CM.ID_ORDEM_VENDA_CONTRA_MARCA || '|' || CM.CONTRA_MARCA || '|' || CM.QUANTIDADE_MAXIMA_VOLUME || '|' || CM.QUANTIDADE_MAXIMA_PESO FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA CM, KORVA_VEN.ORDEM_VENDA O WHERE O.ID_ORDEM_VENDA = CM.ID_ORDEM_VENDA" "2|1|CM 1|100|10000"
sql-check "SELECT WM_CONCAT(T.X) FROM (SELECT CMI.ID_OV_CONTRA_MARCA_ITEM || ':' || CMI.ID_ORDEM_VENDA_CONTRA_MARCA || ':' || P.CODIGO_PRODUTO || '=' || CMI.QUANTIDADE X FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM CMI, KORVA_VEN.ORDEM_VENDA_ITEM I, KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA CM, KORVA_VEN.PRODUTO P WHERE I.ID_ORDEM_VENDA_ITEM = CMI.ID_ORDEM_VENDA_ITEM AND CM.ID_ORDEM_VENDA_CONTRA_MARCA = CMI.ID_ORDEM_VENDA_CONTRA_MARCA AND I.ID_ORDEM_VENDA = CM.ID_ORDEM_VENDA AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ORDER BY 1) T" "1:1:P-1=250,2:1:P-2=300"
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tbContraMarca
    answer "Deseja excluir registro?" yes
    click ExclContraMarca
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA" "0"
sql-check "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM" "0"
)S",
                     std::string(e2e::kOrderRows) + kCadastros);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  // Printed by the script's one dump, taken after the mark window closes. The weight is 250 + 300
  // = 550. The volume fits the products' net weights: 250 / 20 = 12.5 and 300 / 25 = 12, together
  // 24.5, shown as 25.
  EXPECT_TRUE(r.Has("group footer: Volume=25 Peso Líquido/Caixas=550,00")) << r.out;
  // The script's last check: its ok line proves the run got to the end, which the absence of
  // "FAILED" alone would not.
  EXPECT_TRUE(r.Has("ok: SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM")) << r.out;
}

// A mark added to an order the clerk has not otherwise changed: the order row, posted for its
// checks, waits in the list's cache in editing, so leaving the window asks whether to save
// it; No leaves the order as stored and the mark written by its own window.
TEST_F(HostContraMarca, ContraMarcaDeOrdemSemOutraAlteracaoPerguntaAoSair) {
  // The market is already stored by the UPDATE, which has to follow the rows that create order
  // 500. The tab is therefore visible with nothing typed, and "pending no" before the mark ties
  // the later "pending yes" to the mark alone.
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect-property tbContraMarca TabVisible true
    expect-dataset F_OrdemVendaExportacao.MainTable pending no
    page PageControl1 tbContraMarca
    on F_OrdemVendaExportacaoDetalheContraMarca
      type edtContraMarca "CM 1"
      click B_Grava
    end
    click AddContraMarca
    expect-dataset F_OrdemVendaExportacao.MainTable state edit
    expect-dataset F_OrdemVendaExportacao.MainTable pending yes
    answer "Dados alterados. Deseja gravar o registro?" no
    click B_Sair
    expect-box "Dados alterados. Deseja gravar o registro?"
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) || '|' || MAX(CM.CONTRA_MARCA) FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA CM" "1|CM 1"
unused
)S",
                     std::string(e2e::kOrderRows) + kCadastros +
                         "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_DESTINO_ABATE = 2 WHERE ID_ORDEM_VENDA = 500;\n");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  // Goes with the script's closing "unused" command.
  EXPECT_FALSE(r.Has("unused:")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT COUNT(*) || '|' || MAX(CM.CONTRA_MARCA)")) << r.out;
}

}  // namespace
