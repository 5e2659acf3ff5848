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

inline constexpr int kAtributo = 64;
inline constexpr int kAtributoData = 16;
inline constexpr int kSemAtributo = -1;  // printed with Imp: the component's default attributes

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
  // The editions with their own sender, shipper and issue date (`RemetenteDoEdit`); there
  // the sender, shipper and date items above take the run's, not the row's or today's.
  OrigemForaMetodoC,       // Origem, but nothing under METODO_C (read when not ticked)
  MeioTransporte,          // MEIO_TRANSPORTE
  ViasAcimaDeZero,         // copies, "00", only when above zero
  CidadeRelatorio,         // Q_Relatorio CIDADE, right-aligned in 24
  CidadeRelatorioVirgula,  // the same followed by ","
  AnoLongo,                // "YYYY"
  SoRodoviario,            // "RODOVIARIO"
  EmbarcadorLinha,         // edtEmbarcador when ticked, else EMBARCADOR of the current row
  EmbarcadorCapturado,     // the run's shipper, ticked or not
  // The second-printer certificates.
  NotasDaFatura,            // at an invoice change the finished invoice's number, else NOTAS
  NotasLinha,               // NOTAS of the current row
  ConsignatarioOuDiversos,  // "DIVERSOS" when Diversos is set, else the run's consignee
  DestinoOuDiversos,        // "DIVERSOS" when Diversos is set, else DESTINO of the current row
  HoraLacreSempre,          // the seal time, zero included
  RemetenteLinha,           // REMETENTE of the current row
  NomeEmpresa,              // Q_Empresa NOME_EMPRESA
  NomeEmpresaNoFecho,       // the same, only in the trailer of the closing line's page break
  RemetenteCapturado,       // the run's sender, ticked or not
  // The second-printer guides.
  CarimboOficial,         // "CARIMBO OFICIAL"
  OrigemSif,              // edtEstabelecimentoOrigem when ticked, else EstabelecimentoOuSif
  EstabelecimentoOuSif,   // ESTABELECIMENTO_ORIGEM when not empty, else "S.I.F " SIF
  EstabelecimentoOrigem,  // ESTABELECIMENTO_ORIGEM, only when not empty
  SoDiversos,             // "DIVERSOS", only when Diversos is set
  DestinoSemDiversos,     // DESTINO, only when Diversos is not set
  LacreSif,               // NUMERO_LACRE " / S.I.F " SIF
  CidadeLinha,            // Q_Relatorio CIDADE as it is
  PontoEmbarqueLinha,     // PONTO_EMBARQUE of the current row
  EmbarcadorRelatorio,    // EMBARCADOR of the current row
  // The Vantor editions.
  MarcaSif,               // edtMarca when ticked, else NOME_FANTASIA " - S.I.F.: " SIF_EMPRESA
  OrigemEstabelecimento,  // edtEstabelecimentoOrigem when ticked, else ESTABELECIMENTO_ORIGEM
  Placa,                  // PLACA_VEICULO
  PontoEmbarque21,        // PontoEmbarque, its first 21 characters
  TemperaturaRotulada,    // "Temp.: " edGrau1 " " edGrau2
  ViasImp,                // copies above zero, "00", printed without attributes
  RemetenteSif,           // edtRemetente when ticked, else SIF_EMPRESA " - " and the run's sender
  EmbarcadorSif,          // edtEmbarcador when ticked, else SIF_EMPRESA " - " and the run's shipper
  // The Vantor Para editions.
  EmbarcadorOuEmpresa,  // edtEmbarcador when ticked; else before slice 3 SIF_EMPRESA " - " NOME_EMPRESA,
                        // otherwise the run's shipper
  // The billing-date editions; "filled": CheckBox2 ticked and the edit's text not empty.
  FirmaSifLinha,         // the firm, " - SIF " and SIF of the current row
  Firma,                 // the firm's name
  SifRegistro,           // "S.I.F.: " and the plant's registration number
  MarcaOuFirma,          // edtMarca filled, else the firm, " - S.I.F.: " and the registration number
  PontoEmbarqueLinha21,  // PONTO_EMBARQUE of the current row, its first 21 characters
  PontoEmbarqueCheio21,  // edtPontoEmbarque filled, else PONTO_EMBARQUE; its first 21 characters
  RemetenteCheio,        // edtRemetente filled, else REMETENTE of the current row
  OrigemCheia,           // edtEstabelecimentoOrigem filled, else ESTABELECIMENTO_ORIGEM
  EmbarcadorCheio,       // edtEmbarcador filled, else EMBARCADOR of the current row
  ViasTexto,             // edVias' text
  ViasTextoAcimaDeZero,  // the same, only when its value is above zero
  LacreSifSeHouver,      // LacreSif, only when NUMERO_LACRE is not empty
  CidadeLinha20,         // Q_Relatorio CIDADE, its first 20 characters
  CidadeEmpresa,         // Q_Empresa CIDADE, right-aligned in 30
};

