// The page at a browser, as a clerk waits for it: headless chromium (as the browser tests
// drive it) on korva-host --serve with 10,000 orders listed, from the click to the frame
// that shows its answer drawn: a row picked, a tab changed, the order window opened on an
// order of 200 items, 20 invoices and 60 containers, closed (the list read again), the list
// searched; and the answers' sizes for a pick and a tab, as bytes on the wire (the bodies as
// sent, gzipped when the browser takes it, without headers). Prints the medians and the 95th
// percentiles with their goals ("goal ..." lines); exits 1 when a goal is missed.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/order_references.h"
#include "e2e/browser_clerk.h"
#include "e2e/served_host.h"

namespace {

using nlohmann::json;
using namespace e2e;
using namespace e2e::browser;

using bench::Size;
const int kOrders = Size("KORVA_BENCH_ORDERS", 10000);
const int kRounds = Size("KORVA_BENCH_ROUNDS", 20);
// the order of 200 items, 20 invoices and 60 containers: the newest, on top of the list
const int kShownOrder = kOrders;
constexpr int kItems = 200, kInvoices = 20, kContainersPerInvoice = 3;

const char* const kList = "F_OrdemVendaExportacao";
const char* const kDetail = "F_OrdemVendaExportacaoDetalhe";

std::string Rows() {
  std::string s = bench::kReferenceRows;
  for (int i = 1; i <= kOrders; ++i)
    s += "INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_CLIENTE, PAIS_DESTINO, "
         "ID_INCOTERMS, CODIGO_MOEDA, CODIGO_BANCO, ID_DESTINO_ABATE, TIPO_CONSIGNATARIO, TIPO_COMISSAO, CATEGORIA, "
         "TIPO, PRE_PAGAMENTO, DATA_CRIACAO) VALUES (" +
         std::to_string(i) + ", 1, 'Pedido " + std::to_string(i) +
         "', 100, 20, 4, 2, 341, 1, 'N', 'G', 'C', 'ED', 'P', SYSDATE);\n";
  s += "INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA) "
       "VALUES (1, " + std::to_string(kShownOrder) + ", 1);\n";
  for (int i = 1; i <= kItems; ++i)
    s += "INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, QUANTIDADE) "
         "VALUES (" + std::to_string(i) + ", " + std::to_string(kShownOrder) + ", " + std::to_string(11 + i % 2) +
         ", " + std::to_string(10 * i) + ");\n";
  for (int i = 1; i <= kInvoices; ++i) {
    s += "INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (" + std::to_string(i) +
         ", 'INV-" + std::to_string(i) + "', " + std::to_string(kShownOrder) + ");\n";
    for (int c = 1; c <= kContainersPerInvoice; ++c) {
      const int id = i * 10 + c;
      s += "INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (" + std::to_string(id) +
           ", " + std::to_string(i) + ", 'CNT-" + std::to_string(id) + "');\n";
    }
  }
  return s;
}

// The page's fetch watched: a step clicks, and its time is taken at the first frame after
// every answer it led to was drawn (a patch that does not fit asks for the whole desk: that
// answer too) and the page shows what the step waits for.
const char* const kWatch = R"(if (window.korvaBench) return;
  const real = window.fetch.bind(window);
  const kb = window.korvaBench = { inflight: 0, start: 0, until: null, result: null, sizes: [], waited: 0 };
  const settle = () => {
    if (!kb.start || kb.inflight > 0) return;
    requestAnimationFrame(() => setTimeout(() => {
      if (!kb.start || kb.inflight > 0) return;
      if (kb.until && !kb.until()) { settle(); return; }
      kb.result = performance.now() - kb.start;
      kb.start = 0;
    }, 0));
  };
  window.fetch = (u, o) => {
    const url = String(u);
    // the page's polls and pictures are no answer to the step
    if (url.includes('since=') || url.startsWith('/api/page')) return real(u, o);
    kb.inflight++;
    const asked = performance.now();
    return real(u, o).then((res) => {
      kb.sizes.push(Number(res.headers.get('Content-Length') || 0));
      kb.waited += performance.now() - asked;
      const json = res.json.bind(res);
      res.json = () => json().finally(() => setTimeout(() => { kb.inflight--; settle(); }, 0));
      return res;
    }, (e) => { kb.inflight--; throw e; });
  };)";

