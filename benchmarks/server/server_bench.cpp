// The export order windows on a PostgreSQL server (KORVA_BENCH_PG, a URL: scripts/bench starts
// a throwaway one), each against the same work done without the library, in the same run:
//   - an order's save (the detail window opened on it, its description typed, Grava) and the
//     detail window's show of an order with 200 items, 20 invoices and 60 containers, against
//     the statements the library sent, sent again by this program straight through libpq on a
//     connection of its own, each prepared once; and the save's round trips;
//   - the list's search with 10,000 orders, against the same statements on the engine;
//   - a clerk's save through the list window (the order picked, Altera, its description typed,
//     Grava, the list reloaded as the detail window closes), in milliseconds.
// Wall-clock times: the server's work is not this program's processor time. Other runs:
//   bench_server --clerks=N [--seconds=S]  N clerks (processes, a connection each) saving their
//                                          own orders for S seconds: saves a second, median save
//   bench_server --memory=engine|server    the list's search alone, then the peak resident size
// KORVA_BENCH_ORDERS gives another number of orders; KORVA_BENCH_KEEP=1 keeps the database;
// KORVA_BENCH_SENT=1 prints the statements the library sent for a save and a show.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchmarks/order_references.h"
#include "benchmarks/ratio.h"
#include "benchmarks/recording.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "platform/sql/engine.h"
#include "platform/sql/pg_session.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::Size;
const int kOrders = Size("KORVA_BENCH_ORDERS", 10000);
constexpr int kShownOrder = 1;       // 200 items, 20 invoices, 60 containers
constexpr int kSavedOrder = 2;       // one item, as the clerks' orders after it
// The order whose save is sent again straight through libpq: another than the library's, whose
// row in the list would no longer be the one read (the save refuses a row changed since)
constexpr int kSentAgainOrder = 3;
constexpr int kClerkOrders = 64;     // the orders of one item: 2 to 65
constexpr int kItems = 200, kInvoices = 20, kContainersPerInvoice = 3;

// Goals.
constexpr double kSaveAgainstPrepared = 1.3, kShowAgainstPrepared = 1.3, kListAgainstEngine = 1.5;
constexpr long kSaveRoundTrips = 25;
constexpr double kClerkSaveMs = 250, kClerksSavesPerSecond = 400, kClerksMedianMs = 40;

const char* const kReferences = bench::kReferenceRows;

const char* const kOrderColumns =
    "ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_CLIENTE, PAIS_DESTINO, ID_INCOTERMS, CODIGO_MOEDA, "
    "CODIGO_BANCO, ID_DESTINO_ABATE, TIPO_CONSIGNATARIO, TIPO_COMISSAO, CATEGORIA, TIPO, PRE_PAGAMENTO, "
    "DATA_CRIACAO";

