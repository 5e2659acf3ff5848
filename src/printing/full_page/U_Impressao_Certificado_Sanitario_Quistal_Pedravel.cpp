/*
 * Sets up a sanitary certificate from a constant model plus a small object of plant-specific
 * hooks, then prints it through the shared Imprime. The trailer serves page breaks as well as the
 * closing, and a few columns depend on which it is: the inedible NumeroLacre stands at 115 on a
 * break between rows but at 112 otherwise. The hooks change the text of a value, while the tables
 * decide where it goes.
 */
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Quistal_Pedravel.h"

#include "platform/core/sysutils.h"
#include "printing/full_page/ModeloPaginaInteira.h"

namespace U_Impressao_Certificado_Sanitario_Quistal_Pedravel {
namespace {
using namespace modelo_pagina_inteira;
using C = Conteudo;

// Trailer block in print order. Some columns move with the occasion: Col(page break
// between rows, page break while completing the body, closing).
constexpr ItemRodape kRodape[] = {
    {{38, 38}, {Col(30), Col(30)}, C::Notas},
    {{38, 38}, {Col(60), Col(60)}, C::Serie},
    {{38, 38}, {Col(77), Col(77)}, C::PesoTotal},
    {{38, 38}, {Col(100), Col(100)}, C::QuantidadeTotal},
    {{38, 38}, {Col(132), Col(130)}, C::Grau},
    {{40, 40}, {Col(37), Col(37)}, C::PontoEmbarque},
    {{40, 40}, {Col(110), Col(110)}, C::Remetente},
    {{42, 42}, {Col(37), Col(37)}, C::Marca},
    {{42, 42}, {Col(112), Col(112)}, C::ConsignatarioDigitado},
    {{42, 42}, {Col(112), Col(112, 112, 115)}, C::ConsignatarioDiversos},
    {{42, 42}, {Col(112), Col(112, 112, 115)}, C::ConsignatarioGuardado},
    {{44, 44}, {Col(40), Col(40)}, C::Origem},
    {{44, 44}, {Col(112), Col(112)}, C::Embarcador},
    {{46, 46}, {Col(34), Col(34)}, C::Veiculo},
    {{46, 46}, {Col(112), Col(112)}, C::DestinoDigitado},
    {{46, 46}, {Col(112, 112, 115), Col(112)}, C::DestinoOutro},
    {{48, 48}, {Col(49), Col(49)}, C::HoraLacre},
    {{48, 48}, {Col(112, 112, 115), Col(115, 112, 112)}, C::NumeroLacre},
    {{50, 50}, {Col(90), Col(90)}, C::Vias},
    {{53, 53}, {Col(64), Col(62)}, C::Cidade},
    {{53, 53}, {Col(101), Col(101)}, C::Dia},
    {{53, 53}, {Col(117), Col(117)}, C::Mes},
    {{53, 53}, {Col(150), Col(150)}, C::Ano},
};

// The plant's own: the consignee cut to 36, "XXXXXX" for a zero seal time, a two-digit year.
class Pedravel final : public Ganchos {
 public:
  // Copy counts from 1, so a text of 40 characters loses its last four and one of 36 or fewer
  // passes whole.
  std::string Consignatario(const std::string& Texto) const override { return Copy(Texto, 1, 36); }
  std::optional<std::string> HoraLacreVazia() const override { return "XXXXXX"; }
  // Keeps the leading zero: a date in 2005 gives "05".
  std::string Ano(TDateTime d) const override { return FormatDateTime("YY", d); }
};
// The model stores this object's address, so it must have static storage. It holds no data, which
// is why one constant instance is enough for every print.
const Pedravel kPlanta;

constexpr Modelo kModelo{
    .Comestivel = {20, 16, 8, 77, 100, 130},
    .NaoComestivel = {20, 16, 8, 77, 100, 130},
    .SemDataEmissao = DataEmissao::Hoje,
    .Rodape = kRodape,
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Certificado_Sanitario_Quistal_Pedravel
