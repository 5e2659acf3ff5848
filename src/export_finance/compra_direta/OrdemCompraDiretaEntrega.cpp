/*
 * Fills the delivery part of the order being edited: a place and a carrier, each kept as a code
 * with its name beside it, plus who pays the freight and how much. Monta creates the controls from
 * the two tables and must run before Habilita or a handler touches them. A code reaches the order
 * typed into its editor or picked through its button or F3, and both ways end in the same exit
 * handler, which looks the code up and writes the name into the order's row. The window owns that
 * row and tells whether it is being edited.
 */
#include "export_finance/compra_direta/OrdemCompraDiretaEntrega.h"

#include "framework/U_KORVAXE.h"
#include "framework/U_MontaJanela.h"

namespace {

using P = OrdemCompraDiretaEntrega;
using namespace leiaute;

// Shown values: read-only, out of the tab order, in the button face.
constexpr unsigned kMostra = kSoLeitura | kSemTab | kFundoBotao;

// The two kMostra editors show LOCAL_ENTREGA and RAZAO_SOCIAL_TRANSPORTADORA, which the user
// cannot type into: the exit handlers write them whenever the code beside them changes.
const Controle<P> kControles[] = {
    {em<&P::lblLocalEntrega>, "lblLocalEntrega", "tabEntrega", "Local de Entrega"},
    {em<&P::edtLocalEntrega>, "edtLocalEntrega", "tabEntrega", "", "SEQUENCIAL_LOCAL_ENTREGA"},
    {em<&P::btnLocalEntrega>, "btnLocalEntrega", "tabEntrega", "", "", "Local de Entrega"},
    {em<&P::edtDescricaoLocalEntrega>, "edtDescricaoLocalEntrega", "tabEntrega", "", "LOCAL_ENTREGA", "",
     kMostra},
    {em<&P::lblTransportadora>, "lblTransportadora", "tabEntrega", "Transportadora"},
    {em<&P::edtTransportadora>, "edtTransportadora", "tabEntrega", "", "SEQUENCIAL_TRANSPORTADORA"},
    {em<&P::btnTransportadora>, "btnTransportadora", "tabEntrega", "", "", "Transportadora"},
    {em<&P::edtRazaoSocialTransportadora>, "edtRazaoSocialTransportadora", "tabEntrega", "",
     "RAZAO_SOCIAL_TRANSPORTADORA", "", kMostra},
    {em<&P::rgFretePorConta>, "rgFretePorConta", "tabEntrega", "Frete por Conta", "TIPO_FRETE"},
    {em<&P::lblValorFrete>, "lblValorFrete", "tabEntrega", "Valor Frete"},
    {em<&P::edtValorFrete>, "edtValorFrete", "tabEntrega", "", "FRETE"},
};

// Handlers are tied to controls by name, so a name changed in kControles has to be changed here
// too.
const Evento<P> kEventos[] = {
    {"edtLocalEntrega", Saida<&P::edtLocalEntregaExit>},
    {"edtLocalEntrega", TeclaBaixa<&P::edtLocalEntregaKeyDown>},
    {"btnLocalEntrega", Clique<&P::btnLocalEntregaClick>},
    {"edtTransportadora", Saida<&P::edtTransportadoraExit>},
    {"edtTransportadora", TeclaBaixa<&P::edtTransportadoraKeyDown>},
    {"btnTransportadora", Clique<&P::btnTransportadoraClick>},
};

}  // namespace

void OrdemCompraDiretaEntrega::Monta() {
  leiaute::Monta(janela.Dono(), *this, {.controles = kControles, .eventos = kEventos, .fonte = janela.FonteOrdem()});
  rgFretePorConta->Columns = 3;
  // Items and Values pair by position: Emitente stores C, Destinatário F and A Retirar R in
  // TIPO_FRETE. An option added to one list needs its partner at the same place in the other. The
  // printed order decodes these same three letters.
  for (const char* item : {"Emitente", "Destinatário", "A Retirar"}) rgFretePorConta->Items().Add(item);
  for (const char* valor : {"C", "F", "R"}) rgFretePorConta->Values.Add(valor);
}

