// Rules of the sale tab that the detail window's show and tabs run: the commission lock,
// the currency lock, the invoice captions by transport mode and the negotiated exchange.
#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"

namespace {

// The subclass is empty: it gives the tests below their suite name, while the open detail, the
// list and the helpers such as AbreLista and Altera come with the base fixture.
class Venda : public DetalheOrdem {};

// Order 504 is the free case and 500 the locked one. The same expectations run over both, written
// in terms of c.livre: a read-only flag is its negation, while Enabled follows it directly.
TEST_F(Venda, ComissaoTravadaQuandoAOrdemTemInvoices) {
  struct Caso {
    int ordem;
    bool livre;
  } casos[] = {{504, true}, {500, false}};  // 500 has invoice 70
  // Queued once for two passes of the loop, because the free order is expected to ask nothing. The
  // fragment has to match the message compared at the end letter for letter, or the box finds no
  // answer.
  ScriptedUser().Answer("Não é possivel aterar a comissão", mrOk);
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ordem);
    Altera(c.ordem, [&](TUser& u) {
      // The lock takes two forms: the edits and the memo stay enabled but turn read-only and grey,
      // while the radio group and the agent button are disabled. A change to one form does not
      // show in the expectations on the other.
      EXPECT_EQ(detalhe->venda.DBEdit12->IsReadOnly(), !c.livre);
      EXPECT_EQ(detalhe->venda.DBEdit13->IsReadOnly(), !c.livre);
      EXPECT_EQ(detalhe->venda.DBMemo1->IsReadOnly(), !c.livre);
      for (TControl* ctl : std::initializer_list<TControl*>{detalhe->venda.DBEdit12, detalhe->venda.DBEdit13,
                                                            detalhe->venda.DBMemo1})
        EXPECT_EQ(ctl->Color, c.livre ? clWindow : clMenu) << ctl->Name();
      EXPECT_EQ(detalhe->venda.AdrockDBRadioGroup2->Enabled(), c.livre);
      EXPECT_EQ(detalhe->venda.b_agente->Enabled(), c.livre);
      // The enter handler is called directly instead of by moving the focus. It runs for both
      // orders, so the single box counted after the loop also proves that order 504 passes through
      // it in silence.
      u.Do([&] { detalhe->venda.GroupBoxComissaoEnter(detalhe->venda.GroupBoxComissao); });
      u.Click("B_Sair");
    });
  }
  // Entering the locked group explains why, once (only for order 500).
  const std::vector<std::string> caixas = Caixas();
  // ASSERT and not EXPECT, since caixas[0] on the next line would read outside an empty vector.
  ASSERT_EQ(caixas.size(), 1u) << ::testing::PrintToString(caixas);
  EXPECT_EQ(caixas[0],
            "MessageDlg|Informação|Não é possivel aterar a comissão de uma ordem de venda que ja gerou "
            "invoices!\r\nAltere a comissão dentro do detalhe invoice!");
}

// The lock needs a release date and situation F together. The first case has only the situation
// and the second only the date, so a rule that looked at one of them alone would fail one of these
// rows.
TEST_F(Venda, MoedaTravadaPorContainerLiberadoEFaturado) {
  struct Caso {
    const char* container;
    bool livre;
  } casos[] = {{"UPDATE KORVA_VEN.CONTAINER SET DATA_LIBERACAO_EXPEDICAO = NULL, SITUACAO = 'F'", true},
               {"UPDATE KORVA_VEN.CONTAINER SET DATA_LIBERACAO_EXPEDICAO = SYSDATE, SITUACAO = 'A'", true},
               {"UPDATE KORVA_VEN.CONTAINER SET DATA_LIBERACAO_EXPEDICAO = SYSDATE, SITUACAO = 'F'", false}};
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.container);
    // The update has no WHERE, so the containers all take the state and it doesn't matter which
    // one order 500 uses. It runs before Altera so that the detail opens on the new values.
    Sql(std::string(c.container) + ";");
    Altera(500, [&](TUser& u) {
      EXPECT_EQ(detalhe->venda.DBEdit11->Enabled(), c.livre);
      EXPECT_EQ(detalhe->venda.b_moeda->Enabled(), c.livre);
      EXPECT_EQ(detalhe->venda.DBEdit11->Color, c.livre ? clWindow : clMenu);
      u.Click("B_Sair");
    });
  }
}

