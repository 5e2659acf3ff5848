// The export parameter list: what its query shows, its statements, the new-row defaults
// and the road of a row through New, Change and Delete in the record window.
#include <algorithm>

#include "parametro_fixture.h"

#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Listagem5.h"
#include "platform/report/qrprev.h"

namespace {

// Counts matches by resuming the search one character past the last hit, so overlapping ones count
// too: "aa" occurs twice in "aaa". An empty part would match at each position and give the text's
// length plus one.
int Ocorrencias(const std::string& texto, const std::string& parte) {
  int n = 0;
  for (size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(ParametroExportacao, ListaCadaEmpresaComAsDescricoesDosCodigos) {
  AbreLista();
  EXPECT_EQ(lista->Caption(), "Parâmetros do Módulo Exportação");
  EXPECT_FALSE(lista->B_Localiza->Visible());
  // company 9 does not exist: not a parameter row; company 2 has no advance species
  ASSERT_EQ(Linha()->RecordCount(), 2);
  VaiPara(1);
  // Pairs of a column read through the codes and the text it must show for company 1. Numeric
  // codes are compared as text, so price table 7 is expected as "7".
  const std::pair<const char*, const char*> derivadas[] = {
      {"RAZAO_SOCIAL_EMPRESA", "Frigorífico Korva Ltda"},
      {"CODIGO_ESPECIE_TITULO", "ADT"},
      {"DESCRICAO_ESPECIE_TITULO", "Adiantamento Exportação"},
      {"DESCRICAO_INSTRUCAO_COBRANCA", "Prorroga pelo BL"},
      {"DESCRICAO_INSTRUCAO_DESCONTO", "Desconto"},
      {"DESC_INSTRUCAO_VENC_ORIGINAL", "Vencimento original"},
      {"DESCRICAO_OBJETO_CUSTO", "Exportação"},
      {"DESCRICAO_EMPENHO", "Adiantamentos"},
      {"DESCRICAO_CATEGORIA_PEDIDO", "Remessa armazém"},
      {"NUMERO_TABELA", "7"},
      {"DESCRICAO_TABELA_PRECO", "Tabela Exportação"},
      {"CODIGO_CONDICAO_PAGAMENTO", "30"},
      {"DESCRICAO_CONDICAO_PAGAMENTO", "30 dias"},
      {"DESCRICAO_ESPECIE_COBRANCA", "Carteira"},
      {"CODIGO_EQUIPE_VENDA", "5"},
      {"DESCRICAO_EQUIPE_VENDA", "Mercado externo"},
      {"DESC_OCORRENCIA_VENCIMENTO", "Vencimento pelo BL"},
      {"DESC_OCORRENCIA_VENC_ORIGINAL", "Primeiro vencimento"},
      {"RAZAO_SOCIAL", "Agente Oriente"},
      {"DESC_AUTO_TEXTO", "Proforma fechada"},
      {"DECR_AUTO_TEXTO_PROC_WEB_PRO", "Aceite web"},
      {"DESC_BAIXA_REC_CONTRATO_CAMBIO", "Recebimento invoice"},
      {"DESC_BAIXA_PAG_CONTRATO_CAMBIO", "Pagamento contrato"},
      {"DESC_BAIXA_OP", "Saldo invoice"},
      {"CONTA_REC_ACRESCIMO", "3101"},
      {"DESCRICAO_REC_ACRESCIMO", "Variação ativa invoice"},
      {"CONTA_REC_DESCONTO", "4101"},
      {"DESCRICAO_REC_DESCONTO", "Variação passiva invoice"},
      {"CONTA_PAG_ACRESCIMO", "3102"},
      {"DESCRICAO_PAG_ACRESCIMO", "Variação ativa contrato"},
      {"CONTA_PAG_DESCONTO", "4102"},
      {"DESCRICAO_PAG_DESCONTO", "Variação passiva contrato"},
      {"DESC_API", "API DARA"},
      {"NOME_RECURSO", "Embarques"},
      {"HISTORICO_DESC", "Liberação pronto"},
      {"HISTORICO_ACC_DESC", "Liberação ACC"},
      {"HISTORICO_ACE_DESC", "Liberação ACE"},
      {"DESC_CC_PROVISAO", "Provisão despesas"},
      {"CONTA_PROVISAO", "2201"},
      // the provision history is an accounting history (ID 97), not the bank history 97
      {"DESC_HISTORICO_PROVISAO", "Provisão de despesas"},
      {"COD_HISTORICO_PROVISAO", "580"},
      {"COD_ESP_PAGAR", "CCP"},
      {"DESC_ESP_PAGAR", "Contrato Câmbio Pagar"},
      {"HISTORICO_DESC_OP_SALDO", "Saldo invoice"},
      {"HISTORICO_DESC_OP_ADIANT", "Adiantamento invoice"},
  };
  // EXPECT rather than ASSERT: one wrong description does not hide the others, and the column name
  // in the message tells which lookup failed.
  for (const auto& [campo, esperado] : derivadas) EXPECT_EQ(Campo(campo), esperado) << campo;

  // the row saved without an advance species is listed with empty species columns
  VaiPara(2);
  EXPECT_EQ(Campo("RAZAO_SOCIAL_EMPRESA"), "Frigorífico Korva Filial Sul");
  // Campo gives "<null>" for a null field, so this tells a species that was not found from one
  // with an empty text.
  EXPECT_EQ(Campo("CODIGO_ESPECIE_TITULO"), "<null>");
  EXPECT_EQ(Campo("DESCRICAO_ESPECIE_TITULO"), "<null>");
}

// Checks both the mask set on each field and the text it yields, since a correct mask on a field
// that ignores it would pass the first half alone.
TEST_F(ParametroExportacao, FormatosDaToleranciaEDaCobertura) {
  AbreLista();
  VaiPara(1);
  TDataSet* d = Linha();
  EXPECT_EQ(d->FieldByName("PERCENT_TOLERANCIA_EXPEDICAO")->DisplayFormat(), "##0.00");
  EXPECT_EQ(d->FieldByName("PESO_TOLERANCIA_EXPEDICAO")->DisplayFormat(), "##0.00");
  EXPECT_EQ(d->FieldByName("VALOR_COBERTURA_CONTAINER")->DisplayFormat(), "###,###,##0.00");
  const std::string percent = d->FieldByName("PERCENT_TOLERANCIA_EXPEDICAO")->DisplayText();
  // The separators in the displayed text follow the regional settings, so either form is accepted.
  // What is fixed is the two decimals: 2.5 must show as 2.50 or 2,50.
  EXPECT_TRUE(percent == "2.50" || percent == "2,50") << percent;
  const std::string cobertura = d->FieldByName("VALOR_COBERTURA_CONTAINER")->DisplayText();
  EXPECT_TRUE(cobertura == "1,234,567.80" || cobertura == "1.234.567,80") << cobertura;
}

TEST_F(ParametroExportacao, GradeOrdenaPeloTituloESoAlteraComOBotaoHabilitado) {
  TUser u = AbreLista();
  // Stops the test here when the count differs, because the lines below index columns 0 and 1
  // directly.
  ASSERT_EQ(lista->DBGrid1->Columns().Count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(lista->DBGrid1->Columns()[i]->Title.Alignment, taCenter);
  EXPECT_EQ(lista->DBGrid1->Columns()[0]->Title.Caption, "Empresa");
  EXPECT_EQ(lista->DBGrid1->Columns()[1]->Title.Caption, "Razão Social");
  EXPECT_TRUE(lista->DBGrid1->ReadOnly());
  const std::string antes = lista->MainTable->SQL()->Text();
  // Keeps the statement up to the ORDER BY marker. Sorting may rewrite only what follows the
  // marker, so this part is compared again after the title click.
  const std::string corpo = antes.substr(0, antes.find(kClausulaOrderBy));
  u.ClickTitle("DBGrid1", "Razão Social");
  const std::string depois = lista->MainTable->SQL()->Text();
  EXPECT_EQ(depois.substr(0, depois.find(kClausulaOrderBy)), corpo) << "the text above the markers stays";
  // The click is made on the title "Razão Social", but the order must name the field behind that
  // column, in quotes.
  EXPECT_NE(depois.find("ORDER BY \"RAZAO_SOCIAL_EMPRESA\""), std::string::npos) << depois;
  // Goes to the top explicitly, so the check reads the first row of the new order and not
  // whichever row was current. The names share "Frigorífico Korva ", then "F" comes before "L",
  // which puts company 2 first.
  Linha()->First();
  EXPECT_EQ(Campo("CODIGO_EMPRESA"), "2") << "Filial Sul sorts before Ltda";

  // double click opens the row only while Change is enabled
  lista->B_Altera->SetEnabled(false);
  u.DoubleClick("DBGrid1");
  EXPECT_EQ(ScriptedUser().TranscriptText().find("F_ParametroExportacaoDetalhe"), std::string::npos);
  lista->B_Altera->SetEnabled(true);
  // The script must be in place before the double click: the window is modal, so the click returns
  // only after the window has been closed.
  ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [](TUser& d) { d.Click("B_Sair"); });
  u.DoubleClick("DBGrid1");
  EXPECT_NE(ScriptedUser().TranscriptText().find("ShowModal [Detalhes Parâmetro do Módulo Exportação]"),
            std::string::npos);
}

TEST_F(ParametroExportacao, ImprimeAGradeComAsDuasColunas) {
  TUser u = AbreLista();
  std::string paginas;
  // The page text is taken while the preview is open and kept in a variable outside the script, to
  // be checked after it closes. A failed ASSERT in here leaves only the script, not the test, and
  // then ExitButton is not clicked.
  ScriptedUser().OnShowModal("QRStandardPreview", [&](TUser& p) {
    auto* preview = dynamic_cast<TQRPreview*>(p.Find("QRPreview1"));
    ASSERT_NE(preview, nullptr);
    paginas = preview->QRPrinter->PagesText();
    p.Click("ExitButton");
  });
  u.Click("B_Print");
  EXPECT_EQ(lista->Grid, lista->DBGrid1);
  for (const char* t : {"Empresa", "Razão Social", "Frigorífico Korva Ltda", "Frigorífico Korva Filial Sul"})
    EXPECT_NE(paginas.find(t), std::string::npos) << t << "\n" << paginas;
}

// Reads the statements straight from the list's components without opening the list. The exact
// column counts catch a column added to Colunas but forgotten in a statement, or the reverse.
TEST_F(ParametroExportacao, InstrucoesDeGravacao) {
  const std::string atualiza = lista->UPD_MainTable->ModifySQL()->Text();
  const std::string insere = lista->UPD_MainTable->InsertSQL()->Text();
  const std::string exclui = lista->UPD_MainTable->DeleteSQL()->Text();
  ASSERT_EQ(parametro_exportacao::Colunas().size(), 84u);
  // rfind with position 0 can match only at the very start, so a result of 0 means that the text
  // begins with this.
  EXPECT_EQ(atualiza.rfind("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO", 0), 0u);
  EXPECT_NE(atualiza.find("ATIVA_VENDA_FINS_EXPORTACAO = NVL(:ATIVA_VENDA_FINS_EXPORTACAO,0)"),
            std::string::npos);
  EXPECT_NE(atualiza.find("CODIGO_EMPRESA = :CODIGO_EMPRESA"), std::string::npos);
  EXPECT_NE(atualiza.find("UTILIZA_WORKFLOW_PROFORMA = :UTILIZA_WORKFLOW_PROFORMA"), std::string::npos);
  // The company code is both a written column and the key. The OLD_ parameter carries the value
  // from before the edit, so the row is still found when the code itself is changed.
  EXPECT_NE(atualiza.find("WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA"), std::string::npos);
  // An assignment is either plain (" = :") or wrapped (" = NVL("), and neither pattern matches the
  // other form, so the two counts add up without overlap. The key in the WHERE clause is the 85th.
  EXPECT_EQ(Ocorrencias(atualiza, " = :") + Ocorrencias(atualiza, " = NVL("), 85) << "84 columns and the key";
  EXPECT_EQ(insere.rfind("INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO", 0), 0u);
  EXPECT_EQ(insere.find("UTILIZA_WORKFLOW_PROFORMA"), std::string::npos);
  // One colon per parameter: the 84 columns less UTILIZA_WORKFLOW_PROFORMA, which the insert does
  // not name. The count also requires that no colon appears elsewhere in the statement.
  EXPECT_EQ(Ocorrencias(insere, ":"), 83);
  // The first closing parenthesis ends NVL and the second ends the list of values, which pins this
  // parameter to the last place.
  EXPECT_NE(insere.find("  NVL(:ATIVA_VENDA_FINS_EXPORTACAO,0))"), std::string::npos) << "the last value";
  EXPECT_EQ(exclui.rfind("delete /*PRG# 7306*/ from korva_ven.parametro_exportacao", 0), 0u);
  EXPECT_NE(exclui.find("CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA"), std::string::npos);
  const std::string consulta = lista->MainTable->SQL()->Text();
  EXPECT_EQ(consulta.rfind("SELECT /*PRG# 7306*/ V.*", 0), 0u);
  EXPECT_NE(consulta.find("ORDER BY p.codigo_empresa"), std::string::npos);
  // The query is wrapped as V and followed by the two marker lines, in this order and each ended
  // by CR LF. Sorting from the grid title depends on finding the ORDER BY marker.
  EXPECT_NE(consulta.find(std::string(") V\r\n") + kClausulaWhere + "\r\n" + kClausulaOrderBy + "\r\n"),
            std::string::npos);
}

// New: the 35 new-row values, a company typed and two boxes ticked, saved through the
// record window; the list shows the row without reloading.
TEST_F(ParametroExportacao, NovoGravaOsValoresDeUmaLinhaNova) {
  TUser u = AbreLista();
  Sql("INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA) VALUES (8)");  // not seen: no reload
  ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
    EXPECT_EQ(Linha()->State(), dsInsert);
    d.Type("DBEdit1", "3");
    d.Click("DBCheckBox1");
    d.SelectPage("PageControl1", "TabSheet6");
    d.Click("DBCheckBox3");
    d.Click("B_Grava");
  });
  u.Click("B_Novo");
  // Two rows when the list was opened plus the one just saved make 3. The row for company 8,
  // written behind the list's back, is not counted.
  EXPECT_EQ(Linha()->RecordCount(), 3) << "the list is not reloaded";
  EXPECT_EQ(Campo("CODIGO_EMPRESA"), "3");
  // The expected values are those stored in the table, not those held by the list, so they show
  // what the save really wrote. UTILIZA_WORKFLOW_PROFORMA is a special case: the insert does not
  // send it, so its 0 is the column default.
  const std::pair<const char*, const char*> novos[] = {
      {"UTILIZA_VALOR_BASE_FOB", "1"},  // ticked
      {"UTILIZA_ESPECIFICACAO_PRODUTO", "0"},
      {"COMPORTAMENTO_NUMERO_CONTAINER", "A"},
      {"PERMITE_ALTERAR_VLR_CONTAINER", "1"},  // ticked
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
      {"INTEGRACAO_API_DARA", "<null>"},
      {"ID_INTEGRACAO_RECURSO_PARCEIRO", "<null>"},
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
  // Guards the table itself: an entry dropped by mistake would otherwise just go unchecked.
  ASSERT_EQ(std::size(novos), 35u);
  for (const auto& [coluna, valor] : novos)
    EXPECT_EQ(Valor(std::string("SELECT ") + coluna +
                    " FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 3"),
              valor)
        << coluna;
  // nothing else is set: the database defaults are not the new-row values
  EXPECT_EQ(Valor("SELECT NVL(TO_CHAR(ULTIMO_NUMERO_INVOICE), 'nulo') FROM KORVA_VEN.PARAMETRO_EXPORTACAO "
                  "WHERE CODIGO_EMPRESA = 3"),
            "nulo");
}

// The insert leaves the workflow tick out: the column default stands, and the tick is
// written by the row's next save.
TEST_F(ParametroExportacao, WorkflowMarcadoNaLinhaNovaSoValeNaGravacaoSeguinte) {
  TUser u = AbreLista();
  ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
    d.Type("DBEdit1", "3");
    d.SelectPage("PageControl1", "tabProforma");
    d.Click("ckbUtilizaProforma");
    d.Click("chkUtilizaWorkflowProforma");
    d.Click("B_Grava");
  });
  u.Click("B_Novo");
  EXPECT_EQ(Campo("UTILIZA_WORKFLOW_PROFORMA"), "1");
  // The list and the table differ at this point: the row in memory keeps the tick as 1, while the
  // insert never sent it and the table holds 0.
  EXPECT_EQ(
      Valor("SELECT UTILIZA_WORKFLOW_PROFORMA FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 3"),
      "0");
  // Saves again without touching anything. This time the row goes through the update statement,
  // which does name the column, so the 1 kept in memory reaches the table.
  ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) { d.Click("B_Grava"); });
  u.Click("B_Altera");
  EXPECT_EQ(
      Valor("SELECT UTILIZA_WORKFLOW_PROFORMA FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 3"),
      "1");
}

