#pragma once
// What both fuzz drivers run: one input on a database built from the suite's schema. Every
// input must end in success or an Oracle error; any other exception is a finding, and the
// sanitizers make a crash or an out-of-bounds read one too.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sql/engine.h"
#include "suite/database/suite_db.h"

namespace fuzz {

// xorshift: the same seed gives the same inputs on every machine
struct Rng {
  uint64_t s;
  uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
};

struct Runner {
  // rows read of a query: enough for every dictionary table, short of a cross join's millions
  static constexpr int kMaxRows = 5000;

  std::string path;
  sql::Engine engine;
  std::unique_ptr<sql::Session> s;
  Rng binds{0x9E3779B97F4A7C15ull};

  // The schema is loaded once, into path + ".pristine"; a fresh database is a copy of it
  // (loading takes seconds under the sanitizers, which is no input's time).
  explicit Runner(const std::string& p) : path(p) {
    engine.SetClock([] { return 46371.5; });
    engine.SetBusyTimeout(50);
    suite::db::CreateDatabase(Pristine(), "", "KORVA", engine).reset();
    Fresh();
  }
  ~Runner() {
    s.reset();
    for (const std::string& f : {path, Pristine()}) Remove(f);
  }
  void Fresh() {
    s.reset();
    Remove(path);
    std::filesystem::copy_file(Pristine(), path);
    if (std::filesystem::exists(Pristine() + "-wal")) std::filesystem::copy_file(Pristine() + "-wal", path + "-wal");
    s = engine.Open(path, "KORVA");
  }
  std::string Pristine() const { return path + ".pristine"; }
  static void Remove(const std::string& f) {
    for (const char* sfx : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(f + sfx);
  }
  // false when the input ended in something other than success or an Oracle error
  bool Run(const std::string& text, std::string& what) {
    try {
      auto st = s->Prepare(text);
      for (int i = 0; i < st->ParamCount(); ++i) {
        switch (binds.Below(5)) {
          case 0:
            st->Bind(i, Variant::Null());
            break;
          case 1:
            st->Bind(i, Variant(static_cast<int64_t>(binds.Below(1000)) - 10));
            break;
          case 2:
            st->Bind(i, Variant("31/02/2026"));
            break;
          case 3:
            st->Bind(i, Variant(std::string(binds.Below(5000), 'x')));
            break;
          default:
            st->Bind(i, Variant(1.5));
        }
      }
      st->Execute();
      // every value of every row as a reader takes it: as text
      size_t chars = 0;
      for (int rows = 0; st->IsQuery() && rows < kMaxRows && st->Fetch(); ++rows)
        for (int c = 0; c < st->ColumnCount(); ++c) {
          Variant v = st->Value(c);
          if (!v.IsNullOrEmpty()) chars += v.AsString().size();
        }
      (void)chars;
      (void)st->RowsAffected();
    } catch (const sql::OracleError&) {
    } catch (const std::exception& e) {
      what = e.what();
      return false;
    } catch (...) {
      what = "unknown exception";
      return false;
    }
    try {
      s->Rollback();
    } catch (const sql::OracleError&) {
    }
    return true;
  }
};

}  // namespace fuzz
