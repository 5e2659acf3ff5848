// korva-host prints: the script's set-up, the print entry point called by name through the
// loader, the report written as text and PDF, and what the host reports about the call.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "printing/curtas_proprias.h"
#include "printing/printing_fixture.h"
#include "tests/e2e/server_db.h"
#include "suite/host/host/host_app.h"
#include "suite/host/host/statement_log.h"

namespace {

namespace fs = std::filesystem;
using printing_test::Linha;
using printing_test::Literal;

// Gives the folder that SetUp joins with "/lib/libkorva_library.so" to load the library. With
// KORVA_BUILD_DIR unset the answer is ".", so the tests then depend on being started from the
// build folder. A variable that is set is taken as it stands, with no check that the folder
// exists.
std::string BuildDir() {
  const char* b = std::getenv("KORVA_BUILD_DIR");
  return b ? b : ".";
}

// Reads in binary so that the bytes compared with the expected documents are the bytes on disk,
// form feeds and UTF-8 letters included. A file that can't be opened gives an empty string and no
// error: a comparison then fails as a plain mismatch, while a check that some text is absent
// holds, so such checks need another one beside them that the print returned.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A script argument between double quotes.
std::string Q(const std::string& text) {
  // Builds the quoted form the script reader takes back as the same text. A text with quotes, such
  // as say "ok", goes out as "say \"ok\"", outer quotes included, so SQL texts, memos and expected
  // statements can be passed as one argument whatever blanks they hold.
  std::string out = "\"";
  for (char c : text) {
    // The backslash has to be escaped as well as the quote: left bare, it would join the character
    // after it and read as an escape, for instance a backslash before an n as a line break.
    if (c == '"' || c == '\\') out += '\\';
    // Script commands end at the line break, so a break inside an argument is written as the two
    // characters \n. The continue keeps the raw break from being added below as well.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// The report rows the edition tests give Q_Relatorio, as a query text of literal rows.
std::string RelatorioSql(const std::vector<Linha>& rows) {
  // Joins one SELECT per row with UNION ALL, each naming its columns again. At least one row is
  // needed: an empty list would leave nothing between the brackets of the outer query. A test that
  // wants the columns without rows wraps the text of one row in a query with WHERE 1 = 0 instead.
  std::string sql;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Linha& l = rows[i];
    // Both figures are written with three decimals and their column names, so 1234.5 and 10 become
    // "1234.500 PESO, 10.000 QUANTIDADE". The buffer has room for that text and some fifty more
    // characters of digits; snprintf cuts anything longer, which would damage the column names, so
    // keep test values modest.
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%.3f PESO, %.3f QUANTIDADE", l.Peso, l.Quantidade);
    // ORDEM is the row's index from 0, in the order of the vector. The outer query sorts by it,
    // and other helpers count on the first row being ORDEM 0.
    sql +=
        (i > 0 ? " UNION ALL " : "") + std::string("SELECT ") + std::to_string(i) + " ORDEM, " +
        Literal(l.Descricao) + " DESCRICAO, " + numbers + ", " + Literal(l.Natureza) + " NATUREZA_VOLUME, " +
        Literal(l.Consignatario) + " CONSIGNATARIO, " + Literal(l.Destino) +
        " DESTINO, '501 a 503' NOTAS, 'CIDADE ALTA - MG' PONTO_EMBARQUE, 'FRIGORIFICO ORIGEM SA' REMETENTE, "
        "'FRIGORIFICO ORIGEM SA' EMBARCADOR, 'BOI BOM' MARCA, NULL ESTABELECIMENTO_ORIGEM, '1234' SIF, " +
        Literal(l.Placa) +
        " PLACA_VEICULO, 'RODOVIARIO' MEIO_TRANSPORTE, '13:30' HORA_LACRE, 'PORTO NOVO - MT' "
        "CIDADE, 'ABC1D23/XYZ9K87' PLACAS, '778899' NUMERO_LACRE, "
        "TO_DATE('20/02/2026', 'DD/MM/YYYY') DATA_EMISSAO, " +
        std::to_string(l.Pedido) + " SEQUENCIAL_PEDIDO, " + std::to_string(l.Produto) +
        " SEQUENCIAL_PRODUTO, " + Literal(l.Observacao) + " OBSERVACAO_CERTIFICADO, " +
        std::to_string(l.Empresa) + " CODIGO_EMPRESA FROM DUAL";
  }
  // A UNION ALL by itself promises no row order. The sort makes the first Linha the first goods
  // line and the last one the row on which the closing data of a document is read, which the page
  // comparisons depend on.
  return "SELECT * FROM (" + sql + ") ORDER BY ORDEM";
}

// The window's set-up shared by the documents: the other host queries on literal rows,
// the stationery wider than designed, both clocks fixed.
const char* const kJanela = R"(print-clock "05/03/2026 09:30"
print-orders 1
print-page RDprint1 44 160
print-query Q_Empresa "SELECT 'CIDADE ALTA - MG' CIDADE, 'FRIGORIFICO ORIGEM SA' NOME_EMPRESA FROM DUAL"
print-query Q_SIF "SELECT '1234' SIF FROM DUAL"
print-query Q_Pedidos "SELECT 1 SEQUENCIAL_PEDIDO, NULL OBSERVACAO_CERTIFICADO FROM DUAL"
print-set edSerie 1
print-set edVias 3
print-set AdrockDateTimeEdit3 14:05
print-set ContagemRegistros 1
)";

// Runs the host inside the test process, through HostApp, where HostFolder starts it as a program.
// One app lives for the whole test: Run may be called many times, and the window's fields, queries
// and page settings stay from one call to the next. Sql and Lotes use the app's own session, so a
// test can write rows, print, and read the lots back without a second connection.
class HostPrint : public ::testing::Test {
 protected:
  // The options are filled with the embedded engine's values first, then Database may change them,
  // and only then is the app built from them and loaded. A fixture that overrides Database has to
  // have whatever it reads there ready before it calls this method.
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side apart. In a
    // parameterised test the name holds a slash before the parameter's part, so the path gains one
    // more level; create_directories further down makes the levels in between.
    dir_ = fs::temp_directory_path() / ("korva_print_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id and test name may have left, so that a
    // check that a file does not exist speaks of this run. A folder that isn't there is no error
    // for remove_all.
    fs::remove_all(dir_);
    host::HostOptions o;
    o.DbFile = (dir_ / "suite.db").string();
    o.LibraryPath = BuildDir() + "/lib/libkorva_library.so";
    o.OutDir = (dir_ / "out").string();
    o.Fresh = true;
    Database(o);
    fs::create_directories(dir_);
    // The app is given out_ itself, since a string stream can't be copied. All the host's messages
    // therefore gather in that one stream, which must live as long as the app does.
    app_ = std::make_unique<host::HostApp>(o, out_);
    app_->Load();
  }
  // The app goes first, because it holds the database file that lies in the folder removed last.
  // The reset of ScriptedUser is needed because it is not a member of this fixture and would
  // otherwise carry prepared answers into the next test. This also runs after a skipped SetUp,
  // when app_ is null and dir_ is empty.
  void TearDown() override {
    app_.reset();
    ScriptedUser().Reset();
    fs::remove_all(dir_);
  }

  // The database the host opens: a new file of the embedded engine.
  virtual void Database(host::HostOptions&) {}

  // Executes at once on the session the prints use, past the script reader. Nothing of it is
  // counted in failed_, and Run empties the captured output before each script.
  void Sql(const std::string& s) { app_->Session().ExecuteDirect(s); }

  // The order with its products (edible flag each) and one lot each from plant 1234, as
  // the edition tests build them.
  void Pedido(int pedido, const std::vector<std::pair<int, int>>& produtos) {
    // The keys all follow from the order's number, so tests can name them in advance: order 1 has
    // invoice 100, and its lots count up from 1000 in the order of the products. For {{10, 1},
    // {11, 1}} product 10 gets lot 1000 and product 11 lot 1001, which are the numbers Lotes gives
    // back.
    std::string p = std::to_string(pedido);
    // Company 7 is written on each call, so a second call in the same test would repeat its key,
    // and the products' keys if they are the same. Loops call Limpa first; tests that want an
    // order 2 beside order 1 insert its rows by hand.
    Sql("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, SIF) VALUES (7, 1234)");
    Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (" + p + ", 7)");
    Sql("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (" + p + "00, " +
        p + ")");
    int lote = pedido * 1000;
    for (auto [produto, comestivel] : produtos) {
      // One number serves as the key of the order item, of its lot link and of the received lot.
      // That gives the chain the stamp follows from order and product to LOTE_ENTRADA, with
      // exactly one lot for each product.
      std::string pr = std::to_string(produto), l = std::to_string(lote++);
      Sql("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, COMESTIVEL) VALUES (" + pr + ", " +
          std::to_string(comestivel) + ")");
      Sql("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (" +
          p + "00, " + pr + ")");
      Sql("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
          "VALUES (" +
          l + ", " + p + ", " + pr + ")");
      Sql("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (" +
          l + ", " + l + ")");
      // TIPO_DOCUMENTO and NUMERO_DOCUMENTO are left out and so start as null. That is what lets
      // the tests tell a stamped lot, "1000:C:4711", from an untouched one, "1000::".
      Sql("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (" +
          l + ", " + l + ", '1234')");
    }
  }

  // Runs a script on the living app and returns what this script alone printed. The result of
  // RunText goes to failed_, which the tests read after the call: 0 when the script went through,
  // 1 in the tests where a command was refused or a print ended in an error. A second call
  // overwrites it, so it must be checked before the next script.
  std::string Run(const std::string& script) {
    // Without emptying the stream, a text printed by an earlier script would satisfy a later
    // check, and the checks that a text is absent would fail for the wrong reason.
    out_.str("");
    failed_ = app_->RunText(script, "print.script");
    return out_.str();
  }

  // Gives one line per lot as key, document type and document number with colons between, sorted
  // by key, so that one comparison covers the whole table: a lot stamped by mistake shows up as
  // well as one that was missed. Null and empty values are both written as nothing.
  std::string Lotes() {
    auto st = app_->Session().Prepare(
        "SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO, NUMERO_DOCUMENTO FROM KORVA_PCP.LOTE_ENTRADA ORDER BY 1");
    st->Execute();
    std::string r;
    while (st->Fetch())
      r += st->Value(0).AsString() + ":" + (st->Value(1).IsNullOrEmpty() ? "" : st->Value(1).AsString()) +
           ":" + (st->Value(2).IsNullOrEmpty() ? "" : st->Value(2).AsString()) + "\n";
    return r;
  }

  // Must name the same folder as OutDir in SetUp. It only joins the path; whether the file exists
  // is for the caller to ask, and several tests ask just that to prove nothing was printed.
  fs::path Out(const std::string& file) const { return dir_ / "out" / file; }

  fs::path dir_;
  std::ostringstream out_;
  // Declared after out_ so that it would be destroyed before it, since the app writes to that
  // stream. TearDown already releases it earlier, before the folder goes.
  std::unique_ptr<host::HostApp> app_;
  int failed_ = 0;
};

// A plain search, with case and blanks counting. An empty part is found in any text, which the
// case tables use: a case with nothing to look for after its call passes "" and the check holds.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Takes the whole road for one edition: window fields and query set by script, the export found by
// its name, the text compared with the document the edition tests expect, the lot stamped, and the
// values the edition left in the window read back through the print command's state word.
TEST_F(HostPrint, KelvinaCertificateThroughTheEntryPoint) {
  Pedido(1, {{10, 1}});
  std::vector<Linha> rows;
  // The weights 1234.5, 2469 and 3703.5 add up to 7407 and the quantities 10, 20 and 30 to 60.
  // These are the PesoTotal and QuantidadeTotal the state lines must show at the end, so changing
  // the rows means changing those lines too.
  for (int i = 1; i <= 3; ++i)
    rows.push_back(Linha{"CORTE BOVINO " + std::to_string(i), 1234.5 * i, 10.0 * i, "CAIXA"});
  std::string out = Run(std::string(kJanela) + "print-query Q_Relatorio " + Q(RelatorioSql(rows)) +
                        "\nprint-set NumeroDocumento 4711\nprint-set edObsGeral " + Q("  Carga lacrada.  ") +
                        "\nprint-set Memo1 " + Q(std::string(150, 'm')) +
                        "\nprint ex_impressao_certificado_sanitario_kelvina as kelvina state\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_certificado_sanitario_kelvina: returned")) << out;
  EXPECT_TRUE(Has(out, "1 page(s) written to kelvina.txt and kelvina.pdf")) << out;
  // Compares the whole file, blanks and line breaks included. The reference is the one the
  // edition's own tests use, so a difference here points to the road through the script and the
  // loader: a field not set, a wrong page size, another export called.
  EXPECT_EQ(ReadAll(Out("kelvina.txt")), printing_test::Esperado("kelvina_certificado_comestivel"));
  // Of the PDF only the five opening bytes are checked, which tell that a PDF was written and not
  // what its pages say. The content is judged by the text file alone.
  EXPECT_EQ(ReadAll(Out("kelvina.pdf")).substr(0, 5), "%PDF-");
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
  // What the edition handed back, read after the call.
  for (const char* state : {"UltimoConsignatario = \"FRIGORIFICO DESTINO LTDA\"", "PesoTotal = 7407",
                            "QuantidadeTotal = 60", "DiversosVerificado = true", "Diversos = false"})
    EXPECT_TRUE(Has(out, "  " + std::string(state) + "\n")) << state << "\n" << out;
}

// Here the rows belong to two products, so two lots have to be stamped with the same document
// number. The memo holds a line break, which Q turns into an escape and the script reader back
// into two memo lines.
TEST_F(HostPrint, QuistalCertificateThroughTheEntryPoint) {
  Pedido(1, {{10, 1}, {11, 1}});
  std::vector<Linha> rows;
  for (int i = 1; i <= 3; ++i) {
    Linha l{"MIUDO BOVINO CONGELADO " + std::to_string(i), 250.25 * i, 5.0 * i, "CAIXA"};
    // Gives the products 10, 11, 10 for rows 1 to 3. Both must have been passed to Pedido, or the
    // row would have no lot and no edible flag to find.
    l.Produto = 10 + (i - 1) % 2;
    l.Observacao = std::string(120, 'a');
    rows.push_back(l);
  }
  std::string out = Run(std::string(kJanela) + "print-query Q_Relatorio " + Q(RelatorioSql(rows)) +
                        "\nprint-set NumeroDocumento 815\nprint-set edGrau1 -18\nprint-set Memo1 " +
                        Q("Produto\nmantido a -18 graus.") +
                        "\nprint ex_impressao_certificado_sanitario_quistal as quistal\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_certificado_sanitario_quistal: returned")) << out;
  EXPECT_EQ(ReadAll(Out("quistal.txt")), printing_test::Esperado("quistal_comestivel"));
  EXPECT_TRUE(fs::exists(Out("quistal.pdf")));
  EXPECT_EQ(Lotes(), "1000:C:815\n1001:C:815\n");
}

TEST_F(HostPrint, EmptySelectionIsACancelledPrint) {
  // No order chosen: the host's own report text finds nothing.
  Pedido(1, {{10, 1}});
  for (const char* entry :
       {"ex_impressao_certificado_sanitario_kelvina", "ex_impressao_certificado_sanitario_quistal"}) {
    SCOPED_TRACE(entry);
    // The answer to the message box is queued before the print command, because the box comes up
    // while the call is still running. The same app serves both entry points, so the second one
    // also shows that a cancelled print leaves the host fit for the next.
    std::string out = Run(std::string("print-orders\nanswer \"Não há produtos para imprimir!\" ok\nprint ") +
                          entry + " as vazio boxes log\n");
    // A cancelled print is an outcome and not a mistake of the script: the count stays 0 and the
    // cancellation is told by the host's message alone.
    EXPECT_EQ(failed_, 0) << out;
    EXPECT_TRUE(Has(out, std::string("host: print ") + entry + ": cancelled print\nhost: nothing printed\n"))
        << out;
    EXPECT_TRUE(
        Has(out, "host: 1 box(es) shown\n  MessageDlg [Error] Não há produtos para imprimir! (OK) -> OK\n"))
        << out;
    // The report was opened and closed with no call in between. That alone yields no file, which
    // the next check confirms, and the lot stays without type and number.
    EXPECT_TRUE(Has(out, "call log (2 call(s)):\n  RDprint1 [1] Abrir()\n  RDprint1 [1] Fechar()\n")) << out;
    EXPECT_FALSE(fs::exists(Out("vazio.txt")));
    EXPECT_EQ(Lotes(), "1000::\n");
  }
}