// Change, then Delete answering No and then Yes, while the list stays open; a row saved
// without advance species can be changed; a null ATIVA_VENDA_FINS_EXPORTACAO is stored 0.
TEST_F(ParametroExportacao, AlteraEExcluiSemRecarregar) {
  // Prepares the null that the update must turn into 0 through its NVL, although the window never
  // touches that field.
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ATIVA_VENDA_FINS_EXPORTACAO = NULL WHERE CODIGO_EMPRESA = "
      "2");
  TUser u = AbreLista();
  // Rows are picked from zero, so 1 is the second row: company 2 in the opening order by company
  // code.
  u.PickRow("DBGrid1", 1);
  ASSERT_EQ(Campo("CODIGO_EMPRESA"), "2");
  ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
    EXPECT_EQ(Linha()->State(), dsEdit);
    d.SelectPage("PageControl1", "TabSheet4");
    d.Type("DBEdit11", "999.999");
    d.Click("B_Grava");
  });
  u.Click("B_Altera");
  // Joins three columns to check them in one read. "999.999|0|0" is the mask typed, the null
  // stored as 0 by NVL, and the species stored as 0; a species left null would read 'sem espécie'.
  EXPECT_EQ(
      Valor("SELECT MASCARA_CERTIFICADO_SANITARIO || '|' || ATIVA_VENDA_FINS_EXPORTACAO || '|' || "
            "NVL(TO_CHAR(SEQUENCIAL_ESPECIE_TITULO), 'sem espécie') FROM KORVA_VEN.PARAMETRO_EXPORTACAO "
            "WHERE CODIGO_EMPRESA = 2"),
      "999.999|0|0");
  // saved without a species (stored 0): still listed after a reload
  lista->MainTable->Close();
  lista->MainTable->Open();
  EXPECT_EQ(Linha()->RecordCount(), 2);

  // Reopening the query puts the list back on its first row, so company 2 has to be found again;
  // otherwise the delete would hit company 1.
  VaiPara(2);
  ScriptedUser().Answer("Deseja excluir registro?", mrNo);
  u.Click("B_Exclui");
  // The table is read after each answer: No must leave the row in place, and only Yes may bring
  // the count from 1 to 0.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 2"), "1");
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  u.Click("B_Exclui");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 2"), "0");
  EXPECT_EQ(Linha()->RecordCount(), 1);
}

