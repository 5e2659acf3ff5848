/*
 * Drives a report printer that works in text cells: a report is opened, texts are put at a line
 * and column, pages are added, and the result is read back as items, page text, a call log or a
 * PDF. Calls that cannot be honoured are refused, and the tests pin the message, its place in the
 * log and whether it reaches an event or an error box. The fixture sets a small page of 5 lines by
 * 20 columns and collects error boxes through a static hook, so nothing waits for a user.
 */
#include "platform/textprinter/rdprint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/sysutils.h"

namespace {

class RDprintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Design sets the value without a log entry, unlike a plain assignment, which is logged; the
    // exact log texts below depend on that.
    printer.TamanhoQteLinhas.Design(5);
    printer.TamanhoQteColunas.Design(20);
    TRDprint::ErrorBoxHook = [this](const std::string& m) { boxes.push_back(m); };
  }
  // The hook is static and its lambda holds this fixture, so it must be cleared before the fixture
  // goes away.
  void TearDown() override { TRDprint::ErrorBoxHook = nullptr; }

  TRDprint printer{nullptr};
  std::vector<std::string> boxes;
};

struct RefusalCase {
  const char* name;
  bool open;
  bool event;
  int line;
  int column;
  const char* refusal;  // empty: taken
  // Whether the refusal is expected in the error box.
  bool box;
};

