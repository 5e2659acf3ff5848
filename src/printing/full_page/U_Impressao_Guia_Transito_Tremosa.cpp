#include "printing/full_page/U_Impressao_Guia_Transito_Tremosa.h"

#include "printing/full_page/ModeloPaginaInteira.h"

namespace U_Impressao_Guia_Transito_Tremosa {
namespace {
using namespace modelo_pagina_inteira;
using C = Conteudo;

// Trailer block in print order, the same on both layouts; every column is shifted by -7.
// The date line stands on line 49 of a 48-line page.
constexpr ItemRodape kRodape[] = {
    {{33, 33}, {Col(25), Col(25)}, C::Notas},
    {{33, 33}, {Col(48), Col(48)}, C::Serie},
    {{33, 33}, {Col(75), Col(75)}, C::PesoTotal},
    {{33, 33}, {Col(93), Col(93)}, C::QuantidadeTotal},
    {{33, 33}, {Col(122), Col(122)}, C::Grau},
    {{36, 36}, {Col(29), Col(29)}, C::PontoEmbarque},
    {{36, 36}, {Col(90), Col(90)}, C::Remetente},
    {{38, 38}, {Col(29), Col(29)}, C::Marca},
    {{38, 38}, {Col(90), Col(90)}, C::ConsignatarioDigitado},
    {{38, 38}, {Col(90), Col(90)}, C::ConsignatarioDiversos},
    {{38, 38}, {Col(90), Col(90)}, C::ConsignatarioGuardado},
    {{40, 40}, {Col(39), Col(39)}, C::Origem},
    {{40, 40}, {Col(90), Col(90)}, C::Embarcador},
    {{42, 42}, {Col(32), Col(32)}, C::Veiculo},
    {{42, 42}, {Col(90), Col(90)}, C::DestinoDigitado},
    {{42, 42}, {Col(90), Col(90)}, C::DestinoOutro},
    {{44, 44}, {Col(49), Col(49)}, C::HoraLacre},
    {{44, 44}, {Col(90), Col(90)}, C::NumeroLacre},
    {{46, 46}, {Col(88), Col(88)}, C::Vias},
    {{49, 49}, {Col(40), Col(40)}, C::Cidade},
    {{49, 49}, {Col(80), Col(80)}, C::Dia},
    {{49, 49}, {Col(90), Col(90)}, C::Mes},
    {{49, 49}, {Col(130), Col(130)}, C::Ano},
};

// Line spacing first, then the page, then the pitch: written before the edible check.
constexpr AjustePagina kPagina[] = {
    {Configuracao::TamanhoQteLPP, lpp8},
    {Configuracao::TamanhoQteLinhas, 48},
    {Configuracao::TamanhoQteColunas, 136},
    {Configuracao::FonteTamanhoPadrao, cpp17},
};

constexpr Carimbo kCarimbo =
    CarimboPorProduto("FOR REG IN (SELECT LE.ID_LOTE_ENTRADA", "   UPDATE KORVA_PCP.LOTE_ENTRADA");

constexpr Layout kLayout{17, 14, 8, 75, 93, 115, -7};

// The plant's own: a wider observation, 131 characters a slice and a filler line.
class Tremosa final : public Ganchos {
 public:
  int LarguraObservacao() const override { return 131; }
};
const Tremosa kPlanta;

constexpr Modelo kModelo{
    .Carimbo = kCarimbo,
    .Comestivel = kLayout,
    .NaoComestivel = kLayout,
    .SemDataEmissao = DataEmissao::DoRelatorio,
    .DataPorVariante = true,
    .Rodape = kRodape,
    .Pagina = kPagina,
    .QuandoAjusta = MomentoAjuste::AntesDaVerificacao,
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Guia_Transito_Tremosa