// A second row for a company: the key refuses it, the database's text reaches the error
// window, the row stays in editing as typed and nothing is written.
TEST_F(ParametroExportacao, SegundaLinhaDaEmpresaRecusadaPelaChave) {
  TUser u = AbreLista();
  // Filled while the window is open, because the row's state and typed values are gone once it is
  // left and the change discarded.
  std::string estado, mascara;
  ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
    d.Type("DBEdit1", "1");
    d.SelectPage("PageControl1", "TabSheet4");
    d.Type("DBEdit12", "AAAA-999");
    d.Click("B_Grava");
    // the cached insert stays pending, the row back in editing
    estado = Linha()->State() == dsEdit && lista->MainTable->UpdatesPending() ? "editing" : "other";
    mascara = Campo("MASCARA_NUMERO_CONTAINER");
    d.Click("B_Sair");
  });
  // Leaving with the refused row still pending raises this question; No drops the row instead of
  // trying to save it again.
  ScriptedUser().Answer("Dados alterados", mrNo);
  std::string erro;
  // The error window opens on top of the record window during the save, so its script has to be
  // registered before the click on New that starts it all. The message is read before the window
  // is closed.
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  u.Click("B_Novo");
  EXPECT_EQ(estado, "editing");
  EXPECT_EQ(mascara, "AAAA-999");
  // ORA-00001 is Oracle's code for a violated unique constraint, so the refusal came from the key
  // and not from a check in the window.
  EXPECT_NE(erro.find("ORA-00001"), std::string::npos) << erro;
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 1"), "1");
  // The row company 1 already had must keep its null mask: the typed "AAAA-999" belongs to the
  // refused row and must not end up in the existing one.
  EXPECT_EQ(Valor("SELECT NVL(MASCARA_NUMERO_CONTAINER, 'nada') FROM KORVA_VEN.PARAMETRO_EXPORTACAO "
                  "WHERE CODIGO_EMPRESA = 1"),
            "nada");
}

