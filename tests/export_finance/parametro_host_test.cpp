// The export parameters through korva-host, as a user drives them: the entry point shows
// the list modally, a new company's row is made, changed and deleted while the list stays
// open, and the window is freed afterwards.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/host_run.h"

namespace {

// Two companies but a parameter row for company 1 only, so the list starts with one row and
// company 2 is free for the new one. That row is inserted with nothing but its key, leaving the
// other columns to the table's defaults or null.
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
    // without the DARA integration ticked the save clears the API and the resource
    {"NVL(TO_CHAR(INTEGRACAO_API_DARA), 'nulo')", "nulo"},
    {"NVL(TO_CHAR(ID_INTEGRACAO_RECURSO_PARCEIRO), 'nulo')", "nulo"},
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

// Turns kLinhaNova into script lines, one sql-check per pair. The first text of a pair is pasted
// after SELECT as it stands, so it may be an expression as well as a column, which is how the NVL
// entries turn a null into the word "nulo". The pair UTILIZA_PROFORMA and "0" becomes a check that
// selects UTILIZA_PROFORMA for company 2 and expects "0".
std::string ChecagensLinhaNova() {
  std::string s;
  for (const auto& [coluna, valor] : kLinhaNova)
    s += std::string("  sql-check \"SELECT ") + coluna +
         " FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 2\" \"" + valor + "\"\n";
  return s;
}

class ParametroPeloHost : public e2e::HostFolder {};

// One script carries the same row through insert, change and delete, so its steps depend on their
// order. The generated checks must run after B_Novo and before B_Altera, because the change turns
// INCLUI_VALOR_CONTAINER_XML from the expected 0 into 1.
TEST_F(ParametroPeloHost, NovaLinhaAlteradaEExcluidaComAListaAberta) {
  // An "on" block says what to do when a window opens and therefore stands before the click or
  // call that opens it; the outermost one comes before the modal call at the end. The list is
  // never closed between the steps, so the counts 1, 2 and 1 show that it follows each save and
  // delete. The first literal is wrapped in std::string because two plain literals cannot be
  // joined with + around the generated text.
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
    # the coverage is required once the box is ticked
    type dbeValorCoberturaContainer "1500"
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
  // The rows go in together with the script, as its first expectation already counts the row of
  // company 1.
  e2e::HostRun r = Script(script, kLinhas);
  EXPECT_EQ(r.code, 0) << r.out;
  // Looks for the success line itself, so the test also fails if the run ended before it reached
  // the checks on freed windows.
  EXPECT_TRUE(r.Has("ok: window F_ParametroExportacaoDetalhe freed")) << r.out;
  // The report line is the query followed by " = " and the value. This query ends in
  // "CODIGO_EMPRESA = 1" and the value is 0, hence the odd looking "= 1 = 0".
  EXPECT_TRUE(
      r.Has("ok: SELECT ATIVA_VENDA_FINS_EXPORTACAO FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE "
            "CODIGO_EMPRESA = 1 = 0"))
      << r.out;
  // Looks at the individual lines too, in addition to the exit code.
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
}

// A failed property expectation is counted and tells what it found.
TEST_F(ParametroPeloHost, ExpectativaDePropriedade) {
  // Only the first of the three expectations is meant to fail: company 1's row has the coverage
  // box off, so the field has the button colour and not clWindow. The steps after it still have to
  // run, since they leave both windows and let the modal call return.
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
  // The failed expectation has to reach the exit code, otherwise a caller looking only at the code
  // would take the run for a success.
  EXPECT_EQ(r.code, 1) << r.out;
  // The total of exactly one also proves that the Tag and Height expectations held.
  EXPECT_TRUE(r.Has("host: 1 failure(s)")) << r.out;
  // The message must name the control, the property, the expected value and the one found, enough
  // to understand the failure without running the script again.
  EXPECT_TRUE(r.Has("expected dbeValorCoberturaContainer Color = \"clWindow\", found \"clBtnFace\""))
      << r.out;
}

// The code fields through the host: three searches fill company 1's row, an unknown
// payable species is refused on leaving its field, and the stored codes are read back.
TEST_F(ParametroPeloHost, PesquisasESaidaRecusada) {
  // Adds the records the searches must find. The species has two keys, the code ADT that the user
  // types and the sequential 11 that the parameter row stores. Two instructions are present, so
  // each search has to pick the right one by its description.
  const std::string linhas = std::string(kLinhas) + R"(
INSERT INTO KORVA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, TIPO_MODIFICACAO) VALUES (21, 'Prorroga pelo BL', 'D', 'D', 'U');
INSERT INTO KORVA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, TIPO_MODIFICACAO) VALUES (22, 'Desconto', 'N', 'A', 'A');
INSERT INTO KORVA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, RECEBER) VALUES (61, 'Recebimento invoice', 1);
INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (11, 'ADT', 'Adiantamento');
)";
  // Each search gets its own F_PesquisaGlobal5 block just before the key or button that opens it,
  // and the search is reached both ways, by F3 in the field and by a button. After "zzz" is
  // refused the column must still be null; "adt" is then accepted and stored as 11. The final
  // check runs after the list has closed and reads the four codes back as "21|22|61|11".
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_ParametroExportacao
  on F_ParametroExportacaoDetalhe
    page PageControl1 TabSheet2
    on F_PesquisaGlobal5
      type Word_Search "Prorroga"
      press F3
    end
    key DBEdit3 F3
    expect DBText8 "Prorroga pelo BL"
    on F_PesquisaGlobal5
      type Word_Search "Desconto"
      press F3
    end
    click b_instrucao_desconto
    page PageControl1 tabContratoCambio
    on F_PesquisaGlobal5
      type Word_Search "Recebimento"
      press F3
    end
    key edtTipoBaixaInvoice F3
    # an unknown species: refused, the focus stays in the field
    answer "Código não encontrado, por favor verifique!" ok
    type DBEEspecieTitulo "zzz"
    press Tab
    expect-box "Código não encontrado, por favor verifique!"
    expect-state DBEEspecieTitulo focused
    expect-dataset F_ParametroExportacao.MainTable field ESPECIE_TITULO_PAGAR null
    type DBEEspecieTitulo "adt"
    press Tab
    click B_Grava
  end
  click B_Altera
  click B_Sair
