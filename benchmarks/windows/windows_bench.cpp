// The work users wait for in the export order windows, against the same statements on
// the engine: the list's main query with 10,000 orders, opened through the list window;
// the detail window's show of an order with 200 items, 20 invoices and 60 containers
// (its product and invoice tabs looked at, then closed). KORVA_BENCH_ORDERS and
// KORVA_BENCH_ITEMS give other sizes (scripts/bench's growth tables); the program ends with
// its peak resident size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "benchmarks/order_references.h"
#include "benchmarks/ratio.h"
#include "benchmarks/recording.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

namespace {

using bench::Size;
const int kOrders = Size("KORVA_BENCH_ORDERS", 10000);
constexpr int kShownOrder = 1;  // the order the detail window shows
const int kItems = Size("KORVA_BENCH_ITEMS", 200);
constexpr int kInvoices = 20, kContainersPerInvoice = 3;

const char* const kReferences = bench::kReferenceRows;

// The suite database with the orders, and the library's application on it (as the
// host hands its session over), through a session that can record what the windows run.
struct Plant {
  suite::db::TempDatabase db{kReferences};
  bench::RecordingSession session{db.Sess()};
  std::unique_ptr<TApplicationScope> scope;
  TF_OrdemVendaExportacao* lista = nullptr;
  TF_OrdemVendaExportacaoDetalhe* detalhe = nullptr;

  Plant() {
    sql::Session& s = db.Sess();
    s.StartTransaction();
    auto order = s.Prepare(
        "INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_CLIENTE, "
        "PAIS_DESTINO, ID_INCOTERMS, CODIGO_MOEDA, CODIGO_BANCO, ID_DESTINO_ABATE, TIPO_CONSIGNATARIO, "
        "TIPO_COMISSAO, CATEGORIA, TIPO, PRE_PAGAMENTO, DATA_CRIACAO) "
        "VALUES (:1, 1, :2, 100, 20, 4, 2, 341, 1, 'N', 'G', 'C', 'ED', 'P', SYSDATE)");
    for (int i = 1; i <= kOrders; ++i) {
      order->Bind(0, Variant(i));
      order->Bind(1, Variant("Pedido " + std::to_string(i)));
      order->Execute();
    }
    s.ExecuteDirect(
        "INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, "
        "CODIGO_EMPRESA) VALUES (1, 1, 1)");
    auto item = s.Prepare(
        "INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE) VALUES (:1, :2, :3, :4)");
    for (int i = 1; i <= kItems; ++i) {
      item->Bind(0, Variant(i));
      item->Bind(1, Variant(kShownOrder));
      item->Bind(2, Variant(11 + i % 2));
      item->Bind(3, Variant(10.0 * i));
      item->Execute();
    }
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
    s.ExecuteDirect("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");

    ScriptedUser().Reset();
    // The product tab posts the order's row: closing asks whether to save it; not saved.
    ScriptedUser().AnswerAlways("Deseja gravar o registro?", mrNo);
    CreateLibraryApplication();
    scope = std::make_unique<TApplicationScope>(LibraryApplication);
    LibraryApplication->CreateForm(F_Erro);
    LibraryApplication->CreateForm(DataModule_Library);
    DataModule_Library->Database1->SetHandle(&session);
    LibraryApplication->OnException = [](TObject* Sender, Exception& E) { F_Erro->Translate(Sender, E); };
    LibraryApplication->CreateForm(F_OrdemVendaExportacao);
    lista = F_OrdemVendaExportacao;
    detalhe = F_OrdemVendaExportacaoDetalhe;
    lista->Show();  // its show handler opens the list
  }

  ~Plant() {
    if (F_OrdemVendaExportacao != nullptr) F_OrdemVendaExportacao->Free();
    FreeLibraryApplication();
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    scope.reset();
  }

  // The list's search again: its main query closed and opened on the shown filters.
  void Search() { lista->B_Localiza->Click(); }

  // The detail window shown for the order, its product and invoice tabs looked at, closed
  // without saving.
  void ShowDetail() {
    // The user has the order selected in the list.
    if (lista->MainTable->FieldByName("ID_ORDEM_VENDA")->AsInteger() != kShownOrder &&
        !lista->MainTable->Locate("ID_ORDEM_VENDA", Variant(kShownOrder)))
      throw std::runtime_error("the order is not in the list");
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [](TUser& u) {
      u.SelectPage("PageControl1", "TabProdutos");
      u.SelectPage("PageControl1", "TabInvoices");
      u.Click("B_Sair");
    });
    TQuery* ordem = lista->MainTable;
    detalhe->AlteraRegistro(ordem);
    ScriptedUser().ClearTranscript();
  }

  // What one call of the action sends to the server.
  template <class Action>
  std::vector<bench::RanStatement> Record(Action action) {
    session.Log.clear();
    session.Recording = true;
    action();
    session.Recording = false;
    return std::move(session.Log);
  }
};

Plant& TheP() {
  static Plant* p = new Plant;
  return *p;
}

void ListSearch(benchmark::State& state) {
  Plant& p = TheP();
  for (auto _ : state) p.Search();
  if (p.lista->MainTable->RecordCount() != kOrders) state.SkipWithError("the list does not hold every order");
}

void ListSearchEngine(benchmark::State& state) {
  Plant& p = TheP();
  bench::Replay replay(p.db.Sess(), p.Record([&] { p.Search(); }));
  for (auto _ : state) benchmark::DoNotOptimize(replay.Run());
  state.counters["statements"] = static_cast<double>(replay.Statements());
}

void DetailShow(benchmark::State& state) {
  Plant& p = TheP();
  for (auto _ : state) p.ShowDetail();
}

void DetailShowEngine(benchmark::State& state) {
  Plant& p = TheP();
  bench::Replay replay(p.db.Sess(), p.Record([&] { p.ShowDetail(); }));
  for (auto _ : state) benchmark::DoNotOptimize(replay.Run());
  state.counters["statements"] = static_cast<double>(replay.Statements());
}

}  // namespace

BENCHMARK(ListSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(ListSearchEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(DetailShow)->Unit(benchmark::kMillisecond);
BENCHMARK(DetailShowEngine)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  TheP();  // the fixture is built before any benchmark runs
  const std::string list = "export order list, main query with " + std::to_string(kOrders) + " orders";
  const std::string detail =
      "order detail window show (" + std::to_string(kItems) + " items, 20 invoices, 60 containers)";
  int rc = bench::RunWithRatios(argc, argv,
                                {{list.c_str(), "ListSearch", "ListSearchEngine", kOrders == 10000 ? 1.05 : 0},
                                 {detail.c_str(), "DetailShow", "DetailShowEngine",
                                  kItems == 200 ? 1.2 : kItems == 20 ? 1.3 : 1.5}});
  delete &TheP();
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("peak resident size with %d orders and %d items: %.0f MB\n", kOrders, kItems,
              static_cast<double>(u.ru_maxrss) / 1024.0);
  return rc;
}