// Marcado/NaoMarcado: CheckBox2 ticked or not; NaCaminhada/AposCaminhada: a trailer printed
// between goods rows or one printed once the rows are done; EntreLinhasMemo/ForaLinhasMemo:
// a trailer of a page break among the memo lines or any other.
enum class Quando {
  Sempre,
  Comestivel,
  NaoComestivel,
  Marcado,
  NaoMarcado,
  NaCaminhada,
  AposCaminhada,
  EntreLinhasMemo,
  ForaLinhasMemo,
};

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
  BlocoObservacao,    // the observation block among the goods; a '*' closing line when there is none
  // The second-printer guides.
  ObservacaoNaCaminhada,  // the observation block on the last body lines of a page the goods fill to
                          // it; after the rows a closing line (empty memo) and the block again
  MemoJustificado,        // closing line, Memo1 rewritten, "OBS:" and each line widened by JustificaTexto
  MemoFatiado,            // closing line, Memo1 rewritten, "OBS:" and slices of its text by position
  FatiasTemperatura,      // closing line, Memo1 and Q_Pedidos' observation in slices, "Temp.: "
};

enum class Fontes {
  Juntas,     // edObsGeral, Memo1 and DBMemo1 trimmed, joined with nothing between them
  ComBranco,  // the same three with a blank between them
  SoMemo,     // Memo1 alone
};

enum class Preparo {
  Nenhum,
  RefazBase,           // the order refill, then the grouped report query in its base form
  AgrupadaObservacao,  // the grouped report query in its observation form
};

enum class Configuracao { TamanhoQteLinhas, TamanhoQteColunas, TamanhoQteLPP, FonteTamanhoPadrao };
struct AjustePagina {
  bool Segunda;  // RDprint2, else RDprint1
  Configuracao Qual;
  int Valor;
};

// The issue date by the company's billing date (KORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO).
enum class Faturamento {
  Nenhum,
  NaFaltaDoEdit,  // edit_data_emissao above zero, else the billing date, else today
  DaLinha,        // the first row's DATA_EMISSAO when the billing date answers, else today
};

struct Modelo;

// The run's parties and issue date, once the model's rules have fixed them.
struct Partes {
  std::string Consignatario;
  std::string Remetente;
  std::string Embarcador;
  TDateTime Emissao = 0;
  bool Datado = false;  // the issue date, not today, on the date line
  bool Boravesca = false;  // the Boravesca rule found its sender
};

// Where the walk stands when it calls a hook.
struct Andamento {
  TF_CertificadoInspecao* Form;
  TRDprint* Impressora;
  int& Linha;       // the current line; a hook that prints a line moves it on
  int UltimaLinha;  // the last goods line
  int Impressas;    // the goods rows printed
  int Base;         // the column base
};

struct TabelaRodape {
  std::span<const ItemRodape> Itens;
  Numero Quantidade;
};