struct Figures {
  std::vector<double> ms;
  std::vector<double> host;  // of them, waiting for the host's answers (its head)
  std::vector<double> bytes;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

class Bench {
 public:
  explicit Bench(Browser& b) : b_(b) {}
  // Clicks the element and waits for the frame where until (a script's expression) holds.
  bool Step(const std::string& css, const std::string& until, Figures& f) {
    b_.Run(kWatch);
    const json r = b_.Run("const kb = window.korvaBench; const e = document.querySelector(" + json(css).dump() +
                          "); if (!e) return false; kb.sizes = []; kb.waited = 0; kb.result = null; kb.until = () => (" + until +
                          "); kb.start = performance.now(); e.click(); return true;");
    if (r != true) {
      std::fprintf(stderr, "page_bench: no element at %s\n", css.c_str());
      return false;
    }
    if (!b_.Until("return window.korvaBench.result !== null", 60)) {
      std::fprintf(stderr, "page_bench: %s was never drawn\n%s\n", css.c_str(),
                   b_.Run("return document.body.innerText").dump().substr(0, 2000).c_str());
      return false;
    }
    f.ms.push_back(b_.Run("return window.korvaBench.result").get<double>());
    f.host.push_back(b_.Run("return window.korvaBench.waited").get<double>());
    const json sizes = b_.Run("return window.korvaBench.sizes");
    double total = 0;
    for (const json& s : sizes) total += s.get<double>();
    f.bytes.push_back(total);
    return true;
  }

