/*
 * Prints one sanitary certificate on a small page of its own size, with the trailer at fixed
 * lines. kModelo gathers the body columns, page settings and trailer table, and points at a plant
 * object that overrides single steps of the shared short-form printer: who the sender is, how long
 * a description may be, the print attribute and the line of the continuation mark.
 * ImprimeCertificado only joins the form to that model.
 */
#include "printing/U_Impressao_Certificado_Sanitario_Ambrela.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Certificado_Sanitario_Ambrela {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
// N is an attribute here, whereas in the Kelvina certificate the same letter is a print condition.
constexpr int N = kSemAtributo;
constexpr Quando S = Quando::Sempre;

// Trailer block at fixed page lines, in print order; no totals.
constexpr ItemRodape kRodape[] = {
    {24, 12, false, Conteudo::NotasLinha, N, S},
    {24, 45, false, Conteudo::Serie, N, S},
    {24, 75, false, Conteudo::Grau, N, S},
    {26, 18, false, Conteudo::RemetenteCapturado, N, S},
    {26, 56, false, Conteudo::ConsignatarioOuDiversos, N, S},
    {27, 17, false, Conteudo::FirmaSifLinha, N, S},
    {28, 23, false, Conteudo::Firma, N, S},
    {28, 56, false, Conteudo::NomeEmpresa, N, S},
    {29, 18, false, Conteudo::Placa, N, S},
    {29, 53, false, Conteudo::DestinoOuDiversos, N, S},
    {30, 24, false, Conteudo::HoraLacre, N, S},
    {31, 13, false, Conteudo::NumeroLacre, N, S},
    {32, 55, false, Conteudo::ViasTextoAcimaDeZero, N, S},
    {34, 47, false, Conteudo::PontoEmbarqueLinha21, A, S},
    {34, 66, false, Conteudo::Dia, N, S},
    {34, 71, false, Conteudo::Mes, N, S},
    {34, 89, false, Conteudo::Ano, N, S},
};

constexpr AjustePagina kPagina[] = {
    {false, Configuracao::TamanhoQteLinhas, 44},
    {false, Configuracao::TamanhoQteColunas, 94},
    {false, Configuracao::FonteTamanhoPadrao, 1},
};

// The plant's own: the run's sender from edit_remetente when filled, else the first row's, and
// no shipper; the description cut to 50; the body, separator, slices and "CONTINUA..." printed
// without attributes; "CONTINUA..." on line 22.
class Ambrela final : public Ganchos {
 public:
  // With the edit blank and the query empty, p.Remetente keeps the value it came with. The query
  // is read at its current row and is not moved.
  void AjustaPartes(TF_CertificadoInspecao* Form, Partes& p) const override {
    const std::string t = Form->edit_remetente->Text();
    // Trim serves the test alone: blanks count as empty, but a filled text is passed on with its
    // outer blanks.
    if (!Trim(t).empty())
      p.Remetente = t;
    else if (!Form->Q_Relatorio->IsEmpty())
      p.Remetente = Form->Q_Relatorio->FieldByName("REMETENTE")->AsString();
  }
  // From column 4, 50 characters end at 53, just short of the weight at 55.
  std::string Descricao(const std::string& Texto) const override { return Copy(Texto, 1, 50); }
  int Atributo(int) const override { return N; }
  // The body's 10 lines from 12 end at 21, so 22 is the first line below them and stays above the
  // trailer at 24.
  int LinhaContinua(int) const override { return 22; }
};
const Ambrela kPlanta;

constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {12, 10, 0},
    .NaoComestivel = {12, 10, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 4,
    .ColunaPeso = 55,
    .ColunaQuantidade = 66,
    .ColunaNatureza = 78,
    .PesoCorpo = {",0.000", 10},
    .QuantidadeCorpo = {",0.00", 7},
    .PesoRodape = {",0.000", 10},
    .QuantidadeRodape = {",0.00", 7},
    .ColunaContinua = 4,
    .ColunaObservacao = 4,
    .LarguraObservacao = 86,
    .Rodape = kRodape,
    .Consignatario = Regra::Edit,
    .Fim = Fecho::FatiasMemo,
    .ColunaSeparador = 3,
    .LarguraSeparador = 90,
    .SeparadorAbaixoDe = 10,
    .RodapeFixo = true,
    .SemCarimbo = true,
    .DevolveTotais = false,
    .Pagina = kPagina,
    .Emissao = Faturamento::NaFaltaDoEdit,
    .ObservacaoFixa = true,
    .Firma = "AMBRELA",
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Certificado_Sanitario_Ambrela
