// The order's attachments (box "Anexos"), document models (tab "Documentos") and attached
// documents (tab "Documentos Anexos") as a user reaches them: files chosen, stored, viewed
// through the working folder and the shell; models offered by the user's groups.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheDocumentos.h"
#include "export_orders/documentos/U_OrdemVendaExportacaoDetalheDocsAnexos.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/os/shellapi.h"

namespace {

namespace fs = std::filesystem;

// Model 1, 2 and 4 lie in folder 10, whose group 100 includes the connected user. Model 3 lies in
// folder 20, whose group 200 has only the user OUTRO. Order 500 already uses model 4, which leaves
// 1 and 2 to be offered.
const char* const kModelos = R"(
INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (10, 100);
INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (20, 200);
INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) SELECT 100, USER FROM DUAL;
INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES (200, 'OUTRO');
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA) VALUES (1, 'Fatura', 'R', 10);
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA) VALUES (2, 'Packing', 'D', 10);
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA) VALUES (3, 'Alheio', 'D', 20);
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA) VALUES (4, 'Certificado', 'D', 10);
INSERT INTO KORVA_VEN.ORDEM_VENDA_DOCUMENTO (ID_ORDEM_VENDA_DOCUMENTO, ID_ORDEM_VENDA, ID_MODELO_DOCUMENTO) VALUES (40, 500, 4);
)";

// Goes through the global window and not the fixture's member, so a lambda without captures can
// use it.
TQuery* detalhe_docs() {
  return F_OrdemVendaExportacaoDetalhe->documentos.qryDocsAnexos;
}

class DocumentosDaOrdem : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    Sql(kModelos);
    // Plain information boxes are accepted without a scripted answer; the tests look them up
    // afterwards with CaixaCom.
    ScriptedUser().AutoAcceptOk = true;
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    pasta_ = fs::temp_directory_path() / ("korva_docs_" + std::to_string(::getpid()));
    fs::create_directories(pasta_);
    // Nothing starts: a shell call becomes a line of the transcript.
    SetDocumentOpener([this](const TDocumentOpening& a) {
      // The show command is put in the answer field of the entry, which is where Aberturas reads
      // it back.
      ScriptedUser().Record({"ShellExecute", a.Verb, a.File, {}, "show " + std::to_string(a.ShowCmd), 42});
      // The result tells the window whether the file was opened, so a test can play a failed
      // opening by setting abre_ to false.
      return abre_;
    });
  }
  void TearDown() override {
    // The opener captures this fixture, so it is taken out before the fixture goes away.
    SetDocumentOpener(nullptr);
    DetalheOrdem::TearDown();
    // The folder is removed after the windows are gone, so nothing still refers to its files.
    fs::remove_all(pasta_);
  }
  std::string Arquivo(const std::string& nome, const std::string& bytes) {
    const fs::path p = pasta_ / nome;
    // Binary mode keeps the bytes as given. The temporary stream closes at the end of the
    // statement, so the file is complete when its path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // A file that cannot be opened gives an empty string, so comparing with non-empty contents also
  // proves that the file exists.
  static std::string Le(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The shell calls of the transcript: "verb|file|show".
  static std::vector<std::string> Aberturas() {
    std::vector<std::string> out;
    for (const TTranscriptEntry& e : ScriptedUser().Transcript())
      if (e.Kind == "ShellExecute") out.push_back(e.Title + "|" + e.Text + "|" + e.Answer);
    return out;
  }
  // Matches part of the "kind|title|text" line, so any box since the transcript was last cleared
  // can satisfy it.
  bool CaixaCom(const std::string& texto) const {
    for (const std::string& c : Caixas())
      if (c.find(texto) != std::string::npos) return true;
    return false;
  }
  // In the order's detail window: a new attachment with the file chosen in the dialog.
  static void IncluiAnexo(TUser& u, const std::string& arquivo) {
    u.Click("SpeedButton6");
    // The file is queued before the cell button is clicked, because the dialog opens and has to be
    // answered within that click.
    ScriptedUser().ChooseFile(arquivo);
    u.ClickCellButton("cxGrid5", -1, "NOME_ARQUIVO");
  }
  void Fecha(TUser& u) {
    // Answering No discards the unsaved changes of the order. What a test finds in the database
    // afterwards was therefore written earlier, by the action it checks.
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
    u.Click("B_Sair");
  }
  fs::path pasta_;
  bool abre_ = true;  // false: no program for the file
};

// The extension is compared by exact spelling: JPG, jpg and BMP pass, while the mixed-case Jpg is
// refused just like jpeg and png.
TEST_F(DocumentosDaOrdem, AnexoSoDeImagemGuardaOsBytesAoEscolher) {
  struct Caso {
    const char* nome;
    bool aceito;
  };
  const Caso casos[] = {{"foto.JPG", true},  {"foto.jpg", true},   {"mapa.BMP", true},
                        {"foto.Jpg", false}, {"foto.jpeg", false}, {"foto.png", false}};
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser().ClearTranscript();
    // The control byte 0x01 and the byte 0xff would show any text conversion on the way to the
    // database.
    const std::string bytes = std::string("bytes de ") + c.nome + std::string(1, '\x01') + "\xff";
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabProdutos");
      IncluiAnexo(u, Arquivo(c.nome, bytes));
      // The refusal box has to appear for the refused names and must not appear for the accepted
      // ones.
      EXPECT_EQ(CaixaCom(" Tipo de Arquivo inválido! "), !c.aceito);
      EXPECT_TRUE(detalhe->documentos.Q_Anexos->State() == dsEdit ||
                  detalhe->documentos.Q_Anexos->State() == dsInsert)
          << "the row is put into editing again";
      Fecha(u);
    });
    const std::string onde =
        std::string(" FROM KORVA_VEN.ORDEM_VENDA_ANEXO WHERE NOME_ARQUIVO = '") + c.nome + "'";
    // Each case has its own spelling of the name and the comparison is case-sensitive, so rows
    // stored by earlier cases are not counted.
    EXPECT_EQ(Valor("SELECT COUNT(*)" + onde), c.aceito ? "1" : "0");
    if (c.aceito) {
      EXPECT_EQ(Valor("SELECT ARQUIVO" + onde), bytes);
    }
  }
}

