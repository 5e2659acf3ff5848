#include "printing/full_page/U_Impressao_Certificado_Sanitario_Brevina.h"

#include "printing/full_page/ModeloPaginaInteira.h"

namespace U_Impressao_Certificado_Sanitario_Brevina {
namespace {
using namespace modelo_pagina_inteira;
using C = Conteudo;

// Trailer block in print order, edible and inedible. On the inedible line 39 the sender,
// printed after the temperature, covers it from column 120 on.
constexpr ItemRodape kRodape[] = {
    {{37, 36}, {Col(30), Col(30)}, C::Notas},
    {{37, 36}, {Col(60), Col(60)}, C::Serie},
    {{37, 36}, {Col(80), Col(78)}, C::PesoTotal},
    {{37, 36}, {Col(103), Col(100)}, C::QuantidadeTotal},
    {{37, 39}, {Col(122), Col(120)}, C::Grau},
    {{40, 39}, {Col(37), Col(37)}, C::PontoEmbarque},
    {{40, 39}, {Col(106), Col(106)}, C::Remetente},
    {{41, 41}, {Col(37), Col(37)}, C::Marca},
    {{41, 41}, {Col(110), Col(106)}, C::ConsignatarioDigitado},
    {{41, 41}, {Col(110), Col(106)}, C::ConsignatarioDiversos},
    {{41, 41}, {Col(110), Col(106)}, C::ConsignatarioGuardado},
    {{43, 43}, {Col(49), Col(49)}, C::Origem},
    {{43, 43}, {Col(110), Col(106)}, C::Embarcador},
    {{44, 45}, {Col(36), Col(36)}, C::Veiculo},
    {{44, 45}, {Col(106), Col(106)}, C::DestinoDigitado},
    {{44, 45}, {Col(106), Col(106)}, C::DestinoOutro},
    {{44, 45}, {Col(49), Col(49)}, C::HoraLacre},
    {{45, 47}, {Col(106), Col(110)}, C::NumeroLacre},
    {{47, 50}, {Col(88), Col(88)}, C::Vias},
    {{53, 53}, {Col(64), Col(52)}, C::Cidade},
    {{53, 53}, {Col(101), Col(86)}, C::Dia},
    {{53, 53}, {Col(115), Col(105)}, C::Mes},
    {{53, 53}, {Col(150), Col(140)}, C::Ano},
};

// Written once the edible check found products, never restored.
constexpr AjustePagina kPagina[] = {
    {Configuracao::TamanhoQteLinhas, 57},
    {Configuracao::TamanhoQteColunas, 155},
    {Configuracao::TamanhoQteLPP, lpp8},
    {Configuracao::FonteTamanhoPadrao, cpp20},
};

constexpr Carimbo kCarimbo = CarimboPorProduto("FOR REG IN (SELECT /*PRG# 8165*/ LE.ID_LOTE_ENTRADA",
                                               "   UPDATE KORVA_PCP.LOTE_ENTRADA");

// The plant's own: its sender unless CheckBox2 is ticked (neither edit_remetente nor
// REMETENTE read), and an origin that skips EdtSIF.
class Brevina final : public Ganchos {
 public:
  std::optional<std::string> Remetente() const override { return "FRIGORIFICO BREVINA LTDA"; }
  std::string OrigemSif(TF_CertificadoInspecao* Form) const override {
    return "SIF - " + Form->Q_Relatorio->FieldByName("SIF")->AsString();
  }
};
const Brevina kPlanta;

constexpr Modelo kModelo{
    .Carimbo = kCarimbo,
    .Comestivel = {20, 16, 8, 80, 103, 122, 0},
    .NaoComestivel = {24, 11, 8, 78, 100, 119, 0},
    .SemDataEmissao = DataEmissao::DoRelatorio,
    .DataPorVariante = true,
    .ColunaVeiculo = "PLACA_VEICULO",
    .Rodape = kRodape,
    .Pagina = kPagina,
    .QuandoAjusta = MomentoAjuste::AposVerificacao,
    .MemoAparado = false,
    // The edible page breaks' date follows the variant; its closing and the inedible
    // trailers keep the issue date.
    .HojeNaVarianteDois = {{true, true, false}, {false, false, false}},
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Certificado_Sanitario_Brevina