// The rows on either back end: the references, the orders, the shown order's items,
// invoices and containers, one item for each of the saved orders, and a production line
// for each of those.
void Fill(sql::Session& s) {
  for (const std::string& st : sql::SplitScript(kReferences)) s.ExecuteDirect(st);
  if (s.InTransaction()) s.Commit();
  if (sql::PostgresSession* pg = sql::AsPostgresSession(&s)) {
    // the same rows as the engine's loop below, in one statement
    std::string columns = "\"";  // A, B -> "A", "B"
    for (const char* c = kOrderColumns; *c; ++c) columns += *c == ',' ? "\"," : *c == ' ' ? " \"" : std::string(1, *c);
    pg->ExecuteNative("INSERT INTO \"KORVA_VEN.ORDEM_VENDA\" (" + columns +
                      "\") SELECT g, 1, 'Pedido ' || g, 100, 20, 4, 2, 341, 1, 'N', 'G', 'C', 'ED', 'P', "
                      "localtimestamp(0) FROM generate_series(1, " +
                      std::to_string(kOrders) + ") g");
  }
  s.StartTransaction();
  if (!sql::AsPostgresSession(&s)) {
    auto order = s.Prepare(std::string("INSERT INTO KORVA_VEN.ORDEM_VENDA (") + kOrderColumns +
                           ") VALUES (:1, 1, :2, 100, 20, 4, 2, 341, 1, 'N', 'G', 'C', 'ED', 'P', SYSDATE)");
    for (int i = 1; i <= kOrders; ++i) {
      order->Bind(0, Variant(i));
      order->Bind(1, Variant("Pedido " + std::to_string(i)));
      order->Execute();
    }
  }
  auto line = s.Prepare(
      "INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, "
      "CODIGO_EMPRESA) VALUES (:1, :1, 1)");
  auto item = s.Prepare(
      "INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, "
      "QUANTIDADE) VALUES (:1, :2, :3, :4)");
  auto addItem = [&](int id, int order, int product, double quantity) {
    item->Bind(0, Variant(id));
    item->Bind(1, Variant(order));
    item->Bind(2, Variant(product));
    item->Bind(3, Variant(quantity));
    item->Execute();
  };
  for (int o = kShownOrder; o < kSavedOrder + kClerkOrders && o <= kOrders; ++o) {
    line->Bind(0, Variant(o));
    line->Execute();
    if (o != kShownOrder) addItem(1000 + o, o, 11, 10);
  }
  for (int i = 1; i <= kItems; ++i) addItem(i, kShownOrder, 11 + i % 2, 10.0 * i);
  auto invoice = s.Prepare(
      "INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (:1, :2, :3)");
  auto container = s.Prepare(
      "INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (:1, :2, :3)");
  for (int i = 1; i <= kInvoices; ++i) {
    invoice->Bind(0, Variant(i));
    invoice->Bind(1, Variant("INV-" + std::to_string(i)));
    invoice->Bind(2, Variant(kShownOrder));
    invoice->Execute();
    for (int c = 1; c <= kContainersPerInvoice; ++c) {
      const int id = i * 10 + c;
      container->Bind(0, Variant(id));
      container->Bind(1, Variant(i));
      container->Bind(2, Variant("CNT-" + std::to_string(id)));
      container->Execute();
    }
  }
  s.Commit();
}

void Exec(PGconn* c, const std::string& text) {
  PGresult* r = PQexec(c, text.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  const std::string error = ok ? "" : PQresultErrorMessage(r);
  PQclear(r);
  if (!ok) throw std::runtime_error(text + ": " + error);
}

PGconn* Connect(const std::string& url) {
  PGconn* c = PQconnectdb(url.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    const std::string why = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error(why);
  }
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);  // "does not exist, skipping"
  return c;
}

std::string ServerUrl() {
  const char* u = std::getenv("KORVA_BENCH_PG");
  return u ? u : "";
}

// The URL of the benchmarks' database on the server of KORVA_BENCH_PG.
std::string BenchUrl() {
  const std::string base = ServerUrl();
  const size_t from = base.find("://");
  const size_t query = base.find('?', from + 3);
  const size_t slash = base.find('/', from + 3);
  const size_t end = slash < query ? slash : query;
  return base.substr(0, end == std::string::npos ? base.size() : end) + "/korva_bench" +
         (query == std::string::npos ? "" : base.substr(query));
}

// KORVA_BENCH_KEEP=1 leaves the database on the server, for a look at its plans.
void DropBenchDatabase() {
  if (Size("KORVA_BENCH_KEEP", 0) != 0) return;
  PGconn* c = Connect(ServerUrl());
  PQclear(PQexec(c, "DROP DATABASE IF EXISTS korva_bench WITH (FORCE)"));
  PQfinish(c);
}

