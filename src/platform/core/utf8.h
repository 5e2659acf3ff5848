#pragma once
// UTF-8 helpers that count characters (code points), not bytes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace utf8 {
size_t Length(std::string_view s);
// Characters [start, start+count) with a 0-based start; clamps at both ends.
std::string Substr(std::string_view s, size_t start, size_t count = std::string::npos);
std::vector<std::string> Chars(std::string_view s);   // one string per character
size_t ByteOffset(std::string_view s, size_t chars);  // byte index of the character at position chars
std::string PadRight(std::string_view s, size_t width, char32_t fill = U' ');
std::string PadLeft(std::string_view s, size_t width, char32_t fill = U' ');
std::string Encode(char32_t cp);
std::u32string Decode(std::string_view s);  // invalid bytes decode as themselves (Latin-1)
std::string Encode(std::u32string_view s);
char32_t ToUpper(char32_t c);  // Latin letters with accents
char32_t ToLower(char32_t c);
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);
std::string RemoveAccents(std::string_view s);
}  // namespace utf8
