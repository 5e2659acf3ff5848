// The outside foreign-trade queue through korva-host: a new order announced, the consumer's
// mark played with sql and commit, and the update row its next save queues.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;

// Runs one korva-host session against seeded tables and judges it by exit code and output. An `on`
// block is written before the click or call that opens its window, so the steps read inside out:
// `call` opens the list, B_Novo opens the detail, and the detail's steps run then. Both halves
// work on the same order and the same queue, so the first save has to be checked before the
// `UPDATE` plays the consumer, and the second half depends on that update being committed.
class HostIntegracao : public e2e::HostFolder {};

// The script types codes rather than row ids: "160" is the CODIGO_PAIS of the country whose
// ID_PAIS is 20, and "FOB" is the code of incoterm 3. The view selects one fixed row from DUAL, so
// it needs no table filled.
const char* const kCadastros = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CIDADE, UF) VALUES (1, 'Frigorífico Korva Ltda', 'Korva', 'Chapecó', 'SC');
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA, MOEDA_NACIONAL) VALUES ('PESO', 'Korva', 1);
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, UTILIZA_INTEGRACAO_DARA, DARA_PERMITE_EDITAR_INVOICE) VALUES (1, 1, 1);
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (20, 160, 'China');
INSERT INTO KORVA_VEN.INCOTERMS (ID_INCOTERMS, CODIGO_INCOTERMS, DESCRICAO) VALUES (3, 'FOB', 'Free on board');
CREATE OR REPLACE VIEW KORVA_VEN.V_TIPO_EXPORTACAO_DARA AS
  SELECT '01' COD_TP_EXPORTACAO, 'Exportação direta' DESC_TP_EXPORTACAO FROM DUAL;
)";

TEST_F(HostIntegracao, NovaOrdemAnunciadaEDepoisAtualizada) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
auto-ok on
clock "05/03/2026 09:30:15"
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect-state B_Integrar_DARA enabled
    expect dbIntegracao ""
    type DBEdit1 "Anunciada"
    choose rdgTipo "Exportação Indireta (Estoque)"
    type DBEdit6 "160"
    page PageControl2 tabCondicao
    type DBEdit8 "FOB"
    focus DBEdit1
    page PageControl2 tabNegociacao
    click B_Integrar_DARA
    expect dbIntegracao "PENDENTE"
    expect-color dbIntegracao clWindow clNavy
    expect dbOperacao "INCLUSÃO"
    expect-state B_Integrar_DARA disabled
    click B_Grava
  end
  click B_Novo
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT TIPO_TRANSACAO || '|' || STATUS_INTEGRACAO || '|' || TABELA || '|' || TO_CHAR(DATA_TRANSACAO, 'DD/MM/YYYY HH24:MI:SS') || '|' || (SELECT TIPO || DESCRICAO FROM KORVA_VEN.ORDEM_VENDA O WHERE O.ID_ORDEM_VENDA = CHAVE) FROM KORVA_VEN.INTEGRACAO_DARA" "I|P|ORDEM_VENDA|05/03/2026 09:30:15|IEAnunciada"
sql "UPDATE KORVA_VEN.INTEGRACAO_DARA SET STATUS_INTEGRACAO = 'I'"
commit
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect dbIntegracao "REALIZADA"
    expect-color dbIntegracao clWindow clGreen
    expect-state B_Integrar_DARA disabled
    type DBEdit1 "Alterada"
    click B_Grava
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT LISTAGG(TIPO_TRANSACAO || STATUS_INTEGRACAO, ',') WITHIN GROUP (ORDER BY ID_INTEGRACAO_DARA) FROM KORVA_VEN.INTEGRACAO_DARA" "II,UP"
sql-check "SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA" "Alterada"
)S",
                     kCadastros);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  // Finding no "FAILED" would also be true of a script that stopped early; this line shows that
  // the check of both queue rows was reached.
  EXPECT_TRUE(r.Has("ok: SELECT LISTAGG")) << r.out;
}

}  // namespace