// An attachment needs the key of its order, so choosing a file in an order that was never saved
// must store the order first. The window is then closed with No, and both rows must still be
// there.
TEST_F(DocumentosDaOrdem, PrimeiroAnexoDeOrdemNovaGravaAOrdem) {
  AbreLista();
  const std::string antes = Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA");
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& u) {
    u.Type("DBEdit1", "Nova com anexo");
    u.Choose("rdgTipo", "Exportação Indireta (Estoque)");
    u.Type("DBEdit6", "160");
    u.SelectPage("PageControl1", "TabProdutos");
    IncluiAnexo(u, Arquivo("nova.jpg", "jpeg"));
    Fecha(u);
  });
  TUser(lista).Click("B_Novo");
  // One more order than before, so attaching the file did not insert the order twice.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA"), std::to_string(std::stoi(antes) + 1));
  // The join yields the row only if the attachment carries the key of the new order.
  EXPECT_EQ(
      Valor("SELECT O.DESCRICAO || '|' || A.NOME_ARQUIVO || '|' || A.ARQUIVO FROM KORVA_VEN.ORDEM_VENDA O, "
            "KORVA_VEN.ORDEM_VENDA_ANEXO A WHERE A.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA"),
      "Nova com anexo|nova.jpg|jpeg");
}

// Both attachments share one file name but differ in contents. Viewing the second must overwrite
// the file left by the first, or the user would see the wrong picture.
TEST_F(DocumentosDaOrdem, VisualizarEscreveNaPastaDeTrabalhoEAbre) {
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_ANEXO (ID_ORDEM_VENDA_ANEXO, ID_ORDEM_VENDA, DESCRICAO, "
      "NOME_ARQUIVO, "
      "ARQUIVO) VALUES (71, 500, 'A', 'foto.jpg', 'primeiro');\n"
      "INSERT INTO KORVA_VEN.ORDEM_VENDA_ANEXO (ID_ORDEM_VENDA_ANEXO, ID_ORDEM_VENDA, DESCRICAO, "
      "NOME_ARQUIVO, "
      "ARQUIVO) VALUES (72, 500, 'B', 'foto.jpg', 'segundo');\n");
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabProdutos");
    // The name is appended directly, so TempKorva has to end with a separator.
    const std::string caminho = detalhe->TempKorva + "foto.jpg";
    for (auto [linha, bytes] : {std::pair{0, "primeiro"}, std::pair{1, "segundo"}}) {
      u.PickRow("cxGrid5", linha);
      u.Click("SpeedButton5");
      EXPECT_EQ(Le(caminho), bytes);
    }
    EXPECT_EQ(Aberturas(),
              (std::vector<std::string>{"open|" + caminho + "|show 1", "open|" + caminho + "|show 1"}));
    Fecha(u);
  });
}