// A fresh database on the server with the suite's schema and the rows; the session left open.
std::unique_ptr<sql::PostgresSession> FillServer() {
  PGconn* c = Connect(ServerUrl());
  Exec(c, "DROP DATABASE IF EXISTS korva_bench WITH (FORCE)");
  Exec(c, "CREATE DATABASE korva_bench");
  // the planner's settings a site's server is advised to have (docs/architecture.md): a
  // database read from memory, where an index's page costs little more than a scan's
  Exec(c, "ALTER DATABASE korva_bench SET random_page_cost = 1.1");
  Exec(c, "ALTER DATABASE korva_bench SET effective_cache_size = '4GB'");
  Exec(c, "ALTER DATABASE korva_bench SET jit = off");
  PQfinish(c);
  auto pg = sql::OpenPostgres(BenchUrl(), "KORVA");
  suite::db::LoadSchema(*pg);
  if (pg->InTransaction()) pg->Commit();
  Fill(*pg);
  // the planner's statistics of the tables filled, as a site's server keeps them; the tables
  // left empty stay unread, as a site's are not empty (read as empty, a lookup of every order
  // into one restarts its scan per order)
  std::string filled;
  for (const char* t : {"KORVA_FIS.EMPRESA", "KORVA.CONFIG_KORVA", "KORVA_FIN.INDICE", "KORVA_VEN.PARAMETRO_EXPORTACAO",
                        "KORVA_FIS.PAIS", "KORVA_VEN.INCOTERMS", "KORVA_VEN.ENTIDADE", "KORVA_FIN.CLIENTE",
                        "KORVA_FIN.BANCO", "KORVA_PEC.DESTINO_ABATE", "KORVA_VEN.PRODUTO", "KORVA_VEN.ORDEM_VENDA",
                        "KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO", "KORVA_VEN.ORDEM_VENDA_ITEM", "KORVA_VEN.INVOICE",
                        "KORVA_VEN.CONTAINER"})
    filled += std::string(filled.empty() ? "" : ", ") + "\"" + t + "\"";
  pg->ExecuteNative("ANALYZE " + filled);
  return pg;
}

// The library's application on a session, as the host hands it over, with the list shown.
struct Plant {
  std::unique_ptr<TApplicationScope> scope;
  TF_OrdemVendaExportacao* lista = nullptr;
  int saves = 0;
  // The last save's Grava: its time, its round trips on `server` (when given), and what it
  // sent, into `sent` while that is set.
  sql::PostgresSession* server = nullptr;
  std::vector<sql::SentStatement>* sent = nullptr;
  double gravaMs = 0;
  long gravaRoundTrips = 0;

  explicit Plant(sql::Session& s) {
    s.ExecuteDirect("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    s.ExecuteDirect("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    ScriptedUser().Reset();
    // The product tab posts the order's row: closing the show asks whether to save it; not saved.
    ScriptedUser().AnswerAlways("Deseja gravar o registro?", mrNo);
    CreateLibraryApplication();
    scope = std::make_unique<TApplicationScope>(LibraryApplication);
    LibraryApplication->CreateForm(F_Erro);
    LibraryApplication->CreateForm(DataModule_Library);
    DataModule_Library->Database1->SetHandle(&s);
    // an error the library would show ends the run, saying what it was
    LibraryApplication->OnException = [](TObject*, Exception& E) { throw std::runtime_error(E.Message); };
    LibraryApplication->CreateForm(F_OrdemVendaExportacao);
    lista = F_OrdemVendaExportacao;
    lista->Show();  // its show handler opens the list
  }
  ~Plant() {
    if (F_OrdemVendaExportacao != nullptr) F_OrdemVendaExportacao->Free();
    FreeLibraryApplication();
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    scope.reset();
    ScriptedUser().Reset();
  }
  Plant(const Plant&) = delete;
  Plant& operator=(const Plant&) = delete;

  // The list's search again: its main query closed and opened on the shown filters.
  void Search() { lista->B_Localiza->Click(); }
  // The user has the order selected in the list.
  void Pick(int order) {
    if (lista->MainTable->FieldByName("ID_ORDEM_VENDA")->AsInteger() != order &&
        !lista->MainTable->Locate("ID_ORDEM_VENDA", Variant(order)))
      throw std::runtime_error("the order is not in the list");
  }
  std::string NextText() { return "Pedido gravado " + std::to_string(++saves); }
  void TypeAndSave(const std::string& text) {
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [this, text](TUser& u) {
      u.Type("DBEdit1", text);
      const long trips = server ? server->RoundTrips() : 0;
      if (server) server->SetSentLog(sent);
      const Clock::time_point t0 = Clock::now();
      u.Click("B_Grava");
      gravaMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (server) {
        server->SetSentLog(nullptr);
        gravaRoundTrips = server->RoundTrips() - trips;
      }
    });
  }
  // The order opened in the detail window, its description typed and saved.
  void Save(int order) {
    Pick(order);
    TypeAndSave(NextText());
    F_OrdemVendaExportacaoDetalhe->AlteraRegistro(lista->MainTable);
    ScriptedUser().ClearTranscript();
  }
  // The same through the list window: Altera, and the list reloaded as the detail closes.
  void ClerkSave(int order) {
    Pick(order);
    TypeAndSave(NextText());
    lista->B_Altera->Click();
    ScriptedUser().ClearTranscript();
  }
  // The detail window shown, its product and invoice tabs looked at, closed without saving.
  void ShowDetail(int order) {
    Pick(order);
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [](TUser& u) {
      u.SelectPage("PageControl1", "TabProdutos");
      u.SelectPage("PageControl1", "TabInvoices");
      u.Click("B_Sair");
    });
    F_OrdemVendaExportacaoDetalhe->AlteraRegistro(lista->MainTable);
    ScriptedUser().ClearTranscript();
  }
  std::string Saved(sql::Session& s, int order) {
    auto st = s.Prepare("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = :1");
    st->Bind(0, Variant(order));
    st->Execute();
    return st->Fetch() ? st->Value(0).AsString() : "";
  }
};

