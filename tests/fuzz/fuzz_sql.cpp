// Feeds the engine mutated statements and blocks: every input must end in success or an
// Oracle error; a crash, a sanitizer report or any other exception is a finding.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "fuzz_runner.h"
#include "platform/sql/ast.h"
#include "platform/sql/engine.h"
#include "suite/database/suite_db.h"

namespace {

// A path that cannot be opened gives an empty string rather than an error, and binary mode keeps
// line ends as they are stored.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}


// Fragments that Mutate puts in place of a token or next to one. Many are half of a pair, such as
// an opening parenthesis, quote or comment, so that edits leave text unbalanced. The pick goes by
// std::size, so an entry can be added without touching other code.
const char* kWords[] = {"SELECT",
                        "FROM",
                        "WHERE",
                        "(",
                        ")",
                        ",",
                        "'",
                        "\"",
                        ":b",
                        "?",
                        "||",
                        "+",
                        "-",
                        "*",
                        "/",
                        "=",
                        "<>",
                        "NULL",
                        "DUAL",
                        "ROWNUM",
                        "SYSDATE",
                        "NVL(",
                        "DECODE(",
                        "TO_CHAR(",
                        "TO_DATE(",
                        "TO_NUMBER(",
                        "LPAD(",
                        "SUBSTR(",
                        "INSTR(",
                        "TRUNC(",
                        "ROUND(",
                        "COUNT(*)",
                        "OVER (",
                        "PARTITION BY",
                        "ORDER BY",
                        "GROUP BY",
                        "UNION",
                        "MINUS",
                        "(+)",
                        "IN (",
                        "EXISTS (",
                        "CASE",
                        "WHEN",
                        "THEN",
                        "ELSE",
                        "END",
                        "BEGIN",
                        "DECLARE",
                        "IF",
                        "END IF;",
                        "FOR",
                        "..",
                        ":=",
                        ";",
                        "EXCEPTION",
                        "WHEN OTHERS THEN",
                        "RAISE",
                        "CURSOR",
                        "IS",
                        "%TYPE",
                        "%ROWTYPE",
                        "NEXTVAL",
                        "CURRVAL",
                        "CREATE TABLE",
                        "NUMBER(",
                        "VARCHAR2(",
                        "DATE '2026-02-31'",
                        "'9999D99'",
                        "'DD/MM/YYYY'",
                        "99999999999999999999",
                        "1e308",
                        "-0",
                        "4001",
                        "''",
                        "'a''b'",
                        "/*",
                        "*/",
                        "--",
                        "\n",
                        "FOR UPDATE NOWAIT",
                        "COMMIT",
                        "ROLLBACK",
                        "WITHIN GROUP (",
                        "LISTAGG(",
                        "NULLS FIRST",
                        "DISTINCT",
                        "AS",
                        "JOIN",
                        "LEFT JOIN",
                        "ON",
                        "AND",
                        "OR",
                        "NOT",
                        "LIKE",
                        "BETWEEN",
                        "RAISE_APPLICATION_ERROR(-20001, 'x')",
                        "SQL%ROWCOUNT"};

// Token boundaries of a text (or none when the lexer refuses it).
std::vector<std::pair<size_t, size_t>> Spans(const std::string& s) {
  // Each pair is a half-open byte range, so the second minus the first is the token's length.
  // Mutate takes its substrings and replacements from that.
  std::vector<std::pair<size_t, size_t>> out;
  try {
    for (auto& t : sql::ast::Lex(s))
      if (t.kind != sql::ast::Tok::End) out.emplace_back(t.pos, t.end);
  } catch (const sql::OracleError&) {
  }
  return out;
}

// Applies one to four random edits to a copy of the input, each to the result of the one before.
// Draw 0 edits bytes, 1 to 8 are the cases below, and 9 falls to the swap. The seeds must hold at
// least one text, because two of the edits borrow from another seed.
std::string Mutate(const std::string& in, const std::vector<std::string>& seeds, fuzz::Rng& r) {
  std::string s = in;
  int rounds = 1 + static_cast<int>(r.Below(4));
  for (int k = 0; k < rounds; ++k) {
    // The text is lexed again in each round because the previous edit moved the offsets. A text
    // the lexer refuses has no spans and gets a byte edit whatever was drawn, so broken text keeps
    // changing too.
    auto sp = Spans(s);
    size_t op = r.Below(10);
    if (sp.empty() || op == 0) {  // bytes
      // An earlier round may have erased everything, and the byte edits need at least one position
      // to index.
      if (s.empty()) s = "SELECT";
      size_t at = r.Below(s.size());
      switch (r.Below(3)) {
        case 0:
          s[at] = static_cast<char>(r.Below(256));
          break;
        case 1:
          // The erase stops at the end of the text: a count of 8 at the last byte removes one
          // byte.
          s.erase(at, 1 + r.Below(8));
          break;
        default:
          // Inserts one printable ASCII character, from 32 to 126, whereas the overwrite above may
          // write any byte value.
          s.insert(at, 1, static_cast<char>(32 + r.Below(95)));
      }
      continue;
    }
    auto [b, e] = sp[r.Below(sp.size())];
    switch (op) {
      case 1:
        s.erase(b, e - b);
        break;  // drop a token
      case 2:
        s.insert(b, s.substr(b, e - b) + " ");
        break;  // repeat it
      case 3:
        // No spaces are added here, so the word can fuse with whatever touched the old token; the
        // insertion in the next case pads its word on both sides.
        s.replace(b, e - b, kWords[r.Below(std::size(kWords))]);
        break;
      case 4:
        s.insert(e, std::string(" ") + kWords[r.Below(std::size(kWords))] + " ");
        break;
      case 5:
        s = s.substr(0, b);
        break;   // cut short
      case 6: {  // a token of another seed
        const std::string& o = seeds[r.Below(seeds.size())];
        auto os = Spans(o);
        // A seed that does not lex has no token to lend, and this round then leaves the text as it
        // was.
        if (!os.empty()) {
          auto [ob, oe] = os[r.Below(os.size())];
          s.replace(b, e - b, o.substr(ob, oe - ob));
        }
        break;
      }
      case 7: {  // splice: this text's head, another's tail
        const std::string& o = seeds[r.Below(seeds.size())];
        // The tail starts at any byte, possibly inside a token, and the + 1 lets it be empty.
        s = s.substr(0, b) + " " + o.substr(r.Below(o.size() + 1));
        break;
      }
      case 8: {  // nest
        std::string t = s.substr(b, e - b);
        // Up to 300 pairs of parentheses around one token push the parser into deep nesting.
        int n = 1 + static_cast<int>(r.Below(300));
        std::string w;
        for (int i = 0; i < n; ++i) w += "(";
        w += t;
        for (int i = 0; i < n; ++i) w += ")";
        s.replace(b, e - b, w);
        break;
      }
      default: {  // swap two tokens
        auto [b2, e2] = sp[r.Below(sp.size())];
        // The swap happens when the second token starts past the end of the first, with something
        // between them. With "a + b", picking a and then b gives "b + a"; the same token, an
        // earlier one or one that touches leaves the text alone.
        if (b2 > e) {
          std::string t1 = s.substr(b, e - b), t2 = s.substr(b2, e2 - b2);
          // The later token is replaced first: the two may differ in length, and changing the
          // earlier one first would shift b2 and e2.
          s.replace(b2, e2 - b2, t1);
          s.replace(b, e - b, t2);
        }
      }
    }
    // Splicing and nesting can grow the text round after round, so its size is capped here. The
    // cut may fall inside a token.
    if (s.size() > 20000) s.resize(20000);
  }
  return s;
}

}  // namespace

