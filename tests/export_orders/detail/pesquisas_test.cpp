// The sale tab's code fields as a user works them: the lookup dialogs (F3 or the button),
// the country's slaughter destination, the payment form and its pre-payment choice, and
// the text pickers.
#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

const char* const kCadastros = R"(
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (30, 249, 'Chile');
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (31, 63, 'Argentina');
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (32, 586, 'Paraguai');
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (33, 845, 'Uruguai');
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, ATIVO, TIPO_DESTINO) VALUES (3, 'Chile Habilitado', 1, 'D');
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, ATIVO, TIPO_DESTINO) VALUES (4, 'Cota Hilton', 1, 'D');
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, ATIVO, TIPO_DESTINO) VALUES (5, 'Brasil Geral', 1, 'D');
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, ATIVO, TIPO_DESTINO) VALUES (6, 'Antigo', 0, 'D');
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (3, 30);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (6, 30);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (3, 31);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (4, 31);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (4, 32);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (5, 32);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (3, 32);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (6, 33);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (502, 'Compradora Leste', 1);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (503, 'Inativa Ltda', 0);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (102, 'Inativa Ltda', 503);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (41, 'Despachos Porto', 500);
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Conta Gráfica');
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (9, 'Agente Norte', 500, 1);
INSERT INTO KORVA_VEN.INCOTERMS (ID_INCOTERMS, CODIGO_INCOTERMS, DESCRICAO) VALUES (4, 'FOB', 'Free on board');
INSERT INTO KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO (ID_FORMA_PAGAMENTO_EXPORTACAO, CODIGO_FORMA_PAGAMENTO, DESCRICAO, TODAS_EMPRESAS, PERCENTUAL_ADIANTAMENTO) VALUES (1, 'AV', 'Antecipado', NULL, 30);
INSERT INTO KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO (ID_FORMA_PAGAMENTO_EXPORTACAO, CODIGO_FORMA_PAGAMENTO, DESCRICAO, TODAS_EMPRESAS, PERCENTUAL_ADIANTAMENTO) VALUES (2, 'CC', 'Cobrança filial', 0, 0);
INSERT INTO KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO (ID_FORMA_PAGAMENTO_EXPORTACAO, CODIGO_FORMA_PAGAMENTO, DESCRICAO, TODAS_EMPRESAS, PERCENTUAL_ADIANTAMENTO) VALUES (3, 'CD', 'Carta de crédito', 0, NULL);
INSERT INTO KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO_EMP (ID_FORMA_PAGAMENTO_EXPORTACAO, CODIGO_EMPRESA) VALUES (2, 2);
INSERT INTO KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO_EMP (ID_FORMA_PAGAMENTO_EXPORTACAO, CODIGO_EMPRESA) VALUES (3, 1);
INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, ID_PAIS, MODO_TRANSPORTE) VALUES (5, 'Xangai', 20, 'M');
INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, ID_PAIS, MODO_TRANSPORTE) VALUES (6, 'Valparaíso', 30, 'M');
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Banco Um');
INSERT INTO KORVA_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (3, 'Inglês');
INSERT INTO KORVA_VEN.ORDEM_VENDA_OBS_BANCO (ID_ORDEM_VENDA_OBS_BANCO, CODIGO_BANCO, OBSERVACAO) VALUES (1, 341, 'Pagar ao Banco Um, agência 10');
INSERT INTO KORVA_VEN.ORDEM_VENDA_EXIGENCIA (ID_ORDEM_VENDA_EXIGENCIA, OBSERVACAO) VALUES (7, 'Certificado halal em cada lote');
)";

class Pesquisas : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kCadastros);
  }
  std::string Campo(const char* coluna) const {
    TField* f = lista->MainTable->FieldByName(coluna);
    return f->IsNull() ? "<null>" : f->AsString();
  }
  // Leaves the order as it was and the window without the closing question.
  void Sai(TUser& u) {
    u.Do([&] {
      lista->MainTable->Cancel();
      lista->MainTable->Edit();
    });
    u.Click("B_Sair");
  }
};