// Only the last part of a stored name may be used, whether the separators are slashes or
// backslashes: "../x.jpg" becomes "x.jpg". For ".." and "pasta/" no file name is left, so viewing
// them is refused.
TEST_F(DocumentosDaOrdem, NomeGuardadoNuncaEscreveForaDaPasta) {
  struct Caso {
    const char* guardado;
    const char* escrito;  // empty: refused
  };
  const Caso casos[] = {{"../x.jpg", "x.jpg"},
                        {"/tmp/absoluto/y.jpg", "y.jpg"},
                        {"a\\\\b.jpg", "b.jpg"},
                        {"..", ""},
                        {"pasta/", ""}};
  std::string erro;
  ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  // Keys run from 81 to 85 in the order of the cases, so grid row n is expected to show case n.
  // The assertion inside the loop confirms this before each view.
  int id = 80;
  for (const Caso& c : casos)
    Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_ANEXO (ID_ORDEM_VENDA_ANEXO, ID_ORDEM_VENDA, DESCRICAO, "
        "NOME_ARQUIVO, "
        "ARQUIVO) VALUES (" +
        std::to_string(++id) + ", 500, 'D', '" + c.guardado + "', 'conteudo');\n");
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabProdutos");
    const fs::path pasta = detalhe->TempKorva;
    for (int linha = 0; linha < 5; ++linha) {
      const Caso& c = casos[linha];
      SCOPED_TRACE(c.guardado);
      ScriptedUser().ClearTranscript();
      // Both records are emptied for each row, so the message and the openings checked below
      // belong to this row alone.
      erro.clear();
      u.PickRow("cxGrid5", linha);
      ASSERT_EQ(detalhe->documentos.Q_Anexos->FieldByName("NOME_ARQUIVO")->AsString(),
                std::string(c.guardado));
      u.Click("SpeedButton5");
      if (*c.escrito != '\0') {
        EXPECT_EQ(Le((pasta / c.escrito).string()), "conteudo");
        EXPECT_EQ(Aberturas().size(), 1u);
      } else {
        EXPECT_NE(erro.find("Nome de arquivo inválido"), std::string::npos) << erro;
        EXPECT_TRUE(Aberturas().empty());
      }
    }
    // "../x.jpg" stayed inside: nothing of it beside the working folder.
    const fs::path fora = pasta.parent_path().parent_path() / "x.jpg";
    // The contents are compared too, so an unrelated x.jpg that already lies in that folder does
    // not fail the test.
    EXPECT_FALSE(fs::exists(fora) && Le(fora.string()) == "conteudo") << fora;
    Fecha(u);
  });
  // The stored absolute path must not have been followed; that file belongs inside the working
  // folder under its bare name.
  EXPECT_FALSE(fs::exists("/tmp/absoluto/y.jpg"));
}

TEST_F(DocumentosDaOrdem, AberturaQueFalhaChegaAJanelaDeErro) {
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_ANEXO (ID_ORDEM_VENDA_ANEXO, ID_ORDEM_VENDA, DESCRICAO, "
      "NOME_ARQUIVO, "
      "ARQUIVO) VALUES (71, 500, 'A', 'foto.jpg', 'primeiro');\n");
  std::string erro;
  // One error window is expected. If it never came, erro would stay empty and the check after the
  // window closes would fail.
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  // Makes the opener report failure for the file, after the view has already written it to the
  // working folder.
  abre_ = false;
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabProdutos");
    u.Click("SpeedButton5");
    Fecha(u);
  });
  EXPECT_NE(erro.find("Não foi possível abrir o arquivo"), std::string::npos) << erro;
  EXPECT_EQ(Valor("SELECT ARQUIVO FROM KORVA_VEN.ORDEM_VENDA_ANEXO"), "primeiro");
}