TEST_F(HostPrint, ClosedReportLogsEveryRefusalAndTheHostsPageSettings) {
  Pedido(1, {{10, 1}});
  // Each refused call brings up a box, so the answer has to stand for all of them; answer would
  // serve one box. It names just a part of the message, whose full text begins with the error
  // number.
  std::string out = Run(std::string(kJanela) + "print-query Q_Relatorio " +
                        Q(RelatorioSql({Linha{"CORTE", 10, 1, "CAIXA"}})) +
                        "\nprint-set NumeroDocumento 9\nanswer-always \"Relatório não foi aberto\" ok\n"
                        "print ex_impressao_certificado_sanitario_kelvina as fechado closed log\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "(report not opened)")) << out;
  // The bracketed number in the log is the page at the time of the call: 0 here, as no report was
  // opened. The two values come from the print-page line of the common set-up and are written
  // before the edition runs.
  EXPECT_TRUE(Has(out, "  RDprint1 [0] TamanhoQteLinhas := 44\n  RDprint1 [0] TamanhoQteColunas := 160\n"))
      << out;
  EXPECT_TRUE(Has(out, ", 64, 536870911) -> Erro #06 - (IMP/IMPF) Relatório não foi aberto...\n")) << out;
  EXPECT_TRUE(Has(out, "returned")) << out;
  // Shows that the stamp doesn't hang on the printing: each line of the report was refused, and
  // the lot has its number nevertheless.
  EXPECT_EQ(Lotes(), "1000:C:9\n") << "the lots are stamped all the same";
}

TEST_F(HostPrint, DatabaseErrorEndsTheCallAndKeepsWhatWasPrinted) {
  Pedido(1, {{10, 1}});
  // A report text without the invoice numbers' column.
  std::string out = Run(std::string(kJanela) +
                        "print-query Q_Relatorio \"SELECT 'CORTE' DESCRICAO, 1 PESO, 1 QUANTIDADE, 'CX' "
                        "NATUREZA_VOLUME, 'C' CONSIGNATARIO, 'D' DESTINO FROM DUAL\"\n"
                        "print ex_impressao_certificado_sanitario_kelvina as erro\n");
  EXPECT_TRUE(Has(out, "host: print ex_impressao_certificado_sanitario_kelvina: error EDatabaseError: "))
      << out;
  // An error raised by the edition counts as a failure of the script, unlike a cancelled print.
  // What had been printed until then is still written to the file, so the goods line can be looked
  // for below.
  EXPECT_EQ(failed_, 1) << out;
  EXPECT_TRUE(fs::exists(Out("erro.txt"))) << out;
  EXPECT_NE(ReadAll(Out("erro.txt")).find("CORTE"), std::string::npos) << ReadAll(Out("erro.txt"));
}

// With two times given, the second is the database server's: the check on SYSDATE expects
// 06/03/2026 10:15:30, not the first one. A radio group can be set by its caption or by #n counted
// from 0, so #2 picks the third caption. Setting goes through print-set and reading through expect
// and dump, so both directions are covered.
TEST_F(HostPrint, SetUpReachesTheWindowsFieldsAndBothClocks) {
  // What the user would read in each kind of control after the host set it.
  std::string out = Run(R"(print-clock "05/03/2026 09:30" "06/03/2026 10:15:30"
sql-check "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL" "06/03/2026 10:15:30"
print-set edSerie "2 B"
print-set Memo1 "a\nb"
print-set CheckBox2 on
print-set AdrockRadioGroup1 "Guia de Trânsito"
print-set AdrockDateTimeEdit3 14:05
print-set edit_data_emissao 20/02/2026
print-set edVias 3
dump
expect edSerie "2 B"
expect CheckBox2 "[x]"
expect AdrockRadioGroup1 "Guia de Trânsito"
expect AdrockDateTimeEdit3 "14:05"
expect edit_data_emissao "20/02/2026"
expect edVias "3"
print-set AdrockRadioGroup1 #2
expect AdrockRadioGroup1 "Certificado Adicional"
print-clock system
)");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "  TMemo Memo1 (2 lines)\n    | a\n    | b\n")) << out;
}

// The script uses no common set-up and gives no report query, so the host's own one runs and finds
// nothing: order 2 gets no invoice here. The state is printed after a cancelled print all the
// same. The weight is given with a decimal comma, 12,5, and shown with a point, 12.5.
TEST_F(HostPrint, GridSelectionAndStateFieldsSetByTheHost) {
  Pedido(1, {{10, 1}});
  Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (2, 7)");
  std::string out = Run(R"(print-orders 1 2
print-selected 2 1
print-set DeslocamentoColuna -2
print-set SegundoLayout on
print-set ConsignatarioAnterior "Mercado X"
print-set PesoTotalMetodoC 12,5
answer "Não há produtos" ok
print ex_impressao_certificado_sanitario_kelvina state
)");
  EXPECT_EQ(failed_, 0) << out;
  for (const char* state :
       {"DeslocamentoColuna = -2", "SegundoLayout = true", "ConsignatarioAnterior = \"Mercado X\"",
        "PesoTotalMetodoC = 12.5", "DBGrid2 selected rows = 2", "Q_Pedidos current order = 2"})
    EXPECT_TRUE(Has(out, "  " + std::string(state) + "\n")) << state << "\n" << out;
  // The window still has orders 1 and 2 from the script before, and the selection of order 3 is
  // refused against those rows. The refusal comes with the print command's line, so the script
  // counts one failure.
  out = Run("print-selected 3\nprint ex_impressao_certificado_sanitario_kelvina\n");
  EXPECT_EQ(failed_, 1);
  EXPECT_TRUE(Has(out, "order 3 is not among the rows of Q_Pedidos")) << out;
  // A host query text that fails is the host's mistake: the entry point is not called.
  out =
      Run("print-selected\nprint-query Q_SIF \"SELECT NADA FROM DUAL\"\n"
          "print ex_impressao_certificado_sanitario_kelvina\n");
  EXPECT_EQ(failed_, 1);
  EXPECT_TRUE(Has(out, "the host could not prepare the print: EOracleError: ORA-00904")) << out;
  // Together with the line above, this separates a query the host couldn't prepare from an error
  // inside the edition: in the first case the export is not entered, so no "returned" may appear.
  EXPECT_FALSE(Has(out, "returned")) << out;
}

// With both printers open the file name gets the printer's name added, or the second text would
// replace the first. Each one has its own page size: 44 by 160 from the common set-up, 50 by 92
// for RDprint2.
TEST_F(HostPrint, BothPrintersOpenAndWriteOnePairEach) {
  Pedido(1, {{10, 1}});
  std::string out = Run(
      std::string(kJanela) + "print-query Q_Relatorio " + Q(RelatorioSql({Linha{"CORTE", 10, 1, "CAIXA"}})) +
      "\nprint-page RDprint2 50 92\nprint ex_impressao_certificado_sanitario_kelvina on both as duplo\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "on RDprint1 and RDprint2")) << out;
  EXPECT_TRUE(Has(out, "RDprint2: 1 page(s) written to duplo-RDprint2.txt and duplo-RDprint2.pdf")) << out;
  EXPECT_NE(ReadAll(Out("duplo-RDprint1.txt")).find("CORTE"), std::string::npos);
  // An opened page on which nothing was written still comes out in full: 50 lines, each just its
  // line break, after the 50 of print-page. One stray character on this printer would break the
  // comparison.
  EXPECT_EQ(ReadAll(Out("duplo-RDprint2.txt")), std::string(50, '\n'))
      << "the edition writes to the first one only";
}

// Each script holds one command with a mistake in it, and the message has to name what was wrong.
// All run on the same app, so a refused command must leave it usable for the next. The report name
// with a folder in it is refused because reports go into the output folder only by plain name;
// 31/02/2026 fails as a day that February doesn't have.
TEST_F(HostPrint, SetUpMistakesStopTheScript) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"print-set NoSuchField 1\n", "the window has no field NoSuchField"},
      {"print-set edVias three\n", "'three' is not a number"},
      {"print-query Q_Nada \"SELECT 1 FROM DUAL\"\n", "the window has no host query Q_Nada"},
      {"print-page RDprint3 10 10\n", "the window has no text printer RDprint3"},
      {"print ex_nao_existe\n", "the library has no entry point ex_nao_existe"},
      {"print ex_impressao_certificado_sanitario_kelvina as ../fora\n", "is not a plain file name"},
      {"print-clock \"31/02/2026\"\n", "is not a date"},
  };
  for (const Case& c : cases) {
    std::string out = Run(c.script);
    EXPECT_EQ(failed_, 1) << c.script;
    EXPECT_TRUE(Has(out, c.error)) << c.script << out;
  }
}

}  // namespace

namespace {

// The rows of the full-page edition tests: n rows of order 1, two products alternating.
std::vector<Linha> PaginaInteira(int n, const std::string& obs = "") {
  // The weights are 250.25 times the row's number and the quantities 5 times. For n = 3 that is
  // 250.25, 500.5 and 750.75, 1501.5 together, the total the format test looks for. Product 10
  // comes first, then 11, and so on, so callers create both with Pedido.
  std::vector<Linha> rows;
  for (int i = 1; i <= n; ++i) {
    Linha l{"MIUDO BOVINO CONGELADO " + std::to_string(i), 250.25 * i, 5.0 * i, "CAIXA"};
    l.Produto = 10 + (i - 1) % 2;
    l.Observacao = obs;
    rows.push_back(l);
  }
  return rows;
}

// Splits at line breaks: "a\n\nb\n" gives "a", "" and "b". A break at the very end adds no empty
// line, and a last line without one is still counted. Page lines can thus be reached by their
// number less one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class HostPrintRoad : public HostPrint {
 protected:
  // Empties the eight tables that Pedido fills, so a loop can build the same order under the same
  // keys for each case. If Pedido starts to write another table, it belongs in this list too, or
  // the second case will find the first one's rows.
  void Limpa() {
    for (const char* t : {"KORVA_VEN.PRODUTO", "KORVA_MAT.NOTA_SAIDA", "KORVA_VEN.ITEM_SAIDA_PRODUTO",
                          "KORVA_FIS.EMPRESA", "KORVA_VEN.PEDIDO", "KORVA_VEN.ITEM_PEDIDO",
                          "KORVA_VEN.ITEM_PEDIDO_LOTE", "KORVA_PCP.LOTE_ENTRADA"})
      Sql(std::string("DELETE FROM ") + t);
  }
  // The report's text line by line (form feeds between pages kept as lines).
  std::vector<std::string> Report(const std::string& name) { return Lines(ReadAll(Out(name + ".txt"))); }
};

