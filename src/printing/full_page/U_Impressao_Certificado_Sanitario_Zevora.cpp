#include "printing/full_page/U_Impressao_Certificado_Sanitario_Zevora.h"

#include "printing/full_page/ModeloPaginaInteira.h"

namespace U_Impressao_Certificado_Sanitario_Zevora {
namespace {
using namespace modelo_pagina_inteira;
using C = Conteudo;

// Trailer block in print order, edible and inedible, before the offset of 4. The edible
// layout stands where the Tarvo certificate's does, but for its date line.
constexpr ItemRodape kRodape[] = {
    {{35, 34}, {Col(30), Col(30)}, C::Notas},
    {{35, 34}, {Col(60), Col(60)}, C::Serie},
    {{35, 34}, {Col(80), Col(78)}, C::PesoTotal},
    {{35, 34}, {Col(103), Col(100)}, C::QuantidadeTotal},
    {{35, 34}, {Col(122), Col(120)}, C::Grau},
    {{37, 36}, {Col(37), Col(37)}, C::PontoEmbarque},
    {{37, 36}, {Col(106), Col(106)}, C::Remetente},
    {{39, 38}, {Col(37), Col(37)}, C::Marca},
    {{39, 38}, {Col(106), Col(106)}, C::ConsignatarioDigitado},
    {{39, 38}, {Col(106), Col(106)}, C::ConsignatarioDiversos},
    {{39, 38}, {Col(106), Col(106)}, C::ConsignatarioGuardado},
    {{41, 40}, {Col(49), Col(49)}, C::Origem},
    {{41, 40}, {Col(106), Col(106)}, C::Embarcador},
    {{43, 42}, {Col(36), Col(36)}, C::Veiculo},
    {{43, 42}, {Col(106), Col(106)}, C::DestinoDigitado},
    {{43, 42}, {Col(106), Col(106)}, C::DestinoOutro},
    {{45, 45}, {Col(49), Col(49)}, C::HoraLacre},
    {{45, 45}, {Col(106), Col(106)}, C::NumeroLacre},
    {{47, 47}, {Col(99), Col(95)}, C::Vias},
    {{49, 49}, {Col(53), Col(62)}, C::Cidade},
    {{49, 49}, {Col(92), Col(101)}, C::Dia},
    {{49, 49}, {Col(108), Col(115)}, C::Mes},
    {{49, 49}, {Col(142), Col(150)}, C::Ano},
};

// The plant's own: in the inedible layout a first-row CODIGO_EMPRESA of 2 or 6 gives that
// company's legal name as the shipper, whatever edit_embarcador holds; the column is read
// only there.
class Zevora final : public Ganchos {
 public:
  std::optional<std::string> Embarcador(TF_CertificadoInspecao* Form, bool Comestivel) const override {
    if (Comestivel) return std::nullopt;
    const double codigo = Form->Q_Relatorio->FieldByName("CODIGO_EMPRESA")->AsFloat();
    if (codigo == 2) return "FRIGORIFICO CASTRELO S/A";
    if (codigo == 6) return "IND. COM. ALIM. PIRENDO LTDA";
    return std::nullopt;
  }
};
const Zevora kPlanta;

constexpr Carimbo kCarimbo = CarimboPorProduto("FOR REG IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA",
                                               "   UPDATE KORVA_PCP.LOTE_ENTRADA");

constexpr Modelo kModelo{
    .Carimbo = kCarimbo,
    .Comestivel = {18, 16, 8, 80, 103, 122, 4},
    .NaoComestivel = {18, 14, 8, 78, 100, 119, 4},
    .SemDataEmissao = DataEmissao::DoRelatorio,
    .DataPorVariante = true,
    .Rodape = kRodape,
    .MemoAparado = false,
    .HojeNaVarianteDois = {{true, true, true}, {true, true, true}},
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Certificado_Sanitario_Zevora