TEST_F(RDprintTest, RefusalsComeInOrderThroughEventOrBox) {
  const RefusalCase cases[] = {
      {"taken", true, false, 1, 1, "", false},
      {"last column", true, false, 5, 20, "", false},
      {"line past page", true, false, 40, 1, "", false},
      {"column past page", true, true, 1, 21, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 1, Coluna 21", false},
      {"column past page, no event", true, false, 1, 21, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 1, Coluna 21",
       false},
      {"line zero", true, true, 0, 3, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 0, Coluna 3", false},
      {"negative column", true, true, 2, -1, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 2, Coluna -1", false},
      {"line 1000", true, true, 1000, 2, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 1000, Coluna 2", false},
      {"line 999", true, true, 999, 2, "", false},
      {"position first, then open", false, true, 0, 1, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 0, Coluna 1",
       false},
      {"not open, event", false, true, 1, 1, "Erro #06 - (IMP/IMPF) Relatório não foi aberto...", false},
      {"not open, box", false, false, 1, 1, "Erro #06 - (IMP/IMPF) Relatório não foi aberto...", true},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new printer per case, so that neither pages, log nor open state carry over; the box hook
    // is static and still reports to this fixture.
    TRDprint p(nullptr);
    p.TamanhoQteLinhas.Design(5);
    p.TamanhoQteColunas.Design(20);
    std::vector<std::string> events;
    if (c.event)
      p.OnErrorMessage = [&](TObject* s, const std::string& m) {
        EXPECT_EQ(s, &p);
        events.push_back(m);
      };
    boxes.clear();
    if (c.open) p.Abrir();
    // ImpF and Imp must answer alike, so each case runs both, which is why the expected lists
    // below hold the refusal twice.
    for (int op = 0; op < 2; ++op) {
      bool taken = op == 0 ? p.ImpF(c.line, c.column, "X", 64) : p.Imp(c.line, c.column, "X");
      std::string refusal = c.refusal;
      EXPECT_EQ(taken, refusal.empty());
      // The call is logged whether taken or refused, so the last entry belongs to the call just
      // made.
      EXPECT_EQ(p.Log().back().Recusa, refusal);
    }
    std::vector<std::string> expectEvents, expectBoxes;
    if (*c.refusal && c.event) expectEvents = {c.refusal, c.refusal};
    if (c.box) expectBoxes = {c.refusal, c.refusal};
    EXPECT_EQ(events, expectEvents);
    EXPECT_EQ(boxes, expectBoxes);
    if (c.open) {
      // A refused text leaves no item on the page; a taken one is stored even when its line lies
      // past the page's end.
      EXPECT_EQ(p.Paginas()[0].Itens.size(), *c.refusal ? 0u : 2u);
    }
  }
}

TEST_F(RDprintTest, NewPageRefusedWhenClosedAndRunsEventsWhenOpen) {
  // No event handler is set on this printer, so the refusal lands in the box.
  EXPECT_EQ(printer.NovaPagina(), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...");

  std::vector<std::string> events;
  printer.OnBeforeNewPage = [&](TObject*, int n) { events.push_back("before " + std::to_string(n)); };
  printer.OnNewPage = [&](TObject* s, int n) {
    events.push_back("new " + std::to_string(n));
    // Writing from inside the handler works because the new page is already the current one when
    // the event runs.
    static_cast<TRDprint*>(s)->ImpF(1, 1, "Page " + std::to_string(n), 64);
  };
  printer.Abrir();
  EXPECT_EQ(printer.NovaPagina(), 2);
  EXPECT_EQ(printer.NovaPagina(), 3);
  // Opening announces page 1 with no "before" event. Each later page first announces the one being
  // left, then the new one, so going from 1 to 2 gives "before 1", "new 2".
  EXPECT_EQ(events, (std::vector<std::string>{"new 1", "before 1", "new 2", "before 2", "new 3"}));
  ASSERT_EQ(printer.Paginas().size(), 3u);
  // Five line ends for a five-line page: empty lines are kept.
  EXPECT_EQ(printer.PageText(2), "Page 2\n\n\n\n\n");
  printer.Fechar();
  EXPECT_EQ(printer.NovaPagina(), -1);
  EXPECT_EQ(printer.Paginas().size(), 3u) << "pages stay readable after the report closes";
}

TEST_F(RDprintTest, LaterItemsReplaceEarlierCellsCountingCharacters) {
  printer.Abrir();
  printer.ImpF(1, 1, "ABCDEFGHIJ", 64);
  printer.ImpF(1, 3, "  ", 64);              // blanks replace
  printer.ImpF(1, 6, "ÇÃO", 16);             // three characters, six bytes
  printer.ImpF(2, 18, "past the edge", 64);  // stored whole
  printer.ImpF(3, 4, "", 64);                // empty: logged, puts nothing
  printer.Imp(7, 2, "below");                // beyond the page's lines: kept
  EXPECT_EQ(printer.PageText(1),
            "AB  EÇÃOIJ\n"
            "                 past the edge\n"
            "\n"
            "\n"
            "\n"
            "\n"
            " below\n");
  const std::vector<TRDprintItem>& items = printer.Paginas()[0].Itens;
  // Six calls but five items, since the empty text adds none.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[3].Texto, "past the edge");
  // Imp without attributes takes the printer's default attributes and color.
  EXPECT_EQ(items[4].Atributos, printer.AtributosPadrao);
  EXPECT_EQ(items[4].Cor, TRDprint::DefaultColor);
}

TEST_F(RDprintTest, ControlCharactersTakeOneBlankCell) {
  printer.Abrir();
  printer.ImpF(1, 1, "a\r\nb", 64);
  // CR and LF take one cell each, so b lands in column 4. The log keeps them as escapes, so that
  // one call stays on one line.
  EXPECT_EQ(printer.PageText(1).substr(0, 5), "a  b\n");
  EXPECT_EQ(printer.Log().back().Chamada(), "ImpF(1, 1, \"a\\r\\nb\", 64, 536870911)");
}

TEST_F(RDprintTest, LogKeepsEveryCallInOrderWithRefusalsAndSettings) {
  printer.ImpF(1, 1, "early", 64);
  printer.Abrir();
  printer.FonteTamanhoPadrao = cpp12;
  printer.TamanhoQteColunas = 30;
  printer.ImpF(2, 25, "ok now", 64);
  printer.ImpF(2, 31, "too far", 64);
  printer.NovaPagina();
  printer.Imp(1, 1, "x", 7);
  printer.Fechar();
  // Opening starts the log afresh, so the refused "early" call is gone. The number in brackets is
  // the page current when the call was made: NovaPagina is logged under page 1 although it returns
  // 2.
  EXPECT_EQ(
      printer.LogText(),
      "[1] Abrir()\n"
      "[1] FonteTamanhoPadrao := 1\n"
      "[1] TamanhoQteColunas := 30\n"
      "[1] ImpF(2, 25, \"ok now\", 64, 536870911)\n"
      "[1] ImpF(2, 31, \"too far\", 64, 536870911) -> Erro #09 - (POSIÇÃO INVÁLIDA) Linha 2, Coluna 31\n"
      "[1] NovaPagina() = 2\n"
      "[2] Imp(1, 1, \"x\", 7)\n"
      "[2] Fechar()\n");
  // Page 1 was already open when the setting changed to 30 and still takes the new value, which is
  // why column 25 was accepted.
  EXPECT_EQ(printer.Paginas()[0].Colunas, 30);
  EXPECT_EQ(printer.Paginas()[1].Fonte, cpp12);
  EXPECT_EQ(static_cast<int>(printer.TamanhoQteColunas), 30);
}

TEST_F(RDprintTest, WritesBeforeOpeningAreLoggedUntilTheReportOpens) {
  printer.TamanhoQteLinhas = 48;
  printer.ImpF(1, 1, "x", 64);
  // Before opening there is no page, so the prefix is 0. A setting made then holds for the report
  // opened later, but a refused text does not turn up in it.
  EXPECT_EQ(printer.LogText(),
            "[0] TamanhoQteLinhas := 48\n"
            "[0] ImpF(1, 1, \"x\", 64, 536870911) -> Erro #06 - (IMP/IMPF) Relatório não foi aberto...\n");
  printer.Abrir();
  EXPECT_EQ(printer.Paginas()[0].Linhas, 48);
  EXPECT_EQ(printer.PageText(1), std::string(48, '\n'));
}

TEST_F(RDprintTest, ReportTextSeparatesPages) {
  printer.TamanhoQteLinhas.Design(1);
  printer.Abrir();
  printer.ImpF(1, 1, "one", 64);
  printer.NovaPagina();
  printer.ImpF(1, 2, "two", 64);
  // With one line per page, each page is its line and a line end; a form feed on a line of its own
  // stands between pages but not after the last.
  EXPECT_EQ(printer.ReportText(), "one\n\f\n two\n");
}

TEST_F(RDprintTest, SavesARealPdfWithOnePagePerPage) {
  printer.FonteTamanhoPadrao.Design(cpp17);
  printer.Abrir();
  printer.ImpF(1, 1, "Certificado Sanitário Nº 12", 64);
  printer.NovaPagina();
  printer.ImpF(3, 5, "ÇÃO", 16);
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("rdprint_test_" + std::to_string(::getpid()) + ".pdf");
  printer.SaveToPdf(path.string());
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string pdf = ss.str();
  // The file is removed before the checks, so a failed expectation leaves nothing behind.
  std::filesystem::remove(path);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // In a PDF the page tree's /Count gives the number of pages.
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
  EXPECT_NE(pdf.find("DejaVuSansMono"), std::string::npos);
  EXPECT_THROW(printer.SaveToPdf("/nonexistent-dir/x.pdf"), EInOutError);
}

// A text the drawing cannot take (a code point that is no character) shows as U+FFFD and
// blanks nothing after it; the PDF reads as the page does.
TEST_F(RDprintTest, ATextTheDrawingRefusesBlanksNothing) {
  printer.Abrir();
  printer.ImpF(1, 1, "antes \xEF\xBF\xBE meio \xEF\xB7\x90 \xFF", 64);
  printer.ImpF(2, 1, "depois", 64);
  printer.NovaPagina();
  printer.ImpF(1, 1, "segunda", 64);
  // U+FFFE and U+FDD0 are the two code points that are no characters, and each becomes U+FFFD. The
  // lone byte FF is not valid UTF-8 and is read as the character ÿ.
  EXPECT_EQ(printer.PageText(1), "antes \xEF\xBF\xBD meio \xEF\xBF\xBD \xC3\xBF\ndepois\n\n\n\n");
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("rdprint_nc_" + std::to_string(::getpid()) + ".pdf");
  ASSERT_NO_THROW(printer.SaveToPdf(path.string()));
  std::string cmd = "pdftotext '" + path.string() + "' - 2>/dev/null";
  std::string text;
  // If pdftotext cannot run, text stays empty and the checks below fail, so this test needs that
  // tool installed.
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    ::pclose(p);
  }
  std::filesystem::remove(path);
  // "meio" follows a refused code point on the same line, "depois" is on the next line and
  // "segunda" on the next page, so finding them shows that the drawing went on.
  for (const char* seen : {"antes", "meio", "depois", "segunda", "\xEF\xBF\xBD"})
    EXPECT_NE(text.find(seen), std::string::npos) << seen << "\n" << text;
}

}  // namespace