TEST_F(HostPrintRoad, EveryPrintEntryPointByName) {
  // The same rows and fields as the edition tests, each export called by its name: two
  // swapped exports give the other edition's pages.
  struct Case {
    // One case is one export with all that its document depends on: the products with their edible
    // flags, the report rows, the fields beyond the common set-up, and the lots afterwards. The
    // member expected does double duty, as the report's file name and as the name of the reference
    // document.
    const char* entry;
    std::vector<std::pair<int, int>> produtos;
    std::vector<Linha> rows;
    std::string set;
    const char* expected;
    const char* lots;
  } cases[] = {
      {"ex_ImpressaoGuiaTransitoKelvina",
       {{10, 0}},
       [] {
         std::vector<Linha> r;
         for (int i = 1; i <= 11; ++i)
           r.push_back(Linha{"CORTE BOVINO " + std::to_string(i), 1234.5 * i, 10.0 * i, "CAIXA"});
         return r;
       }(),
       "print-set NumeroDocumento 4711\nprint-set Memo1 " + Q(std::string(140, 'g')) +
           "\nprint-set CheckBox2 on\nprint-set edtPontoEmbarque \"PORTO SECO\"\n"
           "print-set edtRemetente \"REMETENTE DA TRANSFERÊNCIA\"\n",
       "kelvina_guia",
       "1000:C:4711\n"},
      {"ex_impressao_certificado_sanitario_quistal_lunaris",
       {{10, 1}, {11, 1}},
       PaginaInteira(4, std::string(900, 'o')),
       "print-set NumeroDocumento 815\nprint-set edGrau1 -18\n",
       "quistal_lunaris",
       "1000:C:815\n1001:C:815\n"},
      {"ex_impressao_certificado_sanitario_quistal_pedravel",
       {{10, 0}, {11, 0}},
       PaginaInteira(17),
       "print-set NumeroDocumento 815\nprint-set edGrau1 -18\nprint-set Diversos on\n"
       "print-set DiversosVerificado on\nprint-set AdrockDateTimeEdit3 0\n",
       "quistal_pedravel",
       "1000:C:815\n1001:C:815\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Has to come before Pedido, which would otherwise meet its own keys from the case before. It
    // also puts the lots back to unstamped, so the comparison at the end sees what this export
    // wrote.
    Limpa();
    Pedido(1, c.produtos);
    std::string out =
        Run("print-window\n" + std::string(kJanela) + "print-query Q_Relatorio " + Q(RelatorioSql(c.rows)) +
            "\n" + c.set + "print " + c.entry + " as " + c.expected + "\n");
    EXPECT_EQ(failed_, 0) << out;
    EXPECT_TRUE(Has(out, "host: print " + std::string(c.entry) + ": returned")) << out;
    EXPECT_EQ(ReadAll(Out(std::string(c.expected) + ".txt")), printing_test::Esperado(c.expected));
    EXPECT_EQ(Lotes(), c.lots);
  }
}

// The same window is printed twice and only the format settings change between. The first print
// uses a point for decimals, a comma for thousands and hours with a point, the second the
// defaults; the query and the fields given in the first script still stand for the second.
TEST_F(HostPrintRoad, WorkstationFormatSettingsReachTheEdition) {
  Pedido(1, {{10, 1}, {11, 1}});
  std::string script = std::string(kJanela) + "print-query Q_Relatorio " + Q(RelatorioSql(PaginaInteira(3))) +
                       "\nprint-set edGrau1 -18\n";
  std::string out = Run(script +
                        "print-format DecimalSeparator .\nprint-format ThousandSeparator ,\n"
                        "print-format LongTimeFormat hh.nn\n"
                        "print ex_impressao_certificado_sanitario_quistal as ponto\n");
  EXPECT_EQ(failed_, 0) << out;
  std::vector<std::string> page = Report("ponto");
  // The highest index used below is 44, so 45 lines are needed. The check must stop the test, as
  // indexing past the vector's end is undefined.
  ASSERT_GE(page.size(), 45u);
  EXPECT_EQ(page[15].substr(79, 15), "        250.250") << "a row's weight";
  // The field is 15 characters wide and filled with blanks on the left. The total 1501.5 reads
  // "1,501.500" with the separators exchanged and "1.501,500" with the defaults further down.
  // substr throws when the line is shorter than 79 characters, so a page that is out of place ends
  // the test with an exception.
  EXPECT_EQ(page[34].substr(79, 15), "      1,501.500") << "the page's weight";
  EXPECT_EQ(page[44].substr(48, 5), "14.05") << "the seal time in the long time format";
  // Back to the workstation's own settings.
  out = Run("print-format default\nprint ex_impressao_certificado_sanitario_quistal as virgula\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_EQ(Report("virgula")[34].substr(79, 15), "      1.501,500");
  struct Case {
    const char* line;
    const char* error;
  } mistakes[] = {
      {"print-format DecimalSeparator ..\n", "DecimalSeparator wants one character, got '..'"},
      {"print-format Moeda R$\n", "the workstation has no format setting Moeda"},
      {"print-format ThousandSeparator ,\n",
       "the workstation's decimal and thousands separators are both ','"},
      {"print-format ShortDateFormat \"\"\n", "ShortDateFormat wants a format"},
  };
  // Each mistake is followed by a print command that must not be reached: no line beginning "host:
  // print " may appear. The third case is a clash and no bad value: a comma is a fine thousands
  // separator, but the decimal one already is a comma.
  for (const Case& m : mistakes) {
    out = Run(std::string(m.line) + "print ex_impressao_certificado_sanitario_quistal as nunca\n");
    EXPECT_EQ(failed_, 1) << m.line;
    EXPECT_TRUE(Has(out, m.error)) << out;
    EXPECT_FALSE(Has(out, "host: print ")) << "stopped before the call\n" << out;
  }
  // Reads the setting straight from the process, which works because the host runs inside the
  // test. The comma proves that the refused ".." didn't get written before the check.
  EXPECT_EQ(FormatSettings.DecimalSeparator, ',') << "a refused setting changes nothing";
  // FormatSettings belongs to the process and not to the app, so the default is restored for
  // whatever test comes next.
  Run("print-format default\n");
}

TEST_F(HostPrintRoad, QueriesStandWhereTheHostLeftThem) {
  // Rows 1 and 2 of order 1 (edible), row 3 of order 2 (inedible): the full-page edition
  // checks the order of the row current on entry, then prints from the first row.
  Pedido(1, {{10, 1}, {11, 1}});
  // Order 2 is written by hand, since a second call of Pedido would insert company 7 again. It
  // gets an invoice, 200, and the inedible product 20, which is what the edible check joins, and
  // no lots.
  Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (2, 7)");
  Sql("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (200, 2)");
  Sql("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, COMESTIVEL) VALUES (20, 0)");
  Sql("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (200, "
      "20)");
  std::vector<Linha> rows = PaginaInteira(3);
  // Moves the third row to the other order and its inedible product. With the report left on row 3
  // the edition chooses the inedible body, although the goods it then prints start with row 1: the
  // choice hangs on the current row at entry.
  rows[2].Pedido = 2;
  rows[2].Produto = 20;
  std::string script =
      std::string(kJanela) + "print-query Q_Relatorio " + Q(RelatorioSql(rows)) +
      "\nprint-query Q_Empresa \"SELECT 'CIDADE ALTA - MG' CIDADE FROM DUAL UNION ALL SELECT 'PORTO NOVO - "
      "SC' "
      "CIDADE FROM DUAL\"\n"
      "print-query Q_SIF \"SELECT '1234' SIF FROM DUAL UNION ALL SELECT '5678' FROM DUAL\"\n"
      "print-query Q_Pedidos \"SELECT 1 SEQUENCIAL_PEDIDO, NULL OBSERVACAO_CERTIFICADO FROM DUAL UNION ALL "
      "SELECT 2, NULL FROM DUAL\"\n"
      "print-selected 1\n";
  std::string out =
      Run(script +
          "print-row Q_Relatorio 3\nprint-row Q_Empresa 2\nprint-row Q_SIF 2\nprint-row Q_Pedidos 2\n"
          "print ex_impressao_certificado_sanitario_quistal as terceira state\n");
  EXPECT_EQ(failed_, 0) << out;
  std::vector<std::string> page = Report("terceira");
  ASSERT_GE(page.size(), 49u);
  EXPECT_EQ(page[18].substr(7, 24), "MIUDO BOVINO CONGELADO 1") << "inedible body from line 19\n" << out;
  // The city is set to the right in 30 characters: 15 blanks and the 15 of "PORTO NOVO - SC". It
  // comes from the second row of Q_Empresa, where print-row had left it, and not from the first.
  EXPECT_EQ(page[48].substr(61, 30), std::string(15, ' ') + "PORTO NOVO - SC") << "the second company's city";
  for (const char* state :
       {"Q_Relatorio: open, Eof = true, row 3 of 3", "Q_Empresa: open, Eof = false, row 2 of 2",
        "Q_SIF: open, Eof = false, row 2 of 2", "Q_Pedidos: open, Eof = false, row 2 of 2",
        "Q_Pedidos current order = 2", "DBGrid2 selected rows = 1",
        "Q_SIF SQL (1 line(s)):", "Q_Verifica_Imprime_Dados: open, Eof = true, row 0 of 0"})
    EXPECT_TRUE(Has(out, "  " + std::string(state))) << state << "\n" << out;

  // A row past the end stops the script before the call.
  out = Run("print-row Q_Relatorio 4\nprint ex_impressao_certificado_sanitario_quistal as nunca\n");
  EXPECT_EQ(failed_, 1);
  EXPECT_TRUE(Has(out, "Q_Relatorio has 3 row(s): row 4 is past the end")) << out;
  EXPECT_FALSE(Has(out, ": returned")) << out;
  // Rows are counted from 1, so 0 is refused as well as a query the window doesn't have.
  for (const char* bad : {"print-row Q_Relatorio 0\n", "print-row Q_Nada 1\n"}) {
    Run(bad);
    EXPECT_EQ(failed_, 1) << bad;
  }
}

// Setting a width changes the lines the memo shows and not its text: each reading must give the
// same quoted text, with breaks as \r\n, and then the lines. At 64 the first line stops after 60
// characters, because "menos" would reach 65. At 40 the line's blank is the 40th character, so it
// shows whether the blank at a break is kept or dropped.
TEST_F(HostPrintRoad, MemoLinesAreTheLinesItShows) {
  const std::string text =
      "Carga inspecionada e lacrada na origem, mantida congelada a menos dezoito graus.\n"
      "Sem avarias.";
  std::string out = Run("print-set Memo1 " + Q(text) +
                        "\nprint-get Memo1\nprint-memo Memo1 40\nprint-get Memo1\nprint-memo Memo1 drop\n"
                        "print-get Memo1\nprint-memo Memo1 64\nprint-get Memo1\nprint-memo Memo1 keep\n"
                        "print-get Memo1\nprint-memo Memo1 off\nprint-get Memo1\n");
  EXPECT_EQ(failed_, 0) << out;
  const std::string quoted =
      "host: Memo1 = \"Carga inspecionada e lacrada na origem, mantida congelada a menos dezoito graus.\\r\\n"
      "Sem avarias.\"\n";
  // As designed, the platform's rule: the blank at a break stays at the end of its line.
  const std::string kept64 = quoted +
                             "host: Memo1 lines (3, wrapped at 64, the blank at a break kept):\n"
                             "host:   | Carga inspecionada e lacrada na origem, mantida congelada a \n"
                             "host:   | menos dezoito graus.\n"
                             "host:   | Sem avarias.\n";
  // Adding the start of the next reading pins the end of the list: a fourth line after the three
  // would break the match.
  EXPECT_TRUE(Has(out, kept64 + "host: Memo1 = ")) << out;
  EXPECT_TRUE(Has(out, quoted + "host: Memo1 lines (3, wrapped at 40, the blank at a break kept):\n"
                                "host:   | Carga inspecionada e lacrada na origem, \n"
                                "host:   | mantida congelada a menos dezoito graus.\n"
                                "host:   | Sem avarias.\n"))
      << out;
  EXPECT_TRUE(Has(out, quoted + "host: Memo1 lines (3, wrapped at 40, the blank at a break dropped):\n"
                                "host:   | Carga inspecionada e lacrada na origem,\n"
                                "host:   | mantida congelada a menos dezoito graus.\n"
                                "host:   | Sem avarias.\n"))
      << out;
  EXPECT_TRUE(Has(out, quoted + "host: Memo1 lines (3, wrapped at 64, the blank at a break dropped):\n"
                                "host:   | Carga inspecionada e lacrada na origem, mantida congelada a\n"
                                "host:   | menos dezoito graus.\n"
                                "host:   | Sem avarias.\n"))
      << out;
  // The same block has to occur twice, once as the window was designed and once after keep. find
  // and rfind give different places only then; with one occurrence, or with none, they are equal
  // and the check fails.
  EXPECT_NE(out.find(kept64), out.rfind(kept64)) << "the designed rule again after keep\n" << out;
  EXPECT_TRUE(Has(out, "host: Memo1 lines (2, not wrapped):\n")) << out;
  out = Run("print-memo Memo1 0\n");
  EXPECT_EQ(failed_, 1);
  EXPECT_TRUE(Has(out, "a memo's width is a number of characters above 0")) << out;
}

// The page of RDprint1 is narrowed to 136 columns so that the text at column 150 is refused on
// purpose. With the error event on, the refusal goes to the event and needs no scripted answer;
// the second half switches it off and has to answer message boxes instead.
TEST_F(HostPrintRoad, BothPrintersInOneOrderedLogWithTheErrorEvent) {
  Pedido(1, {{10, 1}, {11, 1}});
  std::string out =
      Run(std::string(kJanela) + "print-query Q_Relatorio " + Q(RelatorioSql(PaginaInteira(1))) +
          "\nprint-page RDprint1 44 136\nprint-error-event RDprint1 on\n"
          "print-page RDprint2 50 92\nprint-printer RDprint2 FonteTamanhoPadrao cpp12\n"
          "print-printer RDprint2 TamanhoQteLPP lpp8\n"
          "print ex_impressao_certificado_sanitario_quistal as evento log state\n");
  EXPECT_EQ(failed_, 0) << out;
  // RDprint2's report was not opened; its settings come first, then RDprint1's report.
  EXPECT_TRUE(Has(out,
                  "  RDprint2 [0] TamanhoQteLinhas := 50\n  RDprint2 [0] TamanhoQteColunas := 92\n"
                  "  RDprint2 [0] FonteTamanhoPadrao := 1\n  RDprint2 [0] TamanhoQteLPP := 1\n"
                  "  RDprint1 [1] Abrir()\n"))
      << out;
  EXPECT_TRUE(Has(out,
                  "  RDprint1 [1] ImpF(50, 150, \"2026\", 64, 536870911) -> Erro #09 - (POSIÇÃO INVÁLIDA) "
                  "Linha 50, Coluna 150 (to the error event)\n  RDprint1 [1] Fechar()\n"))
      << out;
  // Names given to print-printer come back as numbers: cpp12 is shown as 1 and so is lpp8. The
  // state tells the two printers apart also by whether a report is open and whether an error event
  // is assigned.
  EXPECT_TRUE(
      Has(out,
          "  RDprint1: report open, TamanhoQteLinhas = 44, TamanhoQteColunas = 136, TamanhoQteLPP = 0, "
          "FonteTamanhoPadrao = 3, error event assigned\n"
          "  RDprint2: report not open, TamanhoQteLinhas = 50, TamanhoQteColunas = 92, "
          "TamanhoQteLPP = 1, FonteTamanhoPadrao = 1, error event not assigned\n"))
      << out;
  // Without the event the refusal of a closed report goes to a message box.
  out =
      Run("print-error-event RDprint1 off\nanswer-always \"Relatório não foi aberto\" ok\n"
          "print ex_impressao_certificado_sanitario_quistal as fechado closed log boxes\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "-> Erro #06 - (IMP/IMPF) Relatório não foi aberto...\n")) << out;
  EXPECT_FALSE(Has(out, "(to the error event)")) << out;
  EXPECT_TRUE(Has(out, "MessageDlg [Error] Erro #06 - (IMP/IMPF) Relatório não foi aberto...")) << out;
  // Covers the four ways such a command can be wrong: a value that isn't among the property's
  // names, a property that can't be set, a size of zero, and a printer the window doesn't have.
  // Each has to count as one failure.
  for (const char* bad :
       {"print-printer RDprint2 FonteTamanhoPadrao cpp13\n", "print-printer RDprint2 Cor 1\n",
        "print-printer RDprint1 TamanhoQteColunas 0\n", "print-error-event RDprint3 on\n"}) {
    Run(bad);
    EXPECT_EQ(failed_, 1) << bad;
  }
}

// Each kind of field has its own way of being shown: texts in quotes, check boxes as on or off, a
// radio group as its number from 0 with the caption, dates, times and numbers bare. edGrau2 is
// read without having been set, so its value is the one the window was designed with. A query
// shows whether it is open and then its SQL.
TEST_F(HostPrintRoad, PrintGetReadsAnyWindowField) {
  std::string out = Run(R"(print-set edSerie "2 B"
print-set CheckBox2 on
print-set AdrockRadioGroup1 "Guia de Trânsito"
print-set AdrockDateTimeEdit3 14:05
print-set edit_data_emissao 20/02/2026
print-set edVias 3
print-set NumeroDocumento 5101
print-set Diversos on
print-get edSerie
print-get edGrau2
print-get CheckBox2
print-get CheckBox1
print-get AdrockRadioGroup1
print-get AdrockDateTimeEdit3
print-get edit_data_emissao
print-get edVias
print-get NumeroDocumento
print-get Diversos
print-get RDprint2
print-get Q_SIF
)");
  EXPECT_EQ(failed_, 0) << out;
  for (const char* v : {"host: edSerie = \"2 B\"\n", "host: edGrau2 = \"GRAUS\"\n", "host: CheckBox2 = on\n",
                        "host: CheckBox1 = off\n", "host: AdrockRadioGroup1 = #0 \"Guia de Trânsito\"\n",
                        "host: AdrockDateTimeEdit3 = 14:05:00\n", "host: edit_data_emissao = 20/02/2026\n",
                        "host: edVias = 3\n", "host: NumeroDocumento = 5101\n", "host: Diversos = true\n",
                        "host: RDprint2: report not open, TamanhoQteLinhas = 50, TamanhoQteColunas = 92",
                        "host: Q_SIF: closed\nhost: Q_SIF SQL ("})
    EXPECT_TRUE(Has(out, v)) << v << "\n" << out;
  out = Run("print-get Nada\n");
  EXPECT_EQ(failed_, 1);
  EXPECT_TRUE(Has(out, "the window has no field Nada")) << out;
  // The loose window: its goods query and its memo.
  out =
      Run("print-window avulsa\nprint-query Q_Certificado_Avulsa \"SELECT 'CORTE' DESCRICAO FROM DUAL\"\n"
          "print-get Q_Certificado_Avulsa\nprint-get Edit7\nprint-get Memo1\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out,
                  "host: Q_Certificado_Avulsa: closed\nhost: Q_Certificado_Avulsa SQL (1 line(s)):\n"
                  "host:   | SELECT 'CORTE' DESCRICAO FROM DUAL\n"))
      << out;
  // Edit7 and Memo1 are read as designed: the script sets neither. An empty memo has 0 lines, not
  // one empty line, and still tells the width it wraps at.
  EXPECT_TRUE(Has(out, "host: Edit7 = \"03\"\n")) << out;
  EXPECT_TRUE(Has(out, "host: Memo1 lines (0, wrapped at 64, the blank at a break kept):\n")) << out;
}

// Company 7 has invoices of 02/03 and 04/03, and the later date is the answer. The one of 09/03
// belongs to company 8 and must not count for 7; company 9 has none and gets null. The first
// checks go through the script, the last through a bound parameter as the editions ask it.
TEST_F(HostPrintRoad, BillingDateOfTheSuite) {
  // The billing-date editions' query, with rows a script gives.
  std::string out = Run(
      R"S(sql "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, DATA_EMISSAO) VALUES (1, 7, TO_DATE('02/03/2026', 'DD/MM/YYYY'))"
sql "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, DATA_EMISSAO) VALUES (2, 7, TO_DATE('04/03/2026', 'DD/MM/YYYY'))"
sql "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, DATA_EMISSAO) VALUES (3, 8, TO_DATE('09/03/2026', 'DD/MM/YYYY'))"
sql-check "SELECT TO_CHAR(KORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(7), 'DD/MM/YYYY') FROM DUAL" "04/03/2026"
sql-check "SELECT KORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(9) FROM DUAL" "(null)"
)S");
  EXPECT_EQ(failed_, 0) << out;
  auto st = app_->Session().Prepare(
      "SELECT KORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(:CODIGO_EMPRESA) Data_Faturamento FROM DUAL");
  st->Bind("CODIGO_EMPRESA", Variant(8));
  st->Execute();
  ASSERT_TRUE(st->Fetch());
  // The alias is written Data_Faturamento without quotes, and an unquoted name comes back in
  // capitals. Code that looks the column up by name has to reckon with that.
  EXPECT_EQ(st->Column(0).Name, "DATA_FATURAMENTO");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", st->Value(0).AsDateTime()), "09/03/2026");
}

// Blanks, then the text: a page line's part worked out from the stationery's columns.
std::string B(int blanks, const std::string& text) {
  // Nested calls keep two things apart: the gap before a field and the fill that sets a number to
  // the right in it. B(54, B(8, "100,000")) is 54 blanks up to the field, then 8 that bring the 7
  // characters to the field's 15.
  return std::string(static_cast<size_t>(blanks), ' ') + text;
}

TEST_F(HostPrintRoad, ShortEditionsWithTheWindowsTrailers) {
  const std::string stars73(73, '*');
  struct Case {
    const char* entry;
    std::string set;                                  // beyond the common set-up
    std::vector<std::pair<int, std::string>> linhas;  // page 1's line number and text
    const char* carimbo;                              // the stamp block's loop line
    const char* depois;                               // the host's output after the call
  } cases[] = {
      {"ex_impressao_guia_transito_osmalta",
       "print-set Memo1 um\n",
       {{13, B(9, "CORTE 1") + B(54, B(8, "100,000")) + B(6, B(5, "2,00")) + B(7, "CX")},
        {15, B(7, stars73)},
        {16, B(11, "um")},  // the label lies under the line's six blanks
        {23, B(24, "501 a 503") + B(15, "1") + B(21, B(10, "0,000")) + B(6, B(5, "0,00")) + B(6, "0 GRAUS")}},
       "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA",
       ""},
      {"ex_ImpressaoGuiaTransitoUlmaro",
       "print-query Q_Verifica_Imprime_Dados \"SELECT 1 IMPRIME_DADOS_CERTIFICADO, 0 SOMA_FRETE_NOTA FROM "
       "DUAL\"\n",
       {{11, B(9, "CORTE 1") + B(51, B(8, "100,000")) + B(9, B(5, "2,00")) + B(7, "CX")},
        {13, B(7, stars73)},
        {26, B(30, "OSMALTA")},
        {36, B(47, B(9, "PORTO NOVO - MT")) + B(20, "05") + B(10, "Março") + B(25, "26")}},
       "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA",
       ""},
      {"ex_impressao_certificado_sanitario_osmalta",
       "print-set Memo1 \"  observação final\"\n",
       {{12, B(19, "CORTE 1") + B(71, B(8, "100,000")) + B(4, B(8, "2,00")) + B(8, "CX")},
        {14, B(14, std::string(89, '*'))},
        {15, B(14, "observação final")},
        {34, B(54, "CIDADE ALTA - MG") + B(23, "20") + B(10, "Fevereiro") + B(20, "2026")}},
       "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA",
       ""},
      {"ex_impressao_guia_transito_ulmaro_velandra",
       "print-set Diversos on\nprint-set DiversosVerificado on\n",
       {{11, B(1, "CORTE 1") + B(59, B(8, "100,000")) + B(9, B(5, "2,00")) + B(7, "CX")},
        {13, B(1, std::string(76, '*'))},
        {27, B(19, "BOI BOM") + B(58, "DIVERSOS")},
        {29, B(19, "RODOVIARIO") + B(49, "DIVERSOS")}},
       "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA",
       ""},
      {"ex_impressao_guia_transito_tarvo",
       "print-set Memo1 \"um\\ndois\"\n",
       {{15, B(6, "CORTE 1") + B(66, B(8, "100,000")) + B(6, B(5, "2,00")) + B(7, "CX")},
        {17, B(5, stars73)},
        {18, B(11, "um")},
        {19, B(11, "dois LACRADO")}},
       "FOR REG IN (SELECT LE.ID_LOTE_ENTRADA",
       "host: Memo1 = \"um dois\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Limpa();
    Pedido(1, {{10, 1}});
    // Only the first row has an observation. The last edition of the table joins it to the memo's
    // last line, where "dois LACRADO" is expected; the others mustn't show it at the lines
    // checked.
    std::vector<Linha> rows = {Linha{"CORTE 1", 100, 2, "CX"}, Linha{"CORTE 2", 200, 4, "CX"}};
    rows[0].Observacao = "LACRADO";
    // The case's own commands come after the common ones, so a case can replace a query already
    // given: the Ulmaro case does so with IMPRIME_DADOS_CERTIFICADO = 1. The statement log has to
    // be on before the print, or the two expect-statement lines after it would have nothing to
    // search; a statement they don't find counts in failed_.
    std::string out =
        Run("print-window\n" + std::string(kJanela) + "print-query Q_Relatorio " + Q(RelatorioSql(rows)) +
            "\nprint-query Q_Verifica_Imprime_Dados \"SELECT 0 IMPRIME_DADOS_CERTIFICADO, 0 SOMA_FRETE_NOTA "
            "FROM DUAL\"\n" +
            "print-set NumeroDocumento 4711\n" + c.set + "statement-log on\nprint " + c.entry +
            " as curta\nexpect-statement " + Q(c.carimbo) +
            "\nexpect-statement \"NUMERO_DOCUMENTO=4711\"\nprint-get Memo1\n");
    EXPECT_EQ(failed_, 0) << out;
    EXPECT_TRUE(Has(out, "host: print " + std::string(c.entry) + ": returned")) << out;
    EXPECT_TRUE(Has(out, c.depois)) << out;
    std::vector<std::string> page = Report("curta");
    for (const auto& [n, text] : c.linhas) {
      // Line numbers start at 1 as in the stationery, the vector at 0. The bound is asserted so
      // that a short page ends the test with a clear message.
      ASSERT_LT(static_cast<size_t>(n - 1), page.size());
      // Compares the whole line, so a text too many to the right of the expected ones fails too.
      EXPECT_EQ(page[static_cast<size_t>(n - 1)], text) << "line " << n;
    }
    EXPECT_EQ(Lotes(), "1000:C:4711\n");
  }
}

// The first script keeps the report's columns and takes away its rows with WHERE 1 = 0. This
// edition then returns normally instead of cancelling, prints neither goods nor the line of
// asterisks, and leaves the lot unstamped. The second takes away a column, and there the lot is
// already stamped when the error comes.
TEST_F(HostPrintRoad, ShortEditionsWithoutRowsOrWithAMissingColumn) {
  Pedido(1, {{10, 1}});
  std::string out =
      Run("print-window\n" + std::string(kJanela) +
          "print-query Q_Verifica_Imprime_Dados \"SELECT 0 IMPRIME_DADOS_CERTIFICADO, 0 "
          "SOMA_FRETE_NOTA FROM DUAL\"\nprint-query Q_Relatorio " +
          Q("SELECT * FROM (" + RelatorioSql({Linha{"CORTE 1", 100, 2, "CX"}}) + ") WHERE 1 = 0") +
          "\nstatement-log on\nprint ex_impressao_guia_transito_osmalta as vazia\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_guia_transito_osmalta: returned")) << out;
  EXPECT_FALSE(Has(ReadAll(Out("vazia.txt")), "CORTE"));
  EXPECT_FALSE(Has(ReadAll(Out("vazia.txt")), "*****"));
  EXPECT_EQ(Lotes(), "1000::\n");
  // The report lacks NATUREZA_VOLUME: the database error reaches the host after the stamp.
  out = Run(
      "print-query Q_Relatorio \"SELECT 'CORTE' DESCRICAO, 1 PESO, 1 QUANTIDADE, 'C' CONSIGNATARIO, 'D' "
      "DESTINO FROM DUAL\"\nprint-set NumeroDocumento 9\nprint ex_ImpressaoGuiaTransitoUlmaro as falta\n");
  EXPECT_TRUE(Has(out, "host: print ex_ImpressaoGuiaTransitoUlmaro: error EDatabaseError: ")) << out;
  EXPECT_TRUE(Has(ReadAll(Out("falta.txt")), "CORTE")) << "what was printed stays";
  EXPECT_EQ(Lotes(), "1000:C:9\n");
}

}  // namespace

