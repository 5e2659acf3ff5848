// The layout builder: rows become components in order, bound and wired; a row it cannot
// apply stops the build naming the window and the row.
#include <gtest/gtest.h>

#include <functional>

#include "framework/U_MontaJanela.h"
#include "platform/data/bde.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"

namespace {

using namespace leiaute;

class TF_Amostra : public TForm {
  KORVA_CLASS(TF_Amostra)
 public:
  explicit TF_Amostra(TComponent* owner) : TForm(owner) {
    SetName("F_Amostra");
    Fonte = new TDataSource(this);
    Fonte->SetName("DS_Amostra");
  }
  TDataSource* Fonte;
  TPanel* Panel1 = nullptr;
  TDBEdit* DBEdit1 = nullptr;
  TcxDBCheckBox* Caixa = nullptr;
  TSpeedButton* b_busca = nullptr;
  TPageControl* Paginas = nullptr;
  TTabSheet* Aba1 = nullptr;
  TTabSheet* Aba2 = nullptr;
  TPopupMenu* Menu = nullptr;
  TMenuItem* Inclui = nullptr;
  TcxGrid* Grade = nullptr;
  TcxGridDBTableView* Visao1 = nullptr;
  TcxGridDBColumn* Visao1VALOR = nullptr;
  TDBEdit* edMoeda = nullptr;
  TSpeedButton* b_moeda = nullptr;
  int cliques = 0, saidas = 0, itens = 0, pesquisas = 0;
  void b_moedaClick(TObject*) { ++pesquisas; }
  void b_buscaClick(TObject*) { ++cliques; }
  void DBEdit1Exit(TObject*) { ++saidas; }
  void IncluiClick(TObject*) { ++itens; }
};

using W = TF_Amostra;

const Controle<W> kControles[] = {
    {em<&W::Panel1>, "Panel1", "", "", "", "", kTopo},
    {so<TLabel>, "Label1", "Panel1", "Código"},
    {em<&W::DBEdit1>, "DBEdit1", "Panel1", "", "CODIGO"},
    {em<&W::b_busca>, "b_busca", "Panel1", "", "", "Pesquisa"},
    {em<&W::Caixa>, "Caixa", "Panel1", "Ativo", "ATIVO", "", kDesabilitado},
    {em<&W::Paginas>, "Paginas", "", "", "", "", kCliente},
    {em<&W::Grade>, "Grade", "Aba2"},
    {em<&W::Menu>, "Menu", ""},
};
const Aba<W> kAbas[] = {
    {em<&W::Aba1>, "Aba1", "Paginas", "Primeira"},
    {em<&W::Aba2>, "Aba2", "Paginas", "Segunda"},
};
const Item<W> kItens[] = {{em<&W::Inclui>, "Inclui", "Menu", "Inclui", "Ins"}};
const Visao<W> kVisoes[] = {{em<&W::Visao1>, "Visao1", "Grade", "DS_Amostra", kRodape | kSemAgrupar}};
const Coluna<W> kColunas[] = {
    {so<TcxGridDBColumn>, "Visao1", "CODIGO", "Código", 80},
    {em<&W::Visao1VALOR>, "Visao1", "VALOR", "Valor", 0, kSemEdicao | kSoma, kMoeda, ",0.00", 2},
};
// Built right after DBEdit1, before the button and the check box.
const CampoCodigo<W> kCampos[] = {
    {"DBEdit1", "Panel1", "Label2", "Moeda", em<&W::edMoeda>, "edMoeda", "CODIGO_MOEDA", em<&W::b_moeda>,
     "b_moeda", {{"DBText1", "NOME_MOEDA"}}, Saida<&W::DBEdit1Exit>, {}, Clique<&W::b_moedaClick>},
};
const Evento<W> kEventos[] = {
    {"b_busca", Clique<&W::b_buscaClick>},
    {"DBEdit1", Saida<&W::DBEdit1Exit>},
    {"Inclui", CliqueMenu<&W::IncluiClick>},
};

TEST(MontaJanela, RowsBecomeComponentsInOrderBoundAndWired) {
  auto* w = new TF_Amostra(nullptr);
  Monta(w, {.controles = kControles,
            .abas = kAbas,
            .campos = kCampos,
            .itens = kItens,
            .visoes = kVisoes,
            .colunas = kColunas,
            .eventos = kEventos,
            .fonte = w->Fonte});
  ASSERT_NE(w->DBEdit1, nullptr);
  EXPECT_EQ(w->DBEdit1->Parent(), w->Panel1);
  EXPECT_EQ(w->DBEdit1->DataField(), "CODIGO");
  EXPECT_EQ(w->DBEdit1->DataSource(), w->Fonte);
  EXPECT_TRUE(w->DBEdit1->TabStop);
  EXPECT_EQ(w->Panel1->Align, alTop);
  EXPECT_EQ(w->b_busca->Hint, "Pesquisa");
  EXPECT_FALSE(w->Caixa->Enabled());
  EXPECT_EQ(w->Caixa->Properties.Caption, "Ativo");
  EXPECT_EQ(w->Caixa->Properties.ValueChecked, Variant(1));
  // Children in row order: the label before the edit.
  std::vector<std::string> nomes;
  for (int i = 0; i < w->Panel1->ControlCount(); ++i) nomes.push_back(w->Panel1->Controls(i)->Name());
  EXPECT_EQ(nomes, (std::vector<std::string>{"Label1", "DBEdit1", "Label2", "edMoeda", "b_moeda", "DBText1",
                                             "b_busca", "Caixa"}));
  EXPECT_EQ(w->edMoeda->DataField(), "CODIGO_MOEDA");
  EXPECT_EQ(dynamic_cast<TDBText*>(w->FindComponent("DBText1"))->DataField, "NOME_MOEDA");
  // The grid went onto the second page, which existed once its page control did.
  EXPECT_EQ(w->Grade->Parent(), w->Aba2);
  EXPECT_EQ(w->Aba1->Caption(), "Primeira");
  EXPECT_EQ(w->Aba2->PageIndex(), 1);
  EXPECT_EQ(w->Menu->Items()->Count(), 1);
  EXPECT_EQ(w->Inclui->ShortCut, TextToShortCut("Ins"));
  EXPECT_EQ(w->Grade->Levels(0)->GridView(), w->Visao1);
  EXPECT_TRUE(w->Visao1->OptionsView.Footer);
  EXPECT_FALSE(w->Visao1->OptionsView.GroupByBox);
  ASSERT_EQ(w->Visao1->ColumnCount(), 2);
  EXPECT_EQ(w->Visao1->Columns(0)->Name(), "Visao1CODIGO");
  EXPECT_EQ(w->Visao1->Columns(0)->Width, 80);
  ASSERT_NE(w->Visao1VALOR, nullptr);
  EXPECT_EQ(w->Visao1VALOR->DataBinding.FieldName, "VALOR");
  EXPECT_FALSE(w->Visao1VALOR->Options.Editing);
  EXPECT_EQ(w->Visao1VALOR->Summary.FooterKind, skSum);
  EXPECT_EQ(w->Visao1VALOR->PropertiesClassName(), "TcxCurrencyEditProperties");

  w->b_busca->OnClick(w->b_busca);
  w->DBEdit1->OnExit(w->DBEdit1);
  w->Inclui->OnClick(w->Inclui);
  w->edMoeda->OnExit(w->edMoeda);
  w->b_moeda->OnClick(w->b_moeda);
  EXPECT_EQ(w->pesquisas, 1);
  EXPECT_EQ(w->cliques, 1);
  EXPECT_EQ(w->saidas, 2);
  EXPECT_EQ(w->itens, 1);
  w->Free();
}

// Each refusal names the window, the table, the row's number and its name.
TEST(MontaJanela, RowsItCannotApplyAreRefusedNamed) {
  const Controle<W> pai_desconhecido[] = {{so<TLabel>, "Label1", "Painel9", "X"}};
  const Controle<W> rotulo_com_campo[] = {{so<TLabel>, "Label1", "", "", "CODIGO"}};
  const Controle<W> botao_so_leitura[] = {{so<TSpeedButton>, "B", "", "", "", "", kSoLeitura}};
  const Controle<W> sem_fonte[] = {{so<TDBEdit>, "E", "", "", "CODIGO"}};
  const Evento<W> evento_que_falta[] = {{"Label1", Saida<&W::DBEdit1Exit>}};
  const Controle<W> um_rotulo[] = {{so<TLabel>, "Label1", "", "X"}};
  const CampoCodigo<W> campo_perdido[] = {{"Nenhum", "", "", "", em<&W::edMoeda>, "edMoeda", "C"}};
  struct Caso {
    const char* nome;
    std::function<void(W*)> monta;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"unknown parent", [&](W* w) { Monta(w, {.controles = pai_desconhecido}); },
       "TF_Amostra, controle 1 (Label1): não há componente Painel9"},
      {"label bound to a field", [&](W* w) { Monta(w, {.controles = rotulo_com_campo, .fonte = w->Fonte}); },
       "TF_Amostra, controle 1 (Label1): TLabel não se liga a um campo"},
      {"read-only button", [&](W* w) { Monta(w, {.controles = botao_so_leitura}); },
       "TF_Amostra, controle 1 (B): TSpeedButton não fica só de leitura"},
      {"bound field without a data source", [&](W* w) { Monta(w, {.controles = sem_fonte}); },
       "TF_Amostra, controle 1 (E): campo sem fonte de dados"},
      {"event its control lacks",
       [&](W* w) { Monta(w, {.controles = um_rotulo, .eventos = evento_que_falta}); },
       "TF_Amostra, evento 1 (Label1): TLabel não tem o evento pedido"},
      {"code field after a control that is not there",
       [&](W* w) { Monta(w, {.controles = um_rotulo, .campos = campo_perdido, .fonte = w->Fonte}); },
       "TF_Amostra, campo 1 (edMoeda): não há controle Nenhum antes dele"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto* w = new TF_Amostra(nullptr);
    try {
      c.monta(w);
      ADD_FAILURE() << "built";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, std::string("Leiaute: ") + c.mensagem);
    }
    w->Free();
  }
}

