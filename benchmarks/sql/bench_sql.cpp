// The engine against the same work done directly on SQLite: a 10,000-row select and a
// 1,000-row insert loop.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "benchmarks/ratio.h"
#include "platform/sql/engine.h"

namespace {

// The tag keeps the two fixtures' files apart and the process id does so for two runs at once:
// process 4711 gets korva_bench_raw_4711.db for RawDb.
std::string TempFile(const char* tag) {
  return (std::filesystem::temp_directory_path() /
          (std::string("korva_bench_") + tag + "_" + std::to_string(::getpid()) + ".db"))
      .string();
}

// In WAL mode SQLite keeps -wal and -shm files beside the database, so they go with it. A name
// that does not exist is no error for std::filesystem::remove.
void Remove(const std::string& f) {
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(f + s);
}

const char* kOracleSelect = "SELECT ID, NOME, VALOR, DATA FROM KORVA_VEN.ITEM WHERE GRUPO >= :g ORDER BY ID";
// Quoted, the dotted name is one SQLite table name; unquoted, KORVA_VEN would be read as an
// attached database.
const char* kSqliteSelect =
    "SELECT ID, NOME, VALOR, DATA FROM \"KORVA_VEN.ITEM\" WHERE GRUPO >= ?1 ORDER BY ID";

struct EngineDb {
  std::string file = TempFile("engine");
  sql::Engine engine;
  std::unique_ptr<sql::Session> s;
  EngineDb() {
    Remove(file);
    s = engine.Open(file, "KORVA");
    s->ExecuteDirect(
        "CREATE TABLE KORVA_VEN.ITEM (ID NUMBER(10) PRIMARY KEY, GRUPO NUMBER(4), NOME VARCHAR2(40), VALOR "
        "NUMBER(12,2), DATA DATE)");
  }
  ~EngineDb() {
    // The destructor body runs before the members are destroyed, so without this reset the files
    // would be removed while the session still held them open.
    s.reset();
    Remove(file);
  }
  // Loads n rows in one transaction with one prepared insert. Bind counts from 0, so position 0 is
  // :1. Row 13 gets GRUPO 3, NOME "item 13", VALOR 16.25 and date 46013.
  void Fill(int n) {
    s->StartTransaction();
    auto st =
        s->Prepare("INSERT INTO KORVA_VEN.ITEM (ID, GRUPO, NOME, VALOR, DATA) VALUES (:1, :2, :3, :4, :5)");
    for (int i = 0; i < n; ++i) {
      st->Bind(0, Variant(i));
      st->Bind(1, Variant(i % 10));
      st->Bind(2, Variant("item " + std::to_string(i)));
      st->Bind(3, Variant(i * 1.25));
      st->Bind(4, Variant::FromDate(46000 + i % 365));
      st->Execute();
    }
    s->Commit();
  }
};

struct RawDb {
  std::string file = TempFile("raw");
  sqlite3* db = nullptr;
  RawDb() {
    Remove(file);
    sqlite3_open(file.c_str(), &db);
    // With WAL and synchronous NORMAL a commit does not wait for a disk sync, so the insert loop
    // times statement work more than the disk.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_exec(
        db,
        "CREATE TABLE \"KORVA_VEN.ITEM\" (ID NUMBER(10) PRIMARY KEY, GRUPO NUMBER(4), NOME VARCHAR2(40), "
        "VALOR NUMBER(12,2), DATA DATE)",
        nullptr, nullptr, nullptr);
  }
  ~RawDb() {
    // sqlite3_close refuses a connection that still has open statements, so the benchmarks
    // finalize theirs before this runs.
    sqlite3_close(db);
    Remove(file);
  }
  // Binds the same values as EngineDb::Fill, but SQLite counts parameters from 1. The reset leaves
  // the statement ready for the next row.
  void Insert(sqlite3_stmt* st, int i) {
    sqlite3_bind_int64(st, 1, i);
    sqlite3_bind_int64(st, 2, i % 10);
    std::string n = "item " + std::to_string(i);
    // SQLITE_TRANSIENT makes SQLite copy the text: the binding stays on the statement after n is
    // gone.
    sqlite3_bind_text(st, 3, n.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 4, i * 1.25);
    sqlite3_bind_double(st, 5, 46000 + i % 365);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
};

void BM_SelectEngine(benchmark::State& state) {
  EngineDb db;
  db.Fill(10000);
  auto st = db.s->Prepare(kOracleSelect);  // warm translation cache: prepared once
  int64_t rows = 0;
  for (auto _ : state) {
    // GRUPO runs from 0 to 9, so a bound of 0 keeps all 10,000 rows.
    st->Bind("g", Variant(0));
    st->Execute();
    while (st->Fetch()) {
      for (int c = 0; c < 4; ++c) benchmark::DoNotOptimize(st->Value(c));
      ++rows;
    }
  }
  // Rows add up over the iterations: 5 iterations report 50,000 items.
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_SelectEngine)->Unit(benchmark::kMillisecond);

void BM_SelectSqlite(benchmark::State& state) {
  RawDb db;
  sqlite3_stmt* ins = nullptr;
  // With no column list the values follow the table's column order, which is the order Insert
  // binds them in.
  sqlite3_prepare_v2(db.db, "INSERT INTO \"KORVA_VEN.ITEM\" VALUES (?1, ?2, ?3, ?4, ?5)", -1, &ins, nullptr);
  sqlite3_exec(db.db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < 10000; ++i) db.Insert(ins, i);
  sqlite3_exec(db.db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(ins);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db.db, kSqliteSelect, -1, &st, nullptr);
  int64_t rows = 0;
  for (auto _ : state) {
    sqlite3_bind_int64(st, 1, 0);
    while (sqlite3_step(st) == SQLITE_ROW) {
      // the same work a client does: read every value into a variant
      benchmark::DoNotOptimize(Variant(static_cast<int64_t>(sqlite3_column_int64(st, 0))));
      benchmark::DoNotOptimize(
          Variant(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))));
      benchmark::DoNotOptimize(Variant(sqlite3_column_double(st, 2)));
      benchmark::DoNotOptimize(Variant::FromDate(sqlite3_column_double(st, 3)));
      ++rows;
    }
    // SQLite rejects a new binding on a stepped statement until it is reset, and the next
    // iteration binds again.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_SelectSqlite)->Unit(benchmark::kMillisecond);

void BM_InsertLoopEngine(benchmark::State& state) {
  EngineDb db;
  // ID is the primary key, so each iteration takes the next 1,000 numbers: 0 to 999, then 1000 to
  // 1999. The table therefore grows during the run.
  int base = 0;
  for (auto _ : state) {
    db.s->StartTransaction();
    auto st = db.s->Prepare(
        "INSERT INTO KORVA_VEN.ITEM (ID, GRUPO, NOME, VALOR, DATA) VALUES (:1, :2, :3, :4, :5)");
    for (int i = base; i < base + 1000; ++i) {
      st->Bind(0, Variant(i));
      st->Bind(1, Variant(i % 10));
      st->Bind(2, Variant("item " + std::to_string(i)));
      st->Bind(3, Variant(i * 1.25));
      st->Bind(4, Variant::FromDate(46000 + i % 365));
      st->Execute();
    }
    db.s->Commit();
    base += 1000;
  }
}
BENCHMARK(BM_InsertLoopEngine)->Unit(benchmark::kMillisecond);

void BM_InsertLoopSqlite(benchmark::State& state) {
  RawDb db;
  int base = 0;
  for (auto _ : state) {
    // Transaction, prepare and commit are inside the timed loop here, as they are in the engine's
    // version.
    sqlite3_exec(db.db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db.db, "INSERT INTO \"KORVA_VEN.ITEM\" (ID, GRUPO, NOME, VALOR, DATA) VALUES (?1, ?2, ?3, ?4, ?5)",
        -1, &st, nullptr);
    for (int i = base; i < base + 1000; ++i) db.Insert(st, i);
    sqlite3_finalize(st);
    sqlite3_exec(db.db, "COMMIT", nullptr, nullptr, nullptr);
    base += 1000;
  }
}
BENCHMARK(BM_InsertLoopSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The benchmarks are paired by the names BENCHMARK registers, which are the function names;
  // renaming a function means changing its string here.
  return bench::RunWithRatios(
      argc, argv,
      {{"engine select of 10,000 rows against SQLite", "BM_SelectEngine", "BM_SelectSqlite", 1.0},
       {"engine insert loop of 1,000 rows against SQLite", "BM_InsertLoopEngine", "BM_InsertLoopSqlite",
        1.15}});
}