// A company code that is no number gets the field's conversion message; what else was
// typed stays.
TEST_F(ParametroExportacao, CodigoDeEmpresaQueNaoENumero) {
  TUser u = AbreLista();
  std::string empresa, mascara;
  ScriptedUser().OnShowModal("F_ParametroExportacaoDetalhe", [&](TUser& d) {
    // The mask is typed before the bad company code, so the test can show that the failed
    // conversion does not wipe what was entered earlier.
    d.SelectPage("PageControl1", "TabSheet4");
    d.Type("DBEdit11", "99.99");
    d.Type("DBEdit1", "ab");
    // The text is converted when the focus leaves the edit, so moving to another control is what
    // raises the message.
    d.Focus("DBEdit15");
    empresa = Campo("CODIGO_EMPRESA");
    mascara = Campo("MASCARA_CERTIFICADO_SANITARIO");
    EXPECT_EQ(d.Form()->FocusedControl(), d.Find("DBEdit1")) << "the field keeps the focus";
    // A valid number replaces "ab" so that leaving the window does not meet the same conversion
    // error again.
    d.Type("DBEdit1", "3");
    d.Click("B_Sair");
  });
  std::string erro;
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  ScriptedUser().AnswerAlways("Dados alterados", mrNo);
  u.Click("B_Novo");
  // The text never reached the field, which still holds the null of a new row.
  EXPECT_EQ(empresa, "<null>");
  EXPECT_EQ(mascara, "99.99");
  EXPECT_NE(erro.find("'ab' is not a valid"), std::string::npos) << erro;
  // Three and not two: the table also holds the row for company 9, which the list does not show.
  // The abandoned row for company 3 must not be among them.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.PARAMETRO_EXPORTACAO"), "3");
}