TEST_F(DocumentosDaOrdem, ExcluiAnexoComSim) {
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_ANEXO (ID_ORDEM_VENDA_ANEXO, ID_ORDEM_VENDA, DESCRICAO) VALUES (71, "
      "500, "
      "'A');\n"
      "INSERT INTO KORVA_VEN.ORDEM_VENDA_ANEXO (ID_ORDEM_VENDA_ANEXO, ID_ORDEM_VENDA, DESCRICAO) VALUES (72, "
      "500, "
      "'B');\n");
  AbreLista();
  // No comes first and must leave both rows; Yes then removes the selected one, so the counts are
  // 2 and 1.
  for (int resposta : {mrNo, mrYes}) {
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabProdutos");
      u.PickRow("cxGrid5", 1);
      ScriptedUser().Answer("Deseja excluir registro?", resposta);
      u.Click("SpeedButton7");
      Fecha(u);
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_ANEXO"), resposta == mrNo ? "2" : "1");
  }
}

TEST_F(DocumentosDaOrdem, ModelosOferecidosPelosGruposDoUsuarioEBotaoDeImpressao) {
  CreateGlobal(F_PesquisaGlobal5);
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabDocumento");
    EXPECT_TRUE(detalhe->documentos.B_ImprimeDocumento->Enabled()) << "the order has a model";
    std::vector<std::string> oferecidos;
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& p) {
      TDataSet* q = F_PesquisaGlobal5->Query;
      // The first column of the search result holds the model's code, whatever the column is
      // called.
      for (q->First(); !q->Eof(); q->Next()) oferecidos.push_back((*q->Fields())[0]->AsString());
      p.PickRow("DBGrid1", 0);
      p.Click("B_OK");
    });
    u.Click("B_AdicionaDocumento");
    u.ClickCellButton("cxGrid6", -1, "ID_MODELO_DOCUMENTO");
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"1", "2"})) << "not 3 (other group) nor 4 (chosen)";
    TQuery* q = detalhe->documentos.Q_OrdemVendaDocumento;
    // Choosing from the search fills code, name and type, and the stored type R is shown as the
    // word Relatório.
    EXPECT_EQ(q->FieldByName("ID_MODELO_DOCUMENTO")->AsString() + "|" + q->FieldByName("MODELO")->AsString() +
                  "|" + q->FieldByName("TIPO")->AsString(),
              "1|Fatura|Relatório");
    u.Key("cxGrid6", VK_DOWN);  // leaves the row: posted and written
    // The row for model 4 was there from the start, so the posted row makes two. It is read while
    // the window is still open, before any save of the order.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO WHERE ID_ORDEM_VENDA = 500"), "2");
    // A typed code fills code and name, keeps the type.
    u.Click("B_AdicionaDocumento");
    u.TypeCell("cxGrid6", -1, "ID_MODELO_DOCUMENTO", "2");
    u.Key("cxGrid6", VK_RETURN);
    // Unlike the search, a typed code does not bring the type, so that field is still empty on the
    // new row.
    EXPECT_EQ(q->FieldByName("MODELO")->AsString() + "|" + q->FieldByName("TIPO")->AsString(), "Packing|");
    u.Key("cxGrid6", VK_DOWN);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO WHERE ID_ORDEM_VENDA = 500"), "3");
    // Deleting every row disables the print button.
    u.PickRow("cxGrid6", 0);
    // These add to the selection begun by PickRow, so one click and one confirmation delete all
    // three rows.
    u.SelectRow("cxGrid6", 1);
    u.SelectRow("cxGrid6", 2);
    ScriptedUser().Answer("Deseja excluir registro?", mrYes);
    u.Click("B_ExcluiDocumento");
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_FALSE(detalhe->documentos.B_ImprimeDocumento->Enabled());
    Fecha(u);
  });
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO WHERE ID_ORDEM_VENDA = 500"), "0");
  // The rows were written on their own, and the order's stored description must be the same as
  // before.
  EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), "Direta")
      << "a stored order is not saved by a model row";
  // An order with models shown again: the button follows its rows.
  Altera(504, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabDocumento");
    // Order 504 has its own document row, so the button must be enabled again after the deletion
    // above disabled it in the same window.
    EXPECT_TRUE(detalhe->documentos.B_ImprimeDocumento->Enabled());
    Fecha(u);
  });
}

