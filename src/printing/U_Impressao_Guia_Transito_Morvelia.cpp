/*
 * Prints a transit guide by giving Imprime a constant model and a hook object, kPlanta, for what
 * the constants can't express. The hooks redirect two body columns to other query fields, supply
 * the memo text to be joined and reset window flags at the end. The hook object has no fields; the
 * state it changes lives in the window, and so outlasts a single print.
 */
#include "printing/U_Impressao_Guia_Transito_Morvelia.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Guia_Transito_Morvelia {
namespace {
using namespace modelo_curto;
// There is no alias for kAtributoData here, because the date items of this trailer print with the
// same attribute as its totals.
constexpr int A = kAtributo;
constexpr int P = 128;  // the party lines
constexpr Quando S = Quando::Sempre;

// Trailer block at fixed page lines, in print order; each page's weight and volumes.
constexpr ItemRodape kRodape[] = {
    {39, 19, false, Conteudo::NotasLinha, A, S},
    {39, 56, false, Conteudo::Serie, A, S},
    {39, 73, false, Conteudo::PesoTotal, A, S},
    {39, 95, false, Conteudo::QuantidadeTotal, A, S},
    {42, 23, false, Conteudo::PontoEmbarqueLinha, P, S},
    {42, 84, false, Conteudo::RemetenteCapturado, P, S},
    {44, 23, false, Conteudo::Firma, P, S},
    {44, 88, false, Conteudo::ConsignatarioOuDiversos, P, S},
    {46, 33, false, Conteudo::SifRegistro, P, S},
    {46, 88, false, Conteudo::EmbarcadorCapturado, P, S},
    {48, 26, false, Conteudo::MeioTransporte, P, S},
    {48, 84, false, Conteudo::DestinoOuDiversos, P, S},
    {50, 23, false, Conteudo::HoraLacre, P, S},
    {50, 84, false, Conteudo::LacreSifSeHouver, P, S},
    {51, 71, false, Conteudo::Vias, A, S},
    {54, 66, false, Conteudo::CidadeLinha20, A, S},
    {54, 97, false, Conteudo::Dia, A, S},
    {54, 107, false, Conteudo::Mes, A, S},
    {54, 127, false, Conteudo::AnoLongo, A, S},
};

constexpr AjustePagina kPagina[] = {
    {true, Configuracao::FonteTamanhoPadrao, 3},
    {true, Configuracao::TamanhoQteLPP, 1},
    {true, Configuracao::TamanhoQteLinhas, 68},
};

// The plant's own: volumes and package from NUMERO_VOLUMES and EMBALAGEM, the row's observation
// joined to Memo1 untrimmed, and a completed print clears Diversos and DiversosVerificado.
class Morvelia final : public Ganchos {
 public:
  // Only the exact name "QUANTIDADE" gives NUMERO_VOLUMES; any other name, whatever it is, gives
  // EMBALAGEM. The string_view makes this a comparison of characters, not of pointers, and needs a
  // Nome that isn't null. The returned literals live as long as the program, so the caller has
  // nothing to free.
  const char* ColunaCorpo(const char* Nome) const override {
    return std::string_view(Nome) == "QUANTIDADE" ? "NUMERO_VOLUMES" : "EMBALAGEM";
  }
  std::string MemoAJuntar(TF_CertificadoInspecao* Form) const override { return Form->Memo1->Text(); }
  // The flags belong to the window, so without this reset the next guide printed from it would
  // start with the values left by this one. The method can be const because it changes the window
  // and not the hook object.
  void Concluido(TF_CertificadoInspecao* Form) const override {
    Form->Diversos = Form->DiversosVerificado = false;
  }
};
const Morvelia kPlanta;

constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {19, 19, 0},
    .NaoComestivel = {19, 19, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 4,
    .ColunaPeso = 73,
    .ColunaQuantidade = 95,
    .ColunaNatureza = 115,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 9},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.00", 10},
    .ColunaContinua = 0,
    .ColunaObservacao = 8,
    .LarguraObservacao = 126,
    .Rodape = kRodape,
    .Consignatario = Regra::Edit,
    .ObservacaoDaPrimeiraLinha = true,
    .RemetenteDoEdit = true,
    .Fim = Fecho::MemoJustificado,
    .ColunaSeparador = 2,
    .LarguraSeparador = 78,
    .SeparadorAbaixoDe = 19,
    .RodapeFixo = true,
    .SegundaImpressora = true,
    .SemCarimbo = true,
    .DevolveTotais = false,
    .ColunaRotulo = 4,
    .LarguraJustificada = 74,
    .Pagina = kPagina,
    .ColunaLinhaMemo = 8,
    .AtributoLinhaMemo = A,
    .MemoAparado = true,
    .Emissao = Faturamento::NaFaltaDoEdit,
    .Firma = "MORVELIA",
    .RegistroSif = "3187",
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Guia_Transito_Morvelia
