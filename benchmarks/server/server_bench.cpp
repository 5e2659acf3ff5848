// The export order windows on the two back ends: the list's search with 10,000 orders and
// an order's save (the detail opened on the order, its description typed, saved and closed),
// through the library on the embedded engine and on a PostgreSQL server (KORVA_BENCH_PG, a
// URL: scripts/bench starts a throwaway one). Wall-clock times, since the server's work is
// not this program's processor time; figures only.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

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

int Size(const char* env, int fallback) {
  const char* v = std::getenv(env);
  return v && *v ? std::atoi(v) : fallback;
}
const int kOrders = Size("KORVA_BENCH_ORDERS", 10000);
constexpr int kSavedOrder = 1;

const char* const kReferences = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (1, 'Frigorífico Korva', 'Korva');
INSERT INTO KORVA.CONFIG_KORVA (NOME_SISTEMA, MOEDA_NACIONAL) VALUES ('Korva', 1);
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA) VALUES (1);
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (20, 160, 'China');
INSERT INTO KORVA_VEN.INCOTERMS (ID_INCOTERMS, CODIGO_INCOTERMS, DESCRICAO) VALUES (4, 'FOB', 'Free on board');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Banco Um');
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO) VALUES (1, 'Mercado Geral');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO) VALUES (11, '11', 'Picanha');
)";

void Exec(PGconn* c, const std::string& text) {
  PGresult* r = PQexec(c, text.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  const std::string error = ok ? "" : PQresultErrorMessage(r);
  PQclear(r);
  if (!ok) throw std::runtime_error(text + ": " + error);
}

// The URL of database `db` on the server of `base`.
std::string OnDatabase(const std::string& base, const std::string& db) {
  const size_t from = base.find("://");
  const size_t query = base.find('?', from + 3);
  const size_t slash = base.find('/', from + 3);
  const size_t end = slash < query ? slash : query;
  return base.substr(0, end == std::string::npos ? base.size() : end) + "/" + db +
         (query == std::string::npos ? "" : base.substr(query));
}

// The suite database with the orders on one back end, and the library's application on
// it as the host hands its session over.
struct Plant {
  std::unique_ptr<suite::db::TempDatabase> file;
  std::unique_ptr<sql::Session> server;
  std::unique_ptr<TApplicationScope> scope;
  TF_OrdemVendaExportacao* lista = nullptr;
  int saves = 0;

  explicit Plant(const std::string& url) {
    if (url.empty()) {
      file = std::make_unique<suite::db::TempDatabase>(kReferences);
    } else {
      PGconn* c = PQconnectdb(url.c_str());
      if (PQstatus(c) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c));
      PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);  // "does not exist, skipping"
      Exec(c, "DROP DATABASE IF EXISTS korva_bench WITH (FORCE)");
      Exec(c, "CREATE DATABASE korva_bench");
      PQfinish(c);
      server = sql::OpenPostgres(OnDatabase(url, "korva_bench"), "KORVA");
      suite::db::LoadSchema(*server);
      for (const std::string& st : sql::SplitScript(kReferences)) server->ExecuteDirect(st);
      if (server->InTransaction()) server->Commit();
    }
    sql::Session& s = Sess();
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
    s.ExecuteDirect(
        "INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE) VALUES (1, 1, 11, 10)");
    s.Commit();
    s.ExecuteDirect("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    s.ExecuteDirect("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");

    ScriptedUser().Reset();
    CreateLibraryApplication();
    scope = std::make_unique<TApplicationScope>(LibraryApplication);
    LibraryApplication->CreateForm(F_Erro);
    LibraryApplication->CreateForm(DataModule_Library);
    DataModule_Library->Database1->SetHandle(&s);
    LibraryApplication->OnException = [](TObject* Sender, Exception& E) { F_Erro->Translate(Sender, E); };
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

  sql::Session& Sess() { return file ? file->Sess() : *server; }

  // The list's search again: its main query closed and opened on the shown filters.
  void Search() { lista->B_Localiza->Click(); }

  // The order opened from the list, its description typed and saved.
  void Save() {
    if (lista->MainTable->FieldByName("ID_ORDEM_VENDA")->AsInteger() != kSavedOrder &&
        !lista->MainTable->Locate("ID_ORDEM_VENDA", Variant(kSavedOrder)))
      throw std::runtime_error("the order is not in the list");
    const std::string text = "Pedido gravado " + std::to_string(++saves);
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [text](TUser& u) {
      u.Type("DBEdit1", text);
      u.Click("B_Grava");
    });
    F_OrdemVendaExportacaoDetalhe->AlteraRegistro(lista->MainTable);
    ScriptedUser().ClearTranscript();
  }
  std::string Saved() {
    auto st = Sess().Prepare("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 1");
    st->Execute();
    return st->Fetch() ? st->Value(0).AsString() : "";
  }
};

std::unique_ptr<Plant> plant;
std::string plantUrl = "-";

// The plant of one back end (the server's URL, or empty for the engine), built at its
// first benchmark; one at a time, since the library's application is one.
Plant* On(const std::string& url, benchmark::State& state) {
  if (plantUrl != url) {
    plant.reset();
    plantUrl = url;
    try {
      plant = std::make_unique<Plant>(url);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return nullptr;
    }
  }
  if (!plant) state.SkipWithError("no plant on this back end");
  return plant.get();
}

std::string ServerUrl() {
  const char* u = std::getenv("KORVA_BENCH_PG");
  return u ? u : "";
}

void List(benchmark::State& state, const std::string& url) {
  Plant* p = On(url, state);
  if (!p) return;
  for (auto _ : state) p->Search();
  if (p->lista->MainTable->RecordCount() != kOrders) state.SkipWithError("the list does not hold every order");
}

void Save(benchmark::State& state, const std::string& url) {
  Plant* p = On(url, state);
  if (!p) return;
  for (auto _ : state) p->Save();
  if (p->Saved() != "Pedido gravado " + std::to_string(p->saves)) state.SkipWithError("the save was not stored");
}

void ListEngine(benchmark::State& state) { List(state, ""); }
void SaveEngine(benchmark::State& state) { Save(state, ""); }
void ListServer(benchmark::State& state) {
  if (ServerUrl().empty()) return state.SkipWithError("no server: set KORVA_BENCH_PG");
  List(state, ServerUrl());
}
void SaveServer(benchmark::State& state) {
  if (ServerUrl().empty()) return state.SkipWithError("no server: set KORVA_BENCH_PG");
  Save(state, ServerUrl());
}

}  // namespace

// in this order: each back end's plant is built once
BENCHMARK(ListEngine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveEngine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ListServer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveServer)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  std::printf("export order list with %d orders and an order's save, engine and server (wall clock)\n", kOrders);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  plant.reset();
  if (!ServerUrl().empty()) {
    PGconn* c = PQconnectdb(ServerUrl().c_str());
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    if (PQstatus(c) == CONNECTION_OK) PQclear(PQexec(c, "DROP DATABASE IF EXISTS korva_bench WITH (FORCE)"));
    PQfinish(c);
  }
  return 0;
}
