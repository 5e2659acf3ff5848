/*
 * Walks UTF-8 text one code point at a time, so that callers can count, slice, pad, convert and
 * change the case of characters instead of bytes. Next() decodes a single sequence, and counting,
 * offsets, splitting, decoding and mapping step through the text with it. Ill-formed input raises
 * no error: a byte that fits no sequence counts as one character. Slices take their bounds from
 * ByteOffset(), while case mapping and accent removal share MapChars(), which applies a function
 * to each code point. No state is kept between calls.
 */
#include "platform/core/utf8.h"

namespace utf8 {
namespace {

// Length in bytes of the sequence starting at s[i], and its code point. A byte that does
// not start a well-formed sequence stands for itself (as Latin-1).
size_t Next(std::string_view s, size_t i, char32_t* cp) {
  // The caller must pass i < s.size(). The result is at least 1, which is what makes the loops
  // built on this function end.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    if (cp) *cp = b0;
    return 1;
  }
  size_t len = 0;
  char32_t value = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    value = b0 & 0x1F;
    // min is the smallest value that needs this many bytes; anything below it was encoded too long
    // and is refused further down.
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    value = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    value = b0 & 0x07;
    min = 0x10000;
  }
  // A sequence cut off by the end of the text fails here, before any byte past the end is read.
  bool ok = len != 0 && i + len <= s.size();
  for (size_t k = 1; ok && k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ok = false;
    } else {
      // Each following byte adds six bits: for "é" (C3 A9) 0x03 becomes 0x03 << 6 | 0x29 = 0xE9.
      value = (value << 6) | (b & 0x3F);
    }
  }
  // Also refuses surrogates and values above the Unicode range. Only the first byte is consumed,
  // so the bytes after it get their own chance to start a character.
  if (!ok || value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    if (cp) *cp = b0;
    return 1;
  }
  if (cp) *cp = value;
  return len;
}

// The width is in characters, and a text already that wide is returned whole, never cut.
std::string Pad(std::string_view s, size_t width, char32_t fill, bool left) {
  const size_t len = Length(s);
  if (len >= width) return std::string(s);
  std::string padding;
  const std::string one = Encode(fill);
  for (size_t i = len; i < width; ++i) padding += one;
  return left ? padding + std::string(s) : std::string(s) + padding;
}

}  // namespace

size_t Length(std::string_view s) {
  // Printed texts are mostly ASCII: its bytes are counted without decoding them.
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : Next(s, i, nullptr);
  return n;
}

// Stops at s.size() when the text has fewer characters; callers rely on this to clamp their
// slices.
size_t ByteOffset(std::string_view s, size_t chars) {
  size_t i = 0;
  while (chars > 0 && i < s.size()) {
    i += Next(s, i, nullptr);
    --chars;
  }
  return i;
}

std::string Substr(std::string_view s, size_t start, size_t count) {
  const size_t b = ByteOffset(s, start);
  if (b >= s.size()) return {};
  // The second offset is counted from the start of the slice, so the characters before it are not
  // walked twice.
  const std::string_view rest = s.substr(b);
  const size_t e = count == std::string::npos ? rest.size() : ByteOffset(rest, count);
  return std::string(rest.substr(0, e));
}

std::vector<std::string> Chars(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const size_t n = Next(s, i, nullptr);
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

std::string PadRight(std::string_view s, size_t width, char32_t fill) {
  return Pad(s, width, fill, false);
}

std::string PadLeft(std::string_view s, size_t width, char32_t fill) {
  return Pad(s, width, fill, true);
}

// The lead byte tells the length and each later byte carries six bits: U+00E9 gives C3 A9. A value
// beyond U+10FFFF becomes U+FFFD, the replacement character.
std::string Encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += "\xEF\xBF\xBD";
  }
  return out;
}

// Ill-formed bytes do not survive a round trip: a lone E9 decodes to U+00E9, which Encode writes
// as two bytes.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    i += Next(s, i, &cp);
    out += cp;
  }
  return out;
}

std::string Encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) out += Encode(c);
  return out;
}

// Only mappings that keep the encoded length, so byte offsets in a cased copy still
// match the original text.
char32_t ToUpper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  // U+00F7 is the division sign; subtracting 32 would turn it into the multiplication sign.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  // Here capitals are even and small letters odd. U+0131, the dotless i, is left out because its
  // capital is the one-byte "I".
  if (c >= 0x100 && c <= 0x137 && c != 0x131 && (c & 1)) return c - 1;
  // The parity flips after U+0138, which has no partner, and again after U+0149: "ž" (U+017E) is
  // even and maps to U+017D.
  if (c >= 0x139 && c <= 0x148 && !(c & 1)) return c - 1;
  if (c >= 0x14A && c <= 0x177 && (c & 1)) return c - 1;
  if (c >= 0x179 && c <= 0x17E && !(c & 1)) return c - 1;
  return c;
}

char32_t ToLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x137 && c != 0x130 && !(c & 1)) return c + 1;
  if (c >= 0x139 && c <= 0x148 && (c & 1)) return c + 1;
  if (c >= 0x14A && c <= 0x177 && !(c & 1)) return c + 1;
  if (c >= 0x179 && c <= 0x17E && (c & 1)) return c + 1;
  return c;
}

namespace {
template <char32_t (*F)(char32_t)>
std::string MapChars(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const size_t n = Next(s, i, &cp);
    // A stray byte stays as it is, so mapping never changes the text's byte length.
    const bool stray = n == 1 && cp >= 0x80;
    const char32_t m = stray ? cp : F(cp);
    // Copying the source bytes here is also what keeps a stray byte a single byte; Encode would
    // write two.
    if (m == cp) {
      out.append(s.substr(i, n));
    } else {
      out += Encode(m);
    }
    i += n;
  }
  return out;
}

char32_t BaseLetter(char32_t c) {
  // Latin-1 letters with diacritics, from U+00C0.
  static const char kLatin1[] =
      "AAAAAAACEEEEIIII"   // C0-CF (C6 AE stays below)
      "DNOOOOO*OUUUUYTs"   // D0-DF
      "aaaaaaaceeeeiiii"   // E0-EF
      "dnooooo/ouuuuyty";  // F0-FF
  if (c >= 0xC0 && c <= 0xFF) {
    // These have no single base letter or are signs, so their places in the table are never read.
    // Others are looked up by distance from U+00C0: "ç" (0xE7) is entry 39, "c".
    if (c == 0xC6 || c == 0xE6 || c == 0xD7 || c == 0xF7 || c == 0xDE || c == 0xFE || c == 0xDF) {
      return c;
    }
    return static_cast<unsigned char>(kLatin1[c - 0xC0]);
  }
  return c;
}
}  // namespace

std::string ToUpper(std::string_view s) {
  // The cast picks the overload for one code point; the bare name would be ambiguous as a template
  // argument.
  return MapChars<static_cast<char32_t (*)(char32_t)>(ToUpper)>(s);
}
std::string ToLower(std::string_view s) {
  return MapChars<static_cast<char32_t (*)(char32_t)>(ToLower)>(s);
}
// Unlike the case mappings this shortens the text, "é" going from two bytes to one, so byte
// offsets in the result do not fit the original.
std::string RemoveAccents(std::string_view s) {
  return MapChars<BaseLetter>(s);
}

}  // namespace utf8
