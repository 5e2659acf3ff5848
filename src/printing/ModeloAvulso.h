#pragma once
// The loose documents: goods lines typed on the loose window, a fixed body, a trailer block at
// fixed lines on every page, then the observation in 126-character slices padded with "X"
// and lines of "X" to the end of the observation area. The two editions differ by the
// tables below and by their own hooks.
#include <span>
#include <string>

#include "printing/U_CertificadoInspecaoAvulsa.h"

namespace modelo_avulso {

enum class Conteudo {
  Edit,            // the item's edit, as typed
  PesoTotal,       // page weight total
  VolumeTotal,     // page volume total
  Temperatura,     // Edit10 " " Edit11
  LacreOrigem,     // Edit6 " / " Edit14
  CarimboOficial,  // "CARIMBO OFICIAL"
  Cidade,          // Q_Empresa DESCRICAO_CIDADE
  Dia,             // today "DD"
  Mes,             // today's month name
  Ano,             // today "YY"
  AnoLongo,        // today "YYYY"
};

struct ItemRodape {
  int Linha;
  int Coluna;
  Conteudo Item;
  TEdit* TF_CertificadoInspecaoAvulsa::*Campo = nullptr;  // Conteudo::Edit
  int Atributo = 64;
};

// What one edition does that the other does not, called by the walker at its point; the
// defaults do nothing.
class Ganchos {
 public:
  virtual ~Ganchos() = default;
  // The observation as it is sliced (Memo1 trimmed).
  virtual std::string Observacao(const std::string& Texto) const { return Texto; }
  // A page break, after the trailer and before the new page; UltimaLinha is the last goods
  // line printed (0: none yet).
  virtual void Quebra(TF_CertificadoInspecaoAvulsa* /*Form*/, int /*UltimaLinha*/) const {}
};

struct Modelo {
  int PrimeiraLinha;
  int TamanhoCorpo;
  int LinhasObservacao;  // the observation area's lines a page
  int ColunaDescricao;
  int ColunaPeso;
  int ColunaVolume;
  int ColunaNatureza;
  int LarguraVolume;  // weights are right-aligned in 15
  int ColunaObservacao;
  int ColunaSeparador;
  int LarguraSeparador;
  std::span<const ItemRodape> Rodape;
  const Ganchos* Planta = nullptr;  // set: the edition's own hooks
};

// Prints one document of the loose window's goods lines with the template m.
void Imprime(TF_CertificadoInspecaoAvulsa* Form, const Modelo& m);

}  // namespace modelo_avulso