namespace {

// Statements logged during a print, as `statement-log print` shows them.
int Count(const std::string& text, const std::string& part) {
  // Steps on by one character after each find, so overlapping finds would count as well; the
  // statement texts searched for here don't overlap themselves. Used where a statement must run an
  // exact number of times, which Has can't tell.
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(HostPrintRoad, QuistalTarvoAndQuistalGuidesThroughTheEntryPoints) {
  // The edition tests' rows and pages; each export's check and stamp as the session ran them.
  const std::string check =
      "FROM KORVA_MAT.NOTA_SAIDA NOTA , KORVA_VEN.ITEM_SAIDA_PRODUTO ITEM , KORVA_VEN.PRODUTO "
      "PROD WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA AND "
      "ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO AND NOTA.SEQUENCIAL_PEDIDO = "
      ":SEQUENCIAL_PEDIDO [SEQUENCIAL_PEDIDO=1]";
  const std::string update =
      "KORVA_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO, NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO "
      "WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA; END LOOP; END; [SEQUENCIAL_PEDIDO=1, SEQUENCIAL_PRODUTO=";
  // The statements are put together from two parts: the case holds the head, where the editions
  // differ by their tag, and the constants above hold the shared tail with the bound values. The
  // member check and the constant check are thus two halves of one text.
  struct Case {
    const char* entry;
    int comestivel, rows;
    std::string obs, set;
    const char* expected;
    std::string check, loop, update, lots;
  } cases[] = {
      {"ex_ImpressaoCertificadoSanitarioQuistalTarvo", 1, 5, "", "", "tarvo_certificado",
       "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "BEGIN FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA FROM", " LOOP UPDATE /*PRG# 8274*/ ",
       "1000:C:815\n1001:C:815\n"},
      {"ex_ImpressaoGuiaTransitoQuistalTarvo", 0, 3, std::string(130, 'o'),
       "print-set AdrockRadioGroup1 #0\n", "tarvo_guia",
       "SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "BEGIN FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA FROM", " LOOP UPDATE /*PRG# 8273*/ ",
       "1000:G:815\n1001:G:815\n"},
      {"ex_impressao_guia_transito_quistal", 1, 3, std::string(130, 'o'), "", "quistal_guia_comestivel",
       "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "BEGIN FOR REG IN (SELECT LE.ID_LOTE_ENTRADA FROM", " LOOP UPDATE ", "1000:C:815\n1001:C:815\n"},
      {"ex_impressao_guia_transito_quistal", 0, 3, std::string(130, 'o'), "", "quistal_guia_nao_comestivel",
       "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
       "BEGIN FOR REG IN (SELECT LE.ID_LOTE_ENTRADA FROM", " LOOP UPDATE ", "1000:C:815\n1001:C:815\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Limpa();
    Pedido(1, {{10, c.comestivel}, {11, c.comestivel}});
    std::string out =
        Run("print-window\n" + std::string(kJanela) + "print-query Q_Relatorio " +
            Q(RelatorioSql(PaginaInteira(c.rows, c.obs))) +
            "\nprint-set NumeroDocumento 815\nprint-set edGrau1 -18\n" + c.set + "statement-log on\nprint " +
            c.entry + " as " + c.expected + "\nstatement-log print\n");
    EXPECT_EQ(failed_, 0) << out;
    EXPECT_TRUE(Has(out, "host: print " + std::string(c.entry) + ": returned")) << out;
    EXPECT_EQ(ReadAll(Out(std::string(c.expected) + ".txt")), printing_test::Esperado(c.expected));
    EXPECT_EQ(Lotes(), c.lots);
    // The edible check runs once for a call, however many rows there are, and for order 1, the
    // order of the current row.
    EXPECT_EQ(Count(out, c.check + check), 1) << out;
    // The stamp's block runs for each report row, so five rows make five blocks although just two
    // lots exist: the later ones write the same lots again.
    EXPECT_EQ(Count(out, c.loop), c.rows) << "one stamp a row\n" << out;
    // Takes the type letter out of the expected lots: in "1000:C:815" the character at index 5 is
    // C. The second case expects G; it is the one that sets the radio group to #0, the caption
    // "Guia de Trânsito".
    const std::string type = c.lots.substr(5, 1);
    for (int produto : {10, 11})
      EXPECT_TRUE(Has(out, c.update + update + std::to_string(produto) + ", TIPO_DOCUMENTO='" + type +
                               "', NUMERO_DOCUMENTO=815]"))
          << out;
  }
}

TEST_F(HostPrintRoad, QuistalGuidesWithoutProductsAreCancelled) {
  // An empty selection, and a report left on a row whose order has no products.
  Pedido(1, {{10, 1}});
  std::vector<Linha> rows = PaginaInteira(2);
  // Order 2 isn't in the tables, so the check finds no product for the second row. print-row then
  // leaves the report standing on it: the print is cancelled although row 1 belongs to an order
  // that does have a product.
  rows[1].Pedido = 2;
  for (const char* entry : {"ex_ImpressaoCertificadoSanitarioQuistalTarvo",
                            "ex_ImpressaoGuiaTransitoQuistalTarvo", "ex_impressao_guia_transito_quistal"}) {
    SCOPED_TRACE(entry);
    for (const std::string& setUp :
         {std::string("print-orders\n"), std::string(kJanela) + "print-query Q_Relatorio " +
                                             Q(RelatorioSql(rows)) + "\nprint-row Q_Relatorio 2\n"}) {
      std::string out = Run("print-window\n" + setUp +
                            "answer \"Não há produtos para imprimir!\" ok\nstatement-log on\nprint " + entry +
                            " as vazio boxes\nstatement-log print\n");
      EXPECT_EQ(failed_, 0) << out;
      EXPECT_TRUE(
          Has(out, std::string("host: print ") + entry + ": cancelled print\nhost: nothing printed\n"))
          << out;
      EXPECT_TRUE(Has(out, "  MessageDlg [Error] Não há produtos para imprimir! (OK) -> OK\n")) << out;
      // The log is printed by the script's last command, so a stamp that had run would be in the
      // output. Without that command this check would hold whatever happened.
      EXPECT_FALSE(Has(out, "BEGIN FOR REG IN")) << "nothing stamped\n" << out;
      EXPECT_FALSE(fs::exists(Out("vazio.txt")));
      EXPECT_EQ(Lotes(), "1000::\n");
    }
  }
}

}  // namespace

namespace {

// The short editions with their own parties: the documents of the edition tests
// (tests/printing/curtas_proprias.h) through each export, with the check and stamp the
// session ran.
class HostPrintProprias : public HostPrintRoad {
 protected:
  // The report rows with the first row's production and expiry text.
  static std::string RelatorioValidade() {
    // Wraps the report query and adds one column. The CASE has no ELSE, so rows other than ORDEM 0
    // get null there. The sort is repeated outside, since the order of the inner query isn't bound
    // to survive the outer one.
    return "SELECT R.*, CASE ORDEM WHEN 0 THEN " + QuotedStr(printing_test::kValidadePrimeira) +
           " END producao_validade_produto FROM (" + RelatorioSql(printing_test::LinhasDocumento()) +
           ") R ORDER BY ORDEM";
  }
  std::string Prepara(const std::string& relatorio) {
    // The page size comes after the common set-up and so replaces its 44 by 160. The text ends
    // with a line break, so callers add their next command directly.
    return "print-window\n" + std::string(kJanela) + "print-page RDprint1 51 156\nprint-query Q_Relatorio " +
           Q(relatorio) + "\nprint-set NumeroDocumento 4711\n";
  }
};

TEST_F(HostPrintProprias, EachExportPrintsItsDocumentChecksAndStamps) {
  const std::string check =
      " DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL FROM KORVA_MAT.NOTA_SAIDA NOTA, "
      "KORVA_VEN.ITEM_SAIDA_PRODUTO ITEM, KORVA_VEN.PRODUTO PROD WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = "
      "ITEM.SEQUENCIAL_NOTA_SAIDA AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO AND "
      "NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE=0)";
  // A case without a tag is an edition that makes no edible check at all; the test then demands
  // that the log has none, instead of skipping the question.
  struct Case {
    const char* entry;
    const char* expected;
    std::string set;
    const char* tag;   // the check's tag; none: no check
    const char* loop;  // the stamp's loop line
  } cases[] = {
      {"ex_impressao_certificado_sanitario_nordisca", "nordisca_certificado", "print-set CheckBox1 on\n",
       nullptr, "BEGIN FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA FROM"},
      {"ex_impressao_guia_transito_nordisca", "nordisca_guia", "print-set CheckBox1 on\n", nullptr,
       "BEGIN FOR REG IN (SELECT LE.ID_LOTE_ENTRADA FROM"},
      {"ex_impressao_certificado_sanitario_hervoset", "hervoset_certificado", "", "/*PRG#8936*/",
       "BEGIN FOR REG IN (SELECT LE.ID_LOTE_ENTRADA FROM"},
      {"ex_impressao_guia_transito_hervoset", "hervoset_guia", "print-set SegundoLayout on\n", nullptr,
       "BEGIN FOR REG IN (SELECT LE.ID_LOTE_ENTRADA FROM"},
      {"ex_impressao_certificado_sanitario_feltrano", "feltrano_certificado", "", "/*PRG#8992*/",
       "BEGIN FOR REG IN (SELECT LE.ID_LOTE_ENTRADA FROM"},
      {"ex_impressao_guia_transito_feltrano", "feltrano_guia", "", nullptr,
       "BEGIN FOR REG IN (SELECT LE.ID_LOTE_ENTRADA FROM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Limpa();
    Pedido(1, {{10, 1}});
    // The validity column is in the report for all cases, while CheckBox1 is switched on just for
    // the Nordisca ones. The fields edObsGeral and Memo1 are the same for each case, so they stand
    // after the case's own commands.
    std::string out = Run(Prepara(RelatorioValidade()) + c.set +
                          "print-set edObsGeral \"Carga lacrada.\"\nprint-set Memo1 \"Manter refrigerado.\"\n"
                          "statement-log on\nprint " +
                          c.entry + " as " + c.expected + " state\nstatement-log print\n");
    EXPECT_EQ(failed_, 0) << out;
    EXPECT_TRUE(Has(out, "host: print " + std::string(c.entry) + ": returned")) << out;
    EXPECT_EQ(ReadAll(Out(std::string(c.expected) + ".txt")), printing_test::Esperado(c.expected));
    EXPECT_EQ(Lotes(), "1000:C:4711\n");
    EXPECT_EQ(Count(out, "NVL(PROD.COMESTIVEL"), c.tag ? 1 : 0) << out;
    if (c.tag) {
      // The tag sits between SELECT and DISTINCT, so the full text is built here from three parts.
      // The orders come from the list in KORVA.CLAUSULA_IN and not from a bound value, unlike in
      // the full-page editions.
      EXPECT_TRUE(Has(out, std::string("SELECT ") + c.tag + check)) << out;
    }
    EXPECT_EQ(Count(out, c.loop), 1) << out;
    // The bracket opens directly with the document type: no order and no product is bound. One
    // such block stamps for the whole call, where the full-page editions run one for each row.
    EXPECT_TRUE(Has(out, "[TIPO_DOCUMENTO='C', NUMERO_DOCUMENTO=4711]")) << out;
    EXPECT_TRUE(Has(out, "  UltimoConsignatario = \"FRIGORIFICO DESTINO LTDA\"\n")) << out;
  }
}

TEST_F(HostPrintProprias, EmptyCertificatesCancelAndAMissingColumnStops) {
  Pedido(1, {{10, 1}});
  for (const char* entry :
       {"ex_impressao_certificado_sanitario_hervoset", "ex_impressao_certificado_sanitario_feltrano"}) {
    SCOPED_TRACE(entry);
    // Prepara gives a report that has rows and chooses order 1; the bare print-orders after it
    // empties the choice. The cancellation therefore comes from the chosen orders and not from an
    // empty report.
    std::string out =
        Run(Prepara(RelatorioSql(printing_test::LinhasDocumento())) +
            "print-orders\nanswer \"Não há produtos para imprimir!\" ok\nstatement-log on\nprint " + entry +
            " as vazio boxes\nstatement-log print\n");
    EXPECT_EQ(failed_, 0) << out;
    EXPECT_TRUE(Has(out, std::string("host: print ") + entry + ": cancelled print\nhost: nothing printed\n"))
        << out;
    EXPECT_TRUE(Has(out, "  MessageDlg [Error] Não há produtos para imprimir! (OK) -> OK\n")) << out;
    EXPECT_FALSE(Has(out, "BEGIN FOR REG IN")) << out;
    EXPECT_FALSE(fs::exists(Out("vazio.txt")));
  }
  EXPECT_EQ(Lotes(), "1000::\n");
  // The expiry text asked for and not in the report: the error after the first row.
  std::string out =
      Run(Prepara(RelatorioSql(printing_test::LinhasDocumento())) +
          "print-orders 1\nprint-set CheckBox1 on\nprint ex_impressao_guia_transito_nordisca as falta\n");
  // CheckBox1 asks for the validity text, which this report lacks. The column is missed after the
  // first goods line has been printed, so exactly one CORTE stands in the file, and the lot was
  // stamped before that.
  EXPECT_TRUE(Has(out, "host: print ex_impressao_guia_transito_nordisca: error EDatabaseError: ")) << out;
  std::vector<std::string> page = Report("falta");
  ASSERT_GE(page.size(), 15u);
  // Six blanks and the 14 characters of "CORTE BOVINO 1" make the 20 compared. What follows on the
  // line is left open.
  EXPECT_EQ(page[14].substr(0, 20), B(6, "CORTE BOVINO 1"));
  EXPECT_EQ(Count(ReadAll(Out("falta.txt")), "CORTE"), 1);
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
}

TEST_F(HostPrintRoad, LunarisTremosaZevoraAndBrevinaThroughTheEntryPoints) {
  // The edition tests' rows and pages; each export's check and stamp as the session ran them,
  // and the page settings it wrote.
  const std::string check =
      "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL FROM KORVA_MAT.NOTA_SAIDA NOTA , "
      "KORVA_VEN.ITEM_SAIDA_PRODUTO ITEM , KORVA_VEN.PRODUTO PROD WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = "
      "ITEM.SEQUENCIAL_NOTA_SAIDA AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO AND "
      "NOTA.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO [SEQUENCIAL_PEDIDO=1]";
  const std::string update =
      " LOOP UPDATE KORVA_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO, NUMERO_DOCUMENTO = "
      ":NUMERO_DOCUMENTO WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA; END LOOP; END; [SEQUENCIAL_PEDIDO=1, "
      "SEQUENCIAL_PRODUTO=";
  // One case holds the product's edible flag, the row observation, the reference document, the
  // head of the stamp's statement, and the page settings the edition itself writes. An empty
  // settings text is a demand too: such an edition must leave the page as the host set it.
  struct Case {
    const char* entry;
    int comestivel;
    std::string obs;
    const char* expected;
    std::string loop, settings;
  } cases[] = {
      {"ex_impressao_guia_transito_quistal_lunaris", 1, std::string(130, 'o'), "lunaris_guia",
       "BEGIN FOR REG IN (SELECT LE.ID_LOTE_ENTRADA FROM", ""},
      {"ex_impressao_guia_transito_tremosa", 0, std::string(140, 'o'), "tremosa_guia",
       "BEGIN FOR REG IN (SELECT LE.ID_LOTE_ENTRADA FROM",
       "RDprint1 [1] TamanhoQteLPP := 1\nRDprint1 [1] TamanhoQteLinhas := 48\n"
       "RDprint1 [1] TamanhoQteColunas := 136\nRDprint1 [1] FonteTamanhoPadrao := 3\n"},
      {"ex_impressao_certificado_sanitario_zevora", 1, std::string(130, 'o'), "zevora_comestivel",
       "BEGIN FOR REG IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA FROM", ""},
      {"ex_impressao_certificado_sanitario_zevora", 0, std::string(130, 'o'), "zevora_nao_comestivel",
       "BEGIN FOR REG IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA FROM", ""},
      {"ex_impressao_certificado_sanitario_brevina", 1, std::string(130, 'o'), "brevina_comestivel",
       "BEGIN FOR REG IN (SELECT /*PRG# 8165*/ LE.ID_LOTE_ENTRADA FROM",
       "RDprint1 [1] TamanhoQteLinhas := 57\nRDprint1 [1] TamanhoQteColunas := 155\n"
       "RDprint1 [1] TamanhoQteLPP := 1\nRDprint1 [1] FonteTamanhoPadrao := 4\n"},
      {"ex_impressao_certificado_sanitario_brevina", 0, std::string(130, 'o'), "brevina_nao_comestivel",
       "BEGIN FOR REG IN (SELECT /*PRG# 8165*/ LE.ID_LOTE_ENTRADA FROM",
       "RDprint1 [1] TamanhoQteLinhas := 57\nRDprint1 [1] TamanhoQteColunas := 155\n"
       "RDprint1 [1] TamanhoQteLPP := 1\nRDprint1 [1] FonteTamanhoPadrao := 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Limpa();
    Pedido(1, {{10, c.comestivel}, {11, c.comestivel}});
    std::string out =
        Run("print-window\n" + std::string(kJanela) + "print-query Q_Relatorio " +
            Q(RelatorioSql(PaginaInteira(3, c.obs))) +
            "\nprint-query Q_Verifica_Imprime_Dados \"SELECT 0 IMPRIME_DADOS_CERTIFICADO FROM DUAL\"\n"
            "print-set NumeroDocumento 815\nprint-set edGrau1 -18\nstatement-log on\nprint " +
            c.entry + " as " + c.expected + " log\nstatement-log print\n");
    EXPECT_EQ(failed_, 0) << out;
    EXPECT_TRUE(Has(out, "host: print " + std::string(c.entry) + ": returned")) << out;
    EXPECT_EQ(ReadAll(Out(std::string(c.expected) + ".txt")), printing_test::Esperado(c.expected));
    EXPECT_EQ(Lotes(), "1000:C:815\n1001:C:815\n");
    EXPECT_EQ(Count(out, check), 1) << out;
    // Three rows give three stamps, each with one tag in its SELECT or with none. The count must
    // be 3 or 0 accordingly, so a tag in the edible check or in the UPDATE would be one too many.
    EXPECT_EQ(Count(out, "/*PRG#"), Count(c.loop, "/*PRG#") * 3) << "tags on the stamp's SELECT only\n"
                                                                 << out;
    EXPECT_EQ(Count(out, c.loop), 3) << "one stamp a row\n" << out;
    for (int produto : {10, 11})
      EXPECT_TRUE(Has(out, update + std::to_string(produto) + ", TIPO_DOCUMENTO='C', NUMERO_DOCUMENTO=815]"))
          << out;
    // Collects the assignments logged on page 1, in the order made. Those of the host carry page
    // 0, as they come before the report is opened, and so stay out; the first two characters
    // dropped are the log's indent.
    std::string settings;
    for (const std::string& l : Lines(out))
      if (l.starts_with("  RDprint1 [1] ") && l.find(" := ") != std::string::npos)
        settings += l.substr(2) + "\n";
    EXPECT_EQ(settings, c.settings);
  }
}

TEST_F(HostPrintRoad, LunarisTremosaZevoraAndBrevinaWithoutProductsAreCancelled) {
  Pedido(1, {{10, 1}});
  struct Case {
    const char* entry;
    // Tells how far an edition got before it cancelled. Tremosa has already written its own page
    // settings, 48 by 136, and they stay on the printer. Brevina, which writes settings too when
    // it prints, still has the host's 44 by 160, so it asks about the products first.
    const char* printer;  // what the host's printer holds after the call
  } cases[] = {
      {"ex_impressao_guia_transito_quistal_lunaris", "TamanhoQteLinhas = 44, TamanhoQteColunas = 160"},
      {"ex_impressao_guia_transito_tremosa",
       "TamanhoQteLinhas = 48, TamanhoQteColunas = 136, TamanhoQteLPP = 1, FonteTamanhoPadrao = 3"},
      {"ex_impressao_certificado_sanitario_zevora", "TamanhoQteLinhas = 44, TamanhoQteColunas = 160"},
      {"ex_impressao_certificado_sanitario_brevina", "TamanhoQteLinhas = 44, TamanhoQteColunas = 160"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The page size is set anew for each case, because the Tremosa call leaves its own values on
    // the printer and the next case expects 44 by 160.
    std::string out =
        Run("print-window\nprint-page RDprint1 44 160\nprint-orders\n"
            "answer \"Não há produtos para imprimir!\" ok\nstatement-log on\nprint " +
            std::string(c.entry) + " as vazio boxes state\nstatement-log print\n");
    EXPECT_EQ(failed_, 0) << out;
    EXPECT_TRUE(
        Has(out, std::string("host: print ") + c.entry + ": cancelled print\nhost: nothing printed\n"))
        << out;
    EXPECT_TRUE(Has(out, "  MessageDlg [Error] Não há produtos para imprimir! (OK) -> OK\n")) << out;
    EXPECT_FALSE(Has(out, "BEGIN FOR REG IN")) << "nothing stamped\n" << out;
    EXPECT_TRUE(Has(out, c.printer)) << out;
    EXPECT_FALSE(fs::exists(Out("vazio.txt")));
    EXPECT_EQ(Lotes(), "1000::\n");
  }
}

}  // namespace

namespace {

// A page line worked out from the stationery: each text at its column.
std::string Colunas(const std::vector<std::pair<int, std::string>>& itens) {
  // Columns count from 1. For {9, "CORTE 1"} and {84, "100,000"} it writes 8 blanks and 7
  // characters, 15 in all, then 83 - 15 = 68 blanks before the second text. The items must be in
  // rising order and must not overlap: the subtraction is unsigned, so an overlap would turn into
  // a huge count and throw.
  std::string out;
  size_t largura = 0;  // in characters
  for (const auto& [coluna, texto] : itens) {
    out.append(static_cast<size_t>(coluna - 1) - largura, ' ');
    out += texto;
    // Counts characters and not bytes: "Março" takes five columns but six bytes in UTF-8. With the
    // byte length each text after an accented one would be expected a column too far to the left.
    largura = static_cast<size_t>(coluna - 1) + static_cast<size_t>(Length(texto));
  }
  return out;
}

class HostPrintSegunda : public HostPrintRoad {
 protected:
  // Line n of page p of the report, on pages of `linhas` lines with a form-feed line between.
  std::string Em(const std::vector<std::string>& r, int p, int n, int linhas = 50) {
    size_t i = static_cast<size_t>((p - 1) * (linhas + 1) + n - 1);
    return i < r.size() ? r[i] : std::string("(past the end)");
  }
};

TEST_F(HostPrintSegunda, SolvaroCertificateOnTheSecondPrinter) {
  Pedido(1, {{10, 1}});
  std::vector<Linha> rows;
  for (int i = 1; i <= 13; ++i) rows.push_back(Linha{"CORTE " + std::to_string(i), 100.0 * i, 2.0 * i, "CX"});
  std::string out =
      Run("print-window\n" + std::string(kJanela) + "print-page RDprint2 50 136\nprint-query Q_Relatorio " +
          Q(RelatorioSql(rows)) +
          "\nprint-set Memo1 \"  observada\"\nprint-set AdrockDateTimeEdit3 0\nstatement-log on\n"
          "print ex_impressao_certificado_sanitario_solvaro on RDprint2 as solvaro\nstatement-log print\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_certificado_sanitario_solvaro: returned")) << out;
  EXPECT_TRUE(Has(out, "2 page(s) written to solvaro.txt")) << out;
  // This edition writes no stamp, so the lot must still be blank at the end although the order
  // exists and the print succeeded.
  EXPECT_FALSE(Has(out, "BEGIN FOR REG IN")) << "no stamp";
  std::vector<std::string> r = Report("solvaro");
  EXPECT_EQ(Em(r, 1, 11), Colunas({{9, "CORTE 1"}, {84, "100,000"}, {103, "2,00"}, {110, "CX"}}));
  EXPECT_EQ(Em(r, 1, 22),
            Colunas({{9, "CORTE 12"}, {82, "1.200,000"}, {102, "24,00"}, {110, "CX"}, {124, "CONTINUA..."}}));
  EXPECT_EQ(Em(r, 1, 24),
            Colunas({{22, "501 a 503"}, {52, "1"}, {82, "7.800,000"}, {101, "156,00"}, {116, "0 GRAUS"}}));
  EXPECT_EQ(Em(r, 1, 26), Colunas({{86, "FRIGORIFICO ORIGEM SA"}}));
  EXPECT_EQ(Em(r, 1, 27), Colunas({{86, "FRIGORIFICO DESTINO LTDA"}}));
  EXPECT_EQ(Em(r, 1, 29), Colunas({{29, "RODOVIARIO"}, {86, "SÃO PAULO - SP"}}));
  EXPECT_EQ(Em(r, 1, 30), Colunas({{30, "00:00:00"}, {86, "778899"}}));
  EXPECT_EQ(Em(r, 1, 31), Colunas({{61, "03"}}));
  EXPECT_EQ(Em(r, 1, 34), Colunas({{76, "05"}, {86, "Março"}, {126, "26"}}));
  EXPECT_EQ(Em(r, 2, 11), Colunas({{9, "CORTE 13"}, {82, "1.300,000"}, {102, "26,00"}, {110, "CX"}}));
  EXPECT_EQ(Em(r, 2, 12), Colunas({{9, std::string(73, '*')}}));
  EXPECT_EQ(Em(r, 2, 13), Colunas({{9, "observada"}}));
  EXPECT_EQ(Em(r, 2, 24),
            Colunas({{22, "501 a 503"}, {52, "1"}, {82, "1.300,000"}, {102, "26,00"}, {116, "0 GRAUS"}}));
  EXPECT_EQ(Lotes(), "1000::\n");
  // On the designed 92 columns everything from column 93 on is refused; the rest stays.
  out =
      Run("print-page RDprint2 50 92\nprint ex_impressao_certificado_sanitario_solvaro on RDprint2 as "
          "estreita log\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "ImpF(22, 124, \"CONTINUA...\", 64, 536870911) -> Erro #09")) << out;
  // On 92 columns the goods line ends after the weight. The quantity at column 103 and the volume
  // at 110 lie beyond the edge; each refused text is dropped alone and the report goes on.
  EXPECT_EQ(Em(Report("estreita"), 1, 11), Colunas({{9, "CORTE 1"}, {84, "100,000"}}));
}

TEST_F(HostPrintSegunda, NorthPlantRefillsTheOrdersAndGroupsTheReport) {
  for (const char* s : {
           "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF) VALUES (1, 'Matriz', "
           "'Cuiabá', 'MT')",
           "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) VALUES (10, 'Cliente "
           "A', 'Recife', "
           "'PE')",
           "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_VEICULO, NUMERO_LACRE) VALUES (100, "
           "'ABC1234', "
           "'L-9')",
           "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (1, "
           "1, 100)",
           "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (2, "
           "1, 100)",
           "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO, "
           "ESPECIE_VOLUME) "
           "VALUES (50, 'P50', 'Sebo', 'SACOS')",
       })
    Sql(s);
  // Two invoices of the same company, client, load and product, one for order 1 and one for order
  // 2. The edition has to keep them apart by invoice number, or they would merge into one line of
  // 4,00 and 20,000.
  for (int n : {5001, 5002}) {
    std::string p = n == 5001 ? "1" : "2";
    Sql("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, "
        "CODIGO_CLIENTE, "
        "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (" +
        std::to_string(n) + ", " + std::to_string(n) + ", 1, 10, " + p + ", 100, 'G')");
    Sql("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, "
        "PESO) "
        "VALUES (" +
        std::to_string(n) + ", 50, 2, 10)");
  }
  // The script sets order 3 as chosen and then selects 2 and 1 in the grid. The edition must
  // replace the list by the selection: the first count shows that 1 and 2 are in it, the second
  // that nothing else is, order 3 included. No report query is given, as the edition brings its
  // own.
  std::string out =
      Run("print-window\n" + std::string(kJanela) +
          "print-page RDprint2 50 136\nprint-query Q_Pedidos \"SELECT 1 SEQUENCIAL_PEDIDO FROM DUAL UNION "
          "ALL SELECT 2 "
          "FROM DUAL UNION ALL SELECT 3 FROM DUAL\"\nprint-orders 3\nprint-selected 2 1\n"
          "print ex_impressao_certificado_sanitario_solvaronorte on RDprint2 as norte state\n"
          "sql-check \"SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0 AND NUMERO IN (1, 2)\" \"2\"\n"
          "sql-check \"SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0\" \"2\"\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_certificado_sanitario_solvaronorte: returned")) << out;
  EXPECT_TRUE(Has(out, "  Q_Pedidos current order = 2\n")) << "the grid's row put back\n" << out;
  EXPECT_TRUE(Has(out, "    |  SELECT TMP.*\n")) << out;
  EXPECT_TRUE(Has(out, "    |  ORDER BY NOTAS, CODIGO_PRODUTO\n")) << out;
  std::vector<std::string> r = Report("norte");
  EXPECT_EQ(Em(r, 1, 11), Colunas({{9, "Sebo"}, {85, "10,000"}, {103, "2,00"}, {110, "SACOS"}}));
  // Each invoice gets a page to itself, and the asterisks close the goods once, on the last page.
  // The first page has just an empty line there, and no page says that it continues.
  EXPECT_EQ(Em(r, 1, 12), "") << "the closing line only after the last invoice";
  EXPECT_EQ(Em(r, 2, 12), Colunas({{9, std::string(73, '*')}}));
  EXPECT_EQ(Em(r, 1, 24),
            Colunas({{22, "5001"}, {52, "1"}, {85, "10,000"}, {102, "2,00"}, {116, "0 GRAUS"}}));
  EXPECT_EQ(Em(r, 1, 28), Colunas({{86, "FRIGORIFICO ORIGEM SA"}}));
  EXPECT_EQ(Em(r, 1, 30), Colunas({{30, "14:05:00"}, {86, "L-9"}}));
  EXPECT_EQ(Em(r, 2, 11), Colunas({{9, "Sebo"}, {85, "10,000"}, {103, "2,00"}, {110, "SACOS"}}));
  EXPECT_EQ(Em(r, 2, 24),
            Colunas({{22, "5002"}, {52, "1"}, {85, "10,000"}, {102, "2,00"}, {116, "0 GRAUS"}}));
  EXPECT_FALSE(Has(ReadAll(Out("norte.txt")), "CONTINUA"));
}

TEST_F(HostPrintSegunda, RuvendalCertificateWithTheServersDate) {
  for (const char* s : {
           "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF) VALUES (1, 'Matriz', "
           "'Cuiabá', 'MT')",
           "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) VALUES (10, 'Cliente "
           "A', 'Recife', "
           "'PE')",
           "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_VEICULO) VALUES (100, 'ABC1234')",
           "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, "
           "OBSERVACAO_CERTIFICADO) VALUES (1, 1, 100, 'MANTER REFRIGERADO')",
           "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO, "
           "ESPECIE_VOLUME) "
           "VALUES (50, 'P50', 'Sebo', 'SACOS')",
           "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, "
           "CODIGO_CLIENTE, "
           "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (5001, 5001, 1, 10, 1, 100, 'G')",
           "INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, "
           "PESO) "
           "VALUES (5001, 50, 2, 10)",
       })
    Sql(s);
  std::string out = Run("print-window\n" + std::string(kJanela) +
                        "print-clock \"05/03/2026 09:30\" \"06/04/2026 10:15\"\nprint-page RDprint2 50 136\n"
                        "print-set edit_consignatario \"CONSIGNATARIO DIGITADO\"\nprint-set edit_remetente "
                        "\"REMETENTE DIGITADO\"\n"
                        "print-set Diversos on\nprint-set DiversosVerificado on\n"
                        "print ex_impressao_certificado_sanitario_ruvendal on RDprint2 as ruvendal state\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_certificado_sanitario_ruvendal: returned")) << out;
  EXPECT_TRUE(Has(out, "    |       , COUNT(1) OVER(PARTITION BY NOTAS) QTDE_ITEM_NOTA\n")) << out;
  std::vector<std::string> r = Report("ruvendal");
  EXPECT_EQ(Em(r, 1, 11), Colunas({{9, "Sebo"}, {85, "10,000"}, {103, "2,00"}, {110, "SACOS"}}));
  EXPECT_EQ(Em(r, 1, 12), Colunas({{9, std::string(126, '*')}}));
  EXPECT_EQ(Em(r, 1, 13), Colunas({{9, "Obs:MANTER REFRIGERADO" + std::string(104, 'X')}}));
  EXPECT_EQ(Em(r, 1, 14), Colunas({{9, std::string(126, 'X')}}));
  EXPECT_EQ(Em(r, 1, 22), Colunas({{9, std::string(126, 'X')}}));
  EXPECT_EQ(Em(r, 1, 24),
            Colunas({{22, "5001"}, {52, "1"}, {85, "10,000"}, {103, "2,00"}, {116, "0 GRAUS"}}));
  EXPECT_EQ(Em(r, 1, 26), Colunas({{86, "REMETENTE DIGITADO"}}));
  // Diversos wins over the typed consignee and also replaces the destination, while the typed
  // sender above is printed as it was given.
  EXPECT_EQ(Em(r, 1, 27), Colunas({{86, "DIVERSOS"}}));
  EXPECT_EQ(Em(r, 1, 28), Colunas({{86, "Matriz"}}));
  EXPECT_EQ(Em(r, 1, 29), Colunas({{29, " PLACA: ABC1234"}, {86, "DIVERSOS"}}));
  EXPECT_EQ(Em(r, 1, 34), Colunas({{76, "06"}, {86, "Abril"}, {126, "26"}})) << "the server's date";
}

}  // namespace

namespace {

// The second-printer guides: the company, client and load of the grouped queries, and an
// invoice of its own order with one item of each of n products.
class HostPrintGuias : public HostPrintSegunda {
 protected:
  // Writes the rows that Nota refers to: company 1, client 10, load 100 and the products 1 to 20.
  // It has to be called once, before the first Nota.
  void Base() {
    for (const char* s : {
             "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) VALUES (1, "
             "'Matriz', "
             "'Cuiabá', 'MT', 4321)",
             "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) VALUES (10, 'Cliente "
             "A', "
             "'Recife', 'PE')",
             "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_VEICULO, NUMERO_LACRE) VALUES (100, "
             "'ABC1234', 'L-9')",
         })
      Sql(s);
    // The codes are padded to two digits, P01 to P20, so that sorting them as text gives the
    // products in the order of their numbers. Unpadded, P10 would come before P2 and the lines
    // expected from Corpo would be in another order.
    for (int p = 1; p <= 20; ++p)
      Sql("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO, "
          "ESPECIE_VOLUME) VALUES (" +
          std::to_string(p) + ", 'P" + (p < 10 ? "0" : "") + std::to_string(p) + "', 'PRODUTO " +
          std::to_string(p) + "', 'CX')");
  }
  // Each item has quantity 1 and weight 10, so an invoice of n products weighs 10 times n and the
  // page totals can be worked out at sight. Base must have run, and the number of products can't
  // go beyond the 20 it made. The order's number must be new in the test.
  void Nota(int pedido, int nota, int produtos) {
    const std::string p = std::to_string(pedido), n = std::to_string(nota);
    Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (" + p +
        ", 1, 100)");
    Sql("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, "
        "CODIGO_CLIENTE, "
        "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (" +
        n + ", " + n + ", 1, 10, " + p + ", 100, 'G')");
    for (int i = 1; i <= produtos; ++i)
      Sql("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, "
          "PESO) VALUES (" +
          n + ", " + std::to_string(i) + ", 1, 10)");
  }
  // The goods line that the guides expect for product n, at the guide's own columns. It fits the
  // quantity and weight that Nota writes, so a change there has to be made here as well.
  static std::string Corpo(int n) {
    return Colunas({{5, "PRODUTO " + std::to_string(n)}, {85, "10,000"}, {101, "1,00"}, {115, "CX"}});
  }
};

TEST_F(HostPrintGuias, SolvaroGuideWithItsOwnQuery) {
  Base();
  Nota(1, 5001, 16);
  std::string out = Run("print-window\n" + std::string(kJanela) +
                        "print-page RDprint2 50 136\nprint ex_impressao_guia_transito_solvaro on RDprint2 as "
                        "solvaro_guia state\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_guia_transito_solvaro: returned")) << out;
  EXPECT_TRUE(Has(out, "    | SELECT TMP.*      , DECODE(NOTA_INI, NOTA_FIM, TO_CHAR(NOTA_INI),")) << out;
  EXPECT_TRUE(Has(out, "GROUP BY PROD.DESCRICAO_CERTIFICADO                  , PROD.DESCRICAO_FATURAMENTO"))
      << out;
  std::vector<std::string> r = Report("solvaro_guia");
  EXPECT_EQ(Em(r, 1, 11), "");
  EXPECT_EQ(Em(r, 1, 12), Corpo(1));
  EXPECT_EQ(Em(r, 1, 26), Corpo(15));
  EXPECT_EQ(Em(r, 1, 27),
            Colunas({{18, "5001"}, {58, "1"}, {84, "150,000"}, {100, "15,00"}, {122, "0 GRAUS"}}));
  EXPECT_EQ(Em(r, 1, 29), Colunas({{28, "Cuiabá - MT"}, {84, "Matriz"}}));
  EXPECT_EQ(Em(r, 1, 31), Colunas({{28, "CARIMBO OFICIAL"}, {84, "Cliente A"}}));
  EXPECT_EQ(Em(r, 1, 32), Colunas({{35, "S.I.F 4321"}, {86, "Matriz"}}));
  EXPECT_EQ(Em(r, 1, 34), Colunas({{33, " PLACA: ABC1234"}, {84, "Recife - PE"}}));
  EXPECT_EQ(Em(r, 1, 35), Colunas({{35, "14:05:00"}, {84, "L-9 / S.I.F 4321"}}));
  EXPECT_EQ(Em(r, 1, 37), Colunas({{74, "03"}}));
  EXPECT_EQ(Em(r, 1, 39), Colunas({{72, "Cuiabá"}, {98, "05"}, {110, "Março"}, {128, "2026"}}));
  EXPECT_EQ(Em(r, 2, 12), Corpo(16));
  EXPECT_EQ(Em(r, 2, 13), Colunas({{5, std::string(74, '*')}}));
  EXPECT_EQ(Em(r, 2, 14), "");
  EXPECT_EQ(Em(r, 2, 27),
            Colunas({{18, "5001"}, {58, "1"}, {85, "10,000"}, {101, "1,00"}, {122, "0 GRAUS"}}));
  // On the designed 92 columns the items from column 93 on are refused; the rest stays.
  out = Run(
      "print-page RDprint2 50 92\nprint ex_impressao_guia_transito_solvaro on RDprint2 as estreita log\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "ImpF(12, 115, \"CX\", 64, 536870911) -> Erro #09")) << out;
  EXPECT_TRUE(Has(out, "ImpF(39, 98, \"05\", 16, 536870911) -> Erro #09")) << out;
  r = Report("estreita");
  EXPECT_EQ(Em(r, 1, 12), Colunas({{5, "PRODUTO 1"}, {85, "10,000"}}));
  // Of the date line only the city at column 72 is left: the day at 98, the month and the year
  // start beyond column 92.
  EXPECT_EQ(Em(r, 1, 39), Colunas({{72, "Cuiabá"}}));
}

TEST_F(HostPrintGuias, NorthPlantGuideRewritesTheMemo) {
  std::vector<Linha> rows;
  for (int i = 1; i <= 3; ++i) rows.push_back(Linha{"CORTE " + std::to_string(i), 100.0 * i, 2.0 * i, "CX"});
  std::string out =
      Run("print-window\n" + std::string(kJanela) + "print-page RDprint2 50 136\nprint-query Q_Relatorio " +
          Q(RelatorioSql(rows)) +
          "\nprint-set Memo1 \"  MANTER REFRIGERADO \"\n"
          "print ex_impressao_guia_transito_solvaronorte on RDprint2 as norte_guia\nprint-get Memo1\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_guia_transito_solvaronorte: returned")) << out;
  // The memo: its trimmed text and the run of " X", cut to 8 shown lines, each ending with
  // the blank it was broken at: the first at the 65th character, the others of 64.
  std::string kept = "MANTER REFRIGERADO";
  // The first line has the 18 characters of the text and 23 times " X", which makes 64, and the
  // blank it breaks at is the 65th. Each of the seven others has 32 X and 32 blanks. The blank
  // added after the loop closes the eighth line.
  for (int i = 0; i < 23 + 7 * 32; ++i) kept += " X";
  kept += " ";
  EXPECT_TRUE(Has(out, "host: Memo1 = \"" + kept +
                           "\"\nhost: Memo1 lines (8, wrapped at 64, the blank at a break kept):\n"))
      << out;
  std::vector<std::string> r = Report("norte_guia");
  EXPECT_EQ(Em(r, 1, 11), Colunas({{9, "CORTE 1"}, {84, "100,000"}, {102, "2,00"}, {110, "CX"}}));
  EXPECT_EQ(Em(r, 1, 14), Colunas({{9, std::string(74, '*')}}));
  // 65 characters widened by 9: the blanks after the two words and the first 7 "X" doubled.
  std::string primeira = "MANTER  REFRIGERADO";
  for (int i = 0; i < 8; ++i) primeira += "  X";
  for (int i = 0; i < 15; ++i) primeira += " X";
  EXPECT_EQ(Em(r, 1, 15), Colunas({{10, primeira}})) << "the label covered by the widened line";
  // One X, ten with two blanks before them and 21 with one make the 32 X of the line in 73
  // characters; with the blank at its end it is 74, ten more than before widening.
  std::string outra = "X";  // 32 X and 32 blanks, widened by 10
  for (int i = 0; i < 10; ++i) outra += "  X";
  for (int i = 0; i < 21; ++i) outra += " X";
  EXPECT_EQ(Em(r, 1, 16), Colunas({{10, outra}}));
  // The deleted lines left the blank before them: the last kept line is widened as the others.
  EXPECT_EQ(Em(r, 1, 22), Colunas({{10, outra}}));
  // The rows weigh 100, 200 and 300 and count 2, 4 and 6, so the one page totals 600 and 12.
  EXPECT_EQ(Em(r, 1, 24),
            Colunas({{22, "501 a 503"}, {52, "1"}, {84, "600,000"}, {101, "12,00"}, {116, "0 GRAUS"}}));
  EXPECT_EQ(Em(r, 1, 26), Colunas({{86, "FRIGORIFICO ORIGEM SA"}}));
  EXPECT_EQ(Em(r, 1, 30), Colunas({{30, "14:05:00"}, {86, "778899 / S.I.F 1234"}}));
  EXPECT_EQ(Em(r, 1, 34), Colunas({{78, "05"}, {88, "Março"}, {128, "26"}}));
  EXPECT_EQ(Em(r, 2, 1), "(past the end)") << "one page";
}

TEST_F(HostPrintGuias, RuvendalGuideOneDocumentPerInvoice) {
  Base();
  Nota(1, 5001, 2);
  Nota(2, 5002, 1);
  // The chosen order 7 doesn't exist in the tables. It has to be replaced by the grid's selection
  // of 1 and 2, which the two counts at the end of the script confirm, for otherwise the guide
  // would find no invoice.
  std::string out = Run(
      "print-window\n" + std::string(kJanela) +
      "print-page RDprint2 50 136\nprint-query Q_Pedidos \"SELECT 1 SEQUENCIAL_PEDIDO FROM DUAL UNION ALL "
      "SELECT 2 FROM DUAL\"\nprint-orders 7\nprint-selected 1 2\nprint-set Memo1 nota\n"
      "print ex_impressao_guia_transito_ruvendalbeef on RDprint2 as ruvendal_guia\n"
      "sql-check \"SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0 AND NUMERO IN (1, 2)\" \"2\"\n"
      "sql-check \"SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0\" \"2\"\nprint-get Memo1\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_guia_transito_ruvendalbeef: returned")) << out;
  EXPECT_TRUE(Has(out, "host: Memo1 lines (10, wrapped at 64, the blank at a break kept):\n")) << out;
  std::vector<std::string> r = Report("ruvendal_guia");
  EXPECT_EQ(Em(r, 1, 12), Corpo(1));
  EXPECT_EQ(Em(r, 1, 13), Corpo(2));
  EXPECT_EQ(Em(r, 1, 14), "");
  EXPECT_EQ(Em(r, 1, 24),
            Colunas({{22, "5001"}, {52, "1"}, {85, "20,000"}, {103, "2,00"}, {116, "0 GRAUS"}}));
  EXPECT_EQ(Em(r, 1, 26), Colunas({{86, "Matriz"}}));
  EXPECT_EQ(Em(r, 1, 27), Colunas({{86, "Cliente A"}}));
  EXPECT_EQ(Em(r, 1, 29), Colunas({{29, " PLACA: ABC1234"}, {86, "Recife - PE"}}));
  EXPECT_EQ(Em(r, 1, 30), Colunas({{30, "14:05:00"}, {86, "L-9"}}));
  EXPECT_EQ(Em(r, 1, 34), Colunas({{76, "05"}, {86, "Março"}, {126, "26"}}));
  EXPECT_EQ(Em(r, 2, 12), Corpo(1));
  EXPECT_EQ(Em(r, 2, 13), Colunas({{5, std::string(74, '*')}}));
  std::string x62;
  // Sixty-two pairs of a blank and an X are 124 characters. The first memo line takes "nota" and
  // 122 of them, 126 in all; the following ones start with the X and have 125 that show.
  for (int i = 0; i < 62; ++i) x62 += " X";
  EXPECT_EQ(Em(r, 2, 14), Colunas({{5, "OBS:"}, {9, "nota" + x62.substr(0, 122)}}));
  for (int l = 15; l <= 18; ++l) EXPECT_EQ(Em(r, 2, l), Colunas({{9, "X" + x62}})) << l;
  for (int l = 19; l <= 26; ++l) EXPECT_EQ(Em(r, 2, l), "") << l;
  EXPECT_EQ(Em(r, 2, 27),
            Colunas({{18, "5002"}, {58, "1"}, {85, "10,000"}, {101, "1,00"}, {122, "0 GRAUS"}}));
  EXPECT_EQ(Em(r, 2, 32), Colunas({{35, "S.I.F "}, {86, "Matriz"}})) << "the product's SIF";
  EXPECT_EQ(Em(r, 2, 39), Colunas({{98, "05"}, {110, "Março"}, {128, "2026"}}));
}

}  // namespace

namespace {

// The Vantor rows: the columns the two editions read, n goods rows.
std::string VantorSql(int n, bool lacre = true) {
  // All rows weigh 10 and count 2, so n rows total 10n and 2n. With lacre false the column
  // NUMERO_LACRE is left out altogether, not just null, so that reading it raises the dataset's
  // error in the middle of a print.
  std::string sql;
  for (int i = 1; i <= n; ++i)
    sql += (i > 1 ? " UNION ALL " : "") + std::string("SELECT ") + std::to_string(i) + " ORDEM, 'CORTE " +
           std::to_string(i) +
           "' DESCRICAO, 10 PESO, 2 QUANTIDADE, 'CX' NATUREZA_VOLUME, '700' NOTAS, 'CONSIG' CONSIGNATARIO, "
           "'Recife - PE' DESTINO, 'REM' REMETENTE, 'EMB' EMBARCADOR, '4321' SIF_EMPRESA, 'VANTOR' "
           "NOME_FANTASIA, "
           "'EST 9' ESTABELECIMENTO_ORIGEM, 'ABC1234' PLACA_VEICULO, " +
           std::string(lacre ? "'L-9' NUMERO_LACRE, " : "") +
           "'CAMPO ALTO - MT' PONTO_EMBARQUE, TO_DATE('20/02/2026', 'DD/MM/YYYY') data_emissao, '55' SIF, "
           "'DO PEDIDO' OBSERVACAO_CERTIFICADO FROM DUAL";
  return "SELECT * FROM (" + sql + ") ORDER BY ORDEM";
}

TEST_F(HostPrintSegunda, VantorCertificateAndGuide) {
  // Two prints share one report query: the certificate on RDprint1, on 44-line pages from the
  // common set-up, and the guide on RDprint2, on 50-line pages. The memo is set between them, so
  // only the guide has it. The eleventh row falls on a second page in both, since a page takes
  // ten.
  std::string out =
      Run("print-window\n" + std::string(kJanela) + "print-page RDprint2 50 140\nprint-query Q_Relatorio " +
          Q(VantorSql(11)) +
          "\nprint-printer RDprint2 FonteTamanhoPadrao 0\n"
          "print ex_impressao_certificado_sanitario_vantor on RDprint1 as vantor log\n"
          "print-set Memo1 \"memo do guia\"\n"
          "print ex_impressao_guia_transito_vantor on RDprint2 as vantor_guia\nprint-get Memo1\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_certificado_sanitario_vantor: returned")) << out;
  EXPECT_TRUE(Has(out, "FonteTamanhoPadrao := 3")) << "the pitch of RDprint2\n" << out;
  // The guide joins the memo with the row's observation to print it, and the window must have the
  // user's own text again afterwards.
  EXPECT_TRUE(Has(out, "host: Memo1 = \"memo do guia\"\n")) << "put back\n" << out;
  std::vector<std::string> r = Report("vantor");
  EXPECT_EQ(Em(r, 1, 15, 44), Colunas({{6, "CORTE 1"}, {77, "10,000"}, {98, "2,00"}, {110, "CX"}}));
  EXPECT_EQ(Em(r, 1, 24, 44),
            Colunas({{6, "CORTE 10"}, {77, "10,000"}, {98, "2,00"}, {110, "CX"}, {124, "CONTINUA..."}}));
  EXPECT_EQ(Em(r, 1, 25, 44), Colunas({{22, "700"}, {52, "1"}, {76, "100,000"}, {97, "20,00"}}));
  EXPECT_EQ(Em(r, 1, 27, 44), Colunas({{90, "4321 - REM"}}));
  EXPECT_EQ(Em(r, 1, 28, 44), Colunas({{28, "VANTOR - S.I.F.: 4321"}, {90, "CONSIG"}}));
  EXPECT_EQ(Em(r, 1, 31, 44), Colunas({{35, "14:05:00"}, {90, "L-9"}}));
  EXPECT_EQ(Em(r, 1, 33, 44), Colunas({{71, "03"}}));
  EXPECT_EQ(Em(r, 1, 35, 44),
            Colunas({{54, "CAMPO ALTO - MT"}, {92, "20"}, {102, "Fevereiro"}, {132, "26"}}));
  EXPECT_EQ(Em(r, 2, 15, 44), Colunas({{6, "CORTE 11"}, {77, "10,000"}, {98, "2,00"}, {110, "CX"}}));
  EXPECT_EQ(Em(r, 2, 16, 44), Colunas({{6, std::string(73, '*')}}));
  EXPECT_EQ(Em(r, 2, 17, 44), Colunas({{6, "Temp.: 0 GRAUS"}}));
  EXPECT_EQ(Em(r, 2, 25, 44), Colunas({{22, "700"}, {52, "1"}, {77, "10,000"}, {98, "2,00"}}));
  r = Report("vantor_guia");
  EXPECT_EQ(Em(r, 1, 25),
            Colunas({{22, "700"}, {52, "1"}, {78, "100,000"}, {94, "20,00"}, {110, "Temp.: 0 GRAUS"}}));
  EXPECT_EQ(Em(r, 2, 15), Colunas({{6, "CORTE 11"}, {79, "10,000"}, {95, "2,00"}, {110, "CX"}}));
  EXPECT_EQ(Em(r, 2, 16), Colunas({{6, std::string(74, '*')}}));
  // "OBS:" and, at column 12, a blank and the memo joined to the first row's observation.
  EXPECT_EQ(Em(r, 2, 17).substr(0, 16), "     OBS:   memo") << Em(r, 2, 17);
  EXPECT_NE(Em(r, 2, 17).find("PEDIDO"), std::string::npos);
  EXPECT_EQ(Em(r, 2, 29), Colunas({{35, "EST 9"}, {90, "4321 - EMB"}}));
  // A column missing: the call ends with the dataset's error, the memo put back.
  out = Run("print-query Q_Relatorio " + Q(VantorSql(2, false)) +
            "\nprint ex_impressao_guia_transito_vantor on RDprint2 as falha\nprint-get Memo1\n");
  // The error counts as a failure but doesn't end the script: the print-get after it still runs
  // and shows the memo restored. That is unlike a mistake in the set-up commands, which stops the
  // script at once.
  EXPECT_EQ(failed_, 1) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_guia_transito_vantor: error")) << out;
  EXPECT_TRUE(Has(out, "host: Memo1 = \"memo do guia\"\n")) << out;
}

TEST_F(HostPrintSegunda, VantorParaCertificateAndGuide) {
  std::string out = Run("print-window\n" + std::string(kJanela) +
                        "print-page RDprint2 50 140\nprint-query Q_Relatorio " + Q(VantorSql(15)) +
                        "\nprint-printer RDprint2 FonteTamanhoPadrao 0\nprint-set Memo1 \"obs para\"\n"
                        "print ex_impressao_certificado_sanitario_vantor_para on RDprint2 as para log\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_certificado_sanitario_vantor_para: returned")) << out;
  EXPECT_TRUE(Has(out, "FonteTamanhoPadrao := 3")) << out;
  std::vector<std::string> r = Report("para");
  EXPECT_EQ(Em(r, 1, 15), Colunas({{4, "CORTE 1"}, {75, "10,000"}, {91, "2,00"}, {108, "CX"}}));
  EXPECT_EQ(Em(r, 1, 28),
            Colunas({{4, "CORTE 14"}, {75, "10,000"}, {91, "2,00"}, {108, "CX"}, {122, "CONTINUA..."}}));
  EXPECT_EQ(Em(r, 1, 30), Colunas({{23, "700"}, {53, "1"}, {74, "140,000"}, {90, "28,00"}}));
  EXPECT_EQ(Em(r, 1, 32), Colunas({{88, "4321 - REM"}}));
  EXPECT_EQ(Em(r, 1, 33), Colunas({{88, "CONSIG"}}));
  EXPECT_EQ(Em(r, 1, 34), Colunas({{36, "EST 9"}, {88, "4321 - REM"}}));
  EXPECT_EQ(Em(r, 1, 35), Colunas({{50, "ABC1234"}, {88, "Recife - PE"}}));
  EXPECT_EQ(Em(r, 1, 36), Colunas({{35, "14:05:00"}, {88, "L-9"}}));
  EXPECT_EQ(Em(r, 1, 40), Colunas({{75, "20"}, {98, "Fevereiro"}, {125, "2026"}}));
  EXPECT_EQ(Em(r, 2, 15), Colunas({{4, "CORTE 15"}, {75, "10,000"}, {91, "2,00"}, {108, "CX"}}));
  EXPECT_EQ(Em(r, 2, 16), Colunas({{4, std::string(73, '*')}}));
  EXPECT_EQ(Em(r, 2, 17), Colunas({{4, "obs para"}}));
  EXPECT_EQ(Em(r, 2, 18), Colunas({{4, "Temp.: 0 GRAUS"}}));
  EXPECT_EQ(Em(r, 2, 30), Colunas({{23, "700"}, {53, "1"}, {75, "10,000"}, {91, "2,00"}}));
  // The guide: the memo spills onto a new page, whose break moves the invoice and series left.
  out = Run("print-query Q_Relatorio " + Q(VantorSql(13)) +
            "\nprint-set Memo1 \" memo do guia \"\n"
            "print ex_impressao_guia_transito_vantor_para on RDprint2 as para_guia\nprint-get Memo1\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: Memo1 = \"memo do guia\"\n")) << "put back trimmed\n" << out;
  r = Report("para_guia");
  // Thirteen rows and the line of asterisks fill the body to its end, so the memo needs another
  // page even though no goods are left.
  EXPECT_EQ(Em(r, 1, 27), Colunas({{4, "CORTE 13"}, {75, "10,000"}, {90, "2,00"}, {108, "CX"}}));
  EXPECT_EQ(Em(r, 1, 28), Colunas({{4, std::string(74, '*')}}));
  EXPECT_EQ(Em(r, 1, 30),
            Colunas({{27, "700"}, {50, "1"}, {74, "130,000"}, {90, "26,00"}, {108, "Temp.: 0 GRAUS"}}));
  EXPECT_EQ(Em(r, 1, 32), Colunas({{88, "4321 - REM"}}));
  EXPECT_EQ(Em(r, 1, 34), Colunas({{90, "4321 - EMB"}}));
  EXPECT_EQ(Em(r, 1, 36), Colunas({{35, "14:05:00"}, {88, "L-9 / S.I.F 55"}}));
  EXPECT_EQ(Em(r, 2, 15).substr(0, 14), "   OBS:   memo") << Em(r, 2, 15);
  EXPECT_NE(Em(r, 2, 15).find("PEDIDO"), std::string::npos);
  // The second page has the memo and no goods, so its totals are zero rather than a repeat of the
  // first page's 130 and 26.
  EXPECT_EQ(Em(r, 2, 30),
            Colunas({{23, "700"}, {53, "1"}, {76, "0,000"}, {91, "0,00"}, {108, "Temp.: 0 GRAUS"}}));
  // A column missing: the call ends with the dataset's error, the memo put back.
  out = Run("print-query Q_Relatorio " + Q(VantorSql(2, false)) +
            "\nprint ex_impressao_guia_transito_vantor_para on RDprint2 as para_falha\nprint-get Memo1\n");
  EXPECT_EQ(failed_, 1) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_guia_transito_vantor_para: error")) << out;
  EXPECT_TRUE(Has(out, "host: Memo1 = \"memo do guia\"\n")) << out;
}

