#pragma once
// The short template: pages with a fixed body of goods lines and a trailer block at fixed
// lines, "CONTINUA..." at each page break, the observation in '*'-padded slices and '*'
// filler lines. The editions differ by the tables below only.
#include <span>
#include <string>

#include "printing/U_CertificadoInspecao.h"

namespace modelo_curto {

enum class Conteudo {
  Notas,            // edit_notas, else NOTAS
  Serie,            // edSerie
  PesoTotal,        // page weight total
  QuantidadeTotal,  // page quantity total
  Grau,             // edGrau1 " " edGrau2
  PontoEmbarque,
  Marca,
  Origem,
  Rodoviario,  // "RODOVIARIO - " PLACA_VEICULO
  HoraLacre,   // only when the seal time is not zero
  NumeroLacre,
  Remetente,
  Consignatario,
  Embarcador,
  Destino,
  Vias,       // copies, "00"
  Cidade,     // Q_Empresa CIDADE ",", right-aligned in 30
  Dia,        // today "DD"
  Mes,        // today's month name
  Ano,        // today "YY"
  ReabreSIF,  // closes and reopens Q_SIF, prints nothing
};

enum class Quando { Sempre, Comestivel, NaoComestivel };

struct ItemRodape {
  int Linha;  // lines below the base line L
  int Coluna;
  bool Desloca;  // the layout's column shift applies
  Conteudo Item;
  int Atributo;
  Quando Condicao;
};

struct Geometria {
  int PrimeiraLinha;
  int TamanhoCorpo;
  int Deslocamento;
};

struct Numero {
  const char* Mascara;
  int Largura;
};

struct Modelo {
  const char* PrimeiraLinhaVerificacao;  // first line of the edible check, with its tag
  bool EscolheLayout;                    // the edible flag chooses the geometry (else always Comestivel)
  Geometria Comestivel;                  // edible flag 1
  Geometria NaoComestivel;               // any other flag
  bool RodapeSempreDesce;                // the trailer's base line is always one below the current line
                                         // (else only when the edible flag is 0)
  int ColunaDescricao;                   // body columns; weight, quantity and package take the shift
  int ColunaPeso;
  int ColunaQuantidade;
  int ColunaNatureza;
  Numero PesoCorpo;
  Numero QuantidadeCorpo;
  Numero PesoRodape;
  Numero QuantidadeRodape;
  int ColunaContinua;
  int ColunaObservacao;
  int LarguraObservacao;
  std::span<const ItemRodape> Rodape;  // in the order they print
};

inline constexpr int kAtributo = 64;
inline constexpr int kAtributoData = 16;

// Prints one document of the window's report with the template m.
void Imprime(TF_CertificadoInspecao* Form, const Modelo& m);

}  // namespace modelo_curto
