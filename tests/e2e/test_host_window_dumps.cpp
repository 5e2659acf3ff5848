// Every window of the library as a user reaches it, dumped whole and compared with the
// expected file kept under the tests of its subsystem (one file per window class, one section
// per state or tab shown). Five korva-host roads (window_dumps/*.script) walk the windows on
// the same fixed rows and clock, each on its own copy of one database, all at once.
// KORVA_UPDATE_DUMPS=1 writes the expected files from the run instead of comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/host_run.h"

namespace {

namespace fs = std::filesystem;

// A road and the dump files it writes, as SUBSYSTEM/CLASS.txt; the expected file of
// SUBSYSTEM/CLASS.txt is tests/SUBSYSTEM/dumps/CLASS.txt.
struct Road {
  // Also names the road's working folder, so each road needs its own name: two roads of one name
  // would copy the database onto the same suite.db, and copy_file throws when its target exists.
  const char* script;
  // The complete list for the road: a dump written but missing here fails the test, and so does an
  // entry for which no dump was written.
  std::vector<std::string> files;
};

// Built on the first call and never changed afterwards, so the references the threads take to its
// roads stay valid until they are joined.
const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = {
      {"order_window",
       {"export_orders/TF_OrdemVendaExportacao.txt", "export_orders/TF_OrdemVendaLocalizaInvoice.txt",
        "export_orders/TF_OrdemVendaExportacaoDetalhe.txt",
        "export_orders/TF_OrdemVendaExportacaoComplemento.txt",
        "export_orders/TF_OrdemVendaDetalheExigencia.txt",
        "export_orders/TF_OrdemVendaDetalheExigenciaDetalhe.txt",
        "export_orders/TF_OrdemVendaExportacaoDetalheProduto.txt",
        "export_orders/TF_OrdemVendaExportacaoCopia.txt",
        "export_orders/TF_OrdemVendaExportacaoDetalheContraMarca.txt",
        "export_orders/TF_OrdemVendaExportacaoDetalheDesconto.txt",
        "export_orders/TF_OrdemVendaExportacaoDocumentos.txt",
        "export_orders/TF_OrdemVendaExportacaoDetalheDocsAnexos.txt", "framework/TF_FiltroGlobal2.txt",
        "framework/TF_PesquisaGlobal5.txt"}},
      {"invoices_containers",
       {"export_orders/TF_OrdemVendaExportacaoDetalheInvoice.txt",
        "export_orders/TF_OrdemVendaExportacaoDetalheInvoiceHistorico.txt",
        "export_orders/TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao.txt",
        "export_orders/TF_OrdemVendaExportacaoDetalheContainer.txt",
        "export_orders/TF_OrdemVendaExportacaoDetalheContainerProduto.txt",
        "export_orders/TF_OrdemVendaExportacaoCriterioExpedicaoContainer.txt",
        "export_orders/TF_OrdemVendaExportacaoDetalheMoverContainer.txt",
        "export_orders/TF_OrdemVendaExportacaoDetalheCopiarContainer.txt",
        "export_finance/TF_MovimentoContratoCambio.txt",
        "export_finance/TF_MovimentoContratoCambioDetalhe.txt"}},
      {"purchase_orders",
       {"export_finance/TF_OrdemCompraDireta.txt", "export_finance/TF_OrdemCompraDiretaDetalhe.txt",
        "export_finance/TF_OrdemCompraDiretaDetalheItem.txt",
        "export_finance/TF_OrdemCompraDiretaDetalheItemDistribuicao.txt",
        "export_finance/TF_OrdemCompraDiretaEnviar.txt", "framework/TF_PesquisaGlobalXE.txt"}},
      {"parameters_payments",
       {"export_finance/TF_ParametroExportacao.txt", "export_finance/TF_ParametroExportacaoDetalhe.txt",
        "export_finance/TF_OrdemPagamento.txt", "export_finance/TF_OrdemPagamentoDetalhe.txt",
        "export_finance/TF_OrdemPagamentoDetalheItem.txt",
        "export_finance/TF_OrdemPagamentoDetalheMovimento.txt", "framework/TF_PesquisaGlobal.txt"}},
      {"printing_documents",
       {"export_orders/TF_OrdemVendaImpressao.txt", "export_orders/TF_RFichaTecnica.txt",
        "export_orders/TF_OrdemVendaExportacaoTransferenciaEtq.txt",
        "export_orders/TF_OrdemVendaLeituraEtiquetas.txt", "export_orders/TF_ImpressaoEtiquetasMensagem.txt",
        "export_orders/TF_OrdemVendaExportacaoDocumentosEmail.txt", "framework/TF_PesquisaGlobal2.txt",
        "framework/TF_Preview.txt", "framework/TF_AutenticaSenha.txt",
        "framework/TF_ProcessarContabilizacaoInconsistencia.txt", "framework/TF_Erro.txt",
        "framework/TF_Listagem5.txt", "printing/TF_CertificadoInspecao.txt",
        "printing/TF_CertificadoInspecaoAvulsa.txt"}},
  };
  return roads;
}