TEST_F(DocumentosDaOrdem, DocumentoAnexoSemArquivoRecusadoELinkAbreOsBytes) {
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO (ID_ORDEM_VENDA_DOCUMENTO_ANEXO, ID_ORDEM_VENDA, "
      "OBSERVACAO, NOME_ARQUIVO, ANEXO) VALUES (61, 500, 'Certificado', 'cert.pdf', 'pdf-bytes');\n");
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabDocsAnexos");
    for (const char* b : {"btnAdicionarDoc", "btnAlterarDoc"}) {
      auto* botao = dynamic_cast<TSpeedButton*>(u.Find(b));
      ASSERT_NE(botao, nullptr) << b;
      EXPECT_TRUE(botao->Enabled()) << b;
    }
    // Picking the file name cell acts as a link: it writes the stored bytes to the working folder
    // and opens the file without a button.
    u.PickRow("grdDocsAnexos", 0, "NOME_ARQUIVO");
    EXPECT_EQ(Le(detalhe->TempKorva + "cert.pdf"), "pdf-bytes");
    EXPECT_EQ(Aberturas(), (std::vector<std::string>{"open|" + detalhe->TempKorva + "cert.pdf|show 1"}));
    u.Do([&] {
      detalhe->documentos.qryDocsAnexos->Insert();
      detalhe->documentos.qryDocsAnexos->FieldByName("OBSERVACAO")->SetAsString("Sem arquivo");
      // A name made only of spaces counts as no file, so the post is refused and the row stays in
      // insert.
      detalhe->documentos.qryDocsAnexos->FieldByName("NOME_ARQUIVO")->SetAsString("   ");
      detalhe->documentos.qryDocsAnexos->Post();
    });
    EXPECT_TRUE(CaixaCom("É necessário anexar um arquivo! Por favor verifique!"));
    EXPECT_EQ(detalhe->documentos.qryDocsAnexos->State(), dsInsert);
    // The refused row is dropped here so that it is not posted again when the window closes.
    u.Do([&] { detalhe->documentos.qryDocsAnexos->Cancel(); });
    Fecha(u);
  });
}

// A file attached to a new row saves the row first, then its bytes under its bare name; an
// existing row opens with the attach button disabled and only its observation changes.
TEST_F(DocumentosDaOrdem, DocumentoAnexoNovoGravaALinhaEOsBytes) {
  // The length is given because the text contains a zero byte: 3 + 1 + 5 = 9. Without it the
  // string would end after "pdf".
  const std::string arquivo = Arquivo("laudo.pdf", std::string("pdf\0bytes", 9));
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabDocsAnexos");
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheDocsAnexos", [&](TUser& d) {
      EXPECT_EQ(d.Form()->Caption(), "Documentos Anexos");
      EXPECT_TRUE(F_OrdemVendaExportacaoDetalheDocsAnexos->btnAnexarDocumento->Enabled());
      d.Type("mmObservacao", "Laudo");
      ScriptedUser().ChooseFile(arquivo);
      d.Click("btnAnexarDocumento");
      // The new row has been stored and reopened for editing, so the observation can still be
      // changed before the save button is used.
      EXPECT_EQ(detalhe->documentos.qryDocsAnexos->State(), dsEdit);
      // The file's folder is not kept in the name, and both fields are already in the database
      // before B_Grava is clicked.
      EXPECT_EQ(Valor("SELECT NOME_ARQUIVO || '|' || OBSERVACAO FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO"),
                "laudo.pdf|Laudo");
      d.Click("B_Grava");
    });
    u.Click("btnAdicionarDoc");
    EXPECT_EQ(detalhe->documentos.qryDocsAnexos->RecordCount(), 1);
    EXPECT_EQ(detalhe->documentos.qryDocsAnexos->FieldByName("NOME_ARQUIVO")->AsString(), "laudo.pdf");
    EXPECT_EQ(detalhe->documentos.qryDocsAnexos->FieldByName("ANEXO")->AsString(),
              std::string("pdf\0bytes", 9));
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheDocsAnexos", [&](TUser& d) {
      // On an existing row the file cannot be replaced; the name is read-only too, which leaves
      // only the observation to change.
      EXPECT_FALSE(F_OrdemVendaExportacaoDetalheDocsAnexos->btnAnexarDocumento->Enabled());
      EXPECT_TRUE(F_OrdemVendaExportacaoDetalheDocsAnexos->DBEdit1->IsReadOnly());
      d.Type("mmObservacao", "Laudo revisto");
      d.Click("B_Grava");
    });
    u.Click("btnAlterarDoc");
    Fecha(u);
  });
  // Still one row, so the change updated it instead of adding another. Its length of 9 shows that
  // the zero byte was kept and that saving the observation did not touch the contents.
  EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || MAX(NOME_ARQUIVO) || '|' || MAX(OBSERVACAO) || '|' || "
                  "MAX(LENGTH(ANEXO)) FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO WHERE ID_ORDEM_VENDA = 500"),
            "1|laudo.pdf|Laudo revisto|9");
}

