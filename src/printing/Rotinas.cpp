/*
 * Pads, repeats and widens text for fixed-width printing, names months and splits a date-time into
 * its parts. No routine keeps state between calls. Padding and widening count characters rather
 * than bytes, so "ç" fills one column although UTF-8 stores it in two bytes.
 */
#include "printing/Rotinas.h"

#include "platform/core/utf8.h"

std::string AlinhaDireita(const std::string& Texto, int32_t Tamanho) {
  // The padding counts the blanks that the trim then removes.
  int64_t pad = static_cast<int64_t>(Tamanho) - static_cast<int64_t>(utf8::Length(Texto));
  const size_t first = Texto.find_first_not_of(' ');
  const size_t kept = first == std::string::npos ? 0 : Texto.find_last_not_of(' ') - first + 1;
  // A text longer than Tamanho gets no padding, yet it is not cut either.
  const size_t blanks = pad > 0 ? static_cast<size_t>(pad) : 0;
  std::string out;
  out.reserve(blanks + kept);
  out.append(blanks, ' ');
  if (kept > 0) out.append(Texto, first, kept);
  return out;
}

std::string ReplicaCaractere(char16_t Caractere, int32_t Quantidade) {
  return ReplicaTexto(utf8::Encode(static_cast<char32_t>(Caractere)), Quantidade);
}

std::string ReplicaTexto(const std::string& Texto, int32_t Quantidade) {
  std::string out;
  for (int32_t i = 0; i < Quantidade; ++i) out += Texto;
  return out;
}

std::string NomeMes(uint8_t Mes) {
  static const char* const kNomes[12] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                         "Maio",     "Junho",     "Julho",    "Agosto",
                                         "Setembro", "Outubro",   "Novembro", "Dezembro"};
  if (Mes < 1 || Mes > 12) return {};
  return kNomes[Mes - 1];
}

void DecompoeDataHora(TDateTime DataHora, TDataHora& Partes) {
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
  DecodeDate(DataHora, y, m, d);
  DecodeTime(DataHora, h, n, s, ms);
  Partes = TDataHora{static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d),
                     static_cast<uint16_t>(h), static_cast<uint16_t>(n), static_cast<uint16_t>(s),
                     static_cast<uint16_t>(ms)};
}

TDataHora DecompoeDataHora(TDateTime DataHora) {
  TDataHora partes;
  DecompoeDataHora(DataHora, partes);
  return partes;
}

std::string NomeSistemaOperacional() {
  // Neither Windows family exists on this system.
  return {};
}

std::string JustificaTexto(const std::string& Texto, int32_t Tamanho) {
  std::u32string s = utf8::Decode(Texto);
  const int64_t n = static_cast<int64_t>(s.size());
  const int64_t w = Tamanho;
  // A text that is already wide enough is cut to Tamanho characters; a negative Tamanho gives an
  // empty text.
  if (n >= w) return utf8::Encode(std::u32string_view(s).substr(0, static_cast<size_t>(w < 0 ? 0 : w)));
  // With no blank to widen, the text comes back shorter than Tamanho.
  if (s.find(U' ') == std::u32string::npos) return Texto;
  size_t p = 0;  // 0-based scan position
  // Each pass adds one blank, so w - n passes reach the width. "a b c" to 8 takes three: "a  b c",
  // "a  b  c", "a  b   c".
  for (int64_t i = 0; i < w - n; ++i) {
    size_t end = std::min(s.size(), p + static_cast<size_t>(n));
    size_t blank = std::u32string::npos;
    for (size_t q = p; q < end; ++q) {
      if (s[q] == U' ') {
        blank = q;
        break;
      }
    }
    if (blank != std::u32string::npos) {
      s.insert(blank + 1, 1, U' ');
      // Skips the old blank and the new one, so the next pass widens the following gap.
      p = blank + 2;
    } else {
      // Past the last gap, the remaining blanks gather at p, before the last word.
      s.insert(p, 1, U' ');
      p += 1;
    }
  }
  return utf8::Encode(s);
}