TEST_F(Venda, TitulosDaGradeDeInvoicesPeloModoDeTransporte) {
  // The order of the rows matters. X is expected to repeat the captions of R because R ran just
  // before it; moved to follow A, it would have to expect "No. Vôo" and a visible deadline column.
  // The captions therefore carry over from one opening of the detail to the next.
  struct Caso {
    const char* modo;
    const char *navio, *bl, *data;
    bool deadLine;
  } casos[] = {{"M", "Navio", "Número BL", "Data BL", true},
               {"A", "No. Vôo", "Número AWB", "Data AWB", true},
               {"R", "No. Veículo", "Número Doc. Transporte", "Data Doc. Transporte", false},
               // another mode leaves what the last one set
               {"X", "No. Veículo", "Número Doc. Transporte", "Data Doc. Transporte", false}};
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    Sql(std::string("UPDATE KORVA_VEN.INVOICE SET MODO_TRANSPORTE = '") + c.modo +
        "' WHERE ID_INVOICE = 70;");
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      EXPECT_EQ(detalhe->invoices.DTVInvoiceNOME_NAVIO->Caption(), c.navio);
      EXPECT_EQ(detalhe->invoices.DTVInvoiceNUMERO_BL->Caption(), c.bl);
      EXPECT_EQ(detalhe->invoices.DTVInvoiceDATA_BL->Caption(), c.data);
      EXPECT_EQ(detalhe->invoices.DTVInvoiceDEAD_LINE_CARGA->Visible(), c.deadLine);
      // The width stays at 110 in each mode, although the captions differ in length, from "Navio"
      // to "No. Veículo".
      EXPECT_EQ(detalhe->invoices.DTVInvoiceNOME_NAVIO->Width, 110);
      u.Click("B_Sair");
    });
  }
}

// Mode N needs both a date and a value, and a value of 0 counts as none: the second case has its
// date and is still refused. Mode M passes with neither.
TEST_F(Venda, CambioNegociadoPedeDataEValor) {
  struct Caso {
    const char* cambio;
    bool comData;
    double valor;
    bool recusa;
  } casos[] = {
      {"N", false, 5.1, true}, {"N", true, 0, true}, {"N", true, 5.1, false}, {"M", false, 0, false}};
  AbreLista();
  // Unlike the tests above, the four cases share one opening of the order. Each pass therefore has
  // to clear up after itself: Reset empties the record of boxes and Cancel drops the edited
  // values.
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabInvoices");
    for (const Caso& c : casos) {
      // The bool prints as 0 or 1 and the double with six decimals, so the first case is traced as
      // N05.100000.
      SCOPED_TRACE(std::string(c.cambio) + std::to_string(c.comData) + std::to_string(c.valor));
      ScriptedUser().Reset();
      u.Do([&] {
        TQuery* q = detalhe->invoices.Q_Container;
        q->Edit();
        q->FieldByName("CAMBIO")->SetAsString(c.cambio);
        // Both branches write the field, so a date already present in the stored row can't decide
        // a case that is meant to have none.
        if (c.comData)
          q->FieldByName("DATA_TAXA_CAMBIO")->SetAsDateTime(StrToDateTime("01/03/2026"));
        else
          q->FieldByName("DATA_TAXA_CAMBIO")->Clear();
        q->FieldByName("VALOR_TAXA_CAMBIO")->SetAsFloat(c.valor);
        if (c.recusa) {
          ScriptedUser().Answer("câmbio negociado", mrOk);
          // EAbort is the silent exception: the message box has already told the user the reason,
          // and the exception just stops the action that asked for the validation.
          EXPECT_THROW(detalhe->validaCambio(q), EAbort);
        } else {
          EXPECT_NO_THROW(detalhe->validaCambio(q));
        }
        // Runs after accepted and refused cases alike, so that the next Edit starts from the
        // stored row.
        q->Cancel();
      });
      const std::vector<std::string> caixas = Caixas();
      if (c.recusa) {
        ASSERT_EQ(caixas.size(), 1u);
        EXPECT_EQ(caixas[0],
                  "MessageDlg|Advertência|Atenção!  Para câmbio negociado é obrigatório informar a data e o "
                  "valor do "
                  "câmbio! Por favor, verifique!");
      } else {
        EXPECT_TRUE(caixas.empty());
      }
    }
    u.Click("B_Sair");
  });
}

}  // namespace

