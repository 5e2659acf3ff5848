// The tokenizer of the Oracle dialect: identifiers (upper case unless quoted), strings,
// numbers, binds and operators, with their offsets in the text.
#include <cctype>
#include <string>

#include "platform/core/sysutils.h"
#include "platform/sql/ast.h"

namespace sql::ast {

namespace {

// Turns the statement text into a flat token list in one pass from left to right, with no state
// but the position i. Blanks and comments yield nothing; what remains yields tokens whose pos and
// end bound them in the source, quotes and colons included, so the parser can cut source text by
// offset. Bytes from 0x80 up count as letters, which keeps UTF-8 names whole. Unclosed quotes and
// unknown characters throw.
bool IdentStart(unsigned char c) {
  return std::isalpha(c) || c >= 0x80;
}
bool IdentChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

}  // namespace

std::vector<Token> Lex(const std::string& s) {
  std::vector<Token> out;
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      // An unclosed comment runs to the end of the text and raises nothing.
      i = e == std::string::npos ? n : e + 2;
      continue;
    }
    Token t;
    t.pos = i;
    if (IdentStart(c)) {
      size_t b = i;
      while (i < n && IdentChar(static_cast<unsigned char>(s[i]))) ++i;
      t.kind = Tok::Ident;
      t.text = UpperCase(s.substr(b, i - b));
    } else if (c == '"') {
      size_t e = s.find('"', i + 1);
      if (e == std::string::npos) throw OracleError(1740, "missing double quote in identifier");
      t.kind = Tok::QIdent;
      t.text = s.substr(i + 1, e - i - 1);
      if (t.text.empty()) throw OracleError(1741, "illegal zero-length identifier");
      i = e + 1;
    } else if (c == '\'') {
      std::string v;
      ++i;
      for (;;) {
        if (i >= n) throw OracleError(1756, "quoted string not properly terminated");
        if (s[i] == '\'') {
          if (i + 1 < n && s[i + 1] == '\'') {
            // A doubled quote stands for one: 'it''s' yields it's, while the token's span still
            // covers both quotes.
            v += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        v += s[i++];
      }
      t.kind = Tok::String;
      t.text = v;
    } else if (std::isdigit(c) ||
               (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t b = i;
      while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      // "1..10" is a range, not a decimal point
      if (i < n && s[i] == '.' && !(i + 1 < n && s[i + 1] == '.')) {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      }
      // The exponent is taken only when a digit follows, signed or not: 1e5 is one number, while
      // 1em gives 1 and then the name EM.
      if (i < n && (s[i] == 'e' || s[i] == 'E') && i + 1 < n &&
          (std::isdigit(static_cast<unsigned char>(s[i + 1])) ||
           ((s[i + 1] == '-' || s[i + 1] == '+') && i + 2 < n &&
            std::isdigit(static_cast<unsigned char>(s[i + 2]))))) {
        i += 2;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      }
      t.kind = Tok::Number;
      t.text = s.substr(b, i - b);
    } else if (c == ':' && i + 1 < n &&
               (IdentChar(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '"')) {
      ++i;
      if (s[i] == '"') {
        size_t e = s.find('"', i + 1);
        if (e == std::string::npos) throw OracleError(1740, "missing double quote in identifier");
        t.text = s.substr(i + 1, e - i - 1);
        i = e + 1;
      } else {
        size_t b = i;
        while (i < n && IdentChar(static_cast<unsigned char>(s[i]))) ++i;
        // The colon is dropped and the case kept as written, unlike a bare identifier.
        t.text = s.substr(b, i - b);
      }
      t.kind = Tok::Bind;
    } else if (c == '?') {
      t.kind = Tok::Bind;
      t.text = "?";
      ++i;
    } else {
      static const char* two[] = {"||", "<>", "!=", "^=", "<=", ">=", ":=", "..", "=>"};
      t.kind = Tok::Op;
      // "::=" is an assignment whose colon a client doubled to keep it from being a parameter
      if (s.compare(i, 3, "::=") == 0) {
        t.text = ":=";
        i += 3;
        t.end = i;
        out.push_back(std::move(t));
        continue;
      }
      // Pairs go before single characters, or <= would split into < and =.
      for (auto* op : two) {
        if (s.compare(i, 2, op) == 0) {
          t.text = op;
          break;
        }
      }
      if (t.text.empty()) {
        if (std::string("(),.;+-*/=<>%@").find(static_cast<char>(c)) == std::string::npos)
          throw OracleError(911, "invalid character");
        t.text = std::string(1, static_cast<char>(c));
      }
      i += t.text.size();
    }
    t.end = i;
    out.push_back(std::move(t));
  }
  // Closing token of zero width at the end of the text. The list is thus never empty, and the
  // parser's look-ahead has a last token to stop at.
  Token e;
  e.pos = e.end = n;
  out.push_back(e);
  return out;
}

}  // namespace sql::ast
