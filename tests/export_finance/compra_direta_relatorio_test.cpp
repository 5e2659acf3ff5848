/*
 * Lays out the direct purchase order report over a seeded database and checks the pages, the PDF,
 * the sent marks, the instalment columns and the logo. Banco supplies the rows, and the fixture
 * opens the list window, puts the order numbers under key 1 and builds one report object on that
 * list for each test. A test opens the data with AbreRelatorio and then prints; laying out has a
 * side effect, because it writes the sent mark and date to the orders, which the tests read back
 * from the database. Parameters and language must be set before the data is opened, and the
 * prepared pages can be read only after a print. The application clock stands at 10:30 and the
 * report clock at 10:31, so a printed time tells which of the two it came from.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "compra_direta_fixture.h"
#include "export_finance/compra_direta/OrdemCompraDiretaRelatorio.h"
#include "export_finance/compra_direta/U_OrdemCompraDireta.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Global_Library.h"
#include "framework/U_KORVAXE.h"
#include "platform/core/datetime.h"
#include "platform/report/quickrpt.h"
#include "platform/ui/script.h"
#include "tests/report_fit_check.h"
#include "tests/report_pdf_check.h"

namespace fs = std::filesystem;

namespace {

// Company 1 buys from supplier 10. Orders (all approved, key 1 of the scratch list holds
// the numbers 31, 32 and 33):
//  2024/31 in "DOLAR": cable (group 1, two requisitions, one of them with an observation)
//          and gloves (group 2, one requisition, special authority printing conditions), two
//          units, three instalments, an observation with a line feed, a carrier;
//  2024/32 in "GUARANI": cable and tape, both in "KG", no special authority: the company's
//          conditions; delivery days counted from the approval;
//  2024/33: its only item is not approved;
//  2023/31 in "REAL": approved twice in the workflow, counted from today.
std::string Banco() {
  // The expected pages depend on these rows, so a changed value means new expected files.
  // Insertion order differs from natural order in places: the instalments go in as 29/07, 30/05
  // and 29/06, the conditions as 2 then 1, and requisition 12 before 9, so sorted output can be
  // told from unsorted. In the workflow history, rows 1 and 2 are the two approvals of 2023/31
  // (key 4); row 3 differs by its answer "R" and row 4 by its base table 1, and neither counts as
  // one. The closing UPDATE gives every order category 2.
  return R"(
INSERT INTO KORVA.CONFIG_KORVA (NOME_SISTEMA, PLANO_CONTAS_UNIFICADO, MASCARA_CNPJ, CODIGO_PAIS_EMPRESA, UTILIZA_GRUPO_CONTAS) VALUES ('KORVA', 0, '99.999.999/9999-99;0;_', 1058, 0);
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, ENDERECO, NUMERO, CIDADE, UF, CEP, FONE_EMPRESA, FAX, CNPJ, INSCRICAO_ESTADUAL, CODIGO_INDICE) VALUES (1, 'Frigorífico Korva Ltda', 'Rua das Palmeiras', '100', 'Campo Verde', 'MT', '78840-000', '(65) 3333-1000', '(65) 3333-1001', '12.345.678/0001-90', '123.456.789.012', 1);
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'DOLAR', 'US$');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'GUARANI', 'G$');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'REAL', 'R$');
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CIDADE, ENDERECO, NUMERO, CEP, FONE, FAX, E_MAIL, NOME_VENDEDOR, INSCRICAO_ESTADUAL) VALUES (10, 'Casa do Frio Ltda', '98.765.432/0001-10', 'Cuiabá', 'Av. Central', '55', '78000-100', '(65) 3222-0000', '(65) 3222-0001', 'vendas@casadofrio.com', 'Marta Souza', '987.654.321');
INSERT INTO KORVA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO) VALUES (1, 'Manutenção');
INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO, CONTA_CONTABIL) VALUES (1, 1, 'Elétrica', 501);
INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO, CONTA_CONTABIL) VALUES (1, 2, 'Proteção', 502);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (501, 1, 11301, 'Estoque de materiais elétricos');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (502, 1, 11302, 'Estoque de EPI');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (503, 1, 11309, 'Estoque da empresa');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (100, 'CABO FLEXIVEL 2,5MM', 1, 1);
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (200, 'LUVA NITRILICA', 1, 2);
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (300, 'FITA ISOLANTE', 1, 1);
INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, NOME, UF) VALUES (7, 'Campo Verde', 'MT');
INSERT INTO KORVA_MAT.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL, ENDERECO, BAIRRO, CEP, CODIGO_CIDADE) VALUES (1, 'Almoxarifado Central', 'Rod. BR-070 km 5', 'Distrito Industrial', '78840-900', 7);
INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC) VALUES (3, 'Rápido Cerrado', '11222333000144');
INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (ID_PARAMETRO_MATERIAIS, CODIGO_EMPRESA, METODO_CALC_PRAZO_ENTREGA_OC) VALUES (1, 1, 'E');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (40, 'Paulo Compras');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, ID_ENTIDADE, NOME) VALUES ('PAULO', 40, 'Paulo Ribeiro');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, NOME) VALUES ('ANA', 'Ana Lima');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, NOME) VALUES ('JOSE', 'José Prado');
INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (8, 'Manutenção industrial');
INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (61, 'Materiais de manutenção');
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO) VALUES (5, '30/60/90 DIAS');
INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DIAS) VALUES (1, 0);
INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DIAS) VALUES (2, 30);
INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DIAS) VALUES (3, 60);
INSERT INTO KORVA_MAT.CONDICOES_COMPRA (CODIGO_CONDICAO, CODIGO_EMPRESA, DESCRICAO) VALUES (2, 1, 'Entregar com nota fiscal e número da ordem.');
INSERT INTO KORVA_MAT.CONDICOES_COMPRA (CODIGO_CONDICAO, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 1, 'Horário de recebimento: 7h às 16h.');
INSERT INTO KORVA_MAT.ALCADA (SEQUENCIAL_ALCADA, CODIGO_EMPRESA, VALOR_LIMITE, IMPRIME) VALUES (1, 1, 100000, 1);
INSERT INTO KORVA_MAT.ALCADA_ESPECIAL (SEQUENCIAL_ALCADA_ESPECIAL, CODIGO_EMPRESA, CODIGO_FAMILIA, CODIGO_GRUPO, VALOR_LIMITE, IMPRIME_CONDICOES) VALUES (1, 1, 1, 2, 5000, 1);
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, DIRETA, ORIGEM, CODIGO_FORNECEDOR, CODIGO_INDICE, DATA_EMISSAO, PREVISAO_ENTREGA, APROVADO, DATA_APROVADO, ENVIADA, FRETE, IPI, VALOR_ACRESCIMOS, VALOR_DESCONTOS, TIPO_FRETE, SEQUENCIAL_LOCAL_ENTREGA, SEQUENCIAL_TRANSPORTADORA, USUARIO_CRIACAO, OBSERVACAO, ID_CONDICAO_PAGAMENTO_COMPRA, ANO_PROCESSO, NUMERO_PROCESSO) VALUES (1, 2024, 31, '2024/31', 1, 1, 'C', 10, 1, TO_DATE('20/05/2024', 'DD/MM/YYYY'), TO_DATE('30/05/2024', 'DD/MM/YYYY'), 'S', TO_DATE('22/05/2024 09:15', 'DD/MM/YYYY HH24:MI'), 0, 50, 12.6, 5, 10, 'C', 1, 3, 'PAULO', 'Entregar pela portaria 2.' || CHR(10) || 'Ligar antes.', 5, 2024, 7);
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, DIRETA, ORIGEM, CODIGO_FORNECEDOR, CODIGO_INDICE, DATA_EMISSAO, PREVISAO_ENTREGA, APROVADO, DATA_APROVADO, ENVIADA, FRETE, IPI, TIPO_FRETE, USUARIO_CRIACAO) VALUES (2, 2024, 32, '2024/32', 1, 1, 'C', 10, 2, TO_DATE('21/05/2024', 'DD/MM/YYYY'), TO_DATE('10/06/2024', 'DD/MM/YYYY'), 'S', TO_DATE('25/05/2024', 'DD/MM/YYYY'), 0, 0, 0, 'F', 'PAULO');
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, DIRETA, ORIGEM, CODIGO_FORNECEDOR, CODIGO_INDICE, DATA_EMISSAO, PREVISAO_ENTREGA, APROVADO, ENVIADA) VALUES (3, 2024, 33, '2024/33', 1, 1, 'C', 10, 1, TO_DATE('21/05/2024', 'DD/MM/YYYY'), TO_DATE('10/06/2024', 'DD/MM/YYYY'), 'S', 0);
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, DIRETA, ORIGEM, CODIGO_FORNECEDOR, CODIGO_INDICE, DATA_EMISSAO, PREVISAO_ENTREGA, APROVADO, DATA_APROVADO, ENVIADA, FRETE, IPI, TIPO_FRETE, USUARIO_CRIACAO) VALUES (4, 2023, 31, '2023/31', 1, 1, 'C', 10, 3, TO_DATE('01/12/2023', 'DD/MM/YYYY'), TO_DATE('20/06/2024', 'DD/MM/YYYY'), 'S', TO_DATE('05/12/2023 14:30', 'DD/MM/YYYY HH24:MI'), 0, 0, 0, 'R', 'PAULO');
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA, PERCENTUAL_IPI, VALOR_ICMS_ST, VALOR_TOTAL, MARCA, APROVADO) VALUES (1, 2024, 31, 100, 200, 2.5, 'M', 5, 1.5, 500, 'Cobrecom', 1);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA, PERCENTUAL_IPI, VALOR_ICMS_ST, VALOR_TOTAL, MARCA, APROVADO) VALUES (2, 2024, 31, 200, 10, 18.12345, 'CX', 10, NULL, 181.23, 'Danny', 1);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA, PERCENTUAL_IPI, VALOR_ICMS_ST, VALOR_TOTAL, MARCA, APROVADO) VALUES (3, 2024, 32, 300, 4, 7, 'KG', 0, 0, 28, NULL, 1);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA, PERCENTUAL_IPI, VALOR_ICMS_ST, VALOR_TOTAL, MARCA, APROVADO) VALUES (4, 2024, 32, 100, 6.5, 10, 'KG', 0, 0, 65, NULL, 1);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA, PERCENTUAL_IPI, VALOR_TOTAL, APROVADO) VALUES (5, 2024, 33, 100, 0, 2.5, 'M', 0, 0, 0);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, CODIGO_UNIDADE_MEDIDA, PERCENTUAL_IPI, VALOR_ICMS_ST, VALOR_TOTAL, APROVADO) VALUES (6, 2023, 31, 300, 3, 7, 'UN', 0, 0, 21, 1);
INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, CODIGO_EMPRESA, CODIGO_MATERIAL, QUANTIDADE, TIPO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, OBSERVACAO, USUARIO_SOLICITANTE, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (2024, 12, 1, 100, 150, 1, 8, 61, 'Urgente: troca do quadro 3.', 'ANA', 2024, 31);
INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, CODIGO_EMPRESA, CODIGO_MATERIAL, QUANTIDADE, TIPO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, USUARIO_SOLICITANTE, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (2024, 9, 1, 100, 50, 2, 8, 61, 'JOSE', 2024, 31);
INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ANO_SOLICITACAO, NUMERO_SOLICITACAO, CODIGO_EMPRESA, CODIGO_MATERIAL, QUANTIDADE, TIPO, CODIGO_EMPENHO, USUARIO_SOLICITANTE, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (2024, 14, 1, 200, 10, 2, 61, 'ANA', 2024, 31);
INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM (ID_PAGAMENTO_ORDEM, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORMA_PAGAMENTO, DATA_VENCIMENTO, VALOR_PARCELA) VALUES (1, 2024, 31, 3, TO_DATE('29/07/2024', 'DD/MM/YYYY'), 250.4);
INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM (ID_PAGAMENTO_ORDEM, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORMA_PAGAMENTO, DATA_VENCIMENTO, VALOR_PARCELA) VALUES (2, 2024, 31, 1, TO_DATE('30/05/2024', 'DD/MM/YYYY'), 250);
INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM (ID_PAGAMENTO_ORDEM, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORMA_PAGAMENTO, DATA_VENCIMENTO, VALOR_PARCELA) VALUES (3, 2024, 31, 2, TO_DATE('29/06/2024', 'DD/MM/YYYY'), 250);
INSERT INTO KORVA_GER.HISTORICO_WORKFLOW (ID_HISTORICO_WORKFLOW, ID_TABELA_BASE, CHAVE, USUARIO, RESPOSTA, DATA) VALUES (1, 2, 4, 'ANA', 'A', TO_DATE('04/12/2023', 'DD/MM/YYYY'));
INSERT INTO KORVA_GER.HISTORICO_WORKFLOW (ID_HISTORICO_WORKFLOW, ID_TABELA_BASE, CHAVE, USUARIO, RESPOSTA, DATA) VALUES (2, 2, 4, 'JOSE', 'A', TO_DATE('05/12/2023', 'DD/MM/YYYY'));
INSERT INTO KORVA_GER.HISTORICO_WORKFLOW (ID_HISTORICO_WORKFLOW, ID_TABELA_BASE, CHAVE, USUARIO, RESPOSTA, DATA) VALUES (3, 2, 4, 'PAULO', 'R', TO_DATE('03/12/2023', 'DD/MM/YYYY'));
INSERT INTO KORVA_GER.HISTORICO_WORKFLOW (ID_HISTORICO_WORKFLOW, ID_TABELA_BASE, CHAVE, USUARIO, RESPOSTA, DATA) VALUES (4, 1, 4, 'PAULO', 'A', TO_DATE('03/12/2023', 'DD/MM/YYYY'));
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO) VALUES (2, 'EXP', 'Exportação');
UPDATE KORVA_MAT.ORDEM_COMPRA SET ID_CATEGORIA_COMPRA_DIRETA = 2;
)";
}

// Returns the whole file byte for byte. A file that cannot be opened gives an empty string, so a
// missing expected file shows up as a difference from the text obtained and not as a read error.
std::string Le(const fs::path& arquivo) {
  // Binary mode keeps line ends as they are stored, to match the binary write that produces the
  // expected files.
  std::ifstream f(arquivo, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

// Shares one list and one report object between the helpers and the body of a test. Each test gets
// a fresh database and a fresh pair, so sent marks do not carry over from one test to the next,
// though they do add up within one.
class RelatorioCompraDireta : public CompraDiretaFixture {
 protected:
  // Passing options replaces the base class's default argument as a whole, so secondConnection has
  // to be repeated here; without it the list would lack the connection it opens.
  RelatorioCompraDireta() : CompraDiretaFixture(Banco(), {.secondConnection = true, .errorWindow = false}) {}
  void SetUp() override {
    // The base set-up comes first because CriaLista needs the database path and the application.
    CompraDiretaFixture::SetUp();
    SetReportClock([] { return EncodeDate(2024, 6, 10) + EncodeTime(10, 31, 0, 0); });
    // The list has to exist before the numbers are inserted, since they go through the second
    // connection, which the list opens.
    lista = CriaLista();
    // the orders to lay out, listed by the second connection as the sending window lists them
    for (double numero : {31, 32, 33}) InsereClausulaInXE(1, Variant(numero));
    // The report takes the list in both arguments, so it can be built only after CriaLista. Key 1,
    // used for the inserts above, is the same key that the tests pass to AbreRelatorio. It holds
    // numbers without years: 31 stands for both 2024/31 and 2023/31, and the year argument tells
    // them apart.
    rel = new TRelatorioOrdemCompraDireta(lista, lista);
  }
  // The list is freed while the fixed report clock is still in place. The clock is set through a
  // free function and not on an object of the fixture, so it is withdrawn here; otherwise 10:31
  // could stay in force for later tests in the same process.
  void TearDown() override {
    CompraDiretaFixture::TearDown();
    SetReportClock(nullptr);
  }

  // Lays the report out for key 1 as the screen does; its pages as an item log.
  std::string Paginas(int numero, int ano) {
    // Opening the data again on each call lets one report object serve several orders, and picks
    // up parameters changed since the last call. Number 0 takes every number under the key for
    // that year.
    rel->AbreRelatorio(1, numero, ano);
    rel->ppReport1->DeviceType = "Screen";
    rel->ppReport1->PrintToScreen();
    std::string log;
    // Pages count from 1. The "--" line closes each page in the log, so an item that moves to
    // another page changes the log even if its position on the page is the same.
    for (int n = 1; n <= rel->ppReport1->PreparedPageCount(); ++n) log += rel->ppReport1->PageLog(n) + "--\n";
    return log;
  }
  // Reads the pages of the latest print, so it belongs after Paginas or PrintToScreen.
  std::string Texto() const { return rel->ppReport1->PagesText(); }
  // Gives the sent flag and the sending date of an order written as year/number, which must
  // contain the slash: "2024/31" is split into year 2024 and number 31. A null flag reads as 0 and
  // a null date as "-", so an order not yet sent gives "0 -" and one sent on the test's day gives
  // "1 10/06/2024".
  std::string Enviada(const std::string& ordem) const {
    const auto barra = ordem.find('/');
    return db->FirstValue(
        "SELECT NVL(ENVIADA, 0) || ' ' || NVL(TO_CHAR(DATA_ENVIO, 'DD/MM/YYYY'), '-') FROM "
        "KORVA_MAT.ORDEM_COMPRA WHERE ANO_ORDEM_COMPRA = " +
        ordem.substr(0, barra) + " AND NUMERO_ORDEM_COMPRA = " + ordem.substr(barra + 1));
  }

  // The same object as the global F_OrdemCompraDireta, which the base TearDown frees; a test must
  // not free it through this pointer.
  TF_OrdemCompraDireta* lista = nullptr;
  // Paginas and Texto go through this pointer, so a test that replaces the report must store the
  // new one here.
  TRelatorioOrdemCompraDireta* rel = nullptr;
};

// The pages of the fixture orders in each situation, as item logs beside the test.
TEST_F(RelatorioCompraDireta, PagesAsExpected) {
  // One layout to compare: the name is the stem of its two expected files, and number 0 asks for
  // all the key's orders of that year. Language 1 is the one put back after each case.
  struct Caso {
    const char* nome;
    int numero, ano;
    const char* sql;  // run first
    int idioma;
  };
  // The cases run in turn on one database. The parameters are put back after each, but the sent
  // marks are not, so 2024/31 is already marked from the first case on.
  const Caso casos[] = {
      // Two items, one with two requisitions; three instalments; two units; "DOLAR";
      // special conditions.
      {"dolar_condicoes_especiais", 31, 2024, "", 1},
      // One unit; "GUARANI"; the company's conditions; days counted from the approval.
      {"guarani_condicoes_empresa", 32, 2024,
       "UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET METODO_CALC_PRAZO_ENTREGA_OC = 'A'", 1},
      // Another currency; no conditions: the company's block and the signatures; days
      // counted from today.
      {"real_assinaturas", 31, 2023,
       "UPDATE KORVA_MAT.ALCADA SET IMPRIME = 0;\n"
       "UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET METODO_CALC_PRAZO_ENTREGA_OC = 'V'",
       1},
      // No requisitions for that country; the unified chart names the stock account.
      {"pais_5860", 31, 2024,
       "UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 5860, PLANO_CONTAS_UNIFICADO = 1", 1},
      {"unificado", 31, 2024, "UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1", 1},
      {"espanhol", 31, 2024, "", 2},
      // Every number of the key in one year: one section per order with approved items,
      // each footer with its own order's totals.
      {"todas_2024", 0, 2024, "", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (*c.sql) db->Run(c.sql);
    // The language is switched before Paginas, because the texts are fixed in the pages when they
    // are laid out.
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(c.idioma);
    const std::string log = Paginas(c.numero, c.ano);
    // No box cuts its text: the column titles and every value print whole.
    EXPECT_EQ(report_fit::CutTexts(rel->ppReport1->Pages()), std::vector<std::string>{});
    // Two files for each case: the log catches a moved or resized item, and the text catches
    // changed wording. Both come from the same print, the one Paginas has just made.
    for (auto [ext, obtido] : {std::pair{".log", log}, std::pair{".txt", Texto()}}) {
      const fs::path esperado =
          fs::path(KORVA_TEST_SOURCE_DIR) / "relatorio_expected" / (std::string(c.nome) + ext);
      // With this variable set, to whatever value, the expected files are rewritten and not
      // compared, so the new files have to be read before they are kept. The check for cut texts
      // above still runs.
      if (getenv("KORVA_UPDATE_EXPECTED")) {
        std::ofstream(esperado, std::ios::binary) << obtido;
        continue;
      }
      EXPECT_EQ(obtido, Le(esperado)) << esperado;
    }
    // The checks above are EXPECTs, so a failed case still reaches this point and the next one
    // starts from the seeded state.
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(1);
    // These are the values Banco inserts. A new case whose SQL touches another column needs that
    // column put back here too, or it leaks into the cases after it.
    db->Run(
        "UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 1058, PLANO_CONTAS_UNIFICADO = 0;\n"
        "UPDATE KORVA_MAT.ALCADA SET IMPRIME = 1;\n"
        "UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET METODO_CALC_PRAZO_ENTREGA_OC = 'E'");
  }
}

// The PDF path: a valid file whose words read back, with the laid-out columns of the
// instalments; the order printed is marked sent, the others are not.
TEST_F(RelatorioCompraDireta, PdfIsWrittenAndMarksTheOrderSent) {
  // The process number in the name keeps test processes that run at the same time from overwriting
  // each other's file.
  const fs::path arquivo = fs::temp_directory_path() / ("ordem_compra_" + std::to_string(getpid()) + ".pdf");
  rel->AbreRelatorio(1, 31, 2024);
  // One record for each approved item: the cable's two requisitions do not double it, so 2024/31
  // gives 2 and not 3.
  ASSERT_EQ(rel->RegistrosRelatorio(), 2);
  rel->ImprimePdf(arquivo.string());
  const std::string pdf = Le(arquivo);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // The text and glyph checks read the file by its path, so it is removed only after both. No
  // ASSERT stands between writing and removal, so a failed check does not leave the file behind.
  const std::string lido = report_pdf::Text(arquivo.string());
  // An italic title set against its box's right edge ("ST") leans past it by under a point.
  const report_pdf::Glyphs tinta = report_pdf::CheckGlyphs(arquivo.string(), 1.0);
  fs::remove(arquivo);
  // The total agrees with the seeded order: items 500.00 + 181.23, ST 1.50, freight 50.00, IPI
  // 12.60 and additions 5.00, less discounts 10.00, make 740.33. The instalments add up to 750.40,
  // so the total cannot be mistaken for their sum.
  for (const char* w : {"Ordem de Compra", "2024/31", "Casa do Frio Ltda", "Data Vencimento", "Valor Parcela",
                        "30/05/2024", "250,40", "Total USD:", "740,33", "TAVONARA Software"})
    EXPECT_NE(lido.find(w), std::string::npos) << w << "\n" << lido;
  // The item columns' titles read whole, in their order, and no glyph is cut by its box.
  const std::vector<std::string> linhas = report_pdf::Lines(lido);
  // The search compares whole lines, so a title that is missing, out of order or broken onto
  // another line fails it.
  EXPECT_NE(std::find(linhas.begin(), linhas.end(),
                      "SEQ. QTDE UND COD. INTERNO MARCA PRODUTO VALOR UNITÁRIO IPI ST TOTAL"),
            linhas.end())
      << lido;
  EXPECT_TRUE(tinta.outside.empty()) << report_pdf::Faults(tinta);
  EXPECT_EQ(Enviada("2024/31"), "1 10/06/2024");
  // 2023/31 shares its number with the printed order, so a mark made by number without the year
  // would show here.
  for (const char* o : {"2024/32", "2024/33", "2023/31"}) EXPECT_EQ(Enviada(o), "0 -") << o;
}

// Laying out an order's header marks it sent, whatever the device; an order without approved
// items prints no section and stays as it was, as do the orders of other years.
TEST_F(RelatorioCompraDireta, LayingOutMarksExactlyThePrintedOrders) {
  rel->AbreRelatorio(1, 0, 2024);
  // Two approved items in 2024/31 and two in 2024/32; the unapproved item of 2024/33 adds no
  // record, and hence no page to the count below.
  EXPECT_EQ(rel->RegistrosRelatorio(), 4);
  rel->ppReport1->PrintToScreen();
  EXPECT_EQ(rel->ppReport1->PreparedPageCount(), 2);
  EXPECT_EQ(Enviada("2024/31"), "1 10/06/2024");
  EXPECT_EQ(Enviada("2024/32"), "1 10/06/2024");
  EXPECT_EQ(Enviada("2024/33"), "0 -");
  EXPECT_EQ(Enviada("2023/31"), "0 -");
  // Again: the same values.
  rel->ppReport1->PrintToScreen();
  EXPECT_EQ(Enviada("2024/31"), "1 10/06/2024");
}

// The list's current row shows the change only when it read "Aprovado"; the database is
// marked either way and the list's rows are not written.
TEST_F(RelatorioCompraDireta, MarkingUpdatesTheListRowThatReadsApproved) {
  // The window is not shown in the tests, so its show handler is called by hand before the search.
  lista->FormShow(nullptr);
  // The start date lies before 01/12/2023, the issue date of the oldest seeded order, so that the
  // search period can take in 2023/31.
  lista->edtDateInicial->SetDate(EncodeDate(2023, 11, 1));
  lista->B_LocalizaClick(nullptr);
  TFDQuery* l = lista->MainTable;
  // The loop edits the current row, so the test stops here if the search found none.
  ASSERT_FALSE(l->IsEmpty());
  struct Caso {
    const char *antes, *depois;
  };
  // Only the first case changes its text; the other two prove that a row in another situation
  // keeps it.
  for (const Caso& c : {Caso{"Aprovado", "Aguardando Recebimento"}, Caso{"Pendente", "Pendente"},
                        Caso{"Reprovado", "Reprovado"}}) {
    SCOPED_TRACE(c.antes);
    // Clears the marks of all orders, so that each pass proves its own write and not that of the
    // pass before.
    db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET ENVIADA = 0, DATA_ENVIO = NULL");
    l->Edit();
    l->FieldByName("SITUACAO_COMPRA")->SetAsString(c.antes);
    l->Post();
    // The year comes first here, whereas AbreRelatorio takes the number before the year; both are
    // plain numbers, so a swap would compile.
    rel->AtualizarOrdemCompra(2023, 31);
    EXPECT_EQ(l->FieldByName("SITUACAO_COMPRA")->AsString(), c.depois);
    // The change to the row must be finished, not left pending in edit state.
    EXPECT_EQ(l->State(), dsBrowse);
    EXPECT_EQ(Enviada("2023/31"), "1 10/06/2024");
    EXPECT_EQ(Enviada("2024/31"), "0 -");
  }
}

// The instalment columns of the print path follow the company's purchase parameters.
TEST_F(RelatorioCompraDireta, InstalmentColumnsFollowThePurchaseParameters) {
  // The term is an SQL literal with its own quotes, because it is joined into the UPDATE as it
  // stands: 'D' as text and NULL as a true null.
  struct Caso {
    const char* prazo;
    int formato;
    const char *titulo1, *campo1, *titulo2;
  };
  // The term matters only with format 0, where 'D' shows due dates and NULL shows days. With
  // format 1 both terms expect the same titles and field.
  const Caso casos[] = {{"'D'", 0, "Data Vencimento", "DATA_VENCIMENTO", "Valor Parcela"},
                        {"NULL", 0, "Dias Vencimento", "DIAS", "Valor Parcela"},
                        {"'D'", 1, "Forma Pagamento", "DATA_VENCIMENTO", "Valor"},
                        {"NULL", 1, "Forma Pagamento", "DATA_VENCIMENTO", "Valor"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.prazo) + " " + std::to_string(c.formato));
    db->Run(std::string("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET IMPRIME_PRAZO_PGTO_OC = ") + c.prazo +
            ", FORMATO_CONDICAO_PAGAMENTO = " + std::to_string(c.formato));
    // The data is opened after the UPDATE so that the new parameters are the ones in force.
    rel->AbreRelatorio(1, 31, 2024);
    // Called directly so that titles and field can be checked before the print, whose text is then
    // checked as well.
    rel->ConfiguraColunasParcelas();
    EXPECT_EQ(rel->ppLabelParcela1->Caption, c.titulo1);
    EXPECT_EQ(rel->ppDBTextParcela1->DataField, c.campo1);
    EXPECT_EQ(rel->ppLabelParcela2->Caption, c.titulo2);
    rel->ppReport1->PrintToScreen();
    const std::string t = Texto();
    // Format 1 words the seeded terms of 0, 30 and 60 days as "A Vista", "30 DIAS" and "60 DIAS",
    // although the column's field is still DATA_VENCIMENTO. In the days layout 30/05/2024 must be
    // absent from the whole text, and it is also the order's delivery date, so that date may not
    // print elsewhere either. The date layout is recognised by 29/07/2024, the last instalment.
    if (c.formato == 1)
      for (const char* w : {"A Vista", "30 DIAS", "60 DIAS"})
        EXPECT_NE(t.find(w), std::string::npos) << w << t;
    else if (std::string(c.campo1) == "DIAS")
      EXPECT_EQ(t.find("30/05/2024"), std::string::npos) << t;
    else
      EXPECT_NE(t.find("29/07/2024"), std::string::npos) << t;
  }
}

// The company's logo is read the first time a report object prints and kept for its later
// prints; a company without a logo leaves the frame empty without a word.
TEST_F(RelatorioCompraDireta, LogoIsReadOnceAndAMissingOneLeavesTheFrameEmpty) {
  // 8 is the bits per sample; the picture is 4 pixels wide and 3 high, which is the "4x3" looked
  // for in the page log.
  GdkPixbuf* px = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 3);
  // A new pixbuf's pixels are not initialised, so they are filled before saving. The colour is
  // written as RGBA, and the last byte has no effect without an alpha channel.
  gdk_pixbuf_fill(px, 0x336699ff);
  gchar* buf = nullptr;
  gsize n = 0;
  gdk_pixbuf_save_to_buffer(px, &buf, &n, "png", nullptr, nullptr);
  // The length is passed because PNG data contains zero bytes, at which a plain C string would
  // end. The string holds its own copy, so the buffer and the pixbuf can be released straight
  // after.
  const std::string png(buf, n);
  g_free(buf);
  g_object_unref(px);
  // The image is bound as a parameter because its raw bytes cannot be written into the SQL text.
  auto st = db->Sess().Prepare("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1");
  st->Bind("L", Variant(png));
  st->Execute();
  // The statement runs directly on the session and not through db->Run, so the test commits it
  // itself.
  db->Sess().Commit();
  const std::string comLogo = "image ppImage1 0,0 154x82 picture 4x3";
  EXPECT_NE(Paginas(31, 2024).find(comLogo), std::string::npos);
  // The logo is gone from the database, yet the same report object must still print the 4x3
  // picture: it comes from the object's kept copy.
  db->Run("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = NULL");
  EXPECT_NE(Paginas(31, 2024).find(comLogo), std::string::npos);
  // A new report object has no kept logo, so it reads the company again and finds none. The old
  // one is deleted while the list it was built on still exists.
  delete rel;
  rel = new TRelatorioOrdemCompraDireta(lista, lista);
  EXPECT_NE(Paginas(31, 2024).find("image ppImage1 0,0 154x82 picture empty"), std::string::npos);
}