namespace {

// Entity 501 is the inactive one, and client 101, supplier 40 and representative 8 all hang on it.
// Supplier 41 and representatives 7 and 9 use entity 500, which is not inserted here and has to
// exist already. Apart from code and name, representative 7 differs from 9 only in its null
// commission type.
const char* const kPartes = R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (501, 'Parte Inativa', 0);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (101, 'Parte Inativa', 501);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (40, 'Despachante inativo', 501);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (41, 'Despachante', 500);
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Conta Gráfica');
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (7, 'Agente sem tipo', 500, NULL);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (8, 'Agente inativo', 501, 1);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (9, 'Agente', 500, 1);
)";

// The common tail of the refusals. Each case gives just the start of the sentence, such as "Esse
// Importador"; the spaces at both ends belong to the compared text.
const char* const kInativo = " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";

// Moving the focus to DBEdit1 is what sets off the exit of the field under test. A refused party
// still has its name written: importer 101 leaves "Parte Inativa" in the name column although the
// exit aborts. An unknown code such as 999 is not refused; it gives an empty name and no box.
TEST_F(Venda, SaidaDasPartesEscreveONomeERecusaEntidadeInativa) {
  struct Caso {
    const char* campo;
    const char* codigo;
    const char* colunaNome;
    const char* nome;   // "" when none
    const char* caixa;  // part of the one box shown, "" for none
    bool recusa;        // the exit aborts: focus and code stay
  } casos[] = {
      {"DBEdit4", "100", "RAZAO_SOCIAL_CLIENTE", "Importadora Ativa", "", false},
      {"DBEdit4", "101", "RAZAO_SOCIAL_CLIENTE", "Parte Inativa", "Esse Importador", true},
      {"DBEdit4", "999", "RAZAO_SOCIAL_CLIENTE", "", "", false},
      {"DBEdit4", "0", "RAZAO_SOCIAL_CLIENTE", "", "", false},
      {"DBEdit5", "101", "RAZAO_SOCIAL_CONSIGNATARIO", "Parte Inativa", "Esse Consignatário", true},
      {"DBEdit15", "101", "RAZAO_SOCIAL_NOTIFICADO", "Parte Inativa", "Esse Notificador", true},
      {"DBEdit15", "100", "RAZAO_SOCIAL_NOTIFICADO", "Importadora Ativa", "", false},
      {"DBEdit14", "40", "RAZAO_SOCIAL_DESPACHANTE", "Despachante inativo", "Esse Despachante", true},
      {"DBEdit14", "41", "RAZAO_SOCIAL_DESPACHANTE", "Despachante", "", false},
      {"dbeComprador", "501", "NOME_COMPRADOR", "Parte Inativa", "Esse Comprador", true},
      {"DBEdit12", "8", "RAZAO_SOCIAL_AGENTE", "Agente inativo", "Esse Agente", true},
      {"DBEdit12", "9", "RAZAO_SOCIAL_AGENTE", "Agente", "", false},
      // without a commission type: a warning, and the exit goes on
      {"DBEdit12", "7", "RAZAO_SOCIAL_AGENTE", "Agente sem tipo", "Agente não possui \"Tipo de Comissão\"",
       false},
  };
  Sql(kPartes);
  ScriptedUser().AutoAcceptOk = true;
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + "=" + c.codigo);
    // Reset gives each case an empty transcript, so that Caixas() counts the boxes of that case
    // alone. The automatic OK and the error window's handler are set again after it.
    ScriptedUser().Reset();
    ScriptedUser().AutoAcceptOk = true;
    // The automatic OK covers the expected boxes. An exception that reaches the error window is a
    // failure instead: the handler reports its technical message, then clicks the window's button
    // so that the run can go on.
    ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
      ADD_FAILURE() << F_Erro->MensagemTecnica();
      e.Click("SpeedButton1");
    });
    Altera(504, [&](TUser& u) {
      u.Type(c.campo, c.codigo);
      u.Focus("DBEdit1");
      // The name is read from the list's MainTable because the detail edits the list's own row and
      // keeps no copy of it for these fields.
      EXPECT_EQ(lista->MainTable->FieldByName(c.colunaNome)->AsString(), c.nome);
      const std::vector<std::string> caixas = Caixas();
      if (*c.caixa == '\0') {
        EXPECT_TRUE(caixas.empty()) << ::testing::PrintToString(caixas);
      } else {
        ASSERT_EQ(caixas.size(), 1u) << ::testing::PrintToString(caixas);
        EXPECT_NE(caixas[0].find(c.caixa), std::string::npos) << caixas[0];
        // The warning about a missing commission type also shows a box but has another text, so
        // the common tail is looked for only in refusals.
        if (c.recusa) {
          EXPECT_NE(caixas[0].find(kInativo), std::string::npos) << caixas[0];
        }
      }
      EXPECT_EQ(detalhe->ActiveControl()->Name(), c.recusa ? c.campo : "DBEdit1");
      EXPECT_EQ(u.Value(c.campo), c.codigo);
      // Leave without saving: the typed values go, the row stays in editing.
      u.Do([&] {
        lista->MainTable->Cancel();
        lista->MainTable->Edit();
      });
      u.Click("B_Sair");
    });
  }
}