// The billing-date editions' rows, n goods rows of company `empresa`.
std::string FaturamentoSql(int n, const std::string& empresa = "7") {
  // The company is put into the SQL as given and so may be any expression. "7" makes a number;
  // "'X'" makes a text that the billing-date call can't work with, which the last script of the
  // test uses to make that query fail.
  std::string sql;
  for (int i = 1; i <= n; ++i)
    sql += (i > 1 ? " UNION ALL " : "") + std::string("SELECT ") + std::to_string(i) + " ORDEM, 'CORTE " +
           std::to_string(i) +
           "' DESCRICAO, 10 PESO, 2 QUANTIDADE, 'CX' NATUREZA_VOLUME, 3 NUMERO_VOLUMES, 'CAIXA' EMBALAGEM, "
           "'700' NOTAS, 'CONSIG' CONSIGNATARIO, 'Recife - PE' DESTINO, 'REM' REMETENTE, 'EMB' EMBARCADOR, "
           "'55' SIF, 'L-9' NUMERO_LACRE, 'CAMPO - MT' PONTO_EMBARQUE, 'ABC1234' PLACA_VEICULO, 'RODOVIARIO' "
           "MEIO_TRANSPORTE, 'CAMPO ALTO DO SUL - MT' CIDADE, 'EST 9' ESTABELECIMENTO_ORIGEM, "
           "TO_DATE('20/02/2026', 'DD/MM/YYYY') DATA_EMISSAO, " +
           empresa + " CODIGO_EMPRESA, 'DO PEDIDO' OBSERVACAO_CERTIFICADO FROM DUAL";
  return "SELECT * FROM (" + sql + ") ORDER BY ORDEM";
}