// The statements the library sent, sent again on a connection of the benchmark's own: each
// text prepared once (one of several statements sent as it is), run with the same values in
// the same order, every value of its rows looked at.
class Prepared {
 public:
  Prepared(PGconn* c, std::vector<sql::SentStatement> log) : c_(c), log_(std::move(log)) {
    if (Size("KORVA_BENCH_SENT", 0) != 0)
      for (const sql::SentStatement& st : log_) {
        std::printf("sent: %.200s\n", st.text.c_str());
        for (const auto& v : st.values) std::printf("  value: %s\n", v ? v->c_str() : "NULL");
      }
    static int names = 0;
    std::map<std::pair<std::string, std::vector<unsigned>>, std::string> made;
    for (const sql::SentStatement& st : log_) {
      auto [it, fresh] = made.emplace(std::make_pair(st.text, st.types), "");
      if (fresh) {
        const std::string name = "bench_" + std::to_string(++names);
        std::vector<Oid> types(st.types.begin(), st.types.end());
        PGresult* r = PQprepare(c_, name.c_str(), st.text.c_str(), static_cast<int>(types.size()), types.data());
        if (PQresultStatus(r) == PGRES_COMMAND_OK) it->second = name;  // else several statements
        PQclear(r);
      }
      names_.push_back(it->second);
    }
  }
  size_t Run() {
    size_t values = 0;
    std::vector<const char*> v;
    for (size_t i = 0; i < log_.size(); ++i) {
      const sql::SentStatement& st = log_[i];
      v.clear();
      for (const auto& value : st.values) v.push_back(value ? value->c_str() : nullptr);
      PGresult* r = names_[i].empty() ? PQexec(c_, st.text.c_str())
                                      : PQexecPrepared(c_, names_[i].c_str(), static_cast<int>(v.size()), v.data(),
                                                       nullptr, nullptr, 0);
      const ExecStatusType status = PQresultStatus(r);
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const std::string why = st.text + ": " + PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(why);
      }
      for (int row = 0, rows = PQntuples(r), cols = PQnfields(r); row < rows; ++row)
        for (int c = 0; c < cols; ++c) values += PQgetisnull(r, row, c) ? 0 : 1;
      PQclear(r);
    }
    return values;
  }
  size_t Statements() const { return log_.size(); }

 private:
  PGconn* c_;
  std::vector<sql::SentStatement> log_;
  std::vector<std::string> names_;
};

