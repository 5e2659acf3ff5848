// The data layer against direct engine calls: opening and walking a 10,000-row query,
// and 1,000 cached inserts applied in one transaction; and one row's save in a list of
// 100,000 rows against the same save in a list of 100.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "benchmarks/ratio.h"
#include "platform/data/db.h"
#include "platform/sql/engine.h"

namespace {

constexpr int kRows = 10000;
constexpr int kInserts = 1000;
constexpr int kLongList = 100000;
constexpr int kShortList = 100;

// A database file of its own, removed at exit.
struct BenchDb {
  std::string path;
  sql::Engine engine;
  std::unique_ptr<sql::Session> session;
  BenchDb() {
    path =
        (std::filesystem::temp_directory_path() / ("korva_bench_data_" + std::to_string(::getpid()) + ".db"))
            .string();
    session = engine.Open(path, "KORVA");
  }
  ~BenchDb() {
    session.reset();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
  }
  sql::Session& Sess() { return *session; }
};

BenchDb& Db() {
  static BenchDb* db = [] {
    auto* d = new BenchDb;
    sql::Session& s = d->Sess();
    s.ExecuteDirect(
        "CREATE TABLE BIG (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(12,2), "
        "DATA DATE)");
    s.ExecuteDirect("CREATE TABLE INS (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(12,2))");
    s.ExecuteDirect("CREATE TABLE LISTA (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER(12,2))");
    s.StartTransaction();
    auto st = s.Prepare("INSERT INTO BIG VALUES (:1, :2, :3, SYSDATE)");
    for (int i = 0; i < kRows; ++i) {
      st->ClearBindings();
      st->Bind(0, Variant(i));
      st->Bind(1, Variant("Nome " + std::to_string(i)));
      st->Bind(2, Variant(i * 1.5));
      st->Execute();
    }
    auto lista = s.Prepare("INSERT INTO LISTA VALUES (:1, :2, :3)");
    for (int i = 0; i < kLongList; ++i) {
      lista->ClearBindings();
      lista->Bind(0, Variant(i));
      lista->Bind(1, Variant("Nome " + std::to_string(i)));
      lista->Bind(2, Variant(i * 1.5));
      lista->Execute();
    }
    s.Commit();
    return d;
  }();
  return *db;
}

struct Attached {
  TComponent owner{nullptr};
  TDatabase* db;
  Attached() {
    db = new TDatabase(&owner);
    db->SetDatabaseName("Data_Base");
    db->SetHandle(&Db().Sess());
  }
};

// Walks the open query with its fields found once, as the direct walk has its columns.
void WalkRows(TQuery* q) {
  TField* id = q->FieldByName("ID");
  TField* nome = q->FieldByName("NOME");
  TField* valor = q->FieldByName("VALOR");
  TField* data = q->FieldByName("DATA");
  double sum = 0;
  size_t len = 0;
  for (q->First(); !q->Eof(); q->Next()) {
    sum += valor->AsFloat() + id->AsFloat();
    len += nome->AsString().size();
    sum += data->AsDateTime();
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(len);
}

// The same finding each field by name on every row.
void WalkRowsByName(TQuery* q) {
  double sum = 0;
  size_t len = 0;
  for (q->First(); !q->Eof(); q->Next()) {
    sum += q->FieldByName("VALOR")->AsFloat() + q->FieldByName("ID")->AsFloat();
    len += q->FieldByName("NOME")->AsString().size();
    sum += q->FieldByName("DATA")->AsDateTime();
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(len);
}

const char* kWalkSql = "SELECT ID, NOME, VALOR, DATA FROM BIG ORDER BY ID";

// A window's query: made once, opened and closed again and again.
void WalkQuery(benchmark::State& state) {
  Attached a;
  auto* q = new TQuery(&a.owner);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(kWalkSql);
  for (auto _ : state) {
    q->Open();
    WalkRows(q);
    q->Close();
  }
  delete q;
  state.SetItemsProcessed(state.iterations() * kRows);
}

void WalkQueryByName(benchmark::State& state) {
  Attached a;
  auto* q = new TQuery(&a.owner);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(kWalkSql);
  for (auto _ : state) {
    q->Open();
    WalkRowsByName(q);
    q->Close();
  }
  delete q;
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The same with a query made and freed for each open (nothing of the last open reused).
void WalkNewQuery(benchmark::State& state) {
  Attached a;
  for (auto _ : state) {
    auto* q = new TQuery(&a.owner);
    q->SetDatabaseName("Data_Base");
    q->SQL()->SetText(kWalkSql);
    q->Open();
    WalkRows(q);
    delete q;
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void WalkDirect(benchmark::State& state) {
  sql::Session& s = Db().Sess();
  for (auto _ : state) {
    auto st = s.Prepare("SELECT ID, NOME, VALOR, DATA FROM BIG ORDER BY ID");
    st->Execute();
    double sum = 0;
    size_t len = 0;
    while (st->Fetch()) {
      sum += st->Value(2).AsFloat() + st->Value(0).AsFloat();
      len += st->Value(1).AsString().size();
      sum += st->Value(3).AsFloat();
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(len);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Rows appended to a cached-update query, then applied in one transaction and committed.
void CachedInserts(benchmark::State& state) {
  Attached a;
  auto* q = new TQuery(&a.owner);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText("SELECT ID, NOME, VALOR FROM INS WHERE 1 = 0");
  auto* upd = new TUpdateSQL(&a.owner);
  upd->InsertSQL()->SetText("INSERT INTO INS (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
  q->SetCachedUpdates(true);
  q->SetUpdateObject(upd);
  for (auto _ : state) {
    state.PauseTiming();
    Db().Sess().ExecuteDirect("DELETE FROM INS");
    state.ResumeTiming();
    q->Open();
    for (int i = 0; i < kInserts; ++i) {
      q->Append();
      q->FieldByName("ID")->SetAsInteger(i);
      q->FieldByName("NOME")->SetAsString("Nome " + std::to_string(i));
      q->FieldByName("VALOR")->SetAsFloat(i * 0.5);
      q->Post();
    }
    a.db->StartTransaction();
    q->ApplyUpdates();
    a.db->Commit();
    q->CommitUpdates();
    q->Close();
  }
  delete q;
  delete upd;
  state.SetItemsProcessed(state.iterations() * kInserts);
}

void DirectInserts(benchmark::State& state) {
  sql::Session& s = Db().Sess();
  for (auto _ : state) {
    state.PauseTiming();
    s.ExecuteDirect("DELETE FROM INS");
    state.ResumeTiming();
    s.StartTransaction();
    auto st = s.Prepare("INSERT INTO INS (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
    for (int i = 0; i < kInserts; ++i) {
      st->ClearBindings();
      st->Bind("ID", Variant(i));
      st->Bind("NOME", Variant("Nome " + std::to_string(i)));
      st->Bind("VALOR", Variant(i * 0.5));
      st->Execute();
    }
    s.Commit();
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
}

// One row of an open cached-update list changed and saved as a window saves it: posted,
// applied in a transaction, committed, the cache cleared. Both lists read the same table,
// so the statements cost the same; only the rows held differ.
void SaveInList(benchmark::State& state, int rows) {
  Attached a;
  auto* q = new TQuery(&a.owner);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText("SELECT ID, NOME, VALOR FROM LISTA WHERE ID < " + std::to_string(rows) + " ORDER BY ID");
  auto* upd = new TUpdateSQL(&a.owner);
  upd->ModifySQL()->SetText("UPDATE LISTA SET NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID");
  q->SetCachedUpdates(true);
  q->SetUpdateObject(upd);
  q->Open();
  q->First();
  TField* valor = q->FieldByName("VALOR");
  int n = 0;
  for (auto _ : state) {
    q->Edit();
    valor->SetAsFloat(++n % 1000);
    q->Post();
    a.db->StartTransaction();
    q->ApplyUpdates();
    a.db->Commit();
    q->CommitUpdates();
  }
  delete q;
  delete upd;
}

void SaveInLongList(benchmark::State& state) {
  SaveInList(state, kLongList);
}
void SaveInShortList(benchmark::State& state) {
  SaveInList(state, kShortList);
}

}  // namespace

BENCHMARK(SaveInLongList)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveInShortList)->Unit(benchmark::kMicrosecond);
BENCHMARK(WalkQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkQueryByName)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkNewQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedInserts)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectInserts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  Db();  // the rows are written before any benchmark runs
  int rc = bench::RunWithRatios(
      argc, argv,
      {{"dataset open and walk of 10,000 rows", "WalkQuery", "WalkDirect", 1.1},
       {"the same finding the fields by name on every row", "WalkQueryByName", "WalkDirect", 0},
       {"the same with a new query for each open", "WalkNewQuery", "WalkDirect", 0},
       {"1,000 cached inserts applied", "CachedInserts", "DirectInserts", 1.1},
       {"one row saved in a list of 100,000 rows against a list of 100", "SaveInLongList", "SaveInShortList",
        1.2}});
  delete &Db();
  return rc;
}