void OrdemCompraDiretaEntrega::Habilita(bool pode) {
  const TColor cor = pode ? clWindow : clBtnFace;
  // The two name editors are left out because kMostra keeps them read-only in either state.
  for (TDBEdit* e : {edtLocalEntrega, edtTransportadora, edtValorFrete}) {
    e->SetReadOnly(!pode);
    e->Color = cor;
  }
  // The radio group is both read-only and disabled, while the editors above stay enabled and
  // merely refuse typing.
  rgFretePorConta->ReadOnly = !pode;
  rgFretePorConta->Color = cor;
  rgFretePorConta->SetEnabled(pode);
  for (TSpeedButton* b : {btnLocalEntrega, btnTransportadora}) b->SetEnabled(pode);
}

void OrdemCompraDiretaEntrega::edtLocalEntregaKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) btnLocalEntrega->Click();
}

void OrdemCompraDiretaEntrega::edtTransportadoraKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) btnTransportadora->Click();
}

void OrdemCompraDiretaEntrega::btnLocalEntregaClick(TObject*) {
  // The callback runs the exit handler, so a code picked from the list is looked up and named just
  // as a typed one is.
  janela.Pesquisa(btnLocalEntrega, edtLocalEntrega,
                  "SELECT LE.SEQUENCIAL_LOCAL_ENTREGA \"Código\", LE.DESCRICAO_LOCAL \"Descrição\" FROM "
                  "KORVA_MAT.LOCAL_ENTREGA LE ORDER BY LE.DESCRICAO_LOCAL",
                  [this] { edtLocalEntregaExit(btnLocalEntrega); });
}

void OrdemCompraDiretaEntrega::btnTransportadoraClick(TObject*) {
  janela.Pesquisa(btnTransportadora, edtTransportadora,
                  "SELECT TR.SEQUENCIAL_TRANSPORTADORA \"Código\", TR.RAZAO_SOCIAL \"Razão Social\" FROM "
                  "KORVA_VEN.TRANSPORTADORA TR ORDER BY TR.RAZAO_SOCIAL",
                  [this] { edtTransportadoraExit(btnTransportadora); });
}

// A row not being edited holds the codes it was saved with: leaving checks nothing.
void OrdemCompraDiretaEntrega::edtLocalEntregaExit(TObject*) {
  // Both tests come before the fields are touched, as writing to a row that is not in edit state
  // would raise an error.
  if (!edtLocalEntrega->Enabled() || !janela.EmEdicaoOrdem()) return;
  TFDQuery* ordem = janela.Ordem();
  TField* codigo = ordem->FieldByName("SEQUENCIAL_LOCAL_ENTREGA");
  TField* descricao = ordem->FieldByName("LOCAL_ENTREGA");
  // An order may go without a delivery place: no code means no name and no complaint.
  if (compra_direta::SemCodigo(codigo)) {
    descricao->Clear();
    return;
  }
  auto local = BuscaRegistroXE("KORVA_MAT.LOCAL_ENTREGA", "DESCRICAO_LOCAL", "SEQUENCIAL_LOCAL_ENTREGA", "",
                               codigo->Value());
  if (local == nullptr) {
    // The old name is cleared before the refusal, so it cannot stay beside a code it does not
    // belong to. The code after this block uses local, so it counts on Recusa not returning.
    descricao->Clear();
    compra_direta::Recusa("ATENÇÃO! Local de Entrega não localizado. Por favor verifique.");
  }
  descricao->SetValue(local->ParamByName("DESCRICAO_LOCAL")->Value());
}

void OrdemCompraDiretaEntrega::edtTransportadoraExit(TObject*) {
  // Same path as the delivery place: no code clears the name, an unknown code clears it and is
  // refused, a known one brings RAZAO_SOCIAL.
  if (!edtTransportadora->Enabled() || !janela.EmEdicaoOrdem()) return;
  TFDQuery* ordem = janela.Ordem();
  TField* codigo = ordem->FieldByName("SEQUENCIAL_TRANSPORTADORA");
  TField* nome = ordem->FieldByName("RAZAO_SOCIAL_TRANSPORTADORA");
  if (compra_direta::SemCodigo(codigo)) {
    nome->Clear();
    return;
  }
  auto transportadora = BuscaRegistroXE("KORVA_VEN.TRANSPORTADORA", "RAZAO_SOCIAL",
                                        "SEQUENCIAL_TRANSPORTADORA", "", codigo->Value());
  if (transportadora == nullptr) {
    nome->Clear();
    compra_direta::Recusa("ATENÇÃO! Transportadora não localizada. Por favor verifique.");
  }
  nome->SetValue(transportadora->ParamByName("RAZAO_SOCIAL")->Value());
}
