#pragma once
// Small fixed-width text routines for laying out pre-printed stationery.
// Lengths, padding and slicing count characters; a blank is U+0020.
#include <cstdint>
#include <string>

#include "platform/core/datetime.h"

// The parts of a date and time.
struct TDataHora {
  uint16_t Ano = 0;
  uint16_t Mes = 0;
  uint16_t Dia = 0;
  uint16_t Hora = 0;
  uint16_t Minuto = 0;
  uint16_t Segundo = 0;
  uint16_t Milisegundo = 0;
};

// (Tamanho - length of Texto) blanks, then Texto without its leading and trailing blanks.
std::string AlinhaDireita(const std::string& Texto, int32_t Tamanho);
std::string ReplicaCaractere(char16_t Caractere, int32_t Quantidade);
std::string ReplicaTexto(const std::string& Texto, int32_t Quantidade);
// "Janeiro" .. "Dezembro"; an empty text outside 1 to 12.
std::string NomeMes(uint8_t Mes);
TDataHora DecompoeDataHora(TDateTime DataHora);
void DecompoeDataHora(TDateTime DataHora, TDataHora& Partes);
// "Windows 98", "Windows NT", or empty on any other system.
std::string NomeSistemaOperacional();
// Widens Texto to Tamanho by doubling its blanks from the left; cuts a longer text.
std::string JustificaTexto(const std::string& Texto, int32_t Tamanho);