// Radio items, a bound edit out of the tab order, a data grid's source, the members of a
// code field's label and text, a code field after a component the window already had, the
// update object a query row makes, centred titles, view footer sums and bands.
class TF_AmostraItens : public TForm {
  KORVA_CLASS(TF_AmostraItens)
 public:
  explicit TF_AmostraItens(TComponent* owner) : TForm(owner) {
    SetName("F_AmostraItens");
    Fonte = new TDataSource(this);
    Fonte->SetName("DS_Amostra");
  }
  TDataSource* Fonte;
  TDBRadioGroup* Tipo = nullptr;
  TcxDBRadioGroup* Tolerancia = nullptr;
  TLabel* lblMoeda = nullptr;
  TDBEdit* edMoeda = nullptr;
  TDBText* txtMoeda = nullptr;
  TQuery* Q_Itens = nullptr;
  TUpdateSQL* UPD_Itens = nullptr;
  TDataSource* DS_Itens = nullptr;
  TcxGrid* Grade = nullptr;
  TcxGridDBBandedTableView* Visao = nullptr;
  TDBGrid* Lista = nullptr;
  TDBEdit* Saldo = nullptr;
};
using WI = TF_AmostraItens;

const Consulta<WI> kConsultasItens[] = {
    {em<&WI::Q_Itens>, "Q_Itens", "SELECT * FROM ITENS", "Data_Base", kCache, em<&WI::DS_Itens>, "DS_Itens",
     "UPD_Itens", em<&WI::UPD_Itens>},
};
const Controle<WI> kControlesItens[] = {
    {em<&WI::Tipo>, "Tipo", "", "Tipo", "TIPO", "", 0, "", {{"Filiais", "F"}, {"Invoice", "I"}}},
    {em<&WI::Tolerancia>, "Tolerancia", "", "Tolerância", "TOLERANCIA", "", 0, "",
     {{"Percentual", "E"}, {"Peso", "P"}}, 2},
    {em<&WI::Grade>, "Grade", ""},
    {em<&WI::Lista>, "Lista", "", "", "", "", kSoLeitura, "DS_Itens"},
    {em<&WI::Saldo>, "Saldo", "", "", "SALDO", "", kSoLeitura | kSemTab},
};
const CampoCodigo<WI> kCamposItens[] = {
    // after a component the window had before the build: first of all
    {"DS_Amostra", "", "lblPrimeiro", "Primeiro", so<TDBEdit>, "edPrimeiro", "PRIMEIRO"},
    {"Tolerancia", "", "lblMoeda", "Moeda", em<&WI::edMoeda>, "edMoeda", "CODIGO_MOEDA", {}, "",
     {{"txtMoeda", "NOME_MOEDA"}, {"txtCifra", "CIFRA"}}, {}, {}, {}, em<&WI::lblMoeda>, em<&WI::txtMoeda>},
};
const Visao<WI> kVisoesItens[] = {{em<&WI::Visao>, "Visao", "Grade", "DS_Itens"}};
const Coluna<WI> kColunasItens[] = {
    {so<TcxGridDBBandedColumn>, "Visao", "CODIGO", "Código", 0, kTituloCentrado},
    {so<TcxGridDBBandedColumn>, "Visao", "VALOR", "Valor", 0, kSomaVisao, kTexto, "", -1, "", ",0.00", "", "",
     "", 1},
    {{}, "Lista", "CODIGO", "Código", 64, kTituloCentrado},
};

