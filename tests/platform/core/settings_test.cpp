// The settings file as the library and the host read it.
#include "platform/core/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Points KORVA_SETTINGS at a file named after the process id, so test processes running at once
// don't overwrite each other's. TearDown undoes both, or later tests would inherit the path.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file = fs::temp_directory_path() / ("korva-settings-" + std::to_string(::getpid()) + ".conf");
    setenv("KORVA_SETTINGS", file.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KORVA_SETTINGS");
    fs::remove(file);
  }
  void Write(const std::string& text) {
    // Binary mode keeps the \r\n of a case as written. The temporary stream closes at the end of
    // this statement, so the text is on disk before anything reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    ::chmod(file.c_str(), 0600);
  }
  fs::path file;
};

TEST_F(SettingsFile, AByteOrderMarkIsNoPartOfTheFirstName) {
  struct Case {
    const char* text;
    const char* first;   // KORVA_TEST_FIRST
    const char* second;  // KORVA_TEST_SECOND
  };
  const Case cases[] = {
      {"KORVA_TEST_FIRST = um\nKORVA_TEST_SECOND=dois\n", "um", "dois"},
      {"\xEF\xBB\xBFKORVA_TEST_FIRST = um\r\nKORVA_TEST_SECOND=dois\r\n", "um", "dois"},
      {"\xEF\xBB\xBF# a comment\nKORVA_TEST_FIRST=um\n", "um", ""},
      // only at the very start is it the mark
      {"KORVA_TEST_SECOND=dois\n\xEF\xBB\xBFKORVA_TEST_FIRST=um\n", "", "dois"},
  };
  // All cases reuse one path with no reload call between them, so KorvaSetting has to notice the
  // new contents.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Write(c.text);
    EXPECT_EQ(KorvaSetting("KORVA_TEST_FIRST"), c.first);
    EXPECT_EQ(KorvaSetting("KORVA_TEST_SECOND"), c.second);
  }
}

}  // namespace