TEST_F(HostPrintSegunda, BillingDateEditions) {
  // Company 7 bills on 04/03/2026; the clock says 05/03/2026.
  std::string out = Run("print-window\n" + std::string(kJanela) +
                        "sql \"INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, "
                        "DATA_EMISSAO) VALUES (1, 7, "
                        "TO_DATE('04/03/2026', 'DD/MM/YYYY'))\"\nprint-query Q_Relatorio " +
                        Q(FaturamentoSql(11)) +
                        "\nprint-set Memo1 \"obs ambrela\"\nstatement-log on\n"
                        "print ex_impressao_certificado_sanitario_ambrela on RDprint1 as ambrela log\n"
                        "expect-statement \"DATA_FATURAMENTO(:CODIGO_EMPRESA) Data_Faturamento FROM DUAL "
                        "[CODIGO_EMPRESA=7]\"\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "TamanhoQteLinhas := 44")) << out;
  EXPECT_TRUE(Has(out, "TamanhoQteColunas := 94")) << out;
  EXPECT_TRUE(Has(out, "FonteTamanhoPadrao := 1")) << out;
  std::vector<std::string> r = Report("ambrela");
  EXPECT_EQ(Em(r, 1, 12, 44), Colunas({{4, "CORTE 1"}, {59, "10,000"}, {69, "2,00"}, {78, "CX"}}));
  EXPECT_EQ(Em(r, 1, 21, 44), Colunas({{4, "CORTE 10"}, {59, "10,000"}, {69, "2,00"}, {78, "CX"}}));
  // The note that the goods continue has a line of its own below the ten rows, where the other
  // editions put it at the end of the last row.
  EXPECT_EQ(Em(r, 1, 22, 44), Colunas({{4, "CONTINUA..."}}));
  EXPECT_EQ(Em(r, 1, 24, 44), Colunas({{12, "700"}, {45, "1"}, {75, "0 GRAUS"}}));
  EXPECT_EQ(Em(r, 1, 26, 44), Colunas({{18, "REM"}, {56, "CONSIG"}}));
  EXPECT_EQ(Em(r, 1, 27, 44), Colunas({{17, "AMBRELA - SIF 55"}}));
  EXPECT_EQ(Em(r, 1, 28, 44), Colunas({{23, "AMBRELA"}, {56, "FRIGORIFICO ORIGEM SA"}}));
  EXPECT_EQ(Em(r, 1, 29, 44), Colunas({{18, "ABC1234"}, {53, "Recife - PE"}}));
  EXPECT_EQ(Em(r, 1, 30, 44), Colunas({{24, "14:05:00"}}));
  EXPECT_EQ(Em(r, 1, 31, 44), Colunas({{13, "L-9"}}));
  EXPECT_EQ(Em(r, 1, 32, 44), Colunas({{55, "3"}}));
  EXPECT_EQ(Em(r, 1, 34, 44), Colunas({{47, "CAMPO - MT"}, {66, "04"}, {71, "Março"}, {89, "26"}}));
  EXPECT_EQ(Em(r, 2, 12, 44), Colunas({{4, "CORTE 11"}, {59, "10,000"}, {69, "2,00"}, {78, "CX"}}));
  EXPECT_EQ(Em(r, 2, 13, 44), Colunas({{3, std::string(90, '*')}}));
  EXPECT_EQ(Em(r, 2, 14, 44), Colunas({{4, "obs ambrela"}}));
  EXPECT_EQ(Em(r, 2, 24, 44), Colunas({{12, "700"}, {45, "1"}, {75, "0 GRAUS"}}));

  // Morvelia: the memo joined to the first row's observation, put back trimmed; the flags cleared.
  out = Run(
      "print-page RDprint2 50 140\nprint-query Q_Relatorio " + Q(FaturamentoSql(2)) +
      "\nprint-set Memo1 \" obs morvelia \"\nprint-set DiversosVerificado on\nprint-get DiversosVerificado\n"
      "print ex_impressao_guia_transito_morvelia on RDprint2 as morvelia log\n"
      "print-get Memo1\nprint-get DiversosVerificado\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "FonteTamanhoPadrao := 3")) << out;
  EXPECT_TRUE(Has(out, "TamanhoQteLPP := 1")) << out;
  // The edition sets its own page height of 68 lines in place of the 50 the script gave, so its
  // lines have to be looked up with 68 further down.
  EXPECT_TRUE(Has(out, "TamanhoQteLinhas := 68")) << out;
  EXPECT_TRUE(Has(out, "host: Memo1 = \"obs morvelia\"\n")) << out;
  // The flag is read right before the print and once more after it. The two readings in this order
  // show that the call cleared it, and not that it was never set.
  EXPECT_TRUE(Has(out, "host: DiversosVerificado = true\nhost: print ex_impressao_guia_transito_morvelia"))
      << out;
  EXPECT_TRUE(Has(out, "host: DiversosVerificado = false\n")) << "cleared\n" << out;
  r = Report("morvelia");
  // This edition prints NUMERO_VOLUMES and EMBALAGEM, so 3,00 and CAIXA, where the others print
  // QUANTIDADE and NATUREZA_VOLUME with 2,00 and CX. Two rows total 6,00.
  EXPECT_EQ(Em(r, 1, 19, 68), Colunas({{4, "CORTE 1"}, {82, "10,000"}, {100, "3,00"}, {115, "CAIXA"}}));
  EXPECT_EQ(Em(r, 1, 21, 68), Colunas({{2, std::string(78, '*')}}));
  EXPECT_EQ(Em(r, 1, 22, 68).substr(0, 11), "   OBS: obs") << Em(r, 1, 22, 68);
  EXPECT_NE(Em(r, 1, 22, 68).find("PEDIDO"), std::string::npos);
  EXPECT_EQ(Em(r, 1, 39, 68), Colunas({{19, "700"}, {56, "1"}, {82, "20,000"}, {101, "6,00"}}));
  EXPECT_EQ(Em(r, 1, 42, 68), Colunas({{23, "CAMPO - MT"}, {84, "REM"}}));
  EXPECT_EQ(Em(r, 1, 44, 68), Colunas({{23, "MORVELIA"}, {88, "CONSIG"}}));
  EXPECT_EQ(Em(r, 1, 46, 68), Colunas({{33, "S.I.F.: 3187"}, {88, "EMB"}}));
  EXPECT_EQ(Em(r, 1, 48, 68), Colunas({{26, "RODOVIARIO"}, {84, "Recife - PE"}}));
  EXPECT_EQ(Em(r, 1, 50, 68), Colunas({{23, "14:05:00"}, {84, "L-9 / S.I.F 55"}}));
  EXPECT_EQ(Em(r, 1, 51, 68), Colunas({{71, "03"}}));
  // The city is cut to 20 characters, hence the end after the dash and its blank. The date is the
  // billing date of company 7.
  EXPECT_EQ(Em(r, 1, 54, 68),
            Colunas({{66, "CAMPO ALTO DO SUL - "}, {97, "04"}, {107, "Março"}, {127, "2026"}}));

  // Pelgrano: the first row's DATA_EMISSAO once the billing date answers; Memo1 back as it was.
  out = Run("print-page RDprint2 50 140\nprint-query Q_Relatorio " + Q(FaturamentoSql(11)) +
            "\nprint-set Memo1 \" memo pelgrano\"\n"
            "print ex_impressao_guia_transito_pelgrano on RDprint2 as pelgrano\nprint-get Memo1\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: Memo1 = \" memo pelgrano\"\n")) << out;
  r = Report("pelgrano");
  EXPECT_EQ(Em(r, 1, 14), Colunas({{6, "CORTE 1"}, {79, "10,000"}, {95, "2,00"}, {110, "CX"}}));
  EXPECT_EQ(Em(r, 1, 24),
            Colunas({{25, "700"}, {52, "1"}, {78, "100,000"}, {94, "20,00"}, {110, "Temp.: 0 GRAUS"}}));
  EXPECT_EQ(Em(r, 1, 27), Colunas({{31, "CAMPO - MT"}, {90, "REM"}}));
  EXPECT_EQ(Em(r, 1, 28), Colunas({{25, "PELGRANO - S.I.F.: 2512"}, {90, "CONSIG"}}));
  EXPECT_EQ(Em(r, 1, 29), Colunas({{35, "EST 9"}, {90, "EMB"}}));
  EXPECT_EQ(Em(r, 1, 30), Colunas({{50, "ABC1234"}, {90, "Recife - PE"}}));
  EXPECT_EQ(Em(r, 1, 31), Colunas({{39, "14:05:00"}, {90, "L-9 / S.I.F 55"}}));
  EXPECT_EQ(Em(r, 1, 32), Colunas({{80, "3"}}));
  // Pelgrano asks for the billing date too, but once it has an answer it prints the first row's
  // DATA_EMISSAO, the 20th of February.
  EXPECT_EQ(Em(r, 1, 35), Colunas({{47, "CIDADE ALTA - MG"}, {88, "20"}, {99, "Fevereiro"}, {126, "26"}}));
  EXPECT_EQ(Em(r, 2, 14), Colunas({{6, "CORTE 11"}, {79, "10,000"}, {95, "2,00"}, {110, "CX"}}));
  EXPECT_EQ(Em(r, 2, 15), Colunas({{6, std::string(74, '*')}}));
  EXPECT_EQ(Em(r, 2, 16), Colunas({{6, "OBS:"}, {13, "memo pelgrano DO PEDIDO"}}));
  EXPECT_EQ(Em(r, 2, 24),
            Colunas({{25, "700"}, {52, "1"}, {79, "10,000"}, {95, "2,00"}, {110, "Temp.: 0 GRAUS"}}));
  // A failing billing date gives today; a missing column ends the call, Memo1 put back.
  out = Run("print-query Q_Relatorio " + Q(FaturamentoSql(1, "'X'")) +
            "\nprint ex_impressao_guia_transito_pelgrano on RDprint2 as hoje\n"
            "print-query Q_Relatorio \"SELECT 'CORTE' DESCRICAO FROM DUAL\"\n"
            "print ex_impressao_guia_transito_morvelia on RDprint2 as falha\nprint-get Memo1\n");
  // The one failure is Morvelia's, whose report has no column but DESCRICAO. The Pelgrano print
  // before it went through: a billing date that can't be read isn't an error there, and the day
  // falls back to the clock's 05/03.
  EXPECT_EQ(failed_, 1) << out;
  EXPECT_EQ(Em(Report("hoje"), 1, 35),
            Colunas({{47, "CIDADE ALTA - MG"}, {88, "05"}, {99, "Março"}, {126, "26"}}));
  EXPECT_TRUE(Has(out, "host: print ex_impressao_guia_transito_morvelia: error")) << out;
  EXPECT_TRUE(Has(out, "host: Memo1 = \"memo pelgrano\"\n")) << "Morvelia puts it back trimmed\n" << out;
}

// The loose window's goods lines, n of them.
std::string AvulsaSql(int n) {
  // The loose window's query has its own column names, VOLUME and NATUREZA, so rows made for
  // Q_Relatorio wouldn't serve here. Each row weighs 10 and counts 2.
  std::string sql;
  for (int i = 1; i <= n; ++i)
    sql += (i > 1 ? " UNION ALL " : "") + std::string("SELECT ") + std::to_string(i) + " ORDEM, 'CORTE " +
           std::to_string(i) + "' DESCRICAO, 10 PESO, 2 VOLUME, 'CX' NATUREZA FROM DUAL";
  return "SELECT * FROM (" + sql + ") ORDER BY ORDEM";
}

TEST_F(HostPrintSegunda, LooseCertificateAndGuide) {
  // Replaces the common set-up, which speaks of fields that belong to the other window. The second
  // print reuses the fields and changes the goods alone; the word avulsa in the print command goes
  // with this window.
  const std::string janela =
      "print-window avulsa\nprint-clock \"05/03/2026 09:30\"\nprint-query Q_Empresa \"SELECT 7 "
      "CODIGO_EMPRESA, "
      "'CAMPO ALTO - MT' DESCRICAO_CIDADE FROM DUAL\"\nprint-set Edit8 501\nprint-set Edit13 REM\n"
      "print-set Edit2 CONSIG\nprint-set Edit14 \"EST 9\"\nprint-set Edit15 EMB\nprint-set Edit4 Recife\n"
      "print-set Edit5 14:05\nprint-set Edit6 L-9\nprint-set Edit12 PORTO\nprint-set Memo1 nota\n";
  std::string out =
      Run(janela + "print-query Q_Certificado_Avulsa " + Q(AvulsaSql(13)) +
          "\nprint ex_impressao_certificado_sanitario_avulso_ruvendal avulsa on RDprint1 as avulso\n"
          "print-query Q_Certificado_Avulsa " +
          Q(AvulsaSql(2)) +
          "\nprint ex_impressao_guia_transito_avulso_ruvendal avulsa on RDprint1 as avulso_guia\n"
          "print-get Memo1\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: Memo1 = \"nota\"\n")) << out;
  std::vector<std::string> r = Report("avulso");
  EXPECT_EQ(Em(r, 1, 11, 44), Colunas({{9, "CORTE 1"}, {85, "10,000"}, {103, "2,00"}, {110, "CX"}}));
  EXPECT_EQ(Em(r, 1, 22, 44),
            Colunas({{9, "CORTE 12"}, {85, "10,000"}, {103, "2,00"}, {110, "CX"}, {124, "CONTINUA..."}}));
  // Twelve rows fit on the page, so its totals are 120 and 24, and the thirteenth stands alone on
  // the second page with 10 and 2.
  EXPECT_EQ(Em(r, 1, 24, 44),
            Colunas({{22, "501"}, {52, "1"}, {84, "120,000"}, {102, "24,00"}, {116, "0 GRAUS"}}));
  EXPECT_EQ(Em(r, 1, 26, 44), Colunas({{86, "REM"}}));
  EXPECT_EQ(Em(r, 1, 27, 44), Colunas({{86, "CONSIG"}}));
  EXPECT_EQ(Em(r, 1, 28, 44), Colunas({{36, "EST 9"}, {86, "EMB"}}));
  EXPECT_EQ(Em(r, 1, 29, 44), Colunas({{29, "PLACA:"}, {86, "Recife"}}));
  EXPECT_EQ(Em(r, 1, 30, 44), Colunas({{30, "14:05"}, {86, "L-9 / EST 9"}}));
  EXPECT_EQ(Em(r, 1, 31, 44), Colunas({{61, "03"}}));
  EXPECT_EQ(Em(r, 1, 34, 44), Colunas({{76, "05"}, {86, "Março"}, {126, "26"}}));
  EXPECT_EQ(Em(r, 2, 11, 44), Colunas({{9, "CORTE 13"}, {85, "10,000"}, {103, "2,00"}, {110, "CX"}}));
  EXPECT_EQ(Em(r, 2, 12, 44), Colunas({{9, std::string(73, '*')}}));
  // "nota" and 122 X make the 126 characters of a line. In the guide "OBS:" takes part in that
  // width: eight characters and 118 X.
  EXPECT_EQ(Em(r, 2, 13, 44), Colunas({{9, "nota" + std::string(122, 'X')}}));
  for (int l = 14; l <= 22; ++l) EXPECT_EQ(Em(r, 2, l, 44), Colunas({{9, std::string(126, 'X')}})) << l;
  EXPECT_EQ(Em(r, 2, 24, 44),
            Colunas({{22, "501"}, {52, "1"}, {85, "10,000"}, {103, "2,00"}, {116, "0 GRAUS"}}));
  r = Report("avulso_guia");
  EXPECT_EQ(Em(r, 1, 12, 44), Colunas({{5, "CORTE 1"}, {85, "10,000"}, {101, "2,00"}, {115, "CX"}}));
  EXPECT_EQ(Em(r, 1, 14, 44), Colunas({{5, std::string(74, '*')}}));
  EXPECT_EQ(Em(r, 1, 15, 44), Colunas({{5, "OBS:nota" + std::string(118, 'X')}}));
  EXPECT_EQ(Em(r, 1, 25, 44), Colunas({{5, std::string(126, 'X')}}));
  EXPECT_EQ(Em(r, 1, 26, 44), "") << "the body's last line left free";
  EXPECT_EQ(Em(r, 1, 27, 44),
            Colunas({{18, "501"}, {58, "1"}, {85, "20,000"}, {101, "4,00"}, {122, "0 GRAUS"}}));
  EXPECT_EQ(Em(r, 1, 29, 44), Colunas({{28, "PORTO"}, {84, "REM"}}));
  EXPECT_EQ(Em(r, 1, 31, 44), Colunas({{28, "CARIMBO OFICIAL"}, {84, "CONSIG"}}));
  EXPECT_EQ(Em(r, 1, 32, 44), Colunas({{35, "EST 9"}, {86, "EMB"}}));
  EXPECT_EQ(Em(r, 1, 35, 44), Colunas({{35, "14:05"}, {84, "L-9 / EST 9"}}));
  EXPECT_EQ(Em(r, 1, 37, 44), Colunas({{74, "03"}}));
  EXPECT_EQ(Em(r, 1, 39, 44), Colunas({{72, "CAMPO ALTO - MT"}, {98, "05"}, {110, "Março"}, {128, "2026"}}));
}

}  // namespace