TEST(MontaJanela, ItensMembrosAtualizacaoTitulosESomasDaVisao) {
  auto* w = new TF_AmostraItens(nullptr);
  Monta(w, {.consultas = kConsultasItens,
            .controles = kControlesItens,
            .campos = kCamposItens,
            .visoes = kVisoesItens,
            .colunas = kColunasItens,
            .fonte = w->Fonte});
  // The update object comes right after its query, before the data source.
  ASSERT_NE(w->UPD_Itens, nullptr);
  EXPECT_EQ(w->Q_Itens->UpdateObject(), w->UPD_Itens);
  EXPECT_EQ(w->UPD_Itens->Name(), "UPD_Itens");
  EXPECT_EQ(w->Components(1), w->Q_Itens);
  EXPECT_EQ(w->Components(2), w->UPD_Itens);
  EXPECT_EQ(w->Components(3), w->DS_Itens);
  EXPECT_EQ(w->Tipo->Items().Text(), "Filiais\r\nInvoice\r\n");
  EXPECT_EQ(w->Tipo->Values.Text(), "F\r\nI\r\n");
  ASSERT_EQ(w->Tolerancia->Properties.Items.size(), 2u);
  EXPECT_EQ(w->Tolerancia->Properties.Items[1].Caption, "Peso");
  EXPECT_EQ(w->Tolerancia->Properties.Items[1].Value, Variant("P"));
  EXPECT_EQ(w->Tolerancia->Properties.Columns, 2);
  ASSERT_GE(w->ControlCount(), 3);
  EXPECT_EQ(w->Controls(0)->Name(), "lblPrimeiro");
  EXPECT_EQ(w->Controls(1)->Name(), "edPrimeiro");
  EXPECT_EQ(w->Controls(2), w->Tipo);
  // The code field's label and its first text go into their members.
  ASSERT_NE(w->lblMoeda, nullptr);
  EXPECT_EQ(w->lblMoeda->Caption(), "Moeda");
  ASSERT_NE(w->txtMoeda, nullptr);
  EXPECT_EQ(w->txtMoeda->DataField, "NOME_MOEDA");
  ASSERT_EQ(w->Visao->ColumnCount(), 2);
  EXPECT_EQ(w->Visao->Columns(0)->HeaderAlignmentHorz, taCenter);
  EXPECT_EQ(dynamic_cast<TcxGridBandedColumn*>(w->Visao->Columns(1))->Position.BandIndex, 1);
  EXPECT_EQ(dynamic_cast<TcxGridBandedColumn*>(w->Visao->Columns(0))->Position.BandIndex, 0);
  // The sum is the view's footer item; the column keeps no summary of its own.
  auto& soma = w->Visao->DataController().Summary;
  ASSERT_EQ(soma.FooterSummaryCount(), 1);
  EXPECT_EQ(soma.FooterSummaryItems(0)->Column, w->Visao->Columns(1));
  EXPECT_EQ(soma.FooterSummaryItems(0)->Format, ",0.00");
  EXPECT_EQ(w->Visao->Columns(1)->Summary.FooterKind, skNone);
  EXPECT_EQ(w->Visao->Columns(1)->Summary.FooterFormat, "");
  EXPECT_EQ(w->Lista->Columns().Items(0)->Title.Alignment, taCenter);
  // An edit starts in the tab order; kSemTab takes a bound one out.
  EXPECT_FALSE(w->Saldo->TabStop);
  EXPECT_TRUE(w->Saldo->ReadOnly());
  EXPECT_TRUE(w->edMoeda->TabStop);
  // A data grid takes the source its row names.
  EXPECT_EQ(w->Lista->DataSource(), w->DS_Itens);
  EXPECT_TRUE(w->Lista->ReadOnly());
  w->Free();
}