// The folders searched for dumps, both in a run's output and under the tests. The first part of
// every listed path must be one of these, since a dump in any other folder is not collected and
// its entry would be reported as not written.
const char* const kSubsystems[] = {"export_orders", "export_finance", "framework", "printing"};

fs::path TestsDir() {
  return KORVA_TESTS_DIR;
}

// Takes the first part of the path as the subsystem and the last as the file name:
// "framework/TF_Erro.txt" becomes framework/dumps/TF_Erro.txt below the tests folder.
fs::path Expected(const std::string& file) {
  const fs::path f(file);
  return TestsDir() / *f.begin() / "dumps" / f.filename();
}

// Only the exact value "1" turns writing on; with the variable unset, or set to "0" or "true", the
// run compares.
bool Updating() {
  const char* u = std::getenv("KORVA_UPDATE_DUMPS");
  return u != nullptr && std::string(u) == "1";
}

// Drops the line breaks, so "x\n" and "x" both give one line and an empty text gives none.
// Difference therefore has to look at the final line break separately.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// "" when equal; else where they part (the section it lies in) and a unified diff of the
// differing stretch between the common start and the common end, long stretches cut.
std::string Difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  const std::vector<std::string> e = Lines(expected), a = Lines(actual);
  size_t head = 0;
  while (head < e.size() && head < a.size() && e[head] == a[head]) ++head;
  // Counts the equal lines at the end, only among those the common start left over. Without that
  // bound, "a" against "a", "a" would count the single expected line twice and the ranges below
  // would cross.
  size_t tail = 0;
  while (tail < e.size() - head && tail < a.size() - head && e[e.size() - 1 - tail] == a[a.size() - 1 - tail])
    ++tail;
  // Keeps the last heading inside the common start, where both texts are the same. A heading that
  // itself differs is not taken; the section before it is named.
  std::string section;
  for (size_t i = 0; i < head && i < a.size(); ++i)
    if (a[i].rfind("=== ", 0) == 0) section = a[i];
  const size_t context = 3, most = 40;
  // The test before the subtraction keeps the unsigned value from wrapping when fewer than three
  // lines agree.
  const size_t from = head > context ? head - context : 0;
  const size_t eEnd = std::min(e.size(), e.size() - tail + context),
               aEnd = std::min(a.size(), a.size() - tail + context);
  std::ostringstream d;
  d << "first difference at line " << head + 1 << (section.empty() ? "" : ", in section " + section) << "\n";
  d << "--- expected\n+++ actual\n@@ -" << from + 1 << "," << eEnd - from << " +" << from + 1 << ","
    << aEnd - from << " @@\n";
  // Counts every line offered, also those past the limit, so the closing note can tell how many
  // were cut: 45 lines print 40 and report 5 more.
  size_t shown = 0;
  auto line = [&](char mark, const std::string& text) {
    if (shown++ < most) d << mark << text << "\n";
  };
  for (size_t i = from; i < head; ++i) line(' ', e[i]);
  for (size_t i = head; i < e.size() - tail; ++i) line('-', e[i]);
  for (size_t i = head; i < a.size() - tail; ++i) line('+', a[i]);
  for (size_t i = e.size() - tail; i < eEnd; ++i) line(' ', e[i]);
  if (shown > most) d << "... (" << shown - most << " more lines of the diff)\n";
  // Texts that differ only in their last line break have equal lines and so no marked line in the
  // diff; this note is what then makes the result say why they differ.
  auto endsLine = [](const std::string& t) { return !t.empty() && t.back() == '\n'; };
  if (endsLine(expected) != endsLine(actual)) d << "(the files also differ in their final line break)\n";
  return d.str();
}