// What only one plant does, in that plant's unit: the walker calls these at their points, and
// the defaults are what every other edition does.
class Ganchos {
 public:
  virtual ~Ganchos() = default;
  // Before the first row: the edition's own report query.
  virtual void AbreConsulta(TF_CertificadoInspecao* /*Form*/) const {}
  // The report's column for a goods column (QUANTIDADE, NATUREZA_VOLUME).
  virtual const char* ColunaCorpo(const char* Nome) const { return Nome; }
  // The column base of the run, read once.
  virtual int Base() const { return 0; }
  virtual void AjustaPartes(TF_CertificadoInspecao* /*Form*/, Partes& /*p*/) const {}
  // Memo1's text as the first row's observation is joined to it.
  virtual std::string MemoAJuntar(TF_CertificadoInspecao* Form) const;
  // The page breaks when this holds (by default when the lines used equal the limit).
  virtual bool Quebra(int Usadas, int Limite) const { return Usadas == Limite; }
  // The goods loop's page-break limit.
  virtual int LimiteCorpo(int Tamanho) const { return Tamanho; }
  virtual std::string Descricao(const std::string& Texto) const { return Texto; }
  // The attribute of the body's numbers, the separator, the memo slices and "CONTINUA...".
  virtual int Atributo(int Designado) const { return Designado; }
  // After a goods row is printed.
  virtual void AposLinha(const Modelo& /*m*/, Andamento& /*a*/) const {}
  // The line of "CONTINUA..." (designed: the current or the last goods line).
  virtual int LinhaContinua(int Linha) const { return Linha; }
  // Before the closing block of FatiasMemo.
  virtual void AntesDoFecho(const Modelo& /*m*/, Andamento& /*a*/) const {}
  // The typed consignee as the trailer prints it.
  virtual std::string ConsignatarioDigitado(const std::string& Texto) const { return Texto; }
  // Memo1 is rewritten even when empty.
  virtual bool ReescreveVazio() const { return false; }
  // MemoFatiado: the slices printed, the later lines left empty.
  virtual int FatiasPorPosicao() const { return 0; }
  // The trailer at an invoice change (none: the page trailer).
  virtual const TabelaRodape* RodapeNota() const { return nullptr; }
  // MemoJustificado: a memo line as printed.
  virtual std::string LinhaMemo(const std::string& Linha, int Largura) const;
  // A completed print.
  virtual void Concluido(TF_CertificadoInspecao* /*Form*/) const {}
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
  bool ContinuaNaUltimaLinha = false;      // "CONTINUA..." at the last goods line (0 column: none)
  bool ObservacaoDaPrimeiraLinha = false;  // Memo1 takes the first row's observation for the run
  bool RemetenteDoEdit = false;            // sender, shipper and issue date of the run
  Fecho Fim = Fecho::FatiasPreenchidas;
  int ColunaSeparador = 0;
  int LarguraSeparador = 0;
  int SeparadorAbaixoDe = 0;  // the separator also when fewer lines are used

  // The Nordisca, Hervoset and Feltrano editions.
  const Modelo* SegundoLayout = nullptr;  // set: this model when the window's SegundoLayout is set
  bool RodapeFixo = false;  // trailer lines are page lines (else lines below the base line)
  int RodapeAvanca = 0;     // lines the trailer moves the current line on after its first row
  bool Validade = false;    // a goods row's expiry line when CheckBox1 is ticked
  Fontes Observacao = Fontes::Juntas;

  // The second-printer certificates.
  bool SegundaImpressora = false;  // RDprint2
  bool SemCarimbo = false;         // no lot stamp
  bool DevolveTotais = true;       // off: the window gets only what VerificaDiversos sets
  bool QuebraPorNota = false;      // each invoice its own document: trailer and new page, no "CONTINUA..."
  bool Boravesca = false;          // sender and shipper by the Boravesca rule
  Preparo Preparacao = Preparo::Nenhum;

  // The second-printer guides.
  int RepeticoesX = 0;          // Memo1 becomes its trimmed text and " X" this many times
  int LinhasMantidas = 0;       // then its shown lines past these are deleted
  int ColunaRotulo = 0;         // "OBS:"
  int AtributoRotulo = kAtributo;
  int LarguraJustificada = 0;  // MemoJustificado: each line widened to this

  // The Vantor editions.
  std::span<const AjustePagina> Pagina = {};  // written first, in order, never restored
  bool ContinuaSoComLinhas = false;           // no "CONTINUA..." before the first goods row
  bool RemetenteComSif = false;  // sender and shipper: SIF_EMPRESA " - " and the edit or REMETENTE
  bool EmissaoDaLinha = false;   // the issue date: edit_data_emissao above zero, else data_emissao
  bool MemoComoEstava = false;   // ObservacaoDaPrimeiraLinha puts Memo1's own text back
  int ColunaLinhaMemo = 0;       // MemoJustificado: the widened line's column (0: ColunaRotulo)
  int AtributoLinhaMemo = kAtributoData;

  // The Vantor Para editions.
  bool MemoAparado = false;  // ObservacaoDaPrimeiraLinha puts Memo1's trimmed text back

  // The billing-date editions.
  Faturamento Emissao = Faturamento::Nenhum;
  bool ObservacaoFixa = false;  // Memo1 and Q_Pedidos' observation taken before the walk; it decides
                                // the closing line; FatiasTemperatura prints at most three slices of
                                // it, the third followed by the bare temperature line
  const char* Firma = "";
  const char* RegistroSif = "";  // the plant's registration number

  const Ganchos* Planta = nullptr;  // set: the plant's own hooks
};

// Prints one document of the window's report with the template m.
void Imprime(TF_CertificadoInspecao* Form, const Modelo& m);

}  // namespace modelo_curto
