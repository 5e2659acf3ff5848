// Writes the database file every fresh suite database is copied from (run by the build).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "suite/database/suite_db.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korva-build-schema <file>\n");
    return 2;
  }
  const std::string file = argv[1];
  const std::string part = file + ".part";
  try {
    suite::db::BuildSchemaFile(part);
    // moved into place only whole, so that a failed build leaves no file to copy from
    std::filesystem::rename(part, file);
  } catch (const std::exception& e) {
    suite::db::RemoveDatabaseFiles(part);
    std::fprintf(stderr, "korva-build-schema: %s\n", e.what());
    return 1;
  }
  return 0;
}