end
call Ex_F_ParametroExportacao modal
sql-check "SELECT INSTRUCAO_PRORROGACAO_BL || '|' || INSTRUCAO_DESCONTO || '|' || TIPO_BAIXA_REC_CONTRATO_CAMBIO || '|' || ESPECIE_TITULO_PAGAR FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 1" "21|22|61|11"
transcript
)S",
                          linhas);
  // Covers all the expectations inside the script, among them the focus kept in the refused field
  // and the codes read from the table.
  EXPECT_EQ(r.code, 0) << r.out;
  // The box must also appear in the output under its full text, as the user would read it.
  EXPECT_TRUE(r.Has("Código não encontrado, por favor verifique!")) << r.out;
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
}

// Through the host: a save refused by its rule (the box, the focus, the row still in
// editing), then a user added to the proforma rights and ticked "Fechar", read back from
// the table; the corrected row saves.
TEST_F(ParametroPeloHost, GravacaoRecusadaEDireitoDeProforma) {
  // The auto-text 54 is there for the script to type, so that the missing e-mail is what stops the
  // first save. Of the two employees, which differ in SITUACAO, the search must bring the one the
  // script looks for.
  const std::string linhas = std::string(kLinhas) + R"(
INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO) VALUES (54, 'Proforma fechada', 4);
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, NOME, SITUACAO) VALUES ('ANA', 'Ana Souza', 'A');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, NOME, SITUACAO) VALUES ('DARIO', 'Dario Demitido', 'D');
)";
  // The answer to the box is given before the first B_Grava, because the box opens during that
  // click. The refused save leaves the window open with the row in editing, so the same visit can
  // add the user, fill in the e-mail and save again. The rights read back as "110": FECHAR is 1
  // because the script ticked it, MANUTENCAO is 1 without being ticked, so adding the user sets
  // it, and REABRIR stays 0.
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_ParametroExportacao
  on F_ParametroExportacaoDetalhe
    page PageControl1 tabProforma
    click ckbUtilizaProforma
    type edtAutoTexto "54"
    answer "Não foi informado o e-mail para o destinatário da proforma! " ok
    click B_Grava
    expect-box "Não foi informado o e-mail para o destinatário da proforma! "
    expect-state dbeEmail focused
    expect-dataset F_ParametroExportacao.MainTable state edit
    on F_PesquisaGlobal5
      type Word_Search "ANA"
      press F3
    end
    click b_addUsuario
    pick cxGrid2 0 FECHAR
    expect-dataset Q_ProformaUsuario field FECHAR "1"
    type dbeEmail "comex@korva.com.br"
    click B_Grava
  end
  click B_Altera
  click B_Sair
end
call Ex_F_ParametroExportacao modal
sql-check "SELECT USUARIO || '|' || MANUTENCAO || FECHAR || REABRIR FROM KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA WHERE CODIGO_EMPRESA = 1" "ANA|110"
sql-check "SELECT EMAIL_PROFORMA || '|' || ID_AUTO_TEXTO FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 1" "comex@korva.com.br|54"
transcript
)S",
                          linhas);
  // The refusal is an expected step of the script and not a failure, so the exit code is still 0.
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("Não foi informado o e-mail para o destinatário da proforma! ")) << r.out;
  // Makes sure the check on the rights table was reached and passed; the start of the query is
  // enough to recognise its line.
  EXPECT_TRUE(r.Has("ok: SELECT USUARIO")) << r.out;
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
}

}  // namespace
