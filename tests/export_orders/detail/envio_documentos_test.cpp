// "Enviar Documentos" reached from the order's documents tab: the invoices' .docx models
// filled and opened in the chosen program, report models previewed or written as PDF,
// e-mailed one dialog per document, and the print log that decides the ticks.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "detalhe_fixture.h"
#include "export_orders/documentos/U_OrdemVendaExportacaoDocumentos.h"
#include "export_orders/documentos/U_OrdemVendaExportacaoDocumentosEmail.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Preview.h"
#include "platform/office/docx_teste.h"
#include "platform/office/word.h"
#include "tests/report_pdf_check.h"

namespace {

namespace fs = std::filesystem;

// Folder 10 is the user's, folder 20 another group's. Models: a report, two .docx (one
// stored under a name that climbs out of the folder) and one of the other group.
const char* const kModelos = R"(
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (71, 'INV-71', 500);
INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO, DESCRICAO) VALUES (10, 100, 'Embarque');
INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO, DESCRICAO) VALUES (20, 200, 'Financeiro');
INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) SELECT 100, USER FROM DUAL;
INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES (200, 'OUTRO');
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA, MODELO) VALUES (1, 'Fatura', 'R', 10,
'report pipeline=Inv units=mm
band kind=detail height=6
text left=0 top=0 width=60 height=5 pipeline=Inv field=NUMERO_INVOICE');
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA, NOME_ARQUIVO) VALUES (2, 'Packing', 'D', 10, 'packing.docx');
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA, NOME_ARQUIVO) VALUES (3, 'Saúde', 'D', 10, '../saude.docx');
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA, NOME_ARQUIVO) VALUES (4, 'Alheio', 'D', 20, 'alheio.docx');
INSERT INTO KORVA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, PESQUISA) VALUES (11, 1, 'Inv',
'SELECT NUMERO_INVOICE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = :id_invoice', 0);
INSERT INTO KORVA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, PESQUISA) VALUES (21, 2, 'Dados',
'SELECT NUMERO_INVOICE, ''A < B & C'' CLIENTE, 1 SEM_MARCA FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = :id_invoice', 1);
INSERT INTO KORVA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, PESQUISA) VALUES (31, 3, 'Dados',
'SELECT NUMERO_INVOICE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = :id_invoice', 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA_DOCUMENTO (ID_ORDEM_VENDA_DOCUMENTO, ID_ORDEM_VENDA, ID_MODELO_DOCUMENTO) VALUES (41, 500, 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA_DOCUMENTO (ID_ORDEM_VENDA_DOCUMENTO, ID_ORDEM_VENDA, ID_MODELO_DOCUMENTO) VALUES (42, 500, 2);
INSERT INTO KORVA_VEN.ORDEM_VENDA_DOCUMENTO (ID_ORDEM_VENDA_DOCUMENTO, ID_ORDEM_VENDA, ID_MODELO_DOCUMENTO) VALUES (43, 500, 3);
INSERT INTO KORVA_VEN.ORDEM_VENDA_DOCUMENTO (ID_ORDEM_VENDA_DOCUMENTO, ID_ORDEM_VENDA, ID_MODELO_DOCUMENTO) VALUES (44, 500, 4);
)";

// Reads the file as raw bytes. A file that can't be opened gives an empty string, not a failure,
// so callers such as Argumentos see "nothing written" when the file was never made.
std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class EnvioDocumentos : public DetalheOrdem {
 protected:
  // TMPDIR is redirected before the base set-up, so everything from there on sees the test's
  // folder. The rows of kModelos must exist before GravaModelo, whose UPDATE only fills existing
  // ones.
  void SetUp() override {
    // A working folder of this test's own: "ABRE.INI" and the files do not outlive it.
    raiz_ = fs::temp_directory_path() / ("korva_envio_" + std::to_string(::getpid()));
    // The folder name depends only on the process id, so a leftover from an earlier process with
    // the same id is cleared first. The stub numbers its copies by counting files and needs
    // "vistos" to start empty.
    fs::remove_all(raiz_);
    fs::create_directories(raiz_ / "tmp");
    fs::create_directories(raiz_ / "vistos");
    // The value is copied into a string at once, because the setenv below may invalidate the
    // pointer. An unset and an empty TMPDIR are both kept as "".
    const char* antes = ::getenv("TMPDIR");
    tmpdir_ = antes ? antes : "";
    ::setenv("TMPDIR", (raiz_ / "tmp").c_str(), 1);
    DetalheOrdem::SetUp();
    Sql(kModelos);
    // The second paragraph splits its mark over three text pieces, "<<CLI", "EN" and "TE>>", so
    // filling works only if the mark is put together across them. Its value, "A < B & C", holds
    // characters that XML reserves.
    GravaModelo(2,
                docx_teste::DocumentoXml({{"Fatura <<NUMERO_INVOICE>>"}, {"Cliente: <<CLI", "EN", "TE>>"}}));
    GravaModelo(3, docx_teste::DocumentoXml({{"Certificado da <<NUMERO_INVOICE>>"}}));
    // The program: records its one argument and keeps a copy of the document it was given.
    stub_ = raiz_ / "editor.sh";
    // The script counts the files in "vistos" before copying, so the first start saves
    // "0-packing.docx" and the fourth "3-saude.docx". Each start adds one line to args.txt. The
    // temporary stream is closed at the end of the statement, so the script is complete on disk
    // before it is run.
    std::ofstream(stub_) << "#!/bin/sh\nn=$(ls '" << (raiz_ / "vistos").string() << "' | wc -l)\n"
                         << "cp \"$1\" '" << (raiz_ / "vistos").string() << "'/$n-$(basename \"$1\")\n"
                         << "printf '%s\\n' \"$1\" >> '" << (raiz_ / "args.txt").string() << "'\n";
    ::chmod(stub_.c_str(), 0700);
    // Each preview leaves one entry in previas_ and one at the same index in textos_, then is
    // closed with Esc so that the sending can go on.
    ScriptedUser().OnEveryShowModal("F_Preview", [this](TUser& u) {
      auto* p = dynamic_cast<TF_Preview*>(u.Form());
      ASSERT_NE(p, nullptr);
      ASSERT_NE(p->ppViewer1->Report, nullptr);
      previas_.push_back(std::to_string(p->ppViewer1->PageCount()));
      textos_.push_back(p->ppViewer1->Report->PagesText());
      u.Press("Esc");
    });
    // An error window is recorded and dismissed instead of stopping the script, so each test has
    // to check erros_ itself.
    ScriptedUser().OnEveryShowModal("TF_Erro", [this](TUser& e) {
      erros_.push_back(F_Erro->MensagemTecnica());
      e.Click("SpeedButton1");
    });
  }
  // The base closes down while the folder and TMPDIR are still in place; only then is the variable
  // restored and the folder deleted.
  void TearDown() override {
    DetalheOrdem::TearDown();
    if (tmpdir_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", tmpdir_.c_str(), 1);
    fs::remove_all(raiz_);
  }
  // The .docx is built as a file and read back as bytes for the table. That file sits directly
  // under raiz_, outside "vistos", so it doesn't disturb the stub's numbering.
  void GravaModelo(int id, const std::string& xml) {
    const fs::path p = raiz_ / "modelo.docx";
    docx_teste::Grava(p.string(), xml);
    GravaBytes(id, Le(p));
  }
  // Binds the content as a blob parameter, since its raw bytes, zeros included, couldn't be
  // written into the statement's text. An id without a row changes nothing.
  void GravaBytes(int id, const std::string& bytes) {
    TQuery q(nullptr);
    q.SetDatabaseName("Data_Base");
    q.SQL()->SetText("UPDATE KORVA.MODELO_DOCUMENTO SET MODELO = :M WHERE ID_MODELO_DOCUMENTO = :ID");
    q.ParamByName("M")->SetAsBlob(bytes);
    q.ParamByName("ID")->SetAsInteger(id);
    q.ExecSQL();
  }
  // The documents window from the order's documents tab; the script acts in it.
  void Documentos(const std::function<void(TUser&, TF_OrdemVendaExportacaoDocumentos*)>& script) {
    // The windows are nested: the handler for the documents window is registered before the click
    // that opens it, and the script runs inside that click. Whatever the script checks is
    // therefore seen while the window is still open.
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabDocumento");
      ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDocumentos", [&](TUser& d) {
        auto* w = dynamic_cast<TF_OrdemVendaExportacaoDocumentos*>(d.Form());
        ASSERT_NE(w, nullptr);
        script(d, w);
        d.Click("B_Sair");
      });
      u.Click("B_ImprimeDocumento");
      // Registered before leaving the order, so that a question about changed data is answered
      // with no and doesn't block the script.
      ScriptedUser().AnswerAlways("Dados alterados", mrNo);
      u.Click("B_Sair");
    });
  }
  // One entry per start of the stub, in order of starting; empty when it never ran.
  std::vector<std::string> Argumentos() const {
    std::vector<std::string> out;
    std::istringstream in(Le(raiz_ / "args.txt"));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // Joins the log rows in order of their id, each as invoice plus way of sending: "70I,71E" means
  // 70 printed, then 71 e-mailed. A row of a user other than the session's gets a "?" and so fails
  // the comparison. With no rows the result is "<null>".
  std::string Log() {
    return Valor(
        "SELECT LISTAGG(ID_INVOICE || FORMA_ENVIO || (CASE WHEN USUARIO = TRIM(USER) THEN '' ELSE '?' END), "
        "',') "
        "WITHIN GROUP (ORDER BY ID_LOG_IMPRESSAO_DOC_INVOICE) FROM KORVA_VEN.LOG_IMPRESSAO_DOC_INVOICE");
  }
  // Walks the whole dataset and leaves it on its first row; the position the caller had is not
  // kept.
  static std::vector<std::string> Coluna(TDataSet* q, const std::string& campo) {
    std::vector<std::string> out;
    for (q->First(); !q->Eof(); q->Next()) out.push_back(q->FieldByName(campo)->AsString());
    q->First();
    return out;
  }
  fs::path raiz_, stub_;
  // "" means there is nothing to restore, and TearDown then unsets the variable.
  std::string tmpdir_;
  std::vector<std::string> previas_, erros_, textos_;
};

