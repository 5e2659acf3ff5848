// The export documents of an order's invoice produced through korva-host as a user would:
// "Imprimir Documento" on the documents tab, "Impressora", the program chosen in the
// dialog; then the log rows, "ABRE.INI" written back, the program's argument and the report
// preview's pages in the output folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/office/docx_teste.h"
#include "tests/e2e/host_run.h"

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
};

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

}  // namespace