TEST_F(Pesquisas, CadaCampoDeCodigoPesquisaEscreveERodaASaida) {
  struct Caso {
    const char* campo;     // the code field; the button when `botao` is set
    const char* botao;     // "" for F3 in the field
    const char* pagina;    // sub-tab to show first, "" for none
    const char* busca;     // typed in the dialog: finds exactly one row
    const char* tag;       // the statement begins with it ("" for none)
    const char* apelidos;  // aliases of the two columns
    const char* numero;    // a number of the row written into the text, "" for none
    const char* coluna;    // the code column written
    const char* codigo;
    const char* descricao;  // column=value the exit writes
  } casos[] = {
      {"DBEdit4", "", "", "Importadora", "/*PRG# 7313*/", "\"Código\" \"Razão Social\"", "", "CODIGO_CLIENTE",
       "100", "RAZAO_SOCIAL_CLIENTE=Importadora Ativa"},
      {"DBEdit5", "b_consignatario", "", "Importadora", "/*PRG# 7313*/", "\"Código\" \"Razão Social\"", "",
       "CODIGO_CONSIGNATARIO", "100", "RAZAO_SOCIAL_CONSIGNATARIO=Importadora Ativa"},
      {"DBEdit15", "", "", "Importadora", "/*PRG# 7313*/", "\"Código\" \"Razão Social\"", "",
       "CODIGO_NOTIFICADO", "100", "RAZAO_SOCIAL_NOTIFICADO=Importadora Ativa"},
      {"DBEdit14", "", "", "Porto", "/*PRG# 7313*/", "\"Código\" \"Razão Social\"", "", "CODIGO_DESPACHANTE",
       "41", "RAZAO_SOCIAL_DESPACHANTE=Despachos Porto"},
      {"dbeComprador", "b_Comprador", "", "Leste", "", "\"Código\" \"Nome\"", "", "CODIGO_COMPRADOR", "502",
       "NOME_COMPRADOR=Compradora Leste"},
      {"DBEdit12", "", "", "Norte", "/*PRG# 7313*/", "\"Código\" \"Razão Social\"", "", "CODIGO_AGENTE", "9",
       "RAZAO_SOCIAL_AGENTE=Agente Norte"},
      {"DBEdit6", "", "", "Chile", "/*PRG# 7313*/", "\"Código\" \"Nome\"", "", "CODIGO_PAIS", "249",
       "DESCRICAO_PAIS=Chile"},
      {"DBEdit11", "b_moeda", "", "lar", "/*PRG# 7313*/", "\"Código\" \"Descrição\"", "", "CODIGO_MOEDA", "2",
       "CIFRA_MOEDA=US$"},
      {"DBEdit8", "", "tabCondicao", "board", "/*PRG# 7313*/", "\"Código\" \"Descrição\"", "",
       "CODIGO_INCOTERMS", "FOB", "DESCRICAO_INCOTERMS=Free on board"},
      {"DBEdit10", "", "tabCondicao", "Carta", "/*PRG# 7313*/", "\"Código\" \"Descrição\"",
       "fe.codigo_empresa = 1)", "CODIGO_FORMA_PAGAMENTO", "CD",
       "DESCRICAO_FORMA_PAGAMENTO=Carta de crédito"},
      {"edtPortoDestino", "", "tabCondicao", "Xan", "/*PGR# 8564*/", "\"Código\" \"Porto\"",
       "pais.codigo_pais = 160", "porto_destino", "5", "DESCRICAO_PORTO=Xangai"},
      {"DBEdit16", "", "tabDadosBancarios", "Um", "/*PRG# 7313*/", "\"Código\" \"Nome\"", "", "CODIGO_BANCO",
       "341", "NOME_BANCO=Banco Um"},
      {"edtIdioma", "btnIdioma", "", "Ing", "", "\"Código\" \"Descrição\"", "", "ID_IDIOMA", "3",
       "DESCRICAO_IDIOMA=Inglês"},
  };
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    ScriptedUser().Reset();
    std::string sql;
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& d) {
      sql = F_PesquisaGlobal5->Query->SQL()->Text();
      d.Type("Word_Search", c.busca);
      d.Press("F3");  // one row found: the dialog closes with it
    });
    Altera(504, [&](TUser& u) {
      if (*c.pagina) u.SelectPage("PageControl2", c.pagina);
      if (*c.botao)
        u.Click(c.botao);
      else
        u.Key(c.campo, "F3");
      EXPECT_EQ(Campo(c.coluna), c.codigo);
      const std::string d = c.descricao;
      const size_t igual = d.find('=');
      EXPECT_EQ(Campo(d.substr(0, igual).c_str()), d.substr(igual + 1));
      EXPECT_EQ(detalhe->ActiveControl()->Name(), c.campo);
      Sai(u);
    });
    // The dialog's text: the caller's statement wrapped, with its tag and quoted aliases.
    const std::string tag = c.tag;
    if (!tag.empty()) {
      EXPECT_NE(sql.find(tag), std::string::npos) << sql;
    } else {
      EXPECT_EQ(sql.find("/*PRG"), std::string::npos) << sql;
    }
    const std::string apelidos = c.apelidos;
    const size_t branco = apelidos.find("\" \"") + 1;
    EXPECT_NE(sql.find(apelidos.substr(0, branco)), std::string::npos) << sql;
    EXPECT_NE(sql.find(apelidos.substr(branco + 1)), std::string::npos) << sql;
    if (*c.numero) {
      EXPECT_NE(sql.find(c.numero), std::string::npos) << sql;
    }
    EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
  }
}

