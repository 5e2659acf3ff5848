// The export documents of an order's invoices produced through korva-host as a user would:
// "Imprimir Documento" on the documents tab; on "Impressora" the program chosen in the
// dialog, the log rows, "ABRE.INI" written back, the program's argument and the report
// preview's pages in the output folder; on "E-mail" one message per document to a local
// SMTP server, read back as the recipient gets it; a typed destination.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mail/mail_env.h"
#include "platform/mail/smtp_sink.h"
#include "platform/office/docx_teste.h"
#include "tests/e2e/host_run.h"
#include "tests/report_pdf_check.h"

namespace {

namespace fs = std::filesystem;
using e2e::HostRun;

std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class HostDocumentos : public e2e::HostFolder {
 protected:
  void TearDown() override {
    unsetenv("TMPDIR");
    e2e::HostFolder::TearDown();
  }
  // The host's temporary folder, and the detail window's working folder in it.
  std::string Temporaria() {
    fs::create_directories(dir_ / "tmp");
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    return (dir_ / "tmp" / "KORVA").string() + "/";
  }
  // The .docx model with one placeholder split over two runs, as a word processor stores it.
  std::string Modelo() {
    const fs::path modelo = dir_ / "modelo.docx";
    docx_teste::Grava(modelo.string(), docx_teste::DocumentoXml({{"Invoice <<NUMERO", "_INVOICE>>"}}));
    return modelo.string();
  }
};

// The user's folder with a report model ("Fatura") and a .docx model ("Packing") chosen for
// order 500, whose invoices are INV-70 and, when asked, INV-71.
std::string LinhasDosModelos(bool duasInvoices) {
  std::string rows = std::string(e2e::kOrderRows) + R"(
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (70, 'INV-70', 500);
INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO, DESCRICAO) VALUES (10, 100, 'Embarque');
INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) SELECT 100, USER FROM DUAL;
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA, MODELO) VALUES (1, 'Fatura', 'R', 10,
'report pipeline=Inv units=mm
band kind=detail height=6
text left=0 top=0 width=60 height=5 pipeline=Inv field=NUMERO_INVOICE');
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA, NOME_ARQUIVO) VALUES (2, 'Packing', 'D', 10, 'packing.docx');
INSERT INTO KORVA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, PESQUISA) VALUES (11, 1, 'Inv',
'SELECT NUMERO_INVOICE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = :id_invoice', 0);
INSERT INTO KORVA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, PESQUISA) VALUES (21, 2, 'Dados',
'SELECT NUMERO_INVOICE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = :id_invoice', 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA_DOCUMENTO (ID_ORDEM_VENDA_DOCUMENTO, ID_ORDEM_VENDA, ID_MODELO_DOCUMENTO) VALUES (41, 500, 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA_DOCUMENTO (ID_ORDEM_VENDA_DOCUMENTO, ID_ORDEM_VENDA, ID_MODELO_DOCUMENTO) VALUES (42, 500, 2);
)";
  if (duasInvoices)
    rows += "INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (71, 'INV-71', 500);\n";
  return rows;
}

// The script's opening: the session, the .docx model's bytes stored; then the documents
// window reached from order 500's documents tab runs BLOCO.
std::string RoteiroDosDocumentos(const std::string& modelo, const std::string& bloco) {
  return R"S(session "DEFAULT COMPANY=1"
dbsync
sql-blob "UPDATE KORVA.MODELO_DOCUMENTO SET MODELO = :BYTES WHERE ID_MODELO_DOCUMENTO = 2" ")S" +
         modelo + R"S("
commit
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabDocumento
    on F_OrdemVendaExportacaoDocumentos
)S" + bloco +
         R"S(      click B_Sair
    end
    click B_ImprimeDocumento
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
)S";
}

const char* const kLog =
    "SELECT NVL(LISTAGG(ID_INVOICE || FORMA_ENVIO, ',') WITHIN GROUP (ORDER BY ID_LOG_IMPRESSAO_DOC_INVOICE), "
    "'-') FROM KORVA_VEN.LOG_IMPRESSAO_DOC_INVOICE";

// What a reader of a .docx gets: the package tested whole by unzip and its document part.
std::string DocumentoDoPacote(const fs::path& docx) {
  if (report_pdf::Run("unzip -tq " + report_pdf::Quote(docx.string()) + " 2>&1").find("No errors detected") ==
      std::string::npos)
    return "(not a valid zip package)";
  return report_pdf::Run("unzip -p " + report_pdf::Quote(docx.string()) + " word/document.xml 2>/dev/null");
}