// Two invoices with three documents each give six log rows: the report goes through the preview
// twice and the two .docx models start the program four times.
TEST_F(EnvioDocumentos, ImpressoraProduzELogaCadaDocumentoDeCadaInvoice) {
  std::string pasta;
  AbreLista();
  Documentos([&](TUser& d, TF_OrdemVendaExportacaoDocumentos* w) {
    pasta = w->TempKorva;
    EXPECT_EQ(Coluna(w->Q_Invoices, "ENVIAR"), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(Coluna(w->Q_Documentos, "DESCRICAO"), (std::vector<std::string>{"Fatura", "Packing", "Saúde"}))
        << "not the other group's model";
    EXPECT_EQ(w->ComboBox1->Text(), "Impressora");
    EXPECT_TRUE(w->B_Enviar->Enabled());
    // One answer is supplied for four program starts, so a second request for the program would
    // find no chosen file waiting.
    ScriptedUser().ChooseFile(stub_.string());
    d.Click("B_Enviar");
    EXPECT_EQ(Coluna(w->Q_Invoices, "ENVIAR"), (std::vector<std::string>{"0", "0"}))
        << "reloaded from the log";
  });
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(erros_.empty()) << erros_.front();
  EXPECT_EQ(Log(), "70I,70I,70I,71I,71I,71I");
  EXPECT_EQ(previas_, (std::vector<std::string>{"1", "1"}));
  ASSERT_FALSE(pasta.empty());
  // rfind with position 0 tests for a prefix: the result is 0 only if the path begins with the
  // test's folder.
  EXPECT_EQ(pasta.rfind((raiz_ / "tmp").string(), 0), 0u) << pasta;
  // TempKorva already ends in a separator, so file names are appended directly. Model 3 is stored
  // as "../saude.docx" but must arrive as "saude.docx" in this folder.
  const std::vector<std::string> abertos = {pasta + "packing.docx", pasta + "saude.docx",
                                            pasta + "packing.docx", pasta + "saude.docx"};
  EXPECT_EQ(Argumentos(), abertos) << "the climbing name written inside the folder";
  // Because of the trailing separator the first parent_path only drops it, and the second goes up
  // one folder: "/x/tmp/k/" becomes "/x/tmp/k", then "/x/tmp". That is where the climbing name
  // would have landed.
  EXPECT_FALSE(fs::exists(fs::path(pasta).parent_path().parent_path() / "saude.docx"));
  // The program was chosen once and remembered.
  EXPECT_NE(Le(pasta + "ABRE.INI").find("[Editor]\r\nWinWord=" + stub_.string()), std::string::npos);
  TWordApplication word;
  EXPECT_EQ(word.Documents.Open((raiz_ / "vistos" / "0-packing.docx").string())->Text(),
            "Fatura INV-70\nCliente: A < B & C\n");
  // Number 3 is the fourth start, hence the second invoice's certificate.
  EXPECT_EQ(word.Documents.Open((raiz_ / "vistos" / "3-saude.docx").string())->Text(),
            "Certificado da INV-71\n");
}

// A relative TMPDIR names the folder under the current one at the window's show: the
// documents are filled and handed over there, by its whole path.
TEST_F(EnvioDocumentos, UmTmpdirRelativoEhTomadoDaPastaAtual) {
  // The current folder belongs to the whole process, so it is saved here to be put back.
  const fs::path antes = fs::current_path();
  fs::current_path(raiz_);
  ::setenv("TMPDIR", "tmp", 1);
  std::string pasta;
  AbreLista();
  Documentos([&](TUser& d, TF_OrdemVendaExportacaoDocumentos* w) {
    pasta = w->TempKorva;
    ScriptedUser().ChooseFile(stub_.string());
    d.Click("B_Enviar");
  });
  // Restored before the checks, since a failing ASSERT returns early and TearDown deletes the
  // folder that would still be current.
  fs::current_path(antes);
  EXPECT_TRUE(erros_.empty()) << erros_.front();
  // The added "/" keeps a sibling such as "tmp2" from passing as the folder.
  EXPECT_EQ(pasta.rfind((raiz_ / "tmp").string() + "/", 0), 0u) << pasta;
  EXPECT_EQ(Log(), "70I,70I,70I,71I,71I,71I");
  ASSERT_EQ(Argumentos().size(), 4u);
  EXPECT_EQ(Argumentos()[0], pasta + "packing.docx");
  TWordApplication word;
  EXPECT_EQ(word.Documents.Open((raiz_ / "vistos" / "0-packing.docx").string())->Text(),
            "Fatura INV-70\nCliente: A < B & C\n");
}

// Six dialogs appear in order, three per invoice. Only number 5 sets Enviou, and that is
// packing.docx of invoice 71, so the log must be exactly "71E".
TEST_F(EnvioDocumentos, EmailUmDialogoPorDocumentoELogaSoOEnviado) {
  std::vector<std::string> anexos;
  ScriptedUser().OnEveryShowModal("F_OrdemVendaExportacaoDocumentosEmail", [&](TUser& e) {
    auto* m = dynamic_cast<TF_OrdemVendaExportacaoDocumentosEmail*>(e.Form());
    ASSERT_NE(m, nullptr);
    // The attachment has to exist while its dialog is open; a missing one gets a suffix that
    // breaks the comparison of names below.
    anexos.push_back(fs::path(m->arquivo).filename().string() + (fs::exists(m->arquivo) ? "" : " (missing)"));
    if (fs::path(m->arquivo).extension() == ".pdf") {
      // The mailed report as its reader sees it: the invoice's number, inside its box.
      const std::string numero = anexos.size() == 1 ? "INV-70" : "INV-71";
      EXPECT_NE(report_pdf::Text(m->arquivo).find(numero), std::string::npos) << numero;
      const report_pdf::Glyphs g = report_pdf::CheckGlyphs(m->arquivo);
      // "INV-70" and "INV-71" have six characters each, and the report prints nothing else.
      EXPECT_EQ(g.count, 6);
      EXPECT_TRUE(g.outside.empty()) << report_pdf::Faults(g);
    }
    m->Enviou = anexos.size() == 5;  // only the fifth reports the message sent
    // Even the fifth dialog closes with mrCancel, so the log row has to come from Enviou and not
    // from the modal result.
    e.Close(mrCancel);
  });
  AbreLista();
  Documentos([&](TUser& d, TF_OrdemVendaExportacaoDocumentos*) {
    d.Choose("ComboBox1", "E-mail");
    d.Click("B_Enviar");
  });
  EXPECT_TRUE(erros_.empty()) << erros_.front();
  EXPECT_EQ(anexos, (std::vector<std::string>{"relatorio.pdf", "packing.docx", "saude.docx", "relatorio.pdf",
                                              "packing.docx", "saude.docx"}));
  EXPECT_EQ(Log(), "71E");
  EXPECT_TRUE(previas_.empty());
  EXPECT_FALSE(fs::exists(raiz_ / "args.txt")) << "no program started on the e-mail road";
}

// A single log row for invoice 70 unticks that invoice and marks all three of its documents as
// printed by MARIA, while invoice 71 stays ticked. The select-all button then works on the
// documents until the invoice grid has been picked, and on the invoices afterwards.
TEST_F(EnvioDocumentos, LogDesmarcaInvoiceESelecionarTodosMarcaDocumentos) {
  Sql("INSERT INTO KORVA_VEN.LOG_IMPRESSAO_DOC_INVOICE (ID_LOG_IMPRESSAO_DOC_INVOICE, ID_INVOICE, USUARIO, "
      "DATA_IMPRESSAO, FORMA_ENVIO) VALUES (1, 70, 'MARIA', SYSDATE, 'I');");
  AbreLista();
  Documentos([&](TUser& d, TF_OrdemVendaExportacaoDocumentos* w) {
    EXPECT_EQ(Coluna(w->Q_Invoices, "ENVIAR"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(Coluna(w->Q_Documentos, "ENVIAR"), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(Coluna(w->Q_Documentos, "DESCRICAO_FORMA_ENVIO"),
              (std::vector<std::string>{"Impresso", "Impresso", "Impresso"}));
    EXPECT_EQ(Coluna(w->Q_Documentos, "USUARIO"), (std::vector<std::string>{"MARIA", "MARIA", "MARIA"}));
    d.Click("B_SelecionaTodos");
    EXPECT_EQ(Coluna(w->Q_Documentos, "ENVIAR"), (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(Coluna(w->Q_Invoices, "ENVIAR"), (std::vector<std::string>{"0", "1"})) << "no grid clicked yet";
    // Moving to the second invoice shows its documents, ticked.
    d.PickRow("cxGrid1", 1);
    EXPECT_EQ(Coluna(w->Q_Documentos, "ENVIAR"), (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(w->Grid, "cxGrid1DBTableView1");
    d.Click("B_SelecionaTodos");
    // Invoice 70 goes from "0" to "1"; 71 was ticked already.
    EXPECT_EQ(Coluna(w->Q_Invoices, "ENVIAR"), (std::vector<std::string>{"1", "1"}));
  });
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.LOG_IMPRESSAO_DOC_INVOICE"), "1") << "ticks stay on screen";
}

// Detail query 5 has master 11, so opening in order of id would take the detail first. Query 6 is
// marked PESQUISA 1 and has no id_invoice, and parameter AUSENTE occurs in no statement; neither
// may cause an error.
TEST_F(EnvioDocumentos, RelatorioTipaParametrosEAbreMestresPrimeiro) {
  // Only the report; a detail query stored before its master, parameters of every type.
  Sql(R"(
DELETE FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO WHERE ID_MODELO_DOCUMENTO <> 1;
UPDATE KORVA.MODELO_DOCUMENTO_QUERY SET COMANDO_SQL =
'SELECT :TITULO || '' '' || NUMERO_INVOICE || '' '' || (:PESO * 2) || '' '' || TO_CHAR(:DIA, ''YYYY-MM-DD'') ROTULO
   FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = :id_invoice' WHERE ID_MODELO_DOCUMENTO_QUERY = 11;
INSERT INTO KORVA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, ID_QUERY_MASTER, PESQUISA) VALUES (5, 1, 'Itens',
'SELECT ''item de '' || NUMERO_INVOICE ITEM FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = :id_invoice', 11, 0);
INSERT INTO KORVA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, PESQUISA) VALUES (6, 1, 'Busca',
'SELECT 1 FROM DUAL', 1);
INSERT INTO KORVA.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO, NOME, TIPO, PARAMETRO_INTERNO, VALOR_DEFAULT) VALUES (1, 'TITULO', 'Caracter', 0, 'Fatura');
INSERT INTO KORVA.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO, NOME, TIPO, PARAMETRO_INTERNO, VALOR_DEFAULT) VALUES (1, 'PESO', 'Numérico', 0, '21');
INSERT INTO KORVA.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO, NOME, TIPO, PARAMETRO_INTERNO, VALOR_DEFAULT) VALUES (1, 'DIA', 'Data', 0, '16/12/2026');
INSERT INTO KORVA.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO, NOME, TIPO, PARAMETRO_INTERNO, VALOR_DEFAULT) VALUES (1, 'AUSENTE', 'Caracter', 0, 'x');
UPDATE KORVA.MODELO_DOCUMENTO SET MODELO = 'report pipeline=Inv units=mm
band kind=title height=6
text left=0 top=0 width=80 height=5 pipeline=Itens field=ITEM
band kind=detail height=6
text left=0 top=0 width=120 height=5 pipeline=Inv field=ROTULO' WHERE ID_MODELO_DOCUMENTO = 1;
)");
  AbreLista();
  // No program needs choosing here, because the order is left with the report alone.
  Documentos([&](TUser& d, TF_OrdemVendaExportacaoDocumentos*) { d.Click("B_Enviar"); });
  EXPECT_TRUE(erros_.empty()) << erros_.front();
  ASSERT_EQ(textos_.size(), 2u);
  for (const auto& [texto, invoice] : {std::pair{textos_[0], "INV-70"}, std::pair{textos_[1], "INV-71"}}) {
    // Traces the typed parameters: TITULO gives "Fatura", PESO '21' times 2 gives 42 as a number,
    // and DIA '16/12/2026' is read day first and printed as 2026-12-16.
    EXPECT_NE(texto.find(std::string("Fatura ") + invoice + " 42 2026-12-16"), std::string::npos) << texto;
    EXPECT_NE(texto.find(std::string("item de ") + invoice), std::string::npos) << texto;
  }
  EXPECT_EQ(Log(), "70I,71I");
}

// The first failure ends the whole sending, so invoice 71 never appears in the log. The report of
// invoice 70 comes before the .docx, which leaves "70I" in the first three cases; in the last the
// report itself fails and nothing is logged.
TEST_F(EnvioDocumentos, FalhasTerminamOEnvioGuardandoOQueFoiProduzido) {
  // One after the other, each on what the one before left: the report comes first and is
  // logged, then the .docx road fails.
  struct Caso {
    // Shown in failure traces, but also compared in the loop to pick the repair step, so the text
    // ".doc model" must stay the same in both places.
    const char* nome;
    // Empty marks the cancelled-dialog case, the only one that supplies an answer for the file
    // choice.
    const char* sql;   // what breaks
    const char* erro;  // "" for the silent abort
    const char* log;
  };
  // The order matters: changes to the models stay in the database from one case to the next.
  const Caso casos[] = {
      {"program dialog cancelled", "", "", "70I"},
      {"statement without id_invoice",
       "UPDATE KORVA.MODELO_DOCUMENTO_QUERY SET COMANDO_SQL = 'SELECT 1 X FROM DUAL' WHERE "
       "ID_MODELO_DOCUMENTO_QUERY = 21",
       "id_invoice", "70I"},
      {".doc model",
       "UPDATE KORVA.MODELO_DOCUMENTO SET NOME_ARQUIVO = 'antigo.doc' WHERE ID_MODELO_DOCUMENTO = 2",
       "antigo.doc", "70I"},
      {"report without its template",
       "UPDATE KORVA.MODELO_DOCUMENTO SET MODELO = NULL WHERE ID_MODELO_DOCUMENTO = 1", "report", "<null>"},
  };
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Clearing the log makes both invoices come up ticked again and keeps Log() to this case's
    // rows.
    Sql("DELETE FROM KORVA_VEN.LOG_IMPRESSAO_DOC_INVOICE");
    // Undoes the broken statement of the case before; otherwise its id_invoice error could come up
    // again in place of the one expected here.
    if (std::string(c.nome) == ".doc model") {
      Sql("UPDATE KORVA.MODELO_DOCUMENTO_QUERY SET COMANDO_SQL = 'SELECT NUMERO_INVOICE FROM "
          "KORVA_VEN.INVOICE "
          "WHERE ID_INVOICE = :id_invoice' WHERE ID_MODELO_DOCUMENTO_QUERY = 21");
      GravaBytes(2, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(64, '\0'));
    }
    if (*c.sql != '\0') Sql(c.sql);
    // erros_ collects over the whole test, so it is emptied to count this case's errors alone.
    erros_.clear();
    Documentos([&](TUser& d, TF_OrdemVendaExportacaoDocumentos* w) {
      // Forgets a program remembered earlier, so the dialog isn't skipped. Removing a file that
      // doesn't exist is no error.
      fs::remove(w->TempKorva + "ABRE.INI");
      if (*c.sql == '\0') ScriptedUser().ChooseFile("");  // the others fail before the dialog
      d.Click("B_Enviar");
    });
    if (*c.erro == '\0') {
      EXPECT_TRUE(erros_.empty()) << erros_.front();
    } else {
      // Exactly one error, although two invoices were ticked: the sending doesn't carry on to the
      // second.
      ASSERT_EQ(erros_.size(), 1u);
      EXPECT_NE(erros_[0].find(c.erro), std::string::npos) << erros_[0];
    }
    EXPECT_EQ(Log(), c.log);
  }
}

}  // namespace