TEST_F(Pesquisas, CancelarOuF3ComOBotaoDesligadoNaoMudaNada) {
  auto dialogos = [] {
    int n = 0;
    for (const TTranscriptEntry& e : ScriptedUser().Transcript())
      if (e.Kind == "ShowModal" && e.Text.find("TF_PesquisaGlobal5") != std::string::npos) ++n;
    return n;
  };
  AbreLista();
  // Cancel: the code and its description stay, no exit runs.
  ScriptedUser().OnShowModal("F_PesquisaGlobal5", [](TUser& d) { d.Click("B_Cancela"); });
  Altera(504, [&](TUser& u) {
    u.Do([&] { lista->MainTable->FieldByName("RAZAO_SOCIAL_CLIENTE")->SetAsString("digitado"); });
    u.Key("DBEdit4", "F3");
    EXPECT_EQ(Campo("CODIGO_CLIENTE"), "100");
    EXPECT_EQ(Campo("RAZAO_SOCIAL_CLIENTE"), "digitado");
    Sai(u);
  });
  EXPECT_EQ(dialogos(), 1);
  // A disabled button (the commission of an order with invoices): F3 opens nothing.
  ScriptedUser().Reset();
  ScriptedUser().Answer("Não é possivel aterar a comissão", mrOk);
  Altera(500, [&](TUser& u) {
    ASSERT_FALSE(detalhe->venda.b_agente->Enabled());
    u.Key("DBEdit12", "F3");
    EXPECT_EQ(Campo("CODIGO_AGENTE"), "<null>");
    Sai(u);
  });
  EXPECT_EQ(dialogos(), 0);
  // The port asks for the country before any lookup.
  ScriptedUser().Reset();
  ScriptedUser().AutoAcceptOk = true;
  Altera(504, [&](TUser& u) {
    u.Do([&] { lista->MainTable->FieldByName("CODIGO_PAIS")->Clear(); });
    u.SelectPage("PageControl2", "tabCondicao");
    u.Click("btnPortoDestino");
    Sai(u);
  });
  EXPECT_EQ(dialogos(), 0);
  EXPECT_EQ(Caixas(), std::vector<std::string>{"MessageDlg|Erro|Informe o País de Origem!"});
}

TEST_F(Pesquisas, PaisEscolheODestinoDeAbate) {
  struct Caso {
    const char* pais;       // typed country code
    const char* antes;      // the order's destination before ("" for none)
    const char* destino;    // ID_DESTINO_ABATE|DESCRICAO_DESTINO_ABATE after
    const char* descricao;  // DESCRICAO_PAIS|CODIGO_PAIS after
    bool livre;             // destination field editable, its button enabled
    const char* caixa;      // the one box shown, "" for none
  } casos[] = {
      {"0", "1", "<null>|<null>", "China|0", true, ""},
      {"999", "1", "<null>|<null>", "<null>|<null>", true,
       "MessageDlg|Advertência|País não cadastrado no Sistema"},
      // one active destination (the inactive one does not count): filled and locked
      {"249", "", "3|Chile Habilitado", "Chile|249", false, ""},
      // two: the first by description, the field free
      {"63", "", "3|Chile Habilitado", "Argentina|63", true, ""},
      // three: the first by description
      {"586", "", "5|Brasil Geral", "Paraguai|586", true, ""},
      // a destination already chosen among the country's is kept
      {"586", "4", "4|Cota Hilton", "Paraguai|586", true, ""},
      // one not among them is replaced
      {"63", "5", "3|Chile Habilitado", "Argentina|63", true, ""},
      // only an inactive one: none
      {"845", "1", "<null>|<null>", "Uruguai|845", true, ""},
  };
  ScriptedUser().AutoAcceptOk = true;
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.pais) + " antes " + c.antes);
    ScriptedUser().Reset();
    ScriptedUser().AutoAcceptOk = true;
    Altera(504, [&](TUser& u) {
      u.Do([&] {
        TField* d = lista->MainTable->FieldByName("ID_DESTINO_ABATE");
        if (*c.antes == '\0')
          d->Clear();
        else
          d->SetAsString(c.antes);
      });
      u.Type("DBEdit6", c.pais);
      u.Focus("DBEdit1");
      EXPECT_EQ(Campo("ID_DESTINO_ABATE") + "|" + Campo("DESCRICAO_DESTINO_ABATE"), c.destino);
      EXPECT_EQ(Campo("DESCRICAO_PAIS") + "|" + Campo("CODIGO_PAIS"), c.descricao);
      EXPECT_EQ(detalhe->venda.dbedtDestinoAbate->IsReadOnly(), !c.livre);
      EXPECT_EQ(detalhe->venda.dbedtDestinoAbate->Color, c.livre ? clWindow : clBtnFace);
      EXPECT_EQ(detalhe->venda.btnDestinoAbate->Enabled(), c.livre);
      EXPECT_EQ(detalhe->ActiveControl()->Name(), "DBEdit1");  // never an abort
      const std::vector<std::string> caixas = Caixas();
      if (*c.caixa == '\0') {
        EXPECT_TRUE(caixas.empty()) << ::testing::PrintToString(caixas);
      } else {
        EXPECT_EQ(caixas, std::vector<std::string>{c.caixa});
      }
      Sai(u);
    });
  }
}