// The ratio run's back ends: the library on the server, the benchmark's own connection to it,
// and the engine with the same rows.
struct Run {
  std::unique_ptr<sql::PostgresSession> pg;
  std::unique_ptr<bench::RecordingSession> recording;
  std::unique_ptr<Plant> plant;
  PGconn* own = nullptr;
  std::unique_ptr<suite::db::TempDatabase> engine;
  std::unique_ptr<Prepared> save, show;
  std::unique_ptr<bench::Replay> list;
  long saveRoundTrips = 0;

  Run() {
    pg = FillServer();
    recording = std::make_unique<bench::RecordingSession>(*pg);
    plant = std::make_unique<Plant>(*recording);
    plant->server = pg.get();
    own = Connect(BenchUrl());
    engine = std::make_unique<suite::db::TempDatabase>();
    Fill(engine->Sess());
  }
  ~Run() {
    save.reset();
    show.reset();
    list.reset();
    plant.reset();
    recording.reset();
    pg.reset();
    PQfinish(own);
  }
  // What the action sends once warm (its second run: the first reads the catalog).
  template <class Action>
  std::vector<sql::SentStatement> Sent(Action action) {
    action();
    std::vector<sql::SentStatement> log;
    pg->SetSentLog(&log);
    action();
    pg->SetSentLog(nullptr);
    return log;
  }
};

Run* run = nullptr;

bool Ready(benchmark::State& state) {
  if (!run) state.SkipWithError("no server: set KORVA_BENCH_PG");
  return run != nullptr;
}

// The save is the Grava: from the click to the window's close, the detail's show left out.
void ServerSave(benchmark::State& state) {
  if (!Ready(state)) return;
  Plant& p = *run->plant;
  for (auto _ : state) {
    p.Save(kSavedOrder);
    state.SetIterationTime(p.gravaMs / 1e3);
  }
  run->saveRoundTrips = p.gravaRoundTrips;
  state.counters["round_trips"] = static_cast<double>(run->saveRoundTrips);
  if (p.Saved(*run->pg, kSavedOrder) != "Pedido gravado " + std::to_string(p.saves))
    state.SkipWithError("the save was not stored");
}

void ServerSavePrepared(benchmark::State& state) {
  if (!Ready(state)) return;
  if (!run->save) {
    std::vector<sql::SentStatement> log;
    Plant& p = *run->plant;
    p.Save(kSentAgainOrder);  // warm
    p.sent = &log;
    p.Save(kSentAgainOrder);  // its row left as the statements sent again write it
    p.sent = nullptr;
    run->save = std::make_unique<Prepared>(run->own, std::move(log));
  }
  try {
    for (auto _ : state) benchmark::DoNotOptimize(run->save->Run());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  state.counters["statements"] = static_cast<double>(run->save->Statements());
}

void ServerShow(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) run->plant->ShowDetail(kShownOrder);
}

void ServerShowPrepared(benchmark::State& state) {
  if (!Ready(state)) return;
  if (!run->show)
    run->show = std::make_unique<Prepared>(run->own, run->Sent([] { run->plant->ShowDetail(kShownOrder); }));
  try {
    for (auto _ : state) benchmark::DoNotOptimize(run->show->Run());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  state.counters["statements"] = static_cast<double>(run->show->Statements());
}

void ServerList(benchmark::State& state) {
  if (!Ready(state)) return;
  Plant& p = *run->plant;
  for (auto _ : state) p.Search();
  if (p.lista->MainTable->RecordCount() != kOrders) state.SkipWithError("the list does not hold every order");
}

void ServerListEngine(benchmark::State& state) {
  if (!Ready(state)) return;
  if (!run->list) {
    bench::RecordingSession& r = *run->recording;
    r.Log.clear();
    r.Recording = true;
    run->plant->Search();
    r.Recording = false;
    run->list = std::make_unique<bench::Replay>(run->engine->Sess(), std::move(r.Log));
  }
  for (auto _ : state) benchmark::DoNotOptimize(run->list->Run());
  state.counters["statements"] = static_cast<double>(run->list->Statements());
}

void ClerkSave(benchmark::State& state) {
  if (!Ready(state)) return;
  Plant& p = *run->plant;
  for (auto _ : state) p.ClerkSave(kSavedOrder);
  if (p.Saved(*run->pg, kSavedOrder) != "Pedido gravado " + std::to_string(p.saves))
    state.SkipWithError("the save was not stored");
}

BENCHMARK(ServerSave)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(ServerSavePrepared)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ServerShow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ServerShowPrepared)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ServerList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ServerListEngine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClerkSave)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* Met(bool met) { return met ? "met" : "MISSED"; }

