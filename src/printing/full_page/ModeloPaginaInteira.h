#pragma once
// The full-page certificate template: an edible and an inedible layout, one body line per
// report row, the observation on lines reserved at the foot of the body, 'x' filler lines,
// lots stamped row by row and a trailer block at every page break and at the end.
// The editions differ by the tables below and by their plants' own hooks.
#include <array>
#include <iterator>
#include <optional>
#include <span>
#include <string>

#include "printing/ConsultasCertificado.h"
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

// Which variant of the date line an item belongs to (IMPRIME_DADOS_CERTIFICADO 1 or not).
enum class Variante { Ambas, Um, Dois };

struct ItemRodape {
  int Linha[2];       // edible, inedible
  Colunas Coluna[2];  // edible, inedible
  Conteudo Item;
  Variante Data = Variante::Ambas;
};

struct Layout {
  int PrimeiraLinha;
  int TamanhoCorpo;
  int ColunaDescricao;
  int ColunaPeso;
  int ColunaQuantidade;
  int ColunaNatureza;
  int Deslocamento = 0;  // added to every column of every print
};

enum class DataEmissao { DoRelatorio, Hoje };  // the fallback of an empty issue-date edit

// A page setting of RDprint1 an edition writes, and when: before the edible check (kept
// when it aborts) or once it found products (nothing written on the abort).
enum class Configuracao { TamanhoQteLinhas, TamanhoQteColunas, TamanhoQteLPP, FonteTamanhoPadrao };
struct AjustePagina {
  Configuracao Qual;
  int Valor;
};
enum class MomentoAjuste { AntesDaVerificacao, AposVerificacao };

// The edible-check and lot-stamp texts of the Quistal family.
inline constexpr const char* kVerificacaoQuistal[7] = {
    "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
    "  FROM KORVA_MAT.NOTA_SAIDA NOTA ",
    "     , KORVA_VEN.ITEM_SAIDA_PRODUTO ITEM ",
    "     , KORVA_VEN.PRODUTO PROD",
    " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
    "   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO ",
    "   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO",
};
extern const std::array<const char*, 21> kCarimboQuistal;

// The lot stamp picks the lots of one order and product.
inline constexpr const char* kCarimboProduto[] = {
    "               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
    "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)",
};
using Carimbo = consultas_certificado::Carimbo<std::size(kCarimboProduto)>;

// The lot-stamp block with its loop's first line and its UPDATE line, where an edition
// tags them.
constexpr Carimbo CarimboPorProduto(const char* loop, const char* update) {
  Carimbo c = consultas_certificado::MontaCarimbo(loop, kCarimboProduto);
  // "BEGIN", the loop's line, the joins, the item lines, " LOOP", then the UPDATE.
  c[2 + std::size(consultas_certificado::kCarimboJuncoes) + std::size(kCarimboProduto) + 1] = update;
  return c;
}

// What one plant does that no other does, called by the walker at its point; the defaults
// are what every other edition does.
class Ganchos {
 public:
  virtual ~Ganchos() = default;
  // The observation's width: its slices, the filler lines and the reserved lines' brackets.
  virtual int LarguraObservacao() const { return 120; }
  // The run's shipper read before the first row, in place of edit_embarcador when filled,
  // else EMBARCADOR (nothing: those).
  virtual std::optional<std::string> Embarcador(TF_CertificadoInspecao* /*Form*/, bool /*Comestivel*/) const {
    return std::nullopt;
  }
  // The run's sender read before the first row, in place of edit_remetente when filled,
  // else REMETENTE (nothing: those).
  virtual std::optional<std::string> Remetente() const { return std::nullopt; }
  // The origin when neither the transfer nor ESTABELECIMENTO_ORIGEM gives it.
  virtual std::string OrigemSif(TF_CertificadoInspecao* Form) const;
  // The typed and the stored consignee as the trailer prints them.
  virtual std::string Consignatario(const std::string& Texto) const { return Texto; }
  // The trailer's seal time when the edit holds zero (nothing: the item is not printed).
  virtual std::optional<std::string> HoraLacreVazia() const { return std::nullopt; }
  // The trailer's year of the date d.
  virtual std::string Ano(TDateTime d) const;
};

// The defaults are the plain Quistal edition's; the other editions name what they change.
struct Modelo {
  std::span<const char* const> Verificacao = kVerificacaoQuistal;  // edible check, bound :SEQUENCIAL_PEDIDO
  std::span<const char* const> Carimbo = kCarimboQuistal;          // lot stamp block
  Layout Comestivel;
  Layout NaoComestivel;
  DataEmissao SemDataEmissao = DataEmissao::DoRelatorio;
  bool DataPorVariante = false;               // the date line reads IMPRIME_DADOS_CERTIFICADO for its variant
  const char* ColunaVeiculo = "PLACAS";       // PLACAS or PLACA_VEICULO
  std::span<const ItemRodape> Rodape;         // in print order
  std::span<const AjustePagina> Pagina = {};  // written in this order, never restored
  MomentoAjuste QuandoAjusta = MomentoAjuste::AntesDaVerificacao;
  bool MemoAparado = true;  // Memo1 trimmed before it is joined to the row's observation
  // Variant two of the date line shows today's date, by layout (edible, inedible) and
  // occasion; otherwise, and in variant one, the issue date.
  bool HojeNaVarianteDois[2][3] = {};
  const Ganchos* Planta = nullptr;  // set: the plant's own hooks
};

inline constexpr int kAtributo = 64;

// Prints one certificate of the window's report with the template m.
void Imprime(TF_CertificadoInspecao* Form, const Modelo& m);

}  // namespace modelo_pagina_inteira
