// Text routines (counting characters of UTF-8 text), files and the silent abort.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/sysutils.h"
#include "platform/core/utf8.h"

namespace fs = std::filesystem;

// Handlers can tell this deliberate stop from a real failure by the type EAbort, so they need not
// look at the message.
void Abort() {
  throw EAbort();
}

std::string Trim(const std::string& s) {
  return TrimLeft(TrimRight(s));
}

// Bytes are compared as unsigned. The bytes of an accented letter are 0x80 or more; as signed
// chars they would be negative, count as blanks and be cut off.
std::string TrimLeft(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return s.substr(i);
}

std::string TrimRight(const std::string& s) {
  size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(0, e);
}

// Works byte by byte, which is sound for UTF-8: the bytes of a multi-byte character are all 0x80
// or more and never fall between 'a' and 'z'.
std::string UpperCase(const std::string& s) {
  std::string r = s;
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return r;
}

std::string LowerCase(const std::string& s) {
  std::string r = s;
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return r;
}

std::string AnsiUpperCase(const std::string& s) {
  return utf8::ToUpper(s);
}
std::string AnsiLowerCase(const std::string& s) {
  return utf8::ToLower(s);
}

bool SameText(const std::string& a, const std::string& b) {
  return CompareText(a, b) == 0;
}

// Both sides are folded to upper case, which also sets the order: '_' (0x5F) sorts after every
// ASCII letter. When one text is the start of the other, the shorter comes first.
int CompareText(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 32);
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 32);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool AnsiSameText(const std::string& a, const std::string& b) {
  return utf8::ToUpper(a) == utf8::ToUpper(b);
}

int Length(const std::string& s) {
  return static_cast<int>(utf8::Length(s));
}

// An index below 1 is moved to 1 without shortening count, so Copy("abc", 0, 2) gives "ab".
std::string Copy(const std::string& s, int index, int count) {
  if (count <= 0) return {};
  if (index < 1) index = 1;
  return utf8::Substr(s, static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

int Pos(const std::string& sub, const std::string& s) {
  return PosEx(sub, s, 1);
}

// The search itself runs on bytes; only the offset going in and the position coming out are
// converted to characters. An empty sub is never found.
int PosEx(const std::string& sub, const std::string& s, int offset) {
  if (sub.empty() || offset < 1) return 0;
  const size_t start = utf8::ByteOffset(s, static_cast<size_t>(offset - 1));
  if (start >= s.size()) return 0;
  const size_t at = s.find(sub, start);
  if (at == std::string::npos) return 0;
  // The characters before the match are counted, plus one. In "março" the "o" is at byte 5, after
  // 4 characters, so the result is 5.
  return static_cast<int>(utf8::Length(std::string_view(s).substr(0, at))) + 1;
}

std::string Delete(const std::string& s, int index, int count) {
  const int len = Length(s);
  if (index < 1 || index > len || count <= 0) return s;
  const size_t b = utf8::ByteOffset(s, static_cast<size_t>(index - 1));
  // ByteOffset stops at the end of the text, so a count that is too large deletes the rest. Adding
  // as size_t keeps a huge count from overflowing int.
  const size_t e = utf8::ByteOffset(s, static_cast<size_t>(index - 1) + static_cast<size_t>(count));
  return s.substr(0, b) + s.substr(e);
}

// An index past the end appends, since ByteOffset then gives the size of s.
std::string Insert(const std::string& sub, const std::string& s, int index) {
  if (index < 1) index = 1;
  const size_t b = utf8::ByteOffset(s, static_cast<size_t>(index - 1));
  return s.substr(0, b) + sub + s.substr(b);
}

// Only the first character of ch is repeated; an empty ch gives an empty text.
std::string StringOfChar(const std::string& ch, int count) {
  const std::string one = utf8::Substr(ch, 0, 1);
  std::string r;
  for (int i = 0; i < count; ++i) r += one;
  return r;
}

std::string LeftStr(const std::string& s, int count) {
  return Copy(s, 1, count);
}

// The length test comes first so that the start, len - count + 1, is at least 2 when Copy is
// called.
std::string RightStr(const std::string& s, int count) {
  if (count <= 0) return {};
  const int len = Length(s);
  return count >= len ? s : Copy(s, len - count + 1, count);
}

std::string QuotedStr(const std::string& s) {
  return AnsiQuotedStr(s, '\'');
}

std::string AnsiQuotedStr(const std::string& s, char quote) {
  std::string r(1, quote);
  for (char c : s) {
    r += c;
    if (c == quote) r += quote;
  }
  r += quote;
  return r;
}

// Reading ends at the first quote that is not doubled, and whatever follows it is dropped: 'it''s'
// x gives it's.
std::string AnsiDequotedStr(const std::string& s, char quote) {
  if (s.empty() || s[0] != quote) return s;
  std::string r;
  size_t i = 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        r += quote;
        i += 2;
        continue;
      }
      return r;
    }
    r += s[i++];
  }
  return s;  // no closing quote: not a quoted text
}

// Searches in hay but copies from s, so the text between matches keeps its own case. An empty from
// is returned early because it would match at every position without advancing.
std::string StringReplace(const std::string& s, const std::string& from, const std::string& to, int flags) {
  if (from.empty()) return s;
  const bool ignoreCase = (flags & rfIgnoreCase) != 0;
  const bool all = (flags & rfReplaceAll) != 0;
  // Case folding keeps byte lengths, so offsets found in the folded copies hold in `s`.
  const std::string hay = ignoreCase ? utf8::ToUpper(s) : s;
  const std::string needle = ignoreCase ? utf8::ToUpper(from) : from;
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t at = hay.find(needle, pos);
    if (at == std::string::npos) break;
    out.append(s, pos, at - pos);
    out += to;
    // Continues after the match in the source, so text brought in by to is never searched again:
    // replacing "a" with "aa" ends.
    pos = at + needle.size();
    if (!all) break;
  }
  out.append(s, pos, std::string::npos);
  return out;
}

// Anything that exists and is not a directory counts, devices included. With the error_code
// overloads a path that cannot be examined gives false instead of an exception.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec) && !fs::is_directory(path, ec);
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(path, ec);
  // The folder is checked afterwards because create_directories also returns false when it already
  // existed, which is a success here.
  return fs::is_directory(path, ec);
}

// The check keeps fs::remove from deleting an empty folder, which it would otherwise do.
bool DeleteFile(const std::string& path) {
  std::error_code ec;
  if (!FileExists(path)) return false;
  return fs::remove(path, ec);
}

std::string ExtractFilePath(const std::string& path) {
  const size_t p = path.rfind('/');
  return p == std::string::npos ? "" : path.substr(0, p + 1);
}

std::string ExtractFileName(const std::string& path) {
  const size_t p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

// Looks in the file name only, so a dot in a folder does not count: "a.d/b" has no extension,
// "x.tar.gz" gives ".gz" and ".profile" gives all of itself.
std::string ExtractFileExt(const std::string& path) {
  const std::string name = ExtractFileName(path);
  const size_t p = name.rfind('.');
  return p == std::string::npos ? "" : name.substr(p);
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
  return !path.empty() && path.back() == '/' ? path : path + "/";
}

// An unset variable and one set to nothing both give an empty text.
std::string GetEnvironmentVariable(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? v : "";
}