namespace {

// The calls an edition made on one printer, as the host's call log shows them ("[page]
// call"), from the report's opening to its closing.
std::vector<std::string> Chamadas(const std::string& out, const std::string& printer) {
  // Reads the log as a little state machine: nothing is kept before Abrir, which leaves out the
  // host's own settings, and Fechar ends the reading, so just the first report of the printer is
  // returned. A printer that was not opened gives an empty list.
  std::vector<std::string> calls;
  bool open = false;
  // The blank after the name counts: the state lines have a colon there, "  RDprint1: report
  // open", and so don't pass for calls.
  const std::string prefix = "  " + printer + " ";
  for (const std::string& l : Lines(out)) {
    if (l.rfind(prefix, 0) != 0) continue;
    const std::string c = l.substr(prefix.size());
    if (Has(c, "] Abrir()")) {
      open = true;
    } else if (Has(c, "] Fechar()")) {
      break;
    } else if (open) {
      calls.push_back(c);
    }
  }
  return calls;
}

// A document worked out from the stationery's tables: the calls in the order they print.
struct Folha {
  // Adds one expected call and returns the sheet, so a document can be written as a chain. The
  // text must be the log's own form to the letter, as the comparison is one of whole strings; the
  // page is the one in Pagina at that moment.
  Folha& F(int linha, int coluna, const std::string& texto, int atributo) {
    Calls.push_back("[" + std::to_string(Pagina) + "] ImpF(" + std::to_string(linha) + ", " +
                    std::to_string(coluna) + ", \"" + texto + "\", " + std::to_string(atributo) +
                    ", 536870911)");
    return *this;
  }
  std::vector<std::string> Calls;
  int Pagina = 1;
};

class HostPrintObservacao : public HostPrintSegunda {
 protected:
  static std::vector<Linha> Cortes(int n) {
    std::vector<Linha> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back(Linha{"CORTE " + std::to_string(i), 100.0 * i, 2.0 * i, "CX"});
    return rows;
  }
  // Puts the numbers from first to last, in two digits, in the place of the # in the pattern.
  // "parte#..." becomes "parte01...", ten characters a block, so a position in the text can be
  // counted in tens. The pattern must hold a #, and the numbers must stay below 100, for which n
  // has room.
  static std::string Blocos(int primeiro, int ultimo, const std::string& molde) {
    std::string out;
    for (int k = primeiro; k <= ultimo; ++k) {
      char n[3];
      std::snprintf(n, sizeof n, "%02d", k);
      out += molde.substr(0, molde.find('#')) + n + molde.substr(molde.find('#') + 1);
    }
    return out;
  }
};

TEST_F(HostPrintObservacao, NorthPlantGuideKeepsEightLinesOfALongerMemo) {
  // Ten hard lines, the second wrapping at 64: the run of " X" makes the tenth many more.
  const std::string memo =
      "  Lacre 778899 conferido.\nManter a menos 18 graus durante todo o transporte ate o destino final.\n\n"
      "Linha 4\nLinha 5\nLinha 6\nLinha 7\nLinha 8\nLinha 9\nLinha 10  ";
  std::string out =
      Run("print-window\n" + std::string(kJanela) + "print-page RDprint2 50 136\nprint-query Q_Relatorio " +
          Q(RelatorioSql(Cortes(3))) + "\nprint-set Memo1 " + Q(memo) +
          "\nprint ex_impressao_guia_transito_solvaronorte on RDprint2 as norte_memo log\nprint-get Memo1\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_guia_transito_solvaronorte: returned")) << out;
  // The memo's first 8 shown lines, as they were shown, with the breaks between them.
  EXPECT_TRUE(
      Has(out,
          "host: Memo1 = \"Lacre 778899 conferido.\\r\\nManter a menos 18 graus durante todo o "
          "transporte ate o destino final.\\r\\n\\r\\nLinha 4\\r\\nLinha 5\\r\\nLinha 6\\r\\nLinha 7\"\n"
          "host: Memo1 lines (8, wrapped at 64, the blank at a break kept):\n"))
      << out;
  // The eight lines kept are the Lacre line, the second line in its two wrapped parts, the empty
  // one, and Linha 4 to 7. Linha 8 to 10 are cut off, though the memo has them as lines of their
  // own.
  Folha f;
  // The calls carry the number with its fill, so the weight starts at column 76 with 8 blanks and
  // shows from column 84, where the page tests look for it.
  for (int i = 1; i <= 3; ++i)
    f.F(10 + i, 9, "CORTE " + std::to_string(i), 64)
        .F(10 + i, 76, B(8, std::to_string(i) + "00,000"), 64)
        .F(10 + i, 97, B(5, std::to_string(2 * i) + ",00"), 64)
        .F(10 + i, 110, "CX", 64);
  f.F(14, 9, std::string(74, '*'), 16);
  // "OBS:" on the first memo line, then each line after a blank, widened to 74: one more
  // blank after each blank from the left, the rest before the last word.
  f.F(15, 9, "OBS:", 16).F(15, 9, " Lacre" + B(2, "778899") + B(51, "conferido."), 16);
  // the line keeps the blank it was broken at: 64 characters, ten more blanks for the first ten
  f.F(16, 9, " Manter  a  menos  18  graus  durante  todo  o  transporte  ate  o destino ", 16);
  f.F(17, 9, " final.", 16);
  f.F(18, 9, " ", 16);
  // The lines have two words, so all the widening falls between them: a blank, the 5 letters, 68
  // blanks and the digit make 75, which is the 74 of the line of asterisks after the leading
  // blank.
  for (int k = 4; k <= 7; ++k) f.F(15 + k, 9, " Linha" + B(68, std::to_string(k)), 16);
  // The trailer after the walk, from the last row; no origin (the row has none).
  f.F(24, 22, "501 a 503", 64)
      .F(24, 52, "1", 64)
      .F(24, 116, "0 GRAUS", 64)
      .F(24, 76, B(8, "600,000"), 64)
      .F(24, 96, B(5, "12,00"), 64)
      .F(26, 86, "FRIGORIFICO ORIGEM SA", 64)
      .F(27, 86, "FRIGORIFICO DESTINO LTDA", 64)
      .F(28, 86, "FRIGORIFICO ORIGEM SA", 64)
      .F(29, 28, "RODOVIARIO", 64)
      .F(29, 86, "SÃO PAULO - SP", 64)
      .F(30, 30, "14:05:00", 64)
      .F(30, 86, "778899 / S.I.F 1234", 64)
      .F(31, 61, "03", 64)
      .F(34, 78, "05", 16)
      .F(34, 88, "Março", 16)
      .F(34, 128, "26", 16);
  // Compares the complete list, so order, attributes and the absence of further calls are all
  // checked, which the finished page can't show: there a text printed over by another is lost.
  EXPECT_EQ(Chamadas(out, "RDprint2"), f.Calls) << out;
  std::vector<std::string> r = Report("norte_memo");
  EXPECT_EQ(Em(r, 1, 22), Colunas({{10, "Linha" + B(68, "7")}}));
  EXPECT_EQ(Em(r, 1, 23), "") << "no ninth memo line";
  EXPECT_EQ(Em(r, 2, 1), "(past the end)") << "one page";
}