TEST_F(HostDocumentos, ImpressoraAbreODocumentoNoProgramaEscolhidoEMostraORelatorio) {
  fs::create_directories(dir_ / "tmp");
  setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
  const fs::path modelo = dir_ / "modelo.docx", stub = dir_ / "editor.sh", args = dir_ / "args.txt";
  docx_teste::Grava(modelo.string(), docx_teste::DocumentoXml({{"Invoice <<NUMERO", "_INVOICE>>"}}));
  std::ofstream(stub) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << args.string() << "'\ncp \"$1\" '"
                      << (dir_ / "visto.docx").string() << "'\n";
  ::chmod(stub.c_str(), 0700);
  const std::string rows = std::string(e2e::kOrderRows) + R"(
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (70, 'INV-70', 500);
INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO, DESCRICAO) VALUES (10, 100, 'Embarque');
INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) SELECT 100, USER FROM DUAL;
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA, MODELO) VALUES (1, 'Fatura', 'R', 10,
'report pipeline=Inv units=mm
band kind=detail height=6
text left=0 top=0 width=60 height=5 pipeline=Inv field=NUMERO_INVOICE');
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA, NOME_ARQUIVO) VALUES (2, 'Packing', 'D', 10, 'packing.docx');
INSERT INTO KORVA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, PESQUISA) VALUES (11, 1, 'Inv',
'SELECT NUMERO_INVOICE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = :id_invoice', 0);
INSERT INTO KORVA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, PESQUISA) VALUES (21, 2, 'Dados',
'SELECT NUMERO_INVOICE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = :id_invoice', 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA_DOCUMENTO (ID_ORDEM_VENDA_DOCUMENTO, ID_ORDEM_VENDA, ID_MODELO_DOCUMENTO) VALUES (41, 500, 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA_DOCUMENTO (ID_ORDEM_VENDA_DOCUMENTO, ID_ORDEM_VENDA, ID_MODELO_DOCUMENTO) VALUES (42, 500, 2);
)";
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
sql-blob "UPDATE KORVA.MODELO_DOCUMENTO SET MODELO = :BYTES WHERE ID_MODELO_DOCUMENTO = 2" ")S" +
                         modelo.string() + R"S("
commit
every F_Preview
  press Esc
end
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabDocumento
    on F_OrdemVendaExportacaoDocumentos
      expect ComboBox1 "Impressora"
      expect-state B_Enviar enabled
      file ")S" + stub.string() +
                         R"S("
      click B_Enviar
      click B_Sair
    end
    click B_ImprimeDocumento
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT LISTAGG(ID_INVOICE || FORMA_ENVIO, ',') WITHIN GROUP (ORDER BY ID_LOG_IMPRESSAO_DOC_INVOICE) FROM KORVA_VEN.LOG_IMPRESSAO_DOC_INVOICE" "70I,70I"
)S",
                     rows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("report CurrentReport device=Screen pages=1")) << r.out;
  EXPECT_NE(Le(dir_ / "out" / "CurrentReport.txt").find("INV-70"), std::string::npos) << r.out;
  const std::string pasta = (dir_ / "tmp" / "KORVA").string() + "/";
  EXPECT_EQ(Le(args), pasta + "packing.docx\n") << r.out;
  EXPECT_EQ(Le(pasta + "ABRE.INI"), "[Editor]\r\nWinWord=" + stub.string() + "\r\n");
  EXPECT_NE(docx_teste::LeDocumentoXml((dir_ / "visto.docx").string()).find("INV-70"), std::string::npos);
}