// Runs the seeds, then the reproducers, then mutations of the seeds, all through the same runner.
// The exit status is 0 without findings, 1 with some, and 2 when the watchdog ends the run.
int main(int argc, char** argv) {
  long inputs = 0;
  double seconds = 0, hang = 10;
  uint64_t seed = 1;
  std::vector<std::string> seedFiles, reproDirs;
  // Options are read as name and value pairs. An unknown pair is passed over, and so is a last
  // argument without a value.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--inputs")
      inputs = std::atol(argv[i + 1]);
    else if (a == "--seconds")
      seconds = std::atof(argv[i + 1]);
    else if (a == "--hang")
      hang = std::atof(argv[i + 1]);
    else if (a == "--seed")
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--seeds")
      seedFiles.push_back(argv[i + 1]);
    else if (a == "--reproducers")
      reproDirs.push_back(argv[i + 1]);
  }
  // Each seed is one statement out of a split script, the schema's first and then those of the
  // --seeds files.
  std::vector<std::string> seeds;
  for (auto& f : suite::db::SchemaFiles())
    for (auto& st : sql::SplitScript(ReadFile(f))) seeds.push_back(st);
  for (auto& f : seedFiles)
    for (auto& st : sql::SplitScript(ReadFile(f))) seeds.push_back(st);
  // A reproducer is not split: the whole file is one input, and its path becomes the label of a
  // finding.
  std::vector<std::pair<std::string, std::string>> repro;
  for (auto& d : reproDirs)
    for (auto& e : std::filesystem::directory_iterator(d))
      if (e.is_regular_file()) repro.emplace_back(e.path().string(), ReadFile(e.path().string()));

  // The process id keeps runs going on at the same time from sharing a database file.
  auto path = (std::filesystem::temp_directory_path() / ("korva_fuzz_" + std::to_string(::getpid()) + ".db"))
                  .string();
  int findings = 0;
  long ran = 0;
  auto t0 = std::chrono::steady_clock::now();
  {
    // The runner lives in this inner block so that it is destroyed before its database files are
    // removed below.
    fuzz::Runner run(path);
    // an input that runs for more than --hang seconds is a finding too: the watchdog
    // prints it and ends the run
    std::mutex mu;
    std::string current;
    std::atomic<long> started{0};
    std::atomic<bool> done{false};
    // Looks at the counter every 200 ms and restarts its clock whenever the number has moved. It
    // measures the time without progress, so a long run of quick inputs never trips it.
    std::thread watchdog([&] {
      // No count is ever -1, so the first look always sets the starting point.
      long seen = -1;
      auto since = std::chrono::steady_clock::now();
      while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        long now = started;
        if (now != seen) {
          seen = now;
          since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since > std::chrono::duration<double>(hang)) {
          std::lock_guard<std::mutex> lock(mu);
          std::cerr << "finding (hang) after " << started << " inputs: no answer in " << hang
                    << " s\n--- input ---\n"
                    << current << "\n";
          // The main thread is still inside the input and cannot be joined, so the process ends
          // here without running destructors or the cleanup below.
          std::_Exit(2);
        }
      }
    });
    // Runs one text and reports a failure, and then the run goes on. The text is stored under the
    // lock before the counter moves, so when the watchdog sees a new count, the input it would
    // print is already in place.
    auto one = [&](const std::string& text, const std::string& label) {
      {
        std::lock_guard<std::mutex> lock(mu);
        current = text;
      }
      ++started;
      std::string what;
      ++ran;
      if (!run.Run(text, what)) {
        ++findings;
        std::cerr << "finding (" << label << "): " << what << "\n--- input ---\n"
                  << text << "\n-------------\n";
      }
      if (ran % 500 == 0) {
        run.Fresh();  // a DROP or a COMMIT of an earlier input goes
        ++started;    // building the database is no input's time
      }
    };
    for (auto& sd : seeds) one(sd, "seed");
    for (auto& [name, text] : repro) one(text, name);
    // The same --seed gives the same starting state. The product wraps modulo 2^64, and the + 1
    // keeps a seed of 0 from giving a zero state.
    fuzz::Rng r{seed * 0x2545F4914F6CDD1Dull + 1};
    for (long n = 0;; ++n) {
      double el = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      // A positive --seconds decides alone and --inputs is ignored. With neither option no
      // mutation runs, just seeds and reproducers. The time counts from before the runner was
      // built, so loading the schema uses up part of it.
      if ((seconds > 0 && el >= seconds) || (seconds <= 0 && n >= inputs)) break;
      one(Mutate(seeds[r.Below(seeds.size())], seeds, r), "mutation " + std::to_string(n));
    }
    // The flag must be set before the join, or the watchdog would loop on. It must also be joined
    // inside this block, since it refers to locals that end here.
    done = true;
    watchdog.join();
  }
  // The suffixes cover the side files SQLite may keep next to a database; removing one that does
  // not exist is no error.
  for (const char* sfx : {"", "-wal", "-shm"}) std::filesystem::remove(path + sfx);
  double el = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%ld inputs in %.1f s (%zu seeds, %zu reproducers), %d findings\n", ran, el, seeds.size(),
              repro.size(), findings);
  return findings ? 1 : 0;
}