// The attach refusals: a file gone before the check saves nothing; a failing update keeps
// the saved row without contents and shows the database's message.
TEST_F(DocumentosDaOrdem, DocumentoAnexoSumidoOuUpdateComFalha) {
  struct Caso {
    const char* nome;
    bool some;
    const char* caixa;
    const char* linhas;
  };
  const Caso casos[] = {
      {"sumido", true, "O arquivo não foi encontrado!", "0"},
      {"falha", false, "Erro ao anexar o documento. Erro: ORA-00904", "1|<null>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The final count covers the whole table, so the row kept by one case must not reach the next.
    Sql("DELETE FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO;");
    const std::string arquivo = Arquivo("nota.txt", "texto");
    // The file is removed after its path is taken, so the dialog returns a path where there is no
    // file any more.
    if (c.some) fs::remove(arquivo);
    AbreLista();
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabDocsAnexos");
      ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheDocsAnexos", [&](TUser& d) {
        TQuery* q = F_OrdemVendaExportacaoDetalheDocsAnexos->qryInserirAnexo;
        const std::string texto = q->SQL()->Text();
        // The replacement keeps all three parameters, so the code that fills them still works, and
        // only the unknown column makes the database refuse with ORA-00904.
        if (!c.some)
          q->SQL()->SetText(
              "UPDATE KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO SET SEM_COLUNA = :ANEXO "
              "WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA AND "
              "ID_ORDEM_VENDA_DOCUMENTO_ANEXO = :ID_ORDEM_VENDA_DOCUMENTO_ANEXO");
        ScriptedUser().ChooseFile(arquivo);
        d.Click("btnAnexarDocumento");
        // The window is a global that outlives this opening, so its own statement is put back for
        // later use.
        q->SQL()->SetText(texto);
        EXPECT_TRUE(CaixaCom(c.caixa)) << ::testing::PrintToString(Caixas());
        d.Do([] {
          // A refused attachment may leave the row in insert or edit, and it is cancelled so that
          // the window can close without posting it.
          if (detalhe_docs()->State() != dsBrowse) detalhe_docs()->Cancel();
        });
        d.Click("B_Sair");
      });
      u.Click("btnAdicionarDoc");
      Fecha(u);
    });
    // NVL turns absent contents into the text "<null>", so a row saved without its file reads
    // "1|<null>".
    const std::string linhas = Valor(
        "SELECT COUNT(*) || '|' || NVL(TO_CHAR(MAX(LENGTH(ANEXO))), '<null>') FROM "
        "KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO");
    // Only as many characters as the expected text has are compared: "0" matches "0|<null>", where
    // there is no row and the contents do not matter.
    EXPECT_EQ(linhas.substr(0, std::string(c.linhas).size()), c.linhas);
  }
}

}  // namespace