 private:
  Browser& b_;
};

// p95Goal 0: the median's goal only.
bool Report(const char* what, const Figures& f, double medianGoal, double p95Goal, double bytesGoal = 0) {
  const double median = Percentile(f.ms, 0.5), p95 = Percentile(f.ms, 0.95);
  const bool met = !f.ms.empty() && median <= medianGoal && (p95Goal == 0 || p95 <= p95Goal);
  std::printf("goal page: %s, click to frame: median %.0f ms, 95th percentile %.0f ms (%zu times), goal at most %.0f ms",
              what, median, p95, f.ms.size(), medianGoal);
  if (p95Goal > 0) std::printf(" and %.0f ms", p95Goal);
  std::printf(": %s\n", met ? "met" : "MISSED");
  std::printf("  of it waiting for the host's answer: median %.0f ms, 95th percentile %.0f ms\n", Percentile(f.host, 0.5),
              Percentile(f.host, 0.95));
  bool ok = met;
  if (bytesGoal > 0) {
    const double largest = f.bytes.empty() ? 0 : *std::max_element(f.bytes.begin(), f.bytes.end());
    const bool small = !f.bytes.empty() && largest <= bytesGoal;
    std::printf("goal page: %s, answer size on the wire: median %.1f KB, largest %.1f KB, goal at most %.0f KB: %s\n", what,
                Percentile(f.bytes, 0.5) / 1024, largest / 1024, bytesGoal / 1024, small ? "met" : "MISSED");
    ok = ok && small;
  }
  return ok;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("korva_page_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  setenv("KORVA_DB_PASSWORD", "Db-Secret-5519", 1);
  setenv("KORVA_DB_USER", "KORVA", 1);
  setenv("KORVA_DB_SERVER", (dir / "suite.db").string().c_str(), 1);
  std::ofstream(dir / "rows.sql") << Rows();
  std::ofstream(dir / "none.script") << "note \"page benchmark\"\n";
  int code = 1;
  {
    ServedHost h("--fresh --db " + (dir / "suite.db").string() + " --rows " + (dir / "rows.sql").string() + " --out " +
                 (dir / "out").string() + " --library " + BuildDir() + "/lib/libkorva_library.so --script " +
                 (dir / "none.script").string());
    if (!h.Serving()) {
      std::fprintf(stderr, "page_bench: korva-host did not serve\n%s\n", h.Finish().out.c_str());
      return 1;
    }
    Browser b(dir / "profile");
    if (!b.Open()) {
      std::fprintf(stderr, "page_bench: chromedriver and chromium (scripts/setup) did not start\n");
      return 1;
    }
    Clerk c(b, h);
    c.LogIn();
    c.Open("Ex_F_OrdemVendaExportacao", kList);
    Bench bench(b);
    const std::string grid = Clerk::At(kList, "grdOV");
    const auto focused = [&](const std::string& record) {
      return "(() => { const f = document.querySelector('" + grid + " tbody tr.focused'); return !!f && "
             "f.dataset.record === '" + record + "'; })()";
    };
    const std::string shown = c.RecordWhere(kList, "grdOV", "Descrição", "Pedido " + std::to_string(kShownOrder));
    const std::string detailShown = "!!document.querySelector('" + Clerk::Win(kDetail) + ":not(.waiting)')";
    const std::string listBack = "!document.querySelector('" + Clerk::Win(kDetail) + "') && !!document.querySelector('" +
                                 Clerk::Win(kList) + ":not(.waiting)')";
    Figures pick, tab, open, close, search;
    bool ran = !shown.empty();
    if (!ran) std::fprintf(stderr, "page_bench: the list does not show order %d\n", kShownOrder);
    // picks: two rows in view, in turn
    for (int i = 0; ran && i < 2 * kRounds; ++i) {
      const std::string record = std::to_string(2 + i % 2);
      ran = bench.Step(Clerk::Row(kList, "grdOV", record), focused(record), pick);
    }
    // the order window: opened, its tabs changed, closed
    for (int i = 0; ran && i < kRounds; ++i) {
      // the order picked first (not timed), unless the list is on it
      if (b.Run("return " + focused(shown)) != true) {
        Figures picked;
        if (!(ran = bench.Step(Clerk::Row(kList, "grdOV", shown), focused(shown), picked))) break;
      }
      if (!(ran = bench.Step(Clerk::At(kList, "B_Altera"), detailShown, open))) break;
      if (i < kRounds / 2) {
        for (const char* sheet : {"TabProdutos", "TabInvoices"}) {
          const std::string t = Clerk::Win(kDetail) + " [data-tab=" + sheet + "]";
          if (!(ran = bench.Step(t, "!!document.querySelector('" + t + ".active')", tab))) break;
        }
        if (!ran) break;
      }
      // a window whose tabs were looked at may ask whether to save: not saved, and not timed
      Figures closing;
      if (!(ran = bench.Step(Clerk::At(kDetail, "B_Sair"), "(" + listBack + ") || !!document.querySelector('.box')",
                             closing)))
        break;
      if (b.Run("return !!document.querySelector('.box')") == true) {
        // the window asks whether to save: timed from the answer that closes it
        const json no = b.Run("const b = Array.from(document.querySelectorAll('.box .bbuttons button'))"
                              ".find(b => b.textContent === 'Não'); return b ? b.dataset.result : null");
        if (!(ran = no.is_string() &&
                    bench.Step(".box .bbuttons button[data-result=\"" + no.get<std::string>() + "\"]", listBack, close)))
          break;
      } else {
        close.ms.push_back(closing.ms.back());
        close.host.push_back(closing.host.back());
      }
    }
    for (int i = 0; ran && i < kRounds; ++i)
      ran = bench.Step(Clerk::At(kList, "B_Localiza"), "!!document.querySelector('" + grid + " tbody tr')", search);
    std::printf("page of korva-host --serve in headless chromium, %d orders listed; order %d of %d items, %d invoices "
                "and %d containers\n",
                kOrders, kShownOrder, kItems, kInvoices, kInvoices * kContainersPerInvoice);
    bool met = ran;
    met = Report("a row pick", pick, 100, 150, 10 * 1024) && met;
    met = Report("a tab change", tab, 100, 150, 10 * 1024) && met;
    met = Report("opening the order window", open, 100, 150) && met;
    met = Report("closing it (the list read again)", close, 250, 0) && met;
    met = Report("a search of the list", search, 250, 0) && met;
    if (!ran) std::printf("goal page: the road did not run to its end: MISSED\n");
    code = met ? 0 : 1;
    b.Click("#logout");
  }
  fs::remove_all(dir);
  return code;
}