// The buyer is an entity number and not a client code: importer 100 fills in 500. In the last case
// the buyer 501 was there before and is kept, and its name stays empty because the script had just
// cleared it.
TEST_F(Venda, ImportadorPreencheOCompradorQuandoAEmpresaOExige) {
  struct Caso {
    const char* obriga;     // the company's OBRIGA_COMPRADOR_ORDEM_VENDA
    const char* comprador;  // the order's buyer before
    const char* esperado;   // CODIGO_COMPRADOR|NOME_COMPRADOR after the importer's exit
  } casos[] = {{"1", "NULL", "500|Importadora Ativa"},
               {"0", "NULL", "|"},
               {"NULL", "NULL", "|"},
               {"1", "501", "501|"}};
  Sql(kPartes);
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.obriga) + "/" + c.comprador);
    // The value goes into the statement without quotes, so the text NULL becomes a database null.
    // It must behave like 0, with no buyer filled in.
    Sql(std::string("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET OBRIGA_COMPRADOR_ORDEM_VENDA = ") + c.obriga +
        " WHERE CODIGO_EMPRESA = 1;");
    Altera(504, [&](TUser& u) {
      u.Do([&] {
        lista->MainTable->FieldByName("CODIGO_COMPRADOR")
            ->SetValue(std::string(c.comprador) == "NULL" ? Variant::Null() : Variant(StrToInt(c.comprador)));
        lista->MainTable->FieldByName("NOME_COMPRADOR")->Clear();
      });
      u.Type("DBEdit4", "100");
      u.Focus("DBEdit1");
      // Code and name are joined with a bar so that one comparison covers both. Null fields read
      // as empty text, which is why "no buyer" is a lone bar.
      EXPECT_EQ(lista->MainTable->FieldByName("CODIGO_COMPRADOR")->AsString() + "|" +
                    lista->MainTable->FieldByName("NOME_COMPRADOR")->AsString(),
                c.esperado);
      u.Do([&] { lista->MainTable->Cancel(); });
      u.Click("B_Sair");
    });
  }
}