TEST_F(Pesquisas, FormaDePagamentoDaEmpresaEPrePagamento) {
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET ID_FORMA_PAGAMENTO_EXPORTACAO = 1 WHERE ID_ORDEM_VENDA = 505;\n"
      "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_FORMA_PAGAMENTO_EXPORTACAO = 2 WHERE ID_ORDEM_VENDA = 504;\n");
  struct Caso {
    const char* codigo;
    const char* descricao;  // after the exit
    bool prePagamento;      // the pre-payment choice enabled
  } casos[] = {
      {"AV", "Antecipado", true},         // every company, with an advance
      {"CD", "Carta de crédito", false},  // tied to company 1, no advance
      {"CC", "<null>", false},            // tied to company 2 only
      {"ZZ", "<null>", false},            // unknown: emptied without a message
      {"", "Cobrança filial", false},     // no form: the description is not touched
  };
  AbreLista();
  // At the show: the order's own form decides.
  Altera(505, [&](TUser& u) {
    EXPECT_TRUE(detalhe->venda.rgPrePagamento->Enabled());
    Sai(u);
  });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    ScriptedUser().Reset();
    Altera(504, [&](TUser& u) {
      EXPECT_FALSE(detalhe->venda.rgPrePagamento->Enabled());
      u.SelectPage("PageControl2", "tabCondicao");
      u.Type("DBEdit10", c.codigo);
      if (*c.codigo == '\0') u.Key("DBEdit10", VK_DELETE);
      u.Focus("DBEdit1");
      EXPECT_EQ(Campo("DESCRICAO_FORMA_PAGAMENTO"), c.descricao);
      EXPECT_EQ(detalhe->venda.rgPrePagamento->Enabled(), c.prePagamento);
      Sai(u);
    });
    EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
  }
  // A linked proforma fixes the mode: disabled whatever the form.
  // (the branch works with proformas: elsewhere the show unlinks)
  Sql("INSERT INTO KORVA_VEN.PROFORMA (ID_PROFORMA, CODIGO_EMPRESA, NUMERO_PROFORMA) VALUES (90, 2, "
      "'PF-90');\n"
      "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = 90, ID_FORMA_PAGAMENTO_EXPORTACAO = 1\n"
      " WHERE ID_ORDEM_VENDA = 503;\n");
  lista->DBLookupComboBox1->SetKeyValue(Variant(2));
  lista->B_Localiza->Click();
  Altera(503, [&](TUser& u) {
    EXPECT_FALSE(detalhe->venda.rgPrePagamento->Enabled());
    Sai(u);
  });
}

TEST_F(Pesquisas, SeletoresDeTextoSubstituemOMemo) {
  AbreLista();
  ScriptedUser().OnEveryShowModal("F_PesquisaGlobal5", [](TUser& d) {
    d.PickRow("DBGrid1", 0);
    d.Click("B_OK");
  });
  Altera(504, [&](TUser& u) {
    u.Do([&] {
      lista->MainTable->FieldByName("BANCO_EXTERIOR")->SetAsString("texto anterior");
      lista->MainTable->FieldByName("OBSERVACAO_EXIGENCIA")->SetAsString("outro texto");
    });
    u.SelectPage("PageControl2", "tabDadosBancarios");
    u.Click("btnBancoCliente");
    EXPECT_EQ(Campo("BANCO_EXTERIOR"), "Pagar ao Banco Um, agência 10");
    u.SelectPage("PageControl2", "tabExigencias");
    u.Click("btnObservacaoExigencia");
    EXPECT_EQ(Campo("OBSERVACAO_EXIGENCIA"), "Certificado halal em cada lote");
    EXPECT_EQ(detalhe->ActiveControl()->Name(), "edtObservacaoExigencia");
    Sai(u);
  });
}

}  // namespace
