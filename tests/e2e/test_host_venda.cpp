// The sale tab through korva-host: codes picked in the lookup dialogs, a currency typed,
// the order saved and read back; an inactive importer refused with nothing written.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/host_both.h"

namespace {

using e2e::HostRun;

class HostVenda : public e2e::HostFolder {};
// on the embedded engine and on the test server
class HostVendaOnBoth : public e2e::HostOnBoth {};

const char* const kCadastros = R"(
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET OBRIGA_COMPRADOR_ORDEM_VENDA = 1 WHERE CODIGO_EMPRESA = 1;
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (501, 'Parte Inativa', 0);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (101, 'Parte Inativa', 501);
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (30, 249, 'Chile');
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, ATIVO, TIPO_DESTINO) VALUES (3, 'Chile Habilitado', 1, 'D');
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (3, 30);
INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, ID_PAIS, MODO_TRANSPORTE) VALUES (6, 'Valparaíso', 30, 'M');
)";

TEST_F(HostVenda, CodigosEscolhidosNasPesquisasSaoGravados) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    on F_PesquisaGlobal5
      type Word_Search "Importadora"
      press F3
    end
    key DBEdit4 F3
    expect DBEdit4 "100"
    expect dbeComprador "500"
    on F_PesquisaGlobal5
      type Word_Search "Chile"
      press F3
    end
    click b_pais
    expect DBEdit6 "249"
    expect dbedtDestinoAbate "3"
    expect-color dbedtDestinoAbate clBtnFace
    expect-state btnDestinoAbate disabled
    page PageControl2 tabCondicao
    on F_PesquisaGlobal5
      type Word_Search "Valpa"
      press F3
    end
    key edtPortoDestino F3
    expect edtPortoDestino "6"
    type DBEdit11 "2"
    focus DBEdit1
    expect-color DBEdit11 clWindow
    click B_Grava
  end
  click B_Altera
  on F_OrdemVendaExportacaoDetalhe
    type DBEdit4 "101"
    focus DBEdit1
    expect-state DBEdit4 focused
    expect-box "Esse Importador encontra-se inativado no Sistema"
    type DBEdit4 "100"
    focus DBEdit1
    answer-always "Deseja gravar" no
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT CODIGO_CLIENTE || '|' || CODIGO_COMPRADOR || '|' || PAIS_DESTINO || '|' || ID_DESTINO_ABATE || '|' || PORTO_DESTINO || '|' || CODIGO_MOEDA FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 501" "100|500|30|3|6|2"
)S",
                     std::string(e2e::kOrderRows) + kCadastros);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT CODIGO_CLIENTE")) << r.out;
}


// A new order of the default type saves once its proforma brought its production companies.
TEST_P(HostVendaOnBoth, NovaOrdemComProformaEscolhidaPorF3) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect rdgTipo "Exportação Direta"
    type DBEdit1 "Pedido da proforma"
    on F_PesquisaGlobal5
      type Word_Search "PF-7"
      press F3
    end
    key edtProforma F3
    expect edtProforma "PF-7"
    expect DBEdit6 "160"
    expect-color DBEdit6 clBtnFace
    expect-state b_pais disabled
    answer "O número do proforma foi alterado" yes
    click B_Grava
  end
  click B_Novo
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT ID_PROFORMA || '|' || CODIGO_CLIENTE || '|' || PAIS_DESTINO || '|' || PORTO_DESTINO || '|' || CODIGO_MOEDA || '|' || PRE_PAGAMENTO || '|' || TIPO FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = 'Pedido da proforma'" "7|100|20|5|1|F|ED"
sql-check "SELECT COUNT(*) || '|' || MAX(I.SEQUENCIAL_PRODUTO) FROM KORVA_VEN.ORDEM_VENDA_ITEM I, KORVA_VEN.ORDEM_VENDA O WHERE I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA AND O.DESCRICAO = 'Pedido da proforma'" "1|900"
sql-check "SELECT COUNT(*) || '|' || MAX(L.CODIGO_EMPRESA) FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO L, KORVA_VEN.ORDEM_VENDA O WHERE L.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA AND O.DESCRICAO = 'Pedido da proforma'" "1|1"
)S",
                     std::string(e2e::kOrderRows) + e2e::kProformaRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
}

INSTANTIATE_HOST_ON_BOTH(HostVendaOnBoth);

}  // namespace