// Each field gets a known code first and an unknown one after it, all in one opening, so the
// second half proves that the old description is removed and not merely left unwritten.
TEST_F(Venda, MoedaEIncotermsEscrevemSuasDescricoes) {
  Sql("INSERT INTO KORVA_VEN.INCOTERMS (ID_INCOTERMS, CODIGO_INCOTERMS, DESCRICAO) VALUES (4, 'FOB', 'Free "
      "on "
      "board');");
  AbreLista();
  Altera(504, [&](TUser& u) {
    u.Type("DBEdit11", "2");
    u.Focus("DBEdit1");
    EXPECT_EQ(lista->MainTable->FieldByName("DESCRICAO_MOEDA")->AsString() + "|" +
                  lista->MainTable->FieldByName("CIFRA_MOEDA")->AsString(),
              "Dólar|US$");
    EXPECT_EQ(detalhe->invoices.DTVInvoiceVALOR_MOEDA_VENDA->Caption(), "Valor US$");
    u.Type("DBEdit11", "77");
    u.Focus("DBEdit1");
    EXPECT_EQ(lista->MainTable->FieldByName("CIFRA_MOEDA")->AsString(), "");
    // The caption is the word followed by a space and the currency symbol; with no symbol the
    // space remains and is part of the comparison.
    EXPECT_EQ(detalhe->invoices.DTVInvoiceVALOR_MOEDA_VENDA->Caption(), "Valor ");
    u.SelectPage("PageControl2", "tabCondicao");
    u.Type("DBEdit8", "FOB");
    u.Focus("DBEdit1");
    EXPECT_EQ(lista->MainTable->FieldByName("DESCRICAO_INCOTERMS")->AsString(), "Free on board");
    u.Type("DBEdit8", "XYZ");
    u.Focus("DBEdit1");
    // Tested with IsNull because AsString gives empty text for a null and for an empty string
    // alike.
    EXPECT_TRUE(lista->MainTable->FieldByName("DESCRICAO_INCOTERMS")->IsNull());
    u.Do([&] { lista->MainTable->Cancel(); });
    u.Click("B_Sair");
  });
}

}  // namespace