int Ratios(int argc, char** argv) {
  std::printf("export order windows on the server with %d orders, against the same work without the library "
              "(wall clock)\n",
              kOrders);
  std::fflush(stdout);
  if (!ServerUrl().empty()) run = new Run;
  const std::string list = "server list search with " + std::to_string(kOrders) + " orders, against the engine";
  const int rc = bench::RunWithRatios(
      argc, argv,
      {{"server save, against its statements prepared", "ServerSave", "ServerSavePrepared", kSaveAgainstPrepared},
       {"server show (200 items, 20 invoices, 60 containers), against its statements prepared", "ServerShow",
        "ServerShowPrepared", kShowAgainstPrepared},
       {list.c_str(), "ServerList", "ServerListEngine", kOrders == 10000 ? kListAgainstEngine : 0}},
      /*wallClock=*/true, [](const bench::RatioReporter& r) {
        if (!run) return 0;
        int missed = 0;
        if (run->saveRoundTrips > 0) {
          const bool met = run->saveRoundTrips <= kSaveRoundTrips;
          std::printf("goal server save's round trips: %ld, goal at most %ld: %s\n", run->saveRoundTrips,
                      kSaveRoundTrips, Met(met));
          missed += met ? 0 : 1;
        }
        const double clerk = r.Best("ClerkSave");
        if (clerk == clerk) {
          const bool met = kOrders != 10000 || clerk <= kClerkSaveMs;
          std::printf("goal a clerk's save through the list window with %d orders: %.1f ms (best)", kOrders, clerk);
          if (kOrders == 10000) std::printf(", goal at most %.0f ms: %s", kClerkSaveMs, Met(met));
          std::printf("\n");
          missed += met ? 0 : 1;
        }
        return missed;
      });
  delete run;
  run = nullptr;
  if (!ServerUrl().empty()) DropBenchDatabase();
  return rc;
}

