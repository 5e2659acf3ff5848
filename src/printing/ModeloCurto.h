#pragma once
// The short template: pages with a fixed body of goods lines and a trailer block at fixed
// lines, "CONTINUA..." at each page break, the observation in '*'-padded slices and '*'
// filler lines; or, for the editions whose trailer the certificate window prints, one '*'
// separator line and the memo. The editions differ by the tables below only.
#include <span>
#include <string>

#include "printing/RodapeJanela.h"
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

// The edition's trailer of a page when the window prints it: the run's state as the
// trailer reads it (page totals, consignee, sender, shipper, issue date).
using RodapeJanela = void (*)(TF_CertificadoInspecao* Form, rodape_janela::Contexto& Estado);

enum class Regra {
  PrimeiraLinha,  // CONSIGNATARIO of the first row
  Edit,           // edit_consignatario untrimmed when its trimmed text is not empty
  EditAparado,    // the same, trimmed
};

enum class Fecho {
  FatiasPreenchidas,  // "OBS: " slices padded with '*', then '*' filler lines to the body's end
  LinhasMemo,         // one '*' separator line, then Memo1's lines, "OBS : " on the first
  FatiasMemo,         // one '*' separator line, then three slices of Memo1's trimmed text
};

struct Modelo {
  const char* PrimeiraLinhaVerificacao;  // first line of the edible check, with its tag; none: no check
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

  // The editions whose trailer the window prints.
  RodapeJanela RodapePagina = nullptr;  // set: this instead of the table above
  const char* LinhaCarimbo = nullptr;   // set: the lot stamp's loop line
  Regra Consignatario = Regra::PrimeiraLinha;
  bool QuebraPagina = true;                // off: every row on one page, totals never reset
  bool ContinuaNaUltimaLinha = false;      // "CONTINUA..." at the last goods line (0 column: none)
  bool BaseMetodoC = false;                // every column −10 under METODO_C, read once
  bool Finalizado = false;                 // "FINALIZADO   " after 10 rows or more
  bool ObservacaoDaPrimeiraLinha = false;  // Memo1 takes the first row's observation for the run
  bool RemetenteDoEdit = false;            // sender, shipper and issue date of the run
  Fecho Fim = Fecho::FatiasPreenchidas;
  int ColunaSeparador = 0;
  int LarguraSeparador = 0;
  int SeparadorAbaixoDe = 0;  // the separator also when fewer lines are used
};

inline constexpr int kAtributo = 64;
inline constexpr int kAtributoData = 16;

// Prints one document of the window's report with the template m.
void Imprime(TF_CertificadoInspecao* Form, const Modelo& m);

}  // namespace modelo_curto