namespace {

// Unknown codes are treated differently by field: port 99 and language 8 show an error and hold
// the focus, while bank 999 just leaves its name null. An empty port and language 0 count as
// nothing entered and pass in silence.
TEST_F(Venda, PortoIdiomaEBancoConferemSeusCodigos) {
  // The order holds a country code and the port a country id, so the two can only be matched
  // through the PAIS table: Chile is id 30 with code 249. Ports 5 and 6 both exist, yet an order
  // with code 160 accepts 5 and refuses 6 with the same message as the missing port 99.
  Sql("INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (30, 249, 'Chile');\n"
      "INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, ID_PAIS, MODO_TRANSPORTE) VALUES (5, "
      "'Xangai', "
      "20, 'M');\n"
      "INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, ID_PAIS, MODO_TRANSPORTE) VALUES (6, "
      "'Valparaíso', 30, 'M');\n"
      "INSERT INTO KORVA_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (3, 'Inglês');\n"
      "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Banco Um');");
  struct Caso {
    const char* pais;  // the order's country code ("" for none)
    const char* campo;
    const char* codigo;
    const char* coluna;
    const char* descricao;  // "<null>" for null
    const char* caixa;      // the error shown, "" for none; an error keeps the focus
  } casos[] = {
      {"160", "edtPortoDestino", "5", "DESCRICAO_PORTO", "Xangai", ""},
      {"160", "edtPortoDestino", "6", "DESCRICAO_PORTO", "<null>",
       "Porto não cadastrado no Sistema ou não corresponte ao país informado!"},
      {"160", "edtPortoDestino", "99", "DESCRICAO_PORTO", "<null>",
       "Porto não cadastrado no Sistema ou não corresponte ao país informado!"},
      {"160", "edtPortoDestino", "", "DESCRICAO_PORTO", "<null>", ""},
      {"", "edtPortoDestino", "5", "DESCRICAO_PORTO", "<null>", "Informe o País de Origem!"},
      {"160", "edtIdioma", "3", "DESCRICAO_IDIOMA", "Inglês", ""},
      {"160", "edtIdioma", "0", "DESCRICAO_IDIOMA", "<null>", ""},
      {"160", "edtIdioma", "8", "DESCRICAO_IDIOMA", "<null>", "Idioma não cadastrado no Sistema!"},
      {"160", "DBEdit16", "341", "NOME_BANCO", "Banco Um", ""},
      {"160", "DBEdit16", "999", "NOME_BANCO", "<null>", ""},
  };
  ScriptedUser().AutoAcceptOk = true;
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + "=" + c.codigo + " pais " + c.pais);
    ScriptedUser().Reset();
    ScriptedUser().AutoAcceptOk = true;
    Altera(504, [&](TUser& u) {
      u.Do([&] {
        // The country is set before the port is typed, because the port's exit looks at it.
        TField* pais = lista->MainTable->FieldByName("CODIGO_PAIS");
        if (*c.pais == '\0')
          pais->Clear();
        else
          pais->SetAsString(c.pais);
      });
      // A std::string makes the comparisons below compare characters; on the plain pointers, ==
      // would compare addresses.
      const std::string campo = c.campo;
      if (campo == "edtPortoDestino") u.SelectPage("PageControl2", "tabCondicao");
      if (campo == "DBEdit16") u.SelectPage("PageControl2", "tabDadosBancarios");
      u.Type(c.campo, c.codigo);
      u.Focus("DBEdit1");
      TField* f = lista->MainTable->FieldByName(c.coluna);
      EXPECT_EQ(f->IsNull() ? std::string("<null>") : f->AsString(), c.descricao);
      const std::vector<std::string> caixas = Caixas();
      if (*c.caixa == '\0') {
        EXPECT_TRUE(caixas.empty()) << ::testing::PrintToString(caixas);
        EXPECT_EQ(detalhe->ActiveControl()->Name(), "DBEdit1");
      } else {
        ASSERT_EQ(caixas.size(), 1u) << ::testing::PrintToString(caixas);
        EXPECT_EQ(caixas[0], std::string("MessageDlg|Erro|") + c.caixa);
        EXPECT_EQ(detalhe->ActiveControl()->Name(), c.campo);
      }
      u.Do([&] {
        lista->MainTable->Cancel();
        lista->MainTable->Edit();
      });
      u.Click("B_Sair");
    });
  }
}

}  // namespace

namespace {

// The fourth type is offered when the company's switch is 1 or when the order already has that
// type. Order 506 shows the second reason: its switch is 0 and there are still four items, without
// which the group could not show the order's own type.
TEST_F(Venda, TiposDeExportacaoPeloParametroDaEmpresa) {
  struct Caso {
    const char* parametro;
    int ordem;
    size_t itens;
  } casos[] = {{"NULL", 500, 3u}, {"1", 500, 4u}, {"0", 506, 4u}};  // 506 already is FE: its type stays
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.parametro) + " " + std::to_string(c.ordem));
    Sql(std::string("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ATIVA_VENDA_FINS_EXPORTACAO = ") +
        c.parametro + " WHERE CODIGO_EMPRESA = 1;");
    Altera(c.ordem, [&](TUser& u) {
      // ASSERT because Items[3] is read below whenever four items are expected.
      ASSERT_EQ(detalhe->rdgTipo->Properties.Items.size(), c.itens);
      EXPECT_EQ(detalhe->rdgTipo->Properties.Columns, static_cast<int>(c.itens));
      if (c.itens == 4u) {
        EXPECT_EQ(detalhe->rdgTipo->Properties.Items[3].Caption, "Venda Fins Exportação");
      }
      EXPECT_EQ(u.Value("rdgTipo"), c.ordem == 506 ? "Venda Fins Exportação" : "Exportação Direta");
      u.Click("B_Sair");
    });
  }
}

}  // namespace
