// The layout builder: rows become components in order, bound and wired; a row it cannot
// apply stops the build naming the window and the row.
#include <gtest/gtest.h>

#include "framework/U_MontaJanela.h"
#include "platform/data/firedac.h"
#include "platform/ui/cxdbedit.h"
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

// A window on a connection it does not own: its queries take the build's connection;
// fields bound without a source, shown values, editor properties' events, a style sheet,
// bands, grouping, centred titles and a fixed list posted at once.
class TF_Segunda : public TForm {
  KORVA_CLASS(TF_Segunda)
 public:
  explicit TF_Segunda(TComponent* owner) : TForm(owner) { SetName("F_Segunda"); }
  TFDQuery* Q_Itens = nullptr;
  TDataSource* DS_Itens = nullptr;
  TDBEdit* edValor = nullptr;
  TDBEdit* edNome = nullptr;
  TcxDBLookupComboBox* cmbTipo = nullptr;
  TcxStyleRepository* Repositorio = nullptr;
  TcxGrid* Grade = nullptr;
  TcxGridDBBandedTableView* Visao = nullptr;
  int fechamentos = 0;
  void cmbTipoCloseUp(TObject*) { ++fechamentos; }
};

TEST(MontaJanela, SecondConnectionQueriesSourcelessFieldsAndBandedViews) {
  using S = TF_Segunda;
  const Consulta<S> consultas[] = {{em<&S::Q_Itens>, "Q_Itens", "SELECT 1 A,\n       2 B FROM DUAL", "",
                                    kCache, em<&S::DS_Itens>, "DS_Itens"}};
  const Controle<S> controles[] = {
      {em<&S::edValor>, "edValor", "", "", "VALOR", "", kSemFonte},
      {em<&S::edNome>, "edNome", "", "", "NOME", "", kSoLeitura | kSemTab | kFundoBotao, "DS_Itens"},
      {em<&S::cmbTipo>, "cmbTipo", "", "", "TIPO", "", kNenhuma, "DS_Itens"},
      {em<&S::Repositorio>, "Repositorio"},
      {em<&S::Grade>, "Grade", "", "", "", "", kCliente},
  };
  const Visao<S> visoes[] = {
      {em<&S::Visao>, "Visao", "Grade", "DS_Itens", kVisaoNormal, "Folha", {"Um", "Dois"}}};
  const Coluna<S> colunas[] = {
      {.visao = "Visao", .campo = "A", .titulo = "A", .marcas = kTituloCentrado, .grupo = 0},
      {.visao = "Visao", .campo = "B", .titulo = "B", .banda = 1},
      {.visao = "Visao",
       .campo = "C",
       .titulo = "C",
       .marcas = kImediato,
       .editor = kCombo,
       .lista = "Um;Dois"},
  };
  const Evento<S> eventos[] = {{"cmbTipo", ao<&TcxLookupComboBoxProperties::OnCloseUp, &S::cmbTipoCloseUp>}};
  auto* w = new TF_Segunda(nullptr);
  auto* conexao = new TFDConnection(w);
  auto* folha = new TcxGridBandedTableViewStyleSheet(w);
  folha->SetName("Folha");
  Monta(w, {.consultas = consultas,
            .controles = controles,
            .visoes = visoes,
            .colunas = colunas,
            .eventos = eventos,
            .conexao = conexao});
  EXPECT_EQ(w->Q_Itens->Connection(), conexao);
  EXPECT_TRUE(w->Q_Itens->CachedUpdates());
  EXPECT_EQ(w->Q_Itens->SQL()->Count(), 2);
  EXPECT_EQ(w->DS_Itens->DataSet(), w->Q_Itens);
  EXPECT_EQ(w->edValor->DataField(), "VALOR");
  EXPECT_EQ(w->edValor->DataSource(), nullptr);
  EXPECT_TRUE(w->edValor->TabStop);
  // An edit starts in the tab order; kSemTab takes it out.
  EXPECT_FALSE(w->edNome->TabStop);
  EXPECT_TRUE(w->edNome->IsReadOnly());
  EXPECT_EQ(w->edNome->Color, clBtnFace);
  EXPECT_EQ(w->edValor->Color, clWindow);
  w->cmbTipo->Properties.OnCloseUp(w->cmbTipo);
  EXPECT_EQ(w->fechamentos, 1);
  EXPECT_EQ(w->Visao->Styles.StyleSheet, folha);
  ASSERT_EQ(w->Visao->Bands.size(), 2u);
  EXPECT_EQ(w->Visao->Bands[1].Caption, "Dois");
  auto* a = dynamic_cast<TcxGridDBBandedColumn*>(w->Visao->Columns(0));
  auto* b = dynamic_cast<TcxGridDBBandedColumn*>(w->Visao->Columns(1));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->Name(), "VisaoA");
  EXPECT_EQ(a->GroupIndex, 0);
  EXPECT_EQ(a->HeaderAlignmentHorz, taCenter);
  EXPECT_EQ(a->Position.BandIndex, 0);
  EXPECT_EQ(b->Position.BandIndex, 1);
  EXPECT_EQ(b->GroupIndex, -1);
  EXPECT_EQ(b->HeaderAlignmentHorz, taLeftJustify);
  EXPECT_FALSE(b->Properties()->ImmediatePost);
  // A fixed list of its items, posted at once.
  auto& combo = w->Visao->Columns(2)->PropertiesOf<TcxComboBoxProperties>();
  EXPECT_EQ(combo.Items.Text(), "Um\r\nDois\r\n");
  EXPECT_EQ(combo.DropDownListStyle, csDropDownList);
  EXPECT_TRUE(combo.ImmediatePost);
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
  const Visao<W> bandas_numa_tabela[] = {{em<&W::Visao1>, "Visao1", "", "", kVisaoNormal, "", {"Um"}}};
  const Consulta<W> consulta_sem_conexao[] = {{so<TFDQuery>, "Q", "SELECT 1 FROM DUAL", ""}};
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
      {"bands on a view without bands", [&](W* w) { Monta(w, {.visoes = bandas_numa_tabela}); },
       "TF_Amostra, visão 1 (Visao1): TcxGridDBTableView não tem bandas"},
      {"a connection that is none",
       [&](W* w) { Monta(w, {.consultas = consulta_sem_conexao, .conexao = w->Fonte}); },
       "TF_Amostra, consulta 1 (Q): TDataSource não é uma conexão"},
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

}  // namespace
