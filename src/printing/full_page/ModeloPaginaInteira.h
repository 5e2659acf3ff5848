#pragma once
// The full-page certificate template: an edible and an inedible layout, one body line per
// report row, the observation on lines reserved at the foot of the body, 'x' filler lines,
// lots stamped row by row and a trailer block at every page break and at the end.
// The editions differ by the tables below only.
#include <array>
#include <span>
#include <string>

#include "printing/U_CertificadoInspecao.h"

namespace modelo_pagina_inteira {

enum class Conteudo {
  Notas,                  // edit_notas, else NOTAS
  Serie,                  // edSerie
  PesoTotal,              // page weight total
  QuantidadeTotal,        // page quantity total
  Grau,                   // edGrau1 " " edGrau2, unless edGrau1 is "0"
  PontoEmbarque,          // edtPontoEmbarque when ticked, else PONTO_EMBARQUE
  Remetente,              // edtRemetente when ticked, else the stored sender
  Marca,                  // edtMarca when ticked, else MARCA
  ConsignatarioDigitado,  // edit_consignatario, when not empty
  ConsignatarioDiversos,  // "DIVERSOS", when not typed and Diversos
  ConsignatarioGuardado,  // the stored consignee otherwise
  Origem,                 // transfer edit, ESTABELECIMENTO_ORIGEM, "SIF - " EdtSIF, "SIF - " SIF
  Embarcador,             // edtEmbarcador when ticked, else the stored shipper
  Veiculo,                // "ROD: " and the edition's vehicle column
  DestinoDigitado,        // edit_destino, when not empty
  DestinoOutro,           // "DIVERSOS" when Diversos, else DESTINO
  HoraLacre,              // seal time when not zero (else the edition's mark, if any)
  NumeroLacre,            // NUMERO_LACRE
  Vias,                   // edVias "00", when above zero
  Cidade,                 // Q_Empresa CIDADE right-aligned in 30
  Dia,                    // issue date "DD"
  Mes,                    // issue date's month name
  Ano,                    // issue date in the edition's year mask
};

// When a trailer prints: at a page break between rows, at a page break while the body of
// the last page is completed, and at the closing.
enum Ocasiao { Quebra = 0, Completa = 1, Fecho = 2 };

struct Colunas {
  int Em[3];  // by occasion
};
constexpr Colunas Col(int c) {
  return {{c, c, c}};
}
constexpr Colunas Col(int quebra, int completa, int fecho) {
  return {{quebra, completa, fecho}};
}

struct ItemRodape {
  int Linha[2];       // edible, inedible
  Colunas Coluna[2];  // edible, inedible
  Conteudo Item;
};

struct Layout {
  int PrimeiraLinha;
  int TamanhoCorpo;
  int ColunaDescricao;
  int ColunaPeso;
  int ColunaQuantidade;
  int ColunaNatureza;
};

enum class DataEmissao { DoRelatorio, Hoje };  // the fallback of an empty issue-date edit

// The edible-check and lot-stamp texts of the Quistal family.
extern const char* const kVerificacaoQuistal[7];
extern const std::array<const char*, 21> kCarimboQuistal;

// The defaults are the plain Quistal edition's; the other editions name what they change.
struct Modelo {
  std::span<const char* const> Verificacao = kVerificacaoQuistal;  // edible check, bound :SEQUENCIAL_PEDIDO
  std::span<const char* const> Carimbo = kCarimboQuistal;          // lot stamp block
  Layout Comestivel;
  Layout NaoComestivel;
  int ColunaObservacao = 8;
  int LarguraObservacao = 120;
  int MaximoReservadas = 8;  // lines reserved for the observation at most
  DataEmissao SemDataEmissao = DataEmissao::DoRelatorio;
  const char* ColunaVeiculo = "PLACAS";  // PLACAS or PLACA_VEICULO
  const char* MascaraAno = "YYYY";       // "YYYY" or "YY"
  const char* HoraLacreVazia = nullptr;  // printed for a zero seal time (nullptr: nothing)
  int LarguraConsignatario = 0;          // typed and stored consignee cut to it (0: whole)
  std::span<const ItemRodape> Rodape;    // in print order
};

inline constexpr int kAtributo = 64;

// Prints one certificate of the window's report with the template m.
void Imprime(TF_CertificadoInspecao* Form, const Modelo& m);

}  // namespace modelo_pagina_inteira
