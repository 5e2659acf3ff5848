// The export parameters through korva-host, as a user drives them: the entry point shows
// the list modally, a new company's row is made, changed and deleted while the list stays
// open, and the window is freed afterwards.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/host_run.h"

namespace {

const char* const kLinhas = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Frigorífico Korva Filial Sul');
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA, PLANO_CONTAS_UNIFICADO) VALUES ('PESO', 'Korva', 0);
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA) VALUES (1);
)";

// The values a new row is saved with, the two ticked boxes included.
const std::pair<const char*, const char*> kLinhaNova[] = {
    {"UTILIZA_VALOR_BASE_FOB", "1"},
    {"UTILIZA_ESPECIFICACAO_PRODUTO", "0"},
    {"COMPORTAMENTO_NUMERO_CONTAINER", "A"},
    {"PERMITE_ALTERAR_VLR_CONTAINER", "1"},
    {"DISTRIBUI_PRODUCAO_ENCOMENDADA", "0"},
    {"PERCENT_TOLERANCIA_EXPEDICAO", "0"},
    {"UTILIZA_MOEDA_ORDEM_VENDA", "0"},
    {"PESO_TOLERANCIA_EXPEDICAO", "0"},
    {"TIPO_TOLERANCIA_EXPEDICAO", "P"},
    {"TIPO_TRANSFERENCIA", "I"},
    {"NUMERACAO_AUTOMATICA_PROFORMA", "0"},
    {"NUMERACAO_AUTOMATICA_INVOICE", "0"},
    {"IMPRIMI_VALOR_FATURA_DANF_EXP", "0"},
    {"PERMITE_VINC_CONTRATO_INVOICE", "0"},
    {"PERMITE_LIQ_CONTRATO_INVOICE", "0"},
    {"UTILIZA_PROFORMA", "0"},
    {"DIAS_PREVISAO_SAIDA", "0"},
    {"DIAS_GATILHO_PAGAMENTO", "0"},
    {"VALIDA_PRE_PAGTO_FATURAMENTO", "1"},
    {"UTILIZA_WORKFLOW_PROFORMA", "0"},
    {"UTILIZA_PROCESSO_WEB_PROFORMA", "0"},
    {"UTILIZA_INTEGRACAO_DARA", "0"},
    {"INTEGRACAO_API_DARA", "0"},
    {"ID_INTEGRACAO_RECURSO_PARCEIRO", "0"},
    {"GERAR_TIT_MOEDA_CONTRATO", "0"},
    {"DARA_PERMITE_EDITAR_CONTRATO", "0"},
    {"DARA_PERMITE_EDITAR_CONTAINER", "0"},
    {"DARA_PERMITE_EDITAR_INVOICE", "0"},
    {"DARA_ENVIO_EXPEDICAO", "S"},
    {"DARA_ENVIO_EXPEDICAO_PACOTE", "V"},
    {"OBRIGA_COMPRADOR_ORDEM_VENDA", "0"},
    {"INCLUI_VALOR_CONTAINER_XML", "0"},
    {"VALOR_COBERTURA_CONTAINER", "0"},
    {"ATIVA_CONTROLE_FINANCEIRO_OP", "0"},
    {"ATIVA_VENDA_FINS_EXPORTACAO", "0"},
};

std::string ChecagensLinhaNova() {
  std::string s;
  for (const auto& [coluna, valor] : kLinhaNova)
    s += std::string("  sql-check \"SELECT ") + coluna +
         " FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 2\" \"" + valor + "\"\n";
  return s;
}

class ParametroPeloHost : public e2e::HostFolder {};

TEST_F(ParametroPeloHost, NovaLinhaAlteradaEExcluidaComAListaAberta) {
  const std::string script = std::string(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_ParametroExportacao
  expect-dataset MainTable count 1
  # a new row for company 2: two boxes ticked, saved
  on F_ParametroExportacaoDetalhe
    expect-dataset F_ParametroExportacao.MainTable state insert
    type DBEdit1 "2"
    click DBCheckBox1
    page PageControl1 TabSheet6
    expect-property dbeValorCoberturaContainer Color clBtnFace
    expect-state dbeValorCoberturaContainer disabled
    click DBCheckBox3
    click B_Grava
  end
  click B_Novo
  expect-dataset MainTable count 2
  expect-dataset MainTable field CODIGO_EMPRESA "2"
)S") + ChecagensLinhaNova() +
                             R"S(  # changed and saved while the list stays open
  on F_ParametroExportacaoDetalhe
    page PageControl1 TabSheet4
    type DBEdit11 "999.999"
    page PageControl1 TabSheet6
    click cbIncluiValorCoberturaContainer
    expect-property dbeValorCoberturaContainer Color clWindow
    click B_Grava
  end
  click B_Altera
  sql-check "SELECT MASCARA_CERTIFICADO_SANITARIO || '|' || INCLUI_VALOR_CONTAINER_XML FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 2" "999.999|1"
  # deleted: No keeps it, Yes removes it
  answer "Deseja excluir registro?" no
  click B_Exclui
  sql-check "SELECT COUNT(*) FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 2" "1"
  answer "Deseja excluir registro?" yes
  click B_Exclui
  sql-check "SELECT COUNT(*) FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 2" "0"
  expect-dataset MainTable count 1
  # company 1's row, stored without ATIVA_VENDA_FINS_EXPORTACAO, changed: stored as 0
  pick DBGrid1 0
  on F_ParametroExportacaoDetalhe
    page PageControl1 TabSheet4
    type DBEdit12 "AAAA"
    click B_Grava
  end
  click B_Altera
  sql-check "SELECT ATIVA_VENDA_FINS_EXPORTACAO FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 1" "0"
  click B_Sair
end
call Ex_F_ParametroExportacao modal
expect-window F_ParametroExportacao freed
expect-window F_ParametroExportacaoDetalhe freed
expect-variable F_ParametroExportacao empty
)S";
  e2e::HostRun r = Script(script, kLinhas);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: window F_ParametroExportacaoDetalhe freed")) << r.out;
  EXPECT_TRUE(
      r.Has("ok: SELECT ATIVA_VENDA_FINS_EXPORTACAO FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE "
            "CODIGO_EMPRESA = 1 = 0"))
      << r.out;
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
}

// A failed property expectation is counted and tells what it found.
TEST_F(ParametroPeloHost, ExpectativaDePropriedade) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_ParametroExportacao
  on F_ParametroExportacaoDetalhe
    expect-property dbeValorCoberturaContainer Color clWindow
    expect-property dbeEspecieInvoiceSaldo Tag 99
    expect-property dbeEspecieInvoiceSaldo Height 0
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_ParametroExportacao modal
)S",
                          kLinhas);
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(r.Has("host: 1 failure(s)")) << r.out;
  EXPECT_TRUE(r.Has("expected dbeValorCoberturaContainer Color = \"clWindow\", found \"clBtnFace\""))
      << r.out;
}

}  // namespace