// "E-mail": every ticked document of every ticked invoice goes through its own dialog to the
// company's server as the user's login; a message the server takes is logged "E" for its
// invoice, one it refuses (550 for the recipient) or the user cancels is not.
TEST_F(HostDocumentos, EmailEnviaCadaDocumentoELogaSoOAceito) {
  mailtest::MailEnvironment ambiente;
  const std::string pasta = Temporaria();
  const std::string senha = mailtest::MailEnvironment::RandomPassword();
  mailtest::SinkOptions opcoes;
  opcoes.user = "ana@korva.test";
  opcoes.password = senha;
  opcoes.refusedRecipient = "recusa@importadora.test";
  opcoes.idleMs = 300000;  // a loaded machine may take long to reach the first message
  mailtest::SmtpSink servidor(opcoes);
  ASSERT_TRUE(servidor.Listening());
  const std::string rows = LinhasDosModelos(true) + R"(
UPDATE KORVA_FIS.EMPRESA SET SMTP = '127.0.0.1', PORTA = )" + std::to_string(servidor.Port()) +
                           R"(, POP3 = 110, POSSUI_CONEXAO_SEGURA_SSL = 0, UTILIZA_AUTENTICACAO_SERVIDOR = 1 WHERE CODIGO_EMPRESA = 1;
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, E_MAIL) VALUES (700, 'Ana Vendas', 'ana@korva.test');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, ID_ENTIDADE, NOME) SELECT USER, 700, 'Ana' FROM DUAL;
)";
  // One dialog per document, in the documents list's order: INV-70's report and .docx,
  // then INV-71's report (refused) and .docx (cancelled).
  auto dialogo = [&](const std::string& para, const std::string& assunto) {
    return R"S(      on F_OrdemVendaExportacaoDocumentosEmail
        expect Memo1 ""
        type Edit1 ")S" + para + R"S("
        type Edit2 ")S" + assunto + R"S("
        type Memo1 "Segue o documento."
        on F_AutenticaSenha
          expect edtEmail "ana@korva.test"
          type edtSenha ")S" + senha + R"S("
          click B_Confirma
        end
        click SpeedButton2
      end
)S";
  };
  const std::string bloco = dialogo("Cliente@Importadora.TEST", "Fatura INV-70") +
                            dialogo("cliente@importadora.test", "Packing INV-70") +
                            dialogo("recusa@importadora.test", "Fatura INV-71") + R"S(      on F_OrdemVendaExportacaoDocumentosEmail
        click SpeedButton1
      end
      answer "E-mail enviado com sucesso..." ok
      answer "E-mail enviado com sucesso..." ok
      answer "Problemas no envio do e-mail..." ok
      choose ComboBox1 "E-mail"
      expect-state B_Enviar enabled
      click B_Enviar
      expect-rows @Q_Invoices NUMERO_INVOICE,ENVIAR "INV-70 | [ ]" "INV-71 | [x]"
      expect-rows @Q_Documentos DESCRICAO,DESCRICAO_FORMA_ENVIO,USUARIO "group Pasta: Embarque" "Fatura | E-mail | KORVA" "Packing | E-mail | KORVA"
)S";
  HostRun r = Script(RoteiroDosDocumentos(Modelo(), bloco) + "sql-check \"" + kLog + "\" \"70E,70E\"\n", rows);
  servidor.Stop();
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
  EXPECT_EQ(r.out.find(senha), std::string::npos) << "the mail password never shows";
  EXPECT_FALSE(r.Has("F_Preview")) << r.out;
  EXPECT_EQ(servidor.Sessions(), 3) << r.out;
  EXPECT_EQ(servidor.Logins(), (std::vector<std::string>{"ok", "ok", "ok"}));
  const std::vector<mailtest::Received> recebidas = servidor.Messages();
  ASSERT_EQ(recebidas.size(), 2u) << r.out;
  struct Esperada {
    const char* assunto;
    const char* anexo;
  };
  const Esperada esperadas[] = {{"Fatura INV-70", "relatorio.pdf"}, {"Packing INV-70", "packing.docx"}};
  for (size_t i = 0; i < recebidas.size(); ++i) {
    SCOPED_TRACE(esperadas[i].anexo);
    EXPECT_EQ(recebidas[i].from, "ana@korva.test");
    EXPECT_EQ(recebidas[i].to, std::vector<std::string>{"cliente@importadora.test"});
    const mailtest::Message m = mailtest::Parse(recebidas[i].data);
    EXPECT_EQ(m.headers.count("to") ? m.headers.at("to") : "", "cliente@importadora.test");
    EXPECT_EQ(m.subject, esperadas[i].assunto);
    EXPECT_EQ(m.text, "Segue o documento.");
    EXPECT_EQ(m.attachmentName, esperadas[i].anexo);
    const fs::path recebido = dir_ / ("recebido-" + std::string(esperadas[i].anexo));
    std::ofstream(recebido, std::ios::binary) << m.attachment;
    if (i == 0) {
      // The report as its reader opens it: a PDF of one page holding this invoice alone.
      EXPECT_EQ(m.attachment.substr(0, 5), "%PDF-");
      EXPECT_EQ(report_pdf::Pages(recebido.string()), 1);
      const std::string texto = report_pdf::Text(recebido.string());
      EXPECT_NE(texto.find("INV-70"), std::string::npos) << texto;
      EXPECT_EQ(texto.find("INV-71"), std::string::npos) << texto;
    } else {
      // The filled document: a sound package whose text holds the invoice's number.
      const std::string xml = DocumentoDoPacote(recebido);
      EXPECT_NE(xml.find("INV-70"), std::string::npos) << xml;
      EXPECT_EQ(xml.find("&lt;&lt;"), std::string::npos) << xml;
      EXPECT_EQ(xml.find("INV-71"), std::string::npos) << xml;
    }
  }
  // The files stay in the working folder; the report's is the last one produced.
  EXPECT_TRUE(fs::exists(pasta + "relatorio.pdf"));
  EXPECT_TRUE(fs::exists(pasta + "packing.docx"));
}

// The destination box takes typed text: any destination other than its two entries
// produces the documents into the working folder (the report as a PDF, the .docx filled,
// neither shown) and logs nothing, since nothing was printed or sent.
TEST_F(HostDocumentos, DestinoDigitadoProduzOsArquivosSemLog) {
  const std::string pasta = Temporaria();
  HostRun r = Script(RoteiroDosDocumentos(Modelo(), R"S(      type ComboBox1 "Arquivo"
      expect ComboBox1 "Arquivo"
      expect-state B_Enviar enabled
      click B_Enviar
      expect-rows @Q_Invoices NUMERO_INVOICE,ENVIAR "INV-70 | [x]"
)S") + "sql-check \"" + kLog + "\" \"-\"\n",
                     LinhasDosModelos(false));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
  EXPECT_FALSE(r.Has("F_Preview")) << r.out;
  EXPECT_FALSE(r.Has("OpenDialog")) << r.out;
  EXPECT_NE(report_pdf::Text(pasta + "relatorio.pdf").find("INV-70"), std::string::npos) << r.out;
  EXPECT_NE(DocumentoDoPacote(pasta + "packing.docx").find("INV-70"), std::string::npos) << r.out;
}
}  // namespace