TEST_F(HostPrintObservacao, SolvaroCertificateCutsItsSlicesFromTheUntrimmedMemo) {
  // 250 characters between a blank, a line break and a blank before them and a blank and a
  // line break after them: counted as 250, so two slices, cut from the memo as it stands.
  const std::string texto = Blocos(1, 13, "parte#...") + "\n" + Blocos(14, 24, "parte#...") + "final-AB";
  // A line break counts as two characters: 130 from the first 13 blocks, 2 for the break, 110 from
  // the other 11 and 8 for "final-AB" make the 250. Slices of 126 are then two, reaching 252
  // characters of the untrimmed memo. As four characters stand before the text, the slices end at
  // its 248th.
  std::string out =
      Run("print-window\n" + std::string(kJanela) + "print-page RDprint2 50 136\nprint-query Q_Relatorio " +
          Q(RelatorioSql(Cortes(2))) + "\nprint-set Memo1 " + Q(" \n " + texto + " \n") +
          "\nprint ex_impressao_certificado_sanitario_solvaro on RDprint2 as solvaro_obs log\n");
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_certificado_sanitario_solvaro: returned")) << out;
  Folha f;
  for (int i = 1; i <= 2; ++i)
    f.F(10 + i, 9, "CORTE " + std::to_string(i), 64)
        .F(10 + i, 76, B(8, std::to_string(i) + "00,000"), 64)
        .F(10 + i, 97, B(6, std::to_string(2 * i) + ",00"), 64)
        .F(10 + i, 110, "CX", 64);
  f.F(13, 9, std::string(73, '*'), 16);
  // Characters 1 to 126: the four before the text and its first 122, trimmed.
  f.F(14, 9, Blocos(1, 12, "parte#...") + "pa", 64);
  // 127 to 252: the text's 123rd to 248th, its line break made two blanks; "AB" is not reached.
  f.F(15, 9, "rte13...  " + Blocos(14, 24, "parte#...") + "final-", 64);
  // The two rows weigh 100 and 200 and count 2 and 4, so the totals are 300 and 6.
  f.F(24, 22, "501 a 503", 64)
      .F(24, 52, "1", 64)
      .F(24, 76, B(8, "300,000"), 64)
      .F(24, 97, B(6, "6,00"), 64)
      .F(24, 116, "0 GRAUS", 64)
      .F(26, 86, "FRIGORIFICO ORIGEM SA", 64)
      .F(27, 86, "FRIGORIFICO DESTINO LTDA", 64)
      .F(28, 86, "FRIGORIFICO ORIGEM SA", 64)
      .F(29, 29, "RODOVIARIO", 64)
      .F(29, 86, "SÃO PAULO - SP", 64)
      .F(30, 30, "14:05:00", 64)
      .F(30, 86, "778899", 64)
      .F(31, 61, "03", 64)
      .F(34, 76, "05", 16)
      .F(34, 86, "Março", 16)
      .F(34, 126, "26", 16);
  EXPECT_EQ(Chamadas(out, "RDprint2"), f.Calls) << out;
  // The line after the second slice stays empty: the two characters that were not reached don't
  // get a line of their own.
  EXPECT_EQ(Em(Report("solvaro_obs"), 1, 16), "");
}

// The certificate and its lot's stamp on the embedded engine and on a copy of the test
// server's loaded suite.
class HostPrintOnBoth : public HostPrintObservacao, public ::testing::WithParamInterface<e2e::Backend> {
 protected:
  // The server's database has to exist before the base SetUp, because that one calls Database,
  // which reads server_. Without a server the skip returns at once, so neither the folder nor the
  // app is made; TearDown still runs and has to cope with that.
  void SetUp() override {
    if (GetParam() == e2e::Backend::Postgres) {
      std::string why;
      if (TestServerUrl(why).empty()) GTEST_SKIP() << "no PostgreSQL server: " << why;
      server_ = std::make_unique<e2e::ServerDatabase>();
    }
    HostPrintObservacao::SetUp();
  }
  void Database(host::HostOptions& o) override {
    // On the embedded engine server_ is null and the options stay as the base set them, with a new
    // file in the test's folder.
    if (!server_) return;
    o.DbFile = server_->Url();
    // The copy on the server already holds the loaded suite, so the host must open it as it is and
    // not build it anew.
    o.Fresh = false;
  }
  // Released with the fixture, after TearDown has ended the app and with it the session on this
  // database.
  std::unique_ptr<e2e::ServerDatabase> server_;
};

TEST_P(HostPrintOnBoth, OsmaltaCertificateCutsItsSlicesFromTheUntrimmedMemoAndStampsOneLot) {
  Pedido(1, {{10, 1}});
  // A line break before 127 characters, blanks and two line breaks after them.
  const std::string texto = Blocos(1, 12, "bloco #. ") + "fim ABC";
  // The text has 12 blocks of ten characters and "fim ABC", 127 in all. The break before it takes
  // two characters, so the first slice of 126 ends with the blank after "fim" and the second
  // begins at ABC. The totals set by hand, 1500.5 and 30, differ from the rows' 300 and 6, so the
  // trailer shows which pair was printed.
  std::string out = Run(
      "print-window\n" + std::string(kJanela) + "print-query Q_Relatorio " + Q(RelatorioSql(Cortes(2))) +
      "\nprint-query Q_Verifica_Imprime_Dados \"SELECT 0 IMPRIME_DADOS_CERTIFICADO, 0 SOMA_FRETE_NOTA FROM "
      "DUAL\"\nprint-set NumeroDocumento 4711\nprint-set Memo1 " +
      Q("\n" + texto + "  \n\n") +
      "\nprint-set edObsGeral \"Sem ressalvas.\"\nprint-set ConsignatarioAnterior \"CONSIGNATARIO "
      "ANTERIOR\"\n"
      "print-set PesoTotalMetodoC 1500.5\nprint-set QuantidadeTotalMetodoC 30\nstatement-log rows\n"
      "print ex_impressao_certificado_sanitario_osmalta as osmalta_obs log\n"
      "expect-statement \"NUMERO_DOCUMENTO=4711] (rows changed: 1)\"\nstatement-log print\n");
  // The script's expect-statement demands "rows changed: 1", so the count of 0 here already covers
  // that exactly one lot was stamped, on either database.
  EXPECT_EQ(failed_, 0) << out;
  EXPECT_TRUE(Has(out, "host: print ex_impressao_certificado_sanitario_osmalta: returned")) << out;
  EXPECT_TRUE(Has(out,
                  "\n      KORVA_PCP.LOTE_ENTRADA updated ID_LOTE_ENTRADA=1000: TIPO_DOCUMENTO NULL -> 'C', "
                  "NUMERO_DOCUMENTO NULL -> 4711\n"))
      << out;
  Folha f;
  for (int i = 1; i <= 2; ++i)
    f.F(11 + i, 20, "CORTE " + std::to_string(i), 64)
        .F(11 + i, 98, B(8, std::to_string(i) + "00,000"), 64)
        .F(11 + i, 117, B(8, std::to_string(2 * i) + ",00"), 64)
        .F(11 + i, 137, "CX", 64);
  f.F(14, 15, std::string(89, '*'), 16);
  // Characters 1 to 126: the line break and the text's first 124, trimmed (its blank at 124 goes).
  f.F(15, 15, Blocos(1, 12, "bloco #. ") + "fim", 64);
  // 127 to 252: the text's last three and what follows it, trimmed.
  f.F(16, 15, "ABC", 64);
  // The certificate trailer outside METODO_C, without the company's data.
  f.F(23, 30, "501 a 503", 64)
      .F(23, 60, "1", 64)
      .F(23, 77, B(6, "1.500,500"), 64)
      .F(23, 97, B(5, "30,00"), 64)
      .F(23, 113, "0 GRAUS", 64)
      .F(25, 15, "Sem ressalvas.", 8)
      .F(27, 33, "BOI BOM", 64)
      .F(27, 103, "CONSIGNATARIO ANTERIOR", 64)
      .F(28, 52, " 1234", 64)
      .F(29, 35, "RODOVIARIO", 64)
      .F(29, 96, "SÃO PAULO - SP", 64)
      .F(30, 47, "14:05:00", 64)
      .F(30, 100, "778899", 64)
      .F(31, 87, "03", 64)
      .F(34, 55, "CIDADE ALTA - MG", 16)
      .F(34, 94, "20", 16)
      .F(34, 106, "Fevereiro", 16)
      .F(34, 135, "2026", 16);
  EXPECT_EQ(Chamadas(out, "RDprint1"), f.Calls) << out;
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
}

// A full-page certificate stamps the lots of each report row: the third row, of the first
// row's product, writes lot 1000 again with the values it already holds, and the log lists
// it as written.
TEST_P(HostPrintOnBoth, RowsLogListsALotStampedAgainWithTheValuesItHeld) {
  // Two products give the lots 1000 and 1001. The rows go to products 10, 11 and 10, so the third
  // stamp meets lot 1000 with type C and number 815 already in it.
  Pedido(1, {{10, 1}, {11, 1}});
  std::vector<Linha> rows;
  for (int i = 1; i <= 3; ++i) {
    Linha l{"MIUDO BOVINO " + std::to_string(i), 250.25 * i, 5.0 * i, "CAIXA"};
    l.Produto = 10 + (i - 1) % 2;
    rows.push_back(l);
  }
  std::string out = Run(std::string(kJanela) + "print-query Q_Relatorio " + Q(RelatorioSql(rows)) +
                        "\nprint-set NumeroDocumento 815\nstatement-log rows\n"
                        "print ex_impressao_certificado_sanitario_quistal as quistal\nstatement-log print\n");
  EXPECT_EQ(failed_, 0) << out;
  std::vector<std::string> stamps;
  // Cuts one piece out of the printed log for each stamp, found by the tag in its SELECT: from the
  // bound values to the start of the next numbered entry. The last entry has none after it and
  // runs to the end of the output, so line breaks at its end are taken off.
  for (size_t at = out.find("(SELECT /*PRG# 6111*/"); at != std::string::npos;
       at = out.find("(SELECT /*PRG# 6111*/", at + 1)) {
    const size_t from = out.find(" [", at), next = out.find("\n  #", at);
    std::string stamp = out.substr(from, next == std::string::npos ? std::string::npos : next - from);
    while (!stamp.empty() && stamp.back() == '\n') stamp.pop_back();
    stamps.push_back(stamp);
  }
  // Must stop the test when the number is wrong, as stamps[2] is read below.
  ASSERT_EQ(stamps.size(), 3u) << out;
  const std::string lot1000 =
      "ID_LOTE_ENTRADA=1000, ID_ITEM_PEDIDO_LOTE=1000, CODIGO_SIF='1234', TIPO_DOCUMENTO='C', "
      "NUMERO_DOCUMENTO=815";
  EXPECT_EQ(stamps[0],
            " [SEQUENCIAL_PEDIDO=1, SEQUENCIAL_PRODUTO=10, TIPO_DOCUMENTO='C', NUMERO_DOCUMENTO=815] (rows "
            "changed: 1) "
            "(rows written: 1)\n"
            "      KORVA_PCP.LOTE_ENTRADA updated ID_LOTE_ENTRADA=1000: TIPO_DOCUMENTO NULL -> 'C', "
            "NUMERO_DOCUMENTO "
            "NULL -> 815")
      << out;
  // "Changed" counts rows whose values differ afterwards, "written" those the statement touched.
  // Here they are 0 and 1, and the log lists the whole row instead of old and new values.
  EXPECT_EQ(stamps[2],
            " [SEQUENCIAL_PEDIDO=1, SEQUENCIAL_PRODUTO=10, TIPO_DOCUMENTO='C', NUMERO_DOCUMENTO=815] (rows "
            "changed: 0) "
            "(rows written: 1)\n"
            "      KORVA_PCP.LOTE_ENTRADA written unchanged ID_LOTE_ENTRADA=1000: " +
                lot1000)
      << out;
  EXPECT_EQ(Lotes(), "1000:C:815\n1001:C:815\n");
}

// Makes two tests out of each TEST_P of the fixture, one for each database, with BackendName
// giving the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Both, HostPrintOnBoth, ::testing::Values(e2e::Backend::Engine, e2e::Backend::Postgres),
                         e2e::BackendName);

// The tables a statement's rows are compared in: what it writes to, not what it reads.
TEST(StatementLogRows, TablesAStatementWritesTo) {
  // The expected lists show the form of the answer: schema and table in capitals, quotes around a
  // name removed, each table once and in the order of its first write.
  struct Case {
    const char* text;
    std::vector<std::string> tables;
  } cases[] = {
      {"UPDATE korva_pcp.lote_entrada SET A = 1", {"KORVA_PCP.LOTE_ENTRADA"}},
      {"DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave", {"KORVA.CLAUSULA_IN"}},
      {"DELETE FROM T WHERE X = 'UPDATE U'", {"T"}},
      {"INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )",
       {"KORVA.CLAUSULA_IN"}},
      {"BEGIN\n FOR REG IN (SELECT /*PRG# 6111*/ LE.ID FROM L LE FOR UPDATE) LOOP\n UPDATE \"L\" SET A = 1;\n"
       " -- DELETE FROM X\n INSERT INTO M (A) VALUES (1); UPDATE L SET B = 2;\n END LOOP;\nEND;",
       {"L", "M"}},
      {"MERGE INTO A USING B ON (A.X = B.X) WHEN MATCHED THEN UPDATE SET A.Y = B.Y", {"A"}},
      {"SELECT * FROM T FOR UPDATE NOWAIT", {}},
      {"BEGIN PKG.GRAVA(:1); END;", {}},
  };
  // The PL/SQL block has the traps together: FOR UPDATE in the cursor is a lock and no write, the
  // DELETE stands in a comment, and L is updated twice but listed once. A word inside a string
  // literal doesn't count, DELETE works with or without FROM, MERGE names its target and not its
  // source, and a procedure call gives an empty list.
  for (const Case& c : cases) EXPECT_EQ(host::TablesWritten(c.text), c.tables) << c.text;
}

}  // namespace