// N clerks, each a process with its own connection and the library's application, saving its
// own order through the detail window for `seconds` after a common start.
int Clerks(int n, double seconds) {
  if (ServerUrl().empty()) {
    std::printf("no server: set KORVA_BENCH_PG\n");
    return 1;
  }
  if (n > kClerkOrders) n = kClerkOrders;
  FillServer().reset();
  std::vector<pid_t> children;
  std::vector<int> results;
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) throw std::runtime_error("pipe");
  std::fflush(stdout);
  for (int k = 0; k < n; ++k) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
      close(out[0]);
      close(ready[0]);
      close(go[1]);
      std::vector<double> ms;
      int code = 0;
      try {
        auto pg = sql::OpenPostgres(BenchUrl(), "KORVA");
        {
          Plant p(*pg);
          const int order = kSavedOrder + k;
          p.Save(order);  // the statements prepared, the caches warm
          char c = 'r';
          if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) throw std::runtime_error("pipe");
          const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(seconds));
          while (Clock::now() < end) {
            const Clock::time_point t0 = Clock::now();
            p.Save(order);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
          }
          if (p.Saved(*pg, order) != "Pedido gravado " + std::to_string(p.saves)) code = 3;
        }
      } catch (const std::exception& e) {
        std::fprintf(stderr, "clerk %d: %s\n", k, e.what());
        code = 2;
      }
      const size_t count = ms.size();
      if (write(out[1], &count, sizeof count) != sizeof count ||
          write(out[1], ms.data(), count * sizeof(double)) != static_cast<ssize_t>(count * sizeof(double)))
        code = 4;
      close(out[1]);
      std::_Exit(code);
    }
    close(out[1]);
    children.push_back(pid);
    results.push_back(out[0]);
  }
  close(ready[1]);
  close(go[0]);
  int up = 0;
  for (char c; up < n && read(ready[0], &c, 1) == 1;) ++up;
  const std::string start(static_cast<size_t>(n), 'g');
  if (write(go[1], start.data(), start.size()) != static_cast<ssize_t>(start.size())) up = 0;
  close(go[1]);
  std::vector<double> all;
  for (int fd : results) {
    size_t count = 0;
    if (read(fd, &count, sizeof count) == sizeof count) {
      std::vector<double> ms(count);
      size_t got = 0;
      while (got < count * sizeof(double)) {
        const ssize_t r = read(fd, reinterpret_cast<char*>(ms.data()) + got, count * sizeof(double) - got);
        if (r <= 0) break;
        got += static_cast<size_t>(r);
      }
      ms.resize(got / sizeof(double));
      all.insert(all.end(), ms.begin(), ms.end());
    }
    close(fd);
  }
  bool failed = up != n;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  DropBenchDatabase();
  if (failed || all.empty()) {
    std::printf("%d clerks: a clerk failed\n", n);
    return 1;
  }
  std::sort(all.begin(), all.end());
  const double perSecond = static_cast<double>(all.size()) / seconds;
  const double median = all[all.size() / 2];
  const bool rateMet = perSecond >= kClerksSavesPerSecond, medianMet = median <= kClerksMedianMs;
  std::printf("%d clerks saving their own orders for %.0f s: %zu saves, slowest %.1f ms\n", n, seconds, all.size(),
              all.back());
  std::printf("goal %d clerks' saves a second: %.0f, goal at least %.0f: %s\n", n, perSecond, kClerksSavesPerSecond,
              Met(rateMet));
  std::printf("goal %d clerks' median save: %.1f ms, goal at most %.0f ms: %s\n", n, median, kClerksMedianMs,
              Met(medianMet));
  return rateMet && medianMet ? 0 : 1;
}

// The list's search alone on one back end, then the process's peak resident size.
int Memory(bool onServer) {
  std::unique_ptr<sql::PostgresSession> pg;
  std::unique_ptr<suite::db::TempDatabase> file;
  if (onServer) {
    if (ServerUrl().empty()) {
      std::printf("no server: set KORVA_BENCH_PG\n");
      return 1;
    }
    pg = FillServer();
  } else {
    file = std::make_unique<suite::db::TempDatabase>();
    Fill(file->Sess());
  }
  int rc = 0;
  {
    Plant p(pg ? static_cast<sql::Session&>(*pg) : file->Sess());
    for (int i = 0; i < 3; ++i) p.Search();
    if (p.lista->MainTable->RecordCount() != kOrders) {
      std::printf("the list does not hold every order\n");
      rc = 1;
    }
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("peak resident size of the list with %d orders on the %s: %.0f MB\n", kOrders,
              onServer ? "server" : "engine", static_cast<double>(u.ru_maxrss) / 1024.0);
  pg.reset();
  if (onServer) DropBenchDatabase();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      if (a.rfind("--clerks=", 0) == 0) {
        double seconds = 5;
        for (int j = 1; j < argc; ++j)
          if (std::string(argv[j]).rfind("--seconds=", 0) == 0) seconds = std::atof(argv[j] + 10);
        return Clerks(std::atoi(a.c_str() + 9), seconds);
      }
      if (a == "--memory=engine" || a == "--memory=server") return Memory(a == "--memory=server");
    }
    return Ratios(argc, argv);
  } catch (const std::exception& e) {
    std::printf("bench_server: %s\n", e.what());
    return 1;
  }
}