TEST(MontaJanela, ItensEBandasRecusadosOndeNaoCabem) {
  const Controle<WI> itens_num_painel[] = {{so<TPanel>, "P", "", "", "", "", 0, "", {{"A", "a"}}}};
  const Controle<WI> valor_num_radio_simples[] = {
      {so<TRadioGroup>, "R", "", "", "", "", 0, "", {{"A", "a"}}}};
  const Controle<WI> uma_grade[] = {{em<&WI::Grade>, "Grade", ""}};
  const Controle<WI> painel_com_fonte[] = {{so<TPanel>, "P", "", "", "", "", 0, "DS_Amostra"}};
  const Visao<WI> visao_simples[] = {{so<TcxGridDBTableView>, "V", "Grade", ""}};
  const Coluna<WI> banda_fora[] = {
      {so<TcxGridDBColumn>, "V", "X", "X", 0, 0, kTexto, "", -1, "", "", "", "", "", 1}};
  struct Caso {
    const char* nome;
    std::function<void(WI*)> monta;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"items on a panel", [&](WI* w) { Monta(w, {.controles = itens_num_painel}); },
       "TF_AmostraItens, controle 1 (P): TPanel não tem itens"},
      {"a value on a plain radio group", [&](WI* w) { Monta(w, {.controles = valor_num_radio_simples}); },
       "TF_AmostraItens, controle 1 (R): TRadioGroup não guarda valores"},
      {"a data source on a panel", [&](WI* w) { Monta(w, {.controles = painel_com_fonte}); },
       "TF_AmostraItens, controle 1 (P): TPanel não se liga a uma fonte de dados"},
      {"a band on a plain view's column",
       [&](WI* w) { Monta(w, {.controles = uma_grade, .visoes = visao_simples, .colunas = banda_fora}); },
       "TF_AmostraItens, coluna 1 (X): TcxGridDBColumn não fica numa banda"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto* w = new TF_AmostraItens(nullptr);
    try {
      c.monta(w);
      ADD_FAILURE() << "built";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, std::string("Leiaute: ") + c.mensagem);
    }
    w->Free();
  }
}

}  // namespace
