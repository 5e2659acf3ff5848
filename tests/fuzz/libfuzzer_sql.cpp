// The engine under libFuzzer: each input is one statement or block, run as the mutation
// fuzzer runs it (fuzz_runner.h). A finding aborts, so libFuzzer keeps the input as a crash.
//   scripts/build-libfuzzer && build-libfuzzer/bin/libfuzzer_sql -max_total_time=600 \
//       -dict=tests/fuzz/sql.dict corpus/ tests/fuzz/reproducers/
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_runner.h"

namespace {

fuzz::Runner& Shared() {
  static fuzz::Runner run((std::filesystem::temp_directory_path() /
                           ("korva_libfuzzer_" + std::to_string(::getpid()) + ".db"))
                              .string());
  return run;
}

}  // namespace

// The schema loads before the first input: its seconds are no input's time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Shared();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static long ran = 0;
  fuzz::Runner& run = Shared();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string what;
  if (!run.Run(text, what)) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
  }
  if (++ran % 500 == 0) run.Fresh();  // a DROP or a COMMIT of an earlier input goes
  return 0;
}