// Single quotes make the shell take spaces and $ as they are. The text must hold no single quote,
// which would end the quoting.
std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

class HostWindowDumps : public e2e::HostFolder {
 protected:
  // Runs a road on its own copy of the template database, its own temporary folder and
  // its own server setting (the purchase orders' second connection opens that copy).
  e2e::HostRun RunRoad(const Road& road) {
    const fs::path folder = dir_ / road.script;
    fs::create_directories(folder / "tmp");
    const fs::path db = folder / "suite.db";
    fs::copy_file(dir_ / "template.db", db);
    // The variables stand before the command, so they hold for this one process only; the roads
    // start from threads of a single test process and could not each set its environment. Error
    // output is joined to the normal output, and the test counts the dump messages in the joined
    // text.
    const std::string cmd = "TMPDIR=" + Quote((folder / "tmp").string()) +
                            " ClientName=balcao-3 KORVA_DB_SERVER=" + Quote(db.string()) + " " +
                            e2e::BuildDir() + "/bin/korva-host --db " + Quote(db.string()) + " --out " +
                            Quote((folder / "out").string()) + Library() + " --script " +
                            Quote((Source() / (std::string(road.script) + ".script")).string()) + " 2>&1";
    return e2e::Finish(popen(cmd.c_str(), "r"));
  }
  static fs::path Source() { return TestsDir() / "e2e" / "window_dumps"; }
};

TEST_F(HostWindowDumps, EveryWindowDumpMatchesItsExpectedFile) {
  // One database for every road, built once from the rows.
  e2e::HostRun built = e2e::RunHost("--fresh --db " + Quote((dir_ / "template.db").string()) + Library() +
                                    " --rows " + Quote((Source() / "rows.sql").string()));
  // Stops here on failure, because each road starts by copying this file.
  ASSERT_EQ(built.code, 0) << built.out;
  const std::vector<Road>& roads = Roads();
  // Sized before any thread starts: each thread writes only its own element, so no lock is needed
  // and no element moves. All checks wait until the threads are joined.
  std::vector<e2e::HostRun> runs(roads.size());
  std::vector<std::thread> threads;
  // The index is captured by value, since the loop goes on changing its own while the threads run.
  for (size_t i = 0; i < roads.size(); ++i) threads.emplace_back([&, i] { runs[i] = RunRoad(roads[i]); });
  for (std::thread& t : threads) t.join();

  for (size_t i = 0; i < roads.size(); ++i) {
    const Road& road = roads[i];
    SCOPED_TRACE(std::string("road ") + road.script);
    EXPECT_EQ(runs[i].code, 0) << runs[i].out;
    // A block whose window never showed is dropped silently: every dump-to line must have run.
    const std::string script = e2e::ReadAll(Source() / (std::string(road.script) + ".script"));
    // Compares the dump-to lines of the script, indented or not, with the host's "dump of"
    // messages. The eight characters compared include the blank after the word, so a longer
    // command starting alike is not counted.
    size_t lines = 0, ran = 0;
    for (const std::string& l : Lines(script))
      if (l.find_first_not_of(' ') != std::string::npos &&
          l.compare(l.find_first_not_of(' '), 8, "dump-to ") == 0)
        ++lines;
    for (size_t at = runs[i].out.find("host: dump of "); at != std::string::npos;
         at = runs[i].out.find("host: dump of ", at + 1))
      ++ran;
    EXPECT_EQ(ran, lines) << "dump-to lines that ran, of the script's\n" << runs[i].out;
    const fs::path out = dir_ / road.script / "out";
    // What the road wrote is exactly what it lists.
    std::set<std::string> written;
    // Rebuilds each name as SUBSYSTEM/file, the form the road lists, so the two can be compared in
    // both directions. A subsystem the road did not touch has no folder and is skipped.
    for (const char* sub : kSubsystems)
      if (fs::is_directory(out / sub))
        for (const auto& f : fs::directory_iterator(out / sub))
          written.insert(std::string(sub) + "/" + f.path().filename().string());
    for (const std::string& f : written)
      EXPECT_NE(std::find(road.files.begin(), road.files.end(), f), road.files.end())
          << f << " was dumped but is not listed for the road";
    for (const std::string& file : road.files) {
      if (!written.count(file)) {
        ADD_FAILURE() << file << ": the road wrote no dump of this window";
        continue;
      }
      const std::string actual = e2e::ReadAll(out / file);
      const fs::path expected = Expected(file);
      // Writing replaces only the comparison with the expected file; the exit code, the count of
      // dumps and the list of files are still checked. Binary mode keeps the bytes as the host
      // wrote them.
      if (Updating()) {
        fs::create_directories(expected.parent_path());
        std::ofstream(expected, std::ios::binary) << actual;
        continue;
      }
      if (!fs::exists(expected)) {
        ADD_FAILURE() << fs::path(file).stem().string() << ": no expected file " << expected.string()
                      << " (KORVA_UPDATE_DUMPS=1 writes it)";
        continue;
      }
      const std::string diff = Difference(e2e::ReadAll(expected), actual);
      EXPECT_TRUE(diff.empty()) << fs::path(file).stem().string() << " differs from " << expected.string()
                                << "\n"
                                << diff;
    }
  }
}

