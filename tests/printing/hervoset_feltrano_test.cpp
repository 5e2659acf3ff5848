// The Hervoset and Feltrano certificates and guides: one geometry per edition or layout,
// the trailer printed from the line after the body and moving the current line on.
#include "curtas_proprias.h"
#include "printing/U_ImpressaoCertificadoSanitarioFeltrano.h"
#include "printing/U_ImpressaoCertificadoSanitarioHervoset.h"
#include "printing/U_ImpressaoGuiaTransitoFeltrano.h"
#include "printing/U_ImpressaoGuiaTransitoHervoset.h"

namespace printing_test {
namespace {

using HervosetFeltrano = CurtasProprias;

// Each entry point is held as a plain function pointer taking the form, so a table row or a braced
// list can choose the edition to run. All four must keep one signature, or those lists no longer
// compile, and auto needs each name to stay free of overloads.
constexpr auto kHervosetCertificado = &U_ImpressaoCertificadoSanitarioHervoset::ImprimeCertificado;
constexpr auto kHervosetGuia = &U_ImpressaoGuiaTransitoHervoset::ImprimeGuia;
constexpr auto kFeltranoCertificado = &U_ImpressaoCertificadoSanitarioFeltrano::ImprimeCertificado;
constexpr auto kFeltranoGuia = &U_ImpressaoGuiaTransitoFeltrano::ImprimeGuia;

// Runs each edition three times: with a body exactly full, with one row more, and with a full body
// plus an observation. The expected positions are worked out from the table, so a change to an
// edition's geometry needs only its row edited here.
TEST_F(HervosetFeltrano, GeometryOfEachEditionAndLayout) {
  struct Case {
    const char* nome;
    CurtasProprias::Edicao edicao;
    bool segundo;
    int cheio;  // rows of a full body
    // Line of the first body row, column where descriptions start, and number of asterisks in a
    // filler line.
    int primeira, descricao, largura;
    const char* notas;     // the trailer's first row
    const char* continua;  // after one row more
  } cases[] = {
      {"Hervoset certificate", kHervosetCertificado, false, 10, 14, 5, 132, "1:24:20", "1:25:125"},
      {"Hervoset guide, first layout", kHervosetGuia, false, 9, 15, 8, 128, "1:25:25", "1:26:125"},
      {"Hervoset guide, second layout", kHervosetGuia, true, 12, 16, 8, 128, "1:29:32", "1:30:125"},
      {"Feltrano certificate", kFeltranoCertificado, false, 11, 12, 7, 130, "1:24:25", "1:25:125"},
      {"Feltrano guide", kFeltranoGuia, false, 12, 12, 13, 125, "1:24:33", "1:24:125"},
      {"Feltrano guide, second layout", kFeltranoGuia, true, 12, 12, 13, 125, "1:24:33", "1:24:125"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    form->SegundoLayout = c.segundo;
    // A full body: no filler, no break.
    Nova(c.cheio);
    c.edicao(form);
    // Positions read page:line:column. For the Hervoset certificate the tenth row lands on 14 + 10
    // - 1 = 23, giving "1:23:5".
    const std::string ultima =
        "1:" + std::to_string(c.primeira + c.cheio - 1) + ":" + std::to_string(c.descricao);
    EXPECT_EQ(Onde("CORTE " + std::to_string(c.cheio)), V{ultima});
    EXPECT_EQ(Onde("501 a 503"), V{c.notas});
    EXPECT_TRUE(Onde("*").empty());
    EXPECT_EQ(Paginas(), 1u);
    // One row more: the trailer, "CONTINUA..." where it left the line, the row on page 2.
    Nova(c.cheio + 1);
    c.edicao(form);
    const std::string depois = "2:" + std::to_string(c.primeira) + ":" + std::to_string(c.descricao);
    EXPECT_EQ(Onde("CORTE " + std::to_string(c.cheio + 1)), V{depois});
    EXPECT_EQ(Onde("CONTINUA..."), V{c.continua});
    EXPECT_EQ(LinhasCom(2, std::string(static_cast<size_t>(c.largura), '*')),
              De(c.primeira + 1, c.primeira + c.cheio - 1));
    // The first asterisk of the whole document is already on page 2, which proves that the full
    // page 1 got no filler.
    EXPECT_EQ(Onde("*").front(), "2:" + std::to_string(c.primeira + 1) + ":" + std::to_string(c.descricao));
    // A full body and an observation: the slice breaks the page as a row does.
    Nova(c.cheio, "observada");
    c.edicao(form);
    EXPECT_EQ(Onde("CONTINUA..."), V{c.continua});
    EXPECT_EQ(Onde("OBS: observada"), V{depois});
    // Two hits mean that the trailer with the notes is printed on both pages, not just on the
    // last.
    EXPECT_EQ(Onde("501 a 503").size(), 2u);
  }
  form->SegundoLayout = false;
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
  // The Feltrano guide's two layouts print the same.
  Nova(13, "observada");
  // Thirteen rows overflow the body of twelve, so the comparison covers the page break, the
  // observation and the filler as well as a plain page.
  kFeltranoGuia(form);
  const std::string primeiro = Texto();
  form->SegundoLayout = true;
  Nova(13, "observada");
  kFeltranoGuia(form);
  EXPECT_EQ(Texto(), primeiro);
}

// The outer blanks of " um " are dropped in every edition, but the certificates put one space
// between the parts and the guides put none. With a single body row, the observation falls on the
// line right after it, for example 14 + 1 = 15.
TEST_F(HervosetFeltrano, ObservationSourcesJoined) {
  form->edObsGeral->SetText(" um ");
  form->Memo1->SetText("dois");
  struct Case {
    CurtasProprias::Edicao edicao;
    int linha, coluna, largura;
    std::string obs;
  } cases[] = {
      {kHervosetCertificado, 15, 5, 132, "OBS: um dois"},
      {kFeltranoCertificado, 13, 7, 130, "OBS: um dois"},
      {kHervosetGuia, 16, 8, 128, "OBS: umdois"},
      {kFeltranoGuia, 13, 13, 125, "OBS: umdois"},
  };
  for (const Case& c : cases) {
    // Two editions can expect the same text, so the width is added to tell their traces apart.
    SCOPED_TRACE(c.obs + std::to_string(c.largura));
    Nova(1, "dois");
    c.edicao(form);
    // The observation is filled up with asterisks to the width of a filler line: "OBS: um dois"
    // has 12 characters, so at 132 another 120 follow.
    const std::string slice = c.obs + std::string(static_cast<size_t>(c.largura - Length(c.obs)), '*');
    EXPECT_EQ(Em(1, c.linha, c.coluna), V{slice});
  }
  // All three empty: no "OBS: ", filler lines only.
  form->edObsGeral->SetText("  ");
  Nova(1, "");
  kHervosetCertificado(form);
  EXPECT_TRUE(Onde("OBS").empty());
  EXPECT_EQ(LinhasCom(1, std::string(132, '*')), De(15, 23));
}

// Checks two results per run: the consignee printed on the page and the one left in
// UltimoConsignatario for later use. They can differ, so each case states both.
TEST_F(HervosetFeltrano, ConsigneeCutAndTypedBlanks) {
  const std::string longo = "FRIGORIFICO DE NOME BEM COMPRIDO LTDA ME";  // 40 characters
  const std::string cortado = longo.substr(0, 34);
  std::vector<Linha> rows = Linhas(2);
  for (Linha& l : rows) l.Consignatario = longo;
  struct Case {
    const char* nome;
    CurtasProprias::Edicao edicao;
    // Text in the consignee edit. When it is empty, the name comes from the rows.
    std::string edit;
    int linha, coluna;
    std::string impresso, devolvido;
  } cases[] = {
      {"Feltrano certificate", kFeltranoCertificado, "", 27, 89, cortado, cortado},
      {"Feltrano certificate, typed", kFeltranoCertificado, longo + "X", 27, 89, cortado, cortado},
      {"Feltrano guide", kFeltranoGuia, "", 26, 104, longo, longo},
      {"Feltrano guide, typed", kFeltranoGuia, longo + "X", 26, 104, cortado, longo + "X"},
      {"Hervoset certificate", kHervosetCertificado, "", 27, 94, longo, longo},
      {"blanks typed: printed, the state falls back", kHervosetCertificado, "   ", 27, 94, "   ", longo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    form->edit_consignatario->SetText(c.edit);
    Nova(rows);
    c.edicao(form);
    EXPECT_EQ(Em(1, c.linha, c.coluna), V{c.impresso});
    EXPECT_EQ(form->UltimoConsignatario, c.devolvido);
  }
}

TEST_F(HervosetFeltrano, TrailerChoicesOfTheGuides) {
  // Hervoset's first layout: the row's shipper at 29/95, the run's at 30/55.
  form->edit_embarcador->SetText("EMBARCADOR DIGITADO");
  form->edit_remetente->SetText("REMETENTE DIGITADO");
  form->edit_data_emissao->SetDate(EncodeDate(2025, 11, 30));
  Nova(2);
  kHervosetGuia(form);
  EXPECT_EQ(Em(1, 29, 95), V{"FRIGORIFICO ORIGEM SA"});
  EXPECT_EQ(Em(1, 30, 30), V{"RODOVIARIO"});
  EXPECT_EQ(Em(1, 30, 55), V{"EMBARCADOR DIGITADO"});
  EXPECT_EQ(Em(1, 27, 92), V{"REMETENTE DIGITADO"});
  // The place is filled with blanks on the left and carries its own comma. The date 30/11/2025 is
  // then split into three cells: day, month name and two-digit year.
  EXPECT_EQ(Em(1, 35, 50), V{"        PORTO NOVO - MT,"});
  EXPECT_EQ(Em(1, 35, 95), V{"30"});
  EXPECT_EQ(Em(1, 35, 108), V{"Novembro"});
  EXPECT_EQ(Em(1, 35, 134), V{"25"});
  // Ticked: the breakdown edits, even empty; Feltrano's brand moves to column 30.
  form->CheckBox2->SetChecked(true);
  form->edtMarca->SetText("MARCA DA TRANSFERENCIA");
  Nova(2);
  kHervosetGuia(form);
  // With the box ticked there is no falling back to the row's shipper, so an empty edit leaves the
  // cell blank.
  EXPECT_TRUE(Em(1, 29, 95).empty()) << "the empty edit";
  EXPECT_EQ(Em(1, 30, 55), V{"EMBARCADOR DIGITADO"});
  Nova(2);
  kFeltranoGuia(form);
  EXPECT_EQ(Em(1, 26, 30), V{"MARCA DA TRANSFERENCIA"});
  EXPECT_TRUE(Em(1, 26, 34).empty());
  form->CheckBox2->SetChecked(false);
  Nova(2);
  kFeltranoGuia(form);
  // The brand edit still holds its text here; unticking the box alone brings back the row's brand
  // and its column 34.
  EXPECT_EQ(Em(1, 26, 34), V{"BOI BOM"});
  EXPECT_TRUE(Em(1, 26, 30).empty());
  EXPECT_EQ(Em(1, 28, 36), V{"RODOVIARIO - ABC1D23"});
  // A zero seal time and no copies print nothing there.
  form->AdrockDateTimeEdit3->SetTime(0);
  form->edVias->SetValue(0);
  Nova(2);
  kFeltranoGuia(form);
  EXPECT_TRUE(Em(1, 29, 45).empty());
  EXPECT_TRUE(Em(1, 30, 87).empty());
  EXPECT_EQ(Em(1, 29, 101), V{"778899"});
}

TEST_F(HervosetFeltrano, EmptySelection) {
  LimpaPedidos();
  Relatorio({});
  for (auto edicao : {kHervosetCertificado, kFeltranoCertificado}) {
    form->RDprint1->Abrir();
    // The answer has to be queued before the call, because the edition shows the message while it
    // runs and then leaves through EAbort.
    ScriptedUser().Answer("Não há produtos para imprimir!", mrOk);
    EXPECT_THROW(edicao(form), EAbort);
    // The page exists once the printer is opened, so the check is that nothing was written on it
    // before the abort.
    EXPECT_TRUE(form->RDprint1->Paginas()[0].Itens.empty());
  }
  // The guides check nothing: observation, filler and trailer, no stamp.
  Pedido(1, {{10, 1}});
  for (auto edicao : {kHervosetGuia, kFeltranoGuia}) {
    form->RDprint1->Abrir();
    form->Memo1->SetText("vazia");
    edicao(form);
    EXPECT_EQ(Paginas(), 1u);
    EXPECT_EQ(Onde("OBS: vazia").size(), 1u);
    EXPECT_EQ(Onde("501").size(), 0u) << "no row: no NOTAS";
  }
  // Both fields after 1000 stay empty, where a run with rows gives "1000:C:4711".
  EXPECT_EQ(Lotes(), "1000::\n");
}

}  // namespace
}  // namespace printing_test

namespace printing_test {
namespace {

// Compares the complete text of each edition with its expected pages, which catches shifts that
// the checks of single cells miss. Both observation sources are filled, and only the Hervoset
// guide runs in its second layout.
TEST_F(HervosetFeltrano, PagesAsWorkedOut) {
  struct Case {
    const char* nome;
    CurtasProprias::Edicao edicao;
    bool segundo;
  } cases[] = {
      {"hervoset_certificado", kHervosetCertificado, false},
      {"hervoset_guia", kHervosetGuia, true},
      {"feltrano_certificado", kFeltranoCertificado, false},
      {"feltrano_guia", kFeltranoGuia, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    form->SegundoLayout = c.segundo;
    form->edObsGeral->SetText("Carga lacrada.");
    Nova(LinhasDocumento(), "Manter refrigerado.");
    c.edicao(form);
    ComparaPaginas(c.nome, Texto());
  }
}

}  // namespace
}  // namespace printing_test
