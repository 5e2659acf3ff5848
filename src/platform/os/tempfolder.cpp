/*
 * Takes the standard library's temporary folder and makes it absolute, normalized and slash-ended,
 * returning "" on errors instead of throwing.
 */
#include "platform/os/tempfolder.h"

#include <filesystem>

std::string GetTempPath() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::temp_directory_path(ec);
  if (ec || p.empty()) return "";
  p = std::filesystem::absolute(p, ec);
  if (ec) return "";
  std::string s = p.lexically_normal().string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}