// Every expected file is written by exactly one road, and every listed file is kept.
TEST_F(HostWindowDumps, EveryExpectedDumpBelongsToOneRoad) {
  std::map<std::string, int> claims;
  for (const Road& road : Roads())
    for (const std::string& f : road.files) ++claims[f];
  for (const auto& [file, n] : claims) {
    EXPECT_EQ(n, 1) << file << " is listed by " << n << " roads";
    // While the files are being written, one may not be there yet, so only the single claim is
    // checked.
    if (!Updating()) {
      EXPECT_TRUE(fs::exists(Expected(file))) << Expected(file).string();
    }
  }
  for (const char* sub : kSubsystems) {
    const fs::path dumps = TestsDir() / sub / "dumps";
    // A subsystem without a dumps folder has no stray files to find; entries listed for it already
    // failed in the loop above.
    if (!fs::is_directory(dumps)) continue;
    for (const auto& f : fs::directory_iterator(dumps))
      EXPECT_TRUE(claims.count(std::string(sub) + "/" + f.path().filename().string()))
          << f.path().string() << " belongs to no road";
  }
}

// The comparison names where the files part and shows the lines around it.
TEST(WindowDumpDifference, ShowsTheSectionAndTheDifferingLines) {
  // Each text in shows must occur somewhere in the result; an empty list stands for equal texts,
  // where the result must be empty. The case of "x", "y", "z" against "x", "z" has one equal line
  // at each end, so only "-y" is marked and "z" appears as context.
  struct Case {
    std::string expected, actual;
    std::vector<std::string> shows;
  } cases[] = {
      {"a\nb\n", "a\nb\n", {}},
      {"=== one ===\nTF_X F_X\n  TLabel L1 \"a\"\n=== two ===\nTF_X F_X\n  TLabel L1 \"b\"\n  TEdit E1\n",
       "=== one ===\nTF_X F_X\n  TLabel L1 \"a\"\n=== two ===\nTF_X F_X\n  TLabel L1 \"c\"\n  TEdit E1\n",
       {"first difference at line 6, in section === two ===", "@@ -3,5 +3,5 @@", "-  TLabel L1 \"b\"",
        "+  TLabel L1 \"c\"", "   TEdit E1", " === two ==="}},
      {"x\ny\n", "x\ny\nz\n", {"first difference at line 3", "+z"}},
      {"x\ny\nz\n", "x\nz\n", {"-y", " z"}},
      {"x\n", "x", {"final line break"}},
  };
  for (const Case& c : cases) {
    const std::string d = Difference(c.expected, c.actual);
    if (c.shows.empty()) {
      EXPECT_EQ(d, "");
    }
    for (const std::string& s : c.shows) EXPECT_NE(d.find(s), std::string::npos) << s << "\n" << d;
  }
}

}  // namespace
