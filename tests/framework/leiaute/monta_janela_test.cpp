// The layout builder: rows become components in order, bound and wired; a row it cannot
// apply stops the build naming the window and the row.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "framework/U_MontaJanela.h"
#include "platform/data/bde.h"
#include "platform/data/clientdataset.h"
#include "platform/data/firedac.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"

namespace {

using namespace leiaute;

// Each case builds a fresh window and must be refused with its message.
template <class J>
struct Recusa {
  const char* nome;
  // Takes the new window and runs the build that has to fail. The lambdas hold the row tables by
  // reference, so the tables must stay alive until ConfereRecusas has returned.
  std::function<void(J*)> monta;
  // The text after the prefix that ConfereRecusas puts in front. It is compared whole, so the
  // window, the table, the row number, the row's name and the reason all have to match.
  const char* mensagem;
};

// Runs the cases one after another, each on a window of its own, so that nothing built for one
// case can supply or clash with a name of the next. Reaching ADD_FAILURE means the build accepted
// the row; it records the failure and lets the remaining cases run.
template <class J>
void ConfereRecusas(std::initializer_list<Recusa<J>> casos) {
  for (const Recusa<J>& c : casos) {
    SCOPED_TRACE(c.nome);
    auto* w = new J(nullptr);
    try {
      c.monta(w);
      ADD_FAILURE() << "built";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, std::string("Leiaute: ") + c.mensagem);
    }
    // The accepted and the refused build both arrive here, so the window is freed in either case.
    w->Free();
  }
}

// The window of the basic test. Its control members start null and are filled by the build, while
// Fonte exists from the constructor on, because a view row refers to it by the name DS_Amostra and
// the build receives it as the default source. The handlers only count, which lets a test tell
// which event reached which method.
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
  // One counter per handler, so an event bound to the wrong method shows up as one count too many
  // and another too few.
  int cliques = 0, saidas = 0, itens = 0, pesquisas = 0;
  void b_moedaClick(TObject*) { ++pesquisas; }
  void b_buscaClick(TObject*) { ++cliques; }
  void DBEdit1Exit(TObject*) { ++saidas; }
  void IncluiClick(TObject*) { ++itens; }
};

using W = TF_Amostra;

// The places of a row are member, name, parent, caption, field, hint and marks, and those at the
// end may be left out. Parents are given by name and must be there when the row is applied, so
// Panel1 stands before its children. Grade sits on Aba2, which comes from the page table, so pages
// have to be made along with their page control and not after the last control row.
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
// Pages join their page control in row order, which gives Aba2 the index 1, counted from 0.
const Aba<W> kAbas[] = {
    {em<&W::Aba1>, "Aba1", "Paginas", "Primeira"},
    {em<&W::Aba2>, "Aba2", "Paginas", "Segunda"},
};
// The places are member, name, the menu the item belongs to, caption and the shortcut as text,
// which the build turns into a key code: the test compares it with TextToShortCut of the same
// word.
const Item<W> kItens[] = {{em<&W::Inclui>, "Inclui", "Menu", "Inclui", "Ins"}};
// The view finds its grid and its data source by name. The marks are bits joined with the or
// operator: kRodape shows the footer and kSemAgrupar removes the group box.
const Visao<W> kVisoes[] = {{em<&W::Visao1>, "Visao1", "Grade", "DS_Amostra", kRodape | kSemAgrupar}};
// The first row gives no column name, so the column is called after its view and field: Visao1 and
// CODIGO make Visao1CODIGO. The second row forbids editing, asks for a footer sum and takes the
// currency editor, and it fills a member so that the window can reach the column directly.
const Coluna<W> kColunas[] = {
    {so<TcxGridDBColumn>, "Visao1", "CODIGO", "Código", 80},
    {em<&W::Visao1VALOR>, "Visao1", "VALOR", "Valor", 0, kSemEdicao | kSoma, kMoeda, ",0.00", 2},
};
// Built right after DBEdit1, before the button and the check box.
const CampoCodigo<W> kCampos[] = {
    {"DBEdit1", "Panel1", "Label2", "Moeda", em<&W::edMoeda>, "edMoeda", "CODIGO_MOEDA", em<&W::b_moeda>,
     "b_moeda", {{"DBText1", "NOME_MOEDA"}}, Saida<&W::DBEdit1Exit>, {}, Clique<&W::b_moedaClick>},
};
// Handlers are bound by component name, and the name may belong to a control such as b_busca or to
// a menu item such as Inclui. DBEdit1 uses the same exit handler as the code field in kCampos,
// which the counts at the end of the test rely on.
const Evento<W> kEventos[] = {
    {"b_busca", Clique<&W::b_buscaClick>},
    {"DBEdit1", Saida<&W::DBEdit1Exit>},
    {"Inclui", CliqueMenu<&W::IncluiClick>},
};

TEST(MontaJanela, RowsBecomeComponentsInOrderBoundAndWired) {
  auto* w = new TF_Amostra(nullptr);
  // The tables are passed by kind, and a call may leave out those it does not need. The source in
  // fonte goes to bound rows that name none, which is how DBEdit1 comes to w->Fonte although its
  // row gives just a field.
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
  // The single code-field row has grown into a label, an edit, a button and a text. They stand
  // between DBEdit1 and b_busca, which are neighbours in kControles, so the extra controls were
  // put in while the control rows were being worked through and not added at the end.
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
  // A view is seen through a level of its grid; naming the grid in the view's row is enough to get
  // that level.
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

  // The event slots are called straight, so these checks cover the wiring and not how a control
  // reacts to mouse or focus. An empty slot would throw here and not pass unnoticed.
  w->b_busca->OnClick(w->b_busca);
  w->DBEdit1->OnExit(w->DBEdit1);
  w->Inclui->OnClick(w->Inclui);
  w->edMoeda->OnExit(w->edMoeda);
  w->b_moeda->OnClick(w->b_moeda);
  EXPECT_EQ(w->pesquisas, 1);
  EXPECT_EQ(w->cliques, 1);
  // Two exits: DBEdit1 through kEventos and edMoeda through its code-field row, both bound to
  // DBEdit1Exit.
  EXPECT_EQ(w->saidas, 2);
  EXPECT_EQ(w->itens, 1);
  w->Free();
}

// A window that edits rows another window hands over: its bound controls wait for the
// source, one out of the tab order; an update object made by its query's row; a grid suite
// edit's editor event; a banded view's bands and a table view's key, new-row text, grouping
// and options.
class TF_Tardia : public TForm {
  KORVA_CLASS(TF_Tardia)
 public:
  // Unlike TF_Amostra, this window makes no data source of its own. DS_Lista appears with the
  // query row, and the bound controls are left without a source by the build.
  explicit TF_Tardia(TComponent* owner) : TForm(owner) { SetName("F_Tardia"); }
  TQuery* Q_Lista = nullptr;
  TUpdateSQL* Upd_Lista = nullptr;
  TDataSource* DS_Lista = nullptr;
  TDBEdit* DBEdit1 = nullptr;
  TDBEdit* DBEdit2 = nullptr;
  TcxDBLookupComboBox* Tipo = nullptr;
  TcxDBRadioGroup* Modo = nullptr;
  TcxGrid* Grade = nullptr;
  TcxGridDBBandedTableView* Bandas = nullptr;
  TcxGrid* Grade2 = nullptr;
  TcxGridDBTableView* Tabela = nullptr;
  int mudancas = 0;
  // Answers the change event of the editor properties of Modo, so it runs when the selected radio
  // item changes.
  void ModoPropertiesChange(TObject*) { ++mudancas; }
};

using T = TF_Tardia;

// One row makes three components: the query, its update object and its data source. The update
// object is given at the end of the row but is created second, and the order of components checked
// below depends on that.
const Consulta<T> kConsultasTardia[] = {
    {em<&T::Q_Lista>, "Q_Lista", "SELECT 1 CODIGO FROM DUAL", "Data_Base", kCache, em<&T::DS_Lista>,
     "DS_Lista", "Upd_Lista", em<&T::Upd_Lista>},
};
// The bound rows name no source. With fonte_posterior this is accepted and the field name is kept
// by itself; if neither that flag nor a default source were given, such a row would be refused.
const Controle<T> kControlesTardia[] = {
    {em<&T::DBEdit1>, "DBEdit1", "", "", "CODIGO"},
    {em<&T::DBEdit2>, "DBEdit2", "", "", "DESCRICAO", "", kSoLeitura | kSemTab},
    {em<&T::Tipo>, "Tipo", "", "", "TIPO"},
    {em<&T::Modo>, "Modo", "", "Modo", "MODO"},
    {em<&T::Grade>, "Grade", ""},
    {em<&T::Grade2>, "Grade2", ""},
};
// Bandas carries no marks and shows what a view is like without them. Tabela has a line for new
// rows, deletes without asking and moves to the next cell on Enter; after the marks come its key
// field and the text shown in the new-row line.
const Visao<T> kVisoesTardia[] = {
    {em<&T::Bandas>, "Bandas", "Grade", "DS_Lista"},
    {em<&T::Tabela>, "Tabela", "Grade2", "DS_Lista", kLinhaNova | kExcluiSemConfirmar | kEnterProximaCelula,
     "CODIGO", "Clique aqui"},
};
// A positional row has to fill the places before the one it wants to set. PESO gives its own name,
// so it becomes BandasPESO_EXP and not BandasPESO, and its last value is band 1. CONTA goes one
// place further: band 0, then group 0.
const Coluna<T> kColunasTardia[] = {
    {so<TcxGridDBBandedColumn>, "Bandas", "CODIGO", "Código"},
    {so<TcxGridDBBandedColumn>, "Bandas", "PESO", "Peso", 0, kColunaNormal, kTexto, "", -1, "BandasPESO_EXP",
     "", "", "", "", 1},
    {so<TcxGridDBColumn>, "Tabela", "CONTA", "Conta", 0, kColunaNormal, kTexto, "", -1, "", "", "", "", "", 0,
     0},
    {so<TcxGridDBColumn>, "Tabela", "OBS", "Observação", 0, kColunaNormal, kMemoCx},
};
// The row names the control, but the event lies in the control's editor properties, so the build
// has to go from Modo to its properties before it can bind the handler.
const Evento<T> kEventosTardia[] = {
    {"Modo", ao<&TcxCustomEditProperties::OnChange, &T::ModoPropertiesChange>},
};

TEST(MontaJanela, LateSourceUpdateObjectEditorEventsBandsGroupsAndViewOptions) {
  auto* w = new TF_Tardia(nullptr);
  Monta(w, {.consultas = kConsultasTardia,
            .controles = kControlesTardia,
            .visoes = kVisoesTardia,
            .colunas = kColunasTardia,
            .eventos = kEventosTardia,
            .fonte_posterior = true});
  // The update object between the query and its source, and the query's.
  ASSERT_NE(w->Upd_Lista, nullptr);
  EXPECT_EQ(w->Q_Lista->UpdateObject(), w->Upd_Lista);
  // Index 0 is the query. An update object made after the data source would swap these two places
  // and break both checks.
  EXPECT_EQ(w->Components(1), w->Upd_Lista);
  EXPECT_EQ(w->Components(2), w->DS_Lista);
  // Fields now, sources later.
  EXPECT_EQ(w->DBEdit1->DataField(), "CODIGO");
  EXPECT_EQ(w->DBEdit1->DataSource(), nullptr);
  EXPECT_TRUE(w->DBEdit1->TabStop);
  // A read-only edit the row leaves out of the tab order (edits start in it).
  EXPECT_TRUE(w->DBEdit2->ReadOnly());
  EXPECT_FALSE(w->DBEdit2->TabStop);
  EXPECT_EQ(w->Tipo->DataBinding.DataField(), "TIPO");
  EXPECT_TRUE(w->Tipo->TabStop);
  // A grid-suite editor keeps field and source in DataBinding, so a source that arrives late is
  // set there and not on the control itself.
  w->Tipo->DataBinding.SetDataSource(w->DS_Lista);
  EXPECT_EQ(w->Tipo->DataBinding.DataSource(), w->DS_Lista);
  // The radio group's editor event.
  w->Modo->Properties.Add("Um", Variant("1"));
  w->Modo->Properties.Add("Dois", Variant("2"));
  // Filling in the two items did not count as a change; moving to index 1 does, so the handler has
  // run exactly once.
  w->Modo->SetItemIndex(1);
  EXPECT_EQ(w->mudancas, 1);
  // Bands and groups.
  ASSERT_EQ(w->Bandas->ColumnCount(), 2);
  // The band position belongs to the banded column type and Columns hands out a more general
  // pointer, so the cast also proves which type the row built.
  auto* peso = dynamic_cast<TcxGridDBBandedColumn*>(w->Bandas->Columns(1));
  ASSERT_NE(peso, nullptr);
  EXPECT_EQ(peso->Name(), "BandasPESO_EXP");
  EXPECT_EQ(peso->Position.BandIndex, 1);
  // CODIGO mentions neither band nor group: it lands in band 0, and its group index of -1 means
  // that the view is not grouped by it.
  EXPECT_EQ(dynamic_cast<TcxGridDBBandedColumn*>(w->Bandas->Columns(0))->Position.BandIndex, 0);
  EXPECT_EQ(w->Bandas->Columns(0)->GroupIndex, -1);
  EXPECT_EQ(w->Tabela->Columns(0)->GroupIndex, 0);
  EXPECT_EQ(w->Tabela->Columns(1)->PropertiesClassName(), "TcxMemoProperties");
  // The view's key, new-row text and options.
  EXPECT_EQ(w->Tabela->DataController().KeyFieldNames, "CODIGO");
  EXPECT_EQ(w->Tabela->OptionsView.NewItemRowInfoText, "Clique aqui");
  EXPECT_TRUE(w->Tabela->OptionsView.NewItemRow);
  EXPECT_FALSE(w->Tabela->OptionsData.DeletingConfirmation);
  EXPECT_TRUE(w->Tabela->OptionsBehavior.GoToNextCellOnEnter);
  // The view without the mark still asks before deleting, so the setting made for Tabela applies
  // to that view alone.
  EXPECT_TRUE(w->Bandas->OptionsData.DeletingConfirmation);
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
  // The database name is empty because the query takes its connection from the build's conexao.
  // The SQL text contains one line break and is expected to arrive as two lines.
  const Consulta<S> consultas[] = {{em<&S::Q_Itens>, "Q_Itens", "SELECT 1 A,\n       2 B FROM DUAL", "",
                                    kCache, em<&S::DS_Itens>, "DS_Itens"}};
  // edValor names no source and waits for a later one. edNome and cmbTipo name DS_Itens, a
  // component that only the query row creates, so the query table has to be worked through before
  // the control table.
  const Controle<S> controles[] = {
      {em<&S::edValor>, "edValor", "", "", "VALOR"},
      {em<&S::edNome>, "edNome", "", "", "NOME", "", kSoLeitura | kSemTab | kFundoBotao, "DS_Itens"},
      {em<&S::cmbTipo>, "cmbTipo", "", "", "TIPO", "", kNenhuma, "DS_Itens"},
      {em<&S::Repositorio>, "Repositorio"},
      {em<&S::Grade>, "Grade", "", "", "", "", kCliente},
  };
  const Visao<S> visoes[] = {
      {em<&S::Visao>, "Visao", "Grade", "DS_Itens", kVisaoNormal, "", "", "Folha", {"Um", "Dois"}}};
  // These rows give neither a member nor a column type, yet the columns come out as banded ones,
  // because the type then follows the view. A band that is not given means band 0, as for A, and a
  // group that is not given means none, as for B.
  const Coluna<S> colunas[] = {
      {.visao = "Visao", .campo = "A", .titulo = "A", .marcas = kTituloCentrado, .grupo = 0},
      {.visao = "Visao", .campo = "B", .titulo = "B", .banda = 1},
      {.visao = "Visao",
       .campo = "C",
       .titulo = "C",
       .marcas = kImediato | kListaFixa,
       .editor = kCombo,
       .itens = {"Um", "Dois"}},
  };
  const Evento<S> eventos[] = {{"cmbTipo", ao<&TcxLookupComboBoxProperties::OnCloseUp, &S::cmbTipoCloseUp>}};
  auto* w = new TF_Segunda(nullptr);
  auto* conexao = new TFDConnection(w);
  auto* folha = new TcxGridBandedTableViewStyleSheet(w);
  // The view row refers to the style sheet as Folha, so it must carry this name before Monta runs.
  // Like the connection, it is owned by the window and is freed with it.
  folha->SetName("Folha");
  Monta(w, {.consultas = consultas,
            .controles = controles,
            .visoes = visoes,
            .colunas = colunas,
            .eventos = eventos,
            .fonte_posterior = true,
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
  // The button-face colour comes from kFundoBotao; edValor lacks that mark and keeps the window
  // colour.
  EXPECT_EQ(w->edNome->Color, clBtnFace);
  EXPECT_EQ(w->edValor->Color, clWindow);
  // The slot is called as the lookup box would call it on closing its list; an event row that had
  // bound nothing would make this call throw.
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
  // Column B sets just its band, so it shows what the other settings are when a row is silent: no
  // group, title to the left and no immediate posting.
  EXPECT_EQ(b->GroupIndex, -1);
  EXPECT_EQ(b->HeaderAlignmentHorz, taLeftJustify);
  EXPECT_FALSE(b->Properties()->ImmediatePost);
  // A fixed list of its items, posted at once.
  auto& combo = w->Visao->Columns(2)->PropertiesOf<TcxComboBoxProperties>();
  // The text form ends each item with CR LF, the last one included, so it checks the number and
  // the order of the items at once.
  EXPECT_EQ(combo.Items.Text(), "Um\r\nDois\r\n");
  EXPECT_EQ(combo.DropDownListStyle, csDropDownList);
  EXPECT_TRUE(combo.ImmediatePost);
  w->Free();
}

// The rows' further settings: text limits and case, scroll bars, hints, flat buttons, a
// label's focus and a control's menu (found once every row is built), radio items, update
// objects made with their query, controls whose source comes later, the views' options,
// keys and bands, and the columns' editors, styles, bands, groups and sums.
class TF_Extras : public TForm {
  KORVA_CLASS(TF_Extras)
 public:
  explicit TF_Extras(TComponent* owner) : TForm(owner) {
    SetName("F_Mais");
    // Made before the build, so that the row of txFora can name DS_Outra.
    Outra = new TDataSource(this);
    Outra->SetName("DS_Outra");
    Cinza.Color = clSilver;
  }
  TDataSource* Outra;
  // The style lives inside the window, so a column row can refer to it by member pointer without
  // knowing a particular window. Its colour is set in the constructor, before a build reads it.
  TcxStyle Cinza;
  TQuery* Q_Itens = nullptr;
  TUpdateSQL* Upd_Itens = nullptr;
  TDataSource* DS_Itens = nullptr;
  TLabel* lblNome = nullptr;
  TDBEdit* edNome = nullptr;
  TDBMemo* mmObs = nullptr;
  TSpeedButton* b_Plano = nullptr;
  TDBRadioGroup* rgTipo = nullptr;
  TcxDBRadioGroup* rgCx = nullptr;
  TDBText* txFora = nullptr;
  TcxGrid* Grade = nullptr;
  TPopupMenu* Menu = nullptr;
  TcxGridDBBandedTableView* Bandas = nullptr;
  TcxGridDBBandedColumn* BandasTIPO = nullptr;
  TcxGridDBTableView* Detalhe = nullptr;
  int mudancas = 0, validacoes = 0;
  void rgCxPropertiesChange(TObject*) { ++mudancas; }
  // Takes the full argument list of the validate event, unlike the change handler, which gets the
  // sender alone; the event row has to match this signature.
  void BandasTIPOPropertiesValidate(TObject*, Variant&, std::string&, bool&) { ++validacoes; }
};

using X = TF_Extras;

// Naming the fields lets a row skip places it has no use for, here the database name between the
// SQL text and the marks.
const Consulta<X> kConsultasExtras[] = {
    {.membro = em<&X::Q_Itens>, .nome = "Q_Itens", .sql = "SELECT 1 X FROM DUAL", .marcas = kCache,
     .membro_fonte = em<&X::DS_Itens>, .fonte = "DS_Itens", .atualizacao = "Upd_Itens",
     .membro_atualizacao = em<&X::Upd_Itens>},
};
// lblNome names edNome, and edNome and Grade name Menu, which is the last row. Focus and menu
// therefore cannot be linked while the rows are being built; they are resolved once all the
// controls exist. The radio groups list pairs of caption and stored value, and txFora is the one
// control that names a source of its own.
const Controle<X> kControlesExtras[] = {
    {.membro = em<&X::lblNome>, .nome = "lblNome", .titulo = "Nome", .foco = "edNome"},
    {.membro = em<&X::edNome>, .nome = "edNome", .campo = "NOME", .marcas = kMaiusculas, .maximo = 40,
     .menu = "Menu"},
    {.membro = em<&X::mmObs>, .nome = "mmObs", .campo = "OBS", .marcas = kRolagem | kSemTab, .maximo = 500},
    {.membro = em<&X::b_Plano>, .nome = "b_Plano", .titulo = "...", .dica = "Pesquisa", .marcas = kMostraDica | kPlano},
    {.membro = em<&X::rgTipo>, .nome = "rgTipo", .titulo = "Tipo", .campo = "TIPO",
     .opcoes = {{"Normal", "N"}, {"Outro", "O"}}, .colunas = 2},
    {.membro = em<&X::rgCx>, .nome = "rgCx", .campo = "CATEGORIA", .opcoes = {{"Com", "C"}, {"Sem", "S"}}},
    {.membro = em<&X::txFora>, .nome = "txFora", .campo = "FORA", .fonte = "DS_Outra"},
    {.membro = em<&X::Grade>, .nome = "Grade", .menu = "Menu"},
    {.membro = em<&X::Menu>, .nome = "Menu"},
};
// Bandas has two bands, the first without a caption, and collects the marks for editing and
// selection. Detalhe belongs to no grid, which is allowed when the grid's name is empty, and gives
// a master key by which its rows are tied to those of a master view.
const Visao<X> kVisoesExtras[] = {
    {.membro = em<&X::Bandas>, .nome = "Bandas", .grade = "Grade", .fonte = "DS_Itens",
     .marcas = kExcluiSemConfirmar | kEnterProximaCelula | kTabCelula | kLinhaInteira | kEditorSempre | kRodapeGrupos,
     .chave = "ID", .texto_linha_nova = "Clique aqui", .bandas = {"", "Quantidade"}},
    {.membro = em<&X::Detalhe>, .nome = "Detalhe", .grade = "", .fonte = "DS_Itens", .mestre = "ID"},
};
// TIPO joins a fixed list, immediate posting, a band and a style. GRUPO is hidden and grouped at
// the same time. VALOR asks for its sum as a footer item of the view and not of the column. The
// three rows for Detalhe each choose an editor or a mark for text.
const Coluna<X> kColunasExtras[] = {
    {.membro = em<&X::BandasTIPO>, .visao = "Bandas", .campo = "TIPO", .titulo = "Tipo",
     .marcas = kImediato | kListaFixa, .editor = kCombo, .banda = 1,
     .itens = {"Peso", "Unidade"}, .estilo = &X::Cinza},
    {.membro = so<TcxGridDBBandedColumn>, .visao = "Bandas", .campo = "GRUPO", .titulo = "Grupo",
     .marcas = kOculta, .grupo = 0},
    {.membro = so<TcxGridDBBandedColumn>, .visao = "Bandas", .campo = "VALOR", .titulo = "Valor",
     .marcas = kSomaVisao, .rodape = ",0.00"},
    {.membro = so<TcxGridDBColumn>, .visao = "Detalhe", .campo = "OBS", .titulo = "Obs",
     .marcas = kEditorSoLeitura, .editor = kMemoCx},
    {.membro = so<TcxGridDBColumn>, .visao = "Detalhe", .campo = "ARQUIVO", .titulo = "Arquivo", .editor = kLink},
    {.membro = so<TcxGridDBColumn>, .visao = "Detalhe", .campo = "PLACA", .titulo = "Placa", .marcas = kCaixaAlta},
};
// BandasTIPO is a column and not a control, yet its row looks like that of rgCx: in both cases the
// name leads to an object whose editor properties hold the event.
const Evento<X> kEventosExtras[] = {
    {"rgCx", ao<&TcxCustomEditProperties::OnChange, &X::rgCxPropertiesChange>},
    {"BandasTIPO", ao<&TcxCustomEditProperties::OnValidate, &X::BandasTIPOPropertiesValidate>},
};

TEST(MontaJanela, FurtherSettingsOfTheRowsAndSourcesGivenLater) {
  auto* w = new TF_Extras(nullptr);
  Monta(w, {.consultas = kConsultasExtras,
            .controles = kControlesExtras,
            .visoes = kVisoesExtras,
            .colunas = kColunasExtras,
            .eventos = kEventosExtras,
            .fonte_posterior = true});
  ASSERT_NE(w->Upd_Itens, nullptr);
  EXPECT_EQ(w->Q_Itens->UpdateObject(), w->Upd_Itens);
  EXPECT_EQ(w->DS_Itens->DataSet(), w->Q_Itens);
  EXPECT_EQ(w->lblNome->FocusControl, w->edNome);
  EXPECT_EQ(w->edNome->MaxLength, 40);
  EXPECT_EQ(w->edNome->CharCase, ecUpperCase);
  EXPECT_EQ(w->edNome->PopupMenu, w->Menu);
  EXPECT_EQ(w->Grade->PopupMenu, w->Menu);
  EXPECT_EQ(w->mmObs->ScrollBars, ssVertical);
  EXPECT_FALSE(w->mmObs->TabStop);  // a memo starts in the tab order
  EXPECT_TRUE(w->edNome->TabStop);
  EXPECT_EQ(w->mmObs->MaxLength, 500);
  EXPECT_TRUE(w->b_Plano->ShowHint);
  EXPECT_TRUE(w->b_Plano->Flat);
  EXPECT_EQ(w->rgTipo->Items().Count(), 2);
  EXPECT_EQ(w->rgTipo->Values.Strings(1), "O");
  EXPECT_EQ(w->rgTipo->Columns, 2);
  // The item count is asserted first because the next check reads index 1.
  ASSERT_EQ(w->rgCx->Properties.Items.size(), 2u);
  EXPECT_EQ(w->rgCx->Properties.Items[1].Value, Variant("S"));
  // Bound controls wait for their source; the one with a source of its own has it.
  EXPECT_EQ(w->edNome->DataField(), "NOME");
  EXPECT_EQ(w->edNome->DataSource(), nullptr);
  EXPECT_EQ(w->txFora->DataSource(), w->Outra);
  // The sources of another window: the window's own stay.
  auto* lista = new TForm(nullptr);
  auto* ordem = new TDataSource(lista);
  // Controls that were built without a source take this one. txFora was given DS_Outra by its row
  // and must keep it.
  LigaFonte(w, ordem);
  EXPECT_EQ(w->edNome->DataSource(), ordem);
  EXPECT_EQ(w->rgCx->DataBinding.DataSource(), ordem);
  EXPECT_EQ(w->txFora->DataSource(), w->Outra);
  auto* outra = new TDataSource(lista);
  // A second call replaces the source of the first. The controls have a source by now, so
  // LigaFonte cannot simply pick those that have none; it has to tell a source handed over later
  // from one the row named, as txFora shows.
  LigaFonte(w, outra);
  EXPECT_EQ(w->mmObs->DataSource(), outra);
  EXPECT_EQ(w->txFora->DataSource(), w->Outra);

  TcxGridDBBandedTableView* v = w->Bandas;
  EXPECT_FALSE(v->OptionsData.DeletingConfirmation);
  EXPECT_TRUE(v->OptionsBehavior.GoToNextCellOnEnter);
  EXPECT_TRUE(v->OptionsBehavior.FocusCellOnTab);
  EXPECT_TRUE(v->OptionsBehavior.AlwaysShowEditor);
  EXPECT_FALSE(v->OptionsSelection.CellSelect);
  EXPECT_EQ(v->OptionsView.GroupFooters, gfVisibleWhenExpanded);
  EXPECT_EQ(v->DataController().KeyFieldNames, "ID");
  EXPECT_EQ(v->OptionsView.NewItemRowInfoText, "Clique aqui");
  ASSERT_EQ(v->Bands.size(), 2u);
  EXPECT_EQ(v->Bands[1].Caption, "Quantidade");
  // The single master key of the row fills both names, so the detail and the master are joined on
  // a column called ID on either side.
  EXPECT_EQ(w->Detalhe->DataController().DetailKeyFieldNames, "ID");
  EXPECT_EQ(w->Detalhe->DataController().MasterKeyFieldNames, "ID");
  auto& tipo = w->BandasTIPO->PropertiesOf<TcxComboBoxProperties>();
  EXPECT_EQ(tipo.Items.Count(), 2);
  EXPECT_EQ(tipo.DropDownListStyle, csDropDownList);
  EXPECT_TRUE(tipo.ImmediatePost);
  EXPECT_EQ(w->BandasTIPO->Styles.Color, clSilver);
  EXPECT_EQ(w->BandasTIPO->Position.BandIndex, 1);
  EXPECT_EQ(v->Columns(1)->GroupIndex, 0);
  // kSomaVisao creates one footer item in the view, tied to the third column and carrying the
  // row's format. The column's own footer format stays empty, so the sum is described in one
  // place.
  ASSERT_EQ(v->DataController().Summary.FooterSummaryCount(), 1);
  EXPECT_EQ(v->DataController().Summary.FooterSummaryItems(0)->Column, v->Columns(2));
  EXPECT_EQ(v->DataController().Summary.FooterSummaryItems(0)->Format, ",0.00");
  EXPECT_EQ(v->Columns(2)->Summary.FooterFormat, "");
  EXPECT_EQ(w->Detalhe->Columns(0)->PropertiesClassName(), "TcxMemoProperties");
  EXPECT_TRUE(w->Detalhe->Columns(0)->Properties()->ReadOnly);
  EXPECT_TRUE(w->Detalhe->Columns(1)->PropertiesOf<TcxHyperLinkEditProperties>().SingleClick);
  EXPECT_EQ(w->Detalhe->Columns(2)->PropertiesOf<TcxTextEditProperties>().CharCase, ecUpperCase);

  w->rgCx->Properties.OnChange(w->rgCx);
  // The handler takes value, text and flag by reference, so the direct call needs variables for
  // them.
  Variant valor;
  std::string erro;
  bool falhou = false;
  w->BandasTIPO->Properties()->OnValidate(w->BandasTIPO, valor, erro, falhou);
  EXPECT_EQ(w->mudancas, 1);
  EXPECT_EQ(w->validacoes, 1);
  // The window goes first, because its controls are still bound to a source that lista owns.
  w->Free();
  lista->Free();
}

TEST(MontaJanela, FurtherSettingsItCannotApplyAreRefused) {
  // The tables below are each wrong in one respect, so that the message can be traced to a single
  // setting.
  const Controle<X> itens_num_edit[] = {{.membro = so<TDBEdit>, .nome = "E", .opcoes = {{"A", "a"}}}};
  const Controle<X> rolagem_num_edit[] = {{.membro = so<TEdit>, .nome = "E", .marcas = kRolagem}};
  // The button names itself, so the name can be resolved; what is refused is the kind of control,
  // since focus can be passed on only by a label.
  const Controle<X> foco_num_botao[] = {{.membro = so<TSpeedButton>, .nome = "B", .foco = "B"}};
  // A correct grid and a correct view let the build get as far as the column row. Without them the
  // refusal would be about a missing view and not about the items.
  const Controle<X> uma_grade[] = {{.membro = em<&X::Grade>, .nome = "Grade"}};
  const Visao<X> uma_visao[] = {{.membro = so<TcxGridDBTableView>, .nome = "V", .grade = "Grade", .fonte = "DS_Outra"}};
  const Coluna<X> itens_sem_lista[] = {{.membro = so<TcxGridDBColumn>, .visao = "V", .campo = "X", .titulo = "X",
                                        .itens = {"A"}}};
  ConfereRecusas<TF_Extras>({
      {"items on an edit", [&](X* w) { Monta(w, {.controles = itens_num_edit, .fonte_posterior = true}); },
       "TF_Extras, controle 1 (E): TDBEdit não tem itens"},
      {"scroll bars on an edit", [&](X* w) { Monta(w, {.controles = rolagem_num_edit}); },
       "TF_Extras, controle 1 (E): TEdit não é um memo"},
      {"focus of a button", [&](X* w) { Monta(w, {.controles = foco_num_botao}); },
       "TF_Extras, controle 1 (B): o foco B não cabe no rótulo"},
      {"items without a list editor",
       [&](X* w) { Monta(w, {.controles = uma_grade, .visoes = uma_visao, .colunas = itens_sem_lista}); },
       "TF_Extras, coluna 1 (X): itens numa coluna sem editor de lista"},
  });
}

// A check box bound to a row already open shows that row's stored value: a window built
// for each use over the same row.
TEST(MontaJanela, CheckBoxOverAnOpenRowShowsItsStoredValue) {
  // Owns the rows and the source, and outlives both windows built in the loop, as a calling window
  // would.
  auto* dono = new TForm(nullptr);
  auto* linhas = new TClientDataSet(dono);
  // An in-memory table with a single text column of length 1. It stays open with one posted row,
  // so no database is needed.
  linhas->FieldDefs()->Add("FLAG", ftString, 1);
  linhas->CreateDataSet();
  linhas->Append();
  linhas->FieldByName("FLAG")->SetAsString("1");
  linhas->Post();
  auto* fonte = new TDataSource(dono);
  fonte->SetDataSet(linhas);
  // The row says nothing about checked values, so the text 1 has to count as checked and 0 as
  // unchecked by default.
  const Controle<X> controles[] = {{so<TDBCheckBox>, "Caixa", "", "Marca", "FLAG"}};
  for (const char* antes : {"1", "0"}) {
    SCOPED_TRACE(antes);
    // The value is posted before the window is built. The box therefore meets a settled row and
    // has to take its state from it on binding, without a later data change that would put it
    // right.
    linhas->Edit();
    linhas->FieldByName("FLAG")->SetAsString(antes);
    linhas->Post();
    auto* w = new TF_Extras(nullptr);
    Monta(w, {.controles = controles, .fonte = fonte});
    auto* caixa = dynamic_cast<TDBCheckBox*>(w->FindComponent("Caixa"));
    ASSERT_NE(caixa, nullptr);
    // A box showing the other state would write the value the row already has.
    EXPECT_EQ(caixa->Checked(), std::string(antes) == "1");
    w->Free();
  }
  dono->Free();
}

// Each refusal names the window, the table, the row's number and its name.
TEST(MontaJanela, RowsItCannotApplyAreRefusedNamed) {
  const Controle<W> pai_desconhecido[] = {{so<TLabel>, "Label1", "Painel9", "X"}};
  const Controle<W> rotulo_com_campo[] = {{so<TLabel>, "Label1", "", "", "CODIGO"}};
  const Controle<W> botao_so_leitura[] = {{so<TSpeedButton>, "B", "", "", "", "", kSoLeitura}};
  // What makes this row fail lies partly in the call: Monta gets neither fonte nor
  // fonte_posterior. With either of them a bound row that names no source is accepted, as other
  // tests show.
  const Controle<W> sem_fonte[] = {{so<TDBEdit>, "E", "", "", "CODIGO"}};
  // The handler fits an exit event; it is the label that has none, and a label is a component the
  // build does find.
  const Evento<W> evento_que_falta[] = {{"Label1", Saida<&W::DBEdit1Exit>}};
  const Controle<W> um_rotulo[] = {{so<TLabel>, "Label1", "", "X"}};
  // A code field has to be placed after something that exists; Nenhum is neither a row of this
  // build nor a component the window had before.
  const CampoCodigo<W> campo_perdido[] = {{"Nenhum", "", "", "", em<&W::edMoeda>, "edMoeda", "C"}};
  const Controle<W> uma_grade[] = {{em<&W::Grade>, "Grade", ""}};
  const Visao<W> uma_visao[] = {{em<&W::Visao1>, "Visao1", "Grade", ""}};
  const Coluna<W> banda_sem_bandas[] = {{so<TcxGridDBColumn>, "Visao1", "VALOR", "Valor", 0, kColunaNormal,
                                         kTexto, "", -1, "", "", "", "", "", 2}};
  const Visao<W> bandas_numa_tabela[] = {{em<&W::Visao1>, "Visao1", "", "", kVisaoNormal, "", "", "", {"Um"}}};
  // The row itself can be built; what does not fit is the object passed as conexao, a data source.
  // The message still names the query row, because that is where the connection is needed.
  const Consulta<W> consulta_sem_conexao[] = {{so<TFDQuery>, "Q", "SELECT 1 FROM DUAL", ""}};
  // Row numbers count from 1. A column row is named by its field, such as VALOR, a code field by
  // its edit, such as edMoeda, and an event row by the component it wants to bind.
  ConfereRecusas<TF_Amostra>({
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
      {"band of a column outside a banded view",
       [&](W* w) { Monta(w, {.controles = uma_grade, .visoes = uma_visao, .colunas = banda_sem_bandas}); },
       "TF_Amostra, coluna 1 (VALOR): TcxGridDBColumn não fica numa banda"},
      {"bands on a view without bands", [&](W* w) { Monta(w, {.visoes = bandas_numa_tabela}); },
       "TF_Amostra, visão 1 (Visao1): TcxGridDBTableView não tem bandas"},
      {"a connection that is none",
       [&](W* w) { Monta(w, {.consultas = consulta_sem_conexao, .conexao = w->Fonte}); },
       "TF_Amostra, consulta 1 (Q): TDataSource não é uma conexão"},
  });
}

// The rows' further fields: a label's focus control, a list's items, a lookup box's list,
// a check box checked before any event is bound, upper case, a tool bar button and
// separator, a date without time, the columns' centred title, read-only pop-up memo and band,
// and a handler of the sender alone.
class TF_Mais : public TForm {
  KORVA_CLASS(TF_Mais)
 public:
  explicit TF_Mais(TComponent* owner) : TForm(owner) {
    SetName("F_Mais");
    // Made in the constructor, so that the lookup box and the views can find it by name during the
    // build.
    Lista = new TDataSource(this);
    Lista->SetName("DS_Lista");
  }
  TDataSource* Lista;
  TLabel* Rotulo = nullptr;
  TEdit* Nome = nullptr;
  TComboBox* Tipo = nullptr;
  TDBLookupComboBox* Empresa = nullptr;
  TCheckBox* Ativo = nullptr;
  TSpeedButton* B_Barra = nullptr;
  TToolButton* Separador = nullptr;
  TcxDateEdit* Data = nullptr;
  TcxGrid* Grade = nullptr;
  TcxGridDBTableView* Visao = nullptr;
  TcxGridDBColumn* VisaoPRODUTOS = nullptr;
  TDBGrid* Tabela = nullptr;
  TcxGrid* Bandas = nullptr;
  TcxGridDBBandedTableView* VisaoBandas = nullptr;
  TcxGridDBBandedColumn* Quantidade = nullptr;
  int cliques = 0;
  // Keeps the sender, so the test can compare it with the view and not just learn that the handler
  // ran.
  TObject* celula = nullptr;
  void AtivoClick(TObject*) { ++cliques; }
  void VisaoCellClick(TObject* Sender) { celula = Sender; }
};

TEST(MontaJanela, LabelFocusItemsListsChecksAndColumnKinds) {
  using M = TF_Mais;
  // Positional and named rows may stand in one table. Rotulo asks for the focus of Nome, which is
  // built after it. kBarra is one mark with two effects, a flat button that shows its hint, and
  // kSoData takes away both the display and the saving of the time. Empresa names the source, key
  // and shown field of its list, which are separate from a bound field.
  const Controle<M> controles[] = {
      {.membro = em<&M::Rotulo>, .nome = "Rotulo", .titulo = "Nome", .foco = "Nome"},
      {em<&M::Nome>, "Nome", "", "", "", "", kMaiusculas | kTab},
      {so<TEdit>, "Fora", "", "", "", "", kSemTab},
      {.membro = em<&M::Tipo>, .nome = "Tipo", .marcas = kSoLista, .itens = {"Um", "Dois"}},
      {.membro = em<&M::Empresa>, .nome = "Empresa", .lista = "DS_Lista", .chave = "CODIGO", .exibe = "NOME"},
      {em<&M::Ativo>, "Ativo", "", "Ativo", "", "", kMarcado},
      {em<&M::B_Barra>, "B_Barra", "", "&Barra", "", "Uma barra", kBarra},
      {em<&M::Separador>, "Separador", "", "", "", "", kSeparador},
      {em<&M::Data>, "Data", "", "", "", "", kSoData},
      {em<&M::Grade>, "Grade", "", "", "", "", kCliente},
      {em<&M::Bandas>, "Bandas"},
      {em<&M::Tabela>, "Tabela"},
  };
  const Visao<M> visoes[] = {{em<&M::Visao>, "Visao", "Grade", "DS_Lista"},
                             {em<&M::VisaoBandas>, "VisaoBandas", "Bandas", "DS_Lista"}};
  // The same row type serves the views and a plain data grid. The last row names Tabela, which is
  // a control and not a view, so it becomes an entry in that grid's own column list, with its
  // title and width; it has no member to fill.
  const Coluna<M> colunas[] = {
      {so<TcxGridDBColumn>, "Visao", "CODIGO", "Código", 0, kTituloCentrado},
      {em<&M::VisaoPRODUTOS>, "Visao", "PRODUTOS", "Produtos", 0, kEditorSoLeitura, kMemoPopup},
      {.membro = em<&M::Quantidade>,
       .visao = "VisaoBandas",
       .campo = "QUANTIDADE",
       .titulo = "Volume",
       .banda = 1},
      {{}, "Tabela", "NOME", "Nome", 400, kTituloCentrado},
  };
  // The cell click event passes more than the sender, while the handler takes the sender alone, so
  // its row uses an adapter in place of a direct binding.
  const Evento<M> eventos[] = {
      {"Ativo", Clique<&M::AtivoClick>},
      {"Visao", remetente<&TcxCustomGridTableView::OnCellClick, &M::VisaoCellClick>},
  };
  auto* w = new TF_Mais(nullptr);
  Monta(w, {.controles = controles, .visoes = visoes, .colunas = colunas, .eventos = eventos});
  EXPECT_EQ(w->Rotulo->FocusControl, w->Nome);  // a control built after the label
  EXPECT_EQ(w->Nome->CharCase, ecUpperCase);
  EXPECT_TRUE(w->Nome->TabStop);
  auto* fora = dynamic_cast<TEdit*>(w->FindComponent("Fora"));
  ASSERT_NE(fora, nullptr);
  EXPECT_FALSE(fora->TabStop);  // an edit starts in it
  ASSERT_EQ(w->Tipo->Items().Count(), 2);
  EXPECT_EQ(w->Tipo->Items().Strings(1), "Dois");
  EXPECT_EQ(w->Tipo->Style, csDropDownList);
  EXPECT_EQ(w->Empresa->ListSource, w->Lista);
  EXPECT_EQ(w->Empresa->KeyField, "CODIGO");
  EXPECT_EQ(w->Empresa->ListField, "NOME");
  EXPECT_TRUE(w->Ativo->Checked());
  EXPECT_EQ(w->cliques, 0);  // checked before its handler was bound
  EXPECT_TRUE(w->B_Barra->Flat);
  EXPECT_TRUE(w->B_Barra->ShowHint);
  EXPECT_EQ(w->B_Barra->Hint, "Uma barra");
  EXPECT_EQ(w->Separador->Style, tbsSeparator);
  EXPECT_FALSE(w->Data->Properties.SaveTime);
  EXPECT_FALSE(w->Data->Properties.ShowTime);
  EXPECT_EQ(w->Visao->Columns(0)->HeaderAlignmentHorz, taCenter);
  // Centring is set column by column: the neighbour without the mark keeps its title on the left.
  EXPECT_EQ(w->VisaoPRODUTOS->HeaderAlignmentHorz, taLeftJustify);
  EXPECT_EQ(w->VisaoPRODUTOS->PropertiesClassName(), "TcxPopupEditProperties");
  EXPECT_TRUE(w->VisaoPRODUTOS->Properties()->ReadOnly);
  EXPECT_EQ(w->Quantidade->Position.BandIndex, 1);
  ASSERT_EQ(w->Tabela->Columns().Count(), 1);
  EXPECT_EQ(w->Tabela->Columns().Items(0)->Title.Alignment, taCenter);
  EXPECT_EQ(w->Tabela->Columns().Items(0)->Width, 400);
  EXPECT_FALSE(w->Visao->Columns(0)->Properties()->ReadOnly);
  // A handler of the sender alone on an event that passes more.
  bool tratado = false;
  // Five arguments go in and the adapter passes on the first, so the handler must have received
  // the view.
  w->Visao->OnCellClick(w->Visao, nullptr, mbLeft, TShiftState(), tratado);
  EXPECT_EQ(w->celula, w->Visao);
  w->Free();
}

// A window whose bound controls edit another window's rows: fields now, data source later.
TEST(MontaJanela, DataSourceHandedOverLater) {
  const Controle<W> controles[] = {
      {em<&W::Panel1>, "Panel1"},
      {em<&W::DBEdit1>, "DBEdit1", "Panel1", "", "CODIGO"},
      {em<&W::Caixa>, "Caixa", "Panel1", "Ativo", "ATIVO"},
  };
  // This code field has no button, which is what the empty member and the empty name say, and no
  // label either. The edit and its text are still built and must take part in the later handover
  // of the source.
  const CampoCodigo<W> campos[] = {
      {"DBEdit1",
       "Panel1",
       "",
       "",
       em<&W::edMoeda>,
       "edMoeda",
       "CODIGO_MOEDA",
       {},
       "",
       {{"DBText1", "NOME_MOEDA"}}},
  };
  auto* w = new TF_Amostra(nullptr);
  Monta(w, {.controles = controles, .campos = campos, .fonte_posterior = true});
  EXPECT_EQ(w->DBEdit1->DataField(), "CODIGO");
  EXPECT_EQ(w->DBEdit1->DataSource(), nullptr);
  EXPECT_TRUE(w->DBEdit1->TabStop);
  auto* texto = dynamic_cast<TDBText*>(w->FindComponent("DBText1"));
  ASSERT_NE(texto, nullptr);
  // One call reaches the plain edit, the check box through its DataBinding, and the edit and the
  // text made by the code field. The field names set during the build remain, since the text still
  // shows NOME_MOEDA.
  LigaFonte(w, w->Fonte);
  EXPECT_EQ(w->DBEdit1->DataSource(), w->Fonte);
  EXPECT_EQ(w->DBEdit1->DataField(), "CODIGO");
  EXPECT_EQ(w->Caixa->DataBinding.DataSource(), w->Fonte);
  EXPECT_EQ(w->edMoeda->DataSource(), w->Fonte);
  EXPECT_EQ(texto->DataSource(), w->Fonte);
  EXPECT_EQ(texto->DataField, "NOME_MOEDA");
  w->Free();
}

// The new fields refuse what they cannot apply, naming the row.
TEST(MontaJanela, FurtherFieldsRefusedNamed) {
  using M = TF_Mais;
  // Most of these rows give a label a mark or setting that belongs to another kind of control, so
  // the kind in the message is TLabel and the reason changes with the mark.
  const Controle<M> rotulo_marcado[] = {{so<TLabel>, "L", "", "X", "", "", kMarcado}};
  const Controle<M> rotulo_barra[] = {{so<TLabel>, "L", "", "X", "", "", kBarra}};
  const Controle<M> botao_separador[] = {{so<TSpeedButton>, "B", "", "", "", "", kSeparador}};
  const Controle<M> rotulo_data[] = {{so<TLabel>, "L", "", "X", "", "", kSoData}};
  const Controle<M> rotulo_lista[] = {{so<TLabel>, "L", "", "X", "", "", kSoLista}};
  const Controle<M> rotulo_itens[] = {{.membro = so<TLabel>, .nome = "L", .itens = {"a"}}};
  // The name can be judged only after the controls are built, because a label may point to a later
  // one; the refusal still has to report the row that asked for it.
  const Controle<M> foco_perdido[] = {{.membro = so<TLabel>, .nome = "L", .foco = "Nada"}};
  const Controle<M> grade[] = {{em<&M::Grade>, "Grade"}};
  const Visao<M> visao[] = {{em<&M::Visao>, "Visao", "Grade", "DS_Lista"}};
  const Coluna<M> banda_sem_bandas[] = {
      {.membro = so<TcxGridDBColumn>, .visao = "Visao", .campo = "X", .titulo = "X", .banda = 1}};
  // DS_Lista exists in this window, so the name is fine; an edit simply has no list to fill.
  const Controle<M> lista_errada[] = {{.membro = so<TEdit>, .nome = "E", .lista = "DS_Lista"}};
  ConfereRecusas<TF_Mais>({
      {"checked label", [&](M* w) { Monta(w, {.controles = rotulo_marcado}); },
       "TF_Mais, controle 1 (L): TLabel não fica marcado"},
      {"tool bar label", [&](M* w) { Monta(w, {.controles = rotulo_barra}); },
       "TF_Mais, controle 1 (L): TLabel não é um botão plano"},
      {"speed button as a separator", [&](M* w) { Monta(w, {.controles = botao_separador}); },
       "TF_Mais, controle 1 (B): TSpeedButton não separa a barra"},
      {"label as a date", [&](M* w) { Monta(w, {.controles = rotulo_data}); },
       "TF_Mais, controle 1 (L): TLabel não é uma data"},
      {"label as a list", [&](M* w) { Monta(w, {.controles = rotulo_lista}); },
       "TF_Mais, controle 1 (L): TLabel não é uma lista"},
      {"label with items", [&](M* w) { Monta(w, {.controles = rotulo_itens}); },
       "TF_Mais, controle 1 (L): TLabel não tem itens"},
      {"focus on nothing", [&](M* w) { Monta(w, {.controles = foco_perdido}); },
       "TF_Mais, controle 1 (L): não há componente Nada"},
      {"band of a plain view's column",
       [&](M* w) { Monta(w, {.controles = grade, .visoes = visao, .colunas = banda_sem_bandas}); },
       "TF_Mais, coluna 1 (X): TcxGridDBColumn não fica numa banda"},
      {"list of an edit", [&](M* w) { Monta(w, {.controles = lista_errada}); },
       "TF_Mais, controle 1 (E): TEdit não é uma caixa de consulta"},
  });
}

// Radio items, a bound edit out of the tab order, a data grid's source, the members of a
// code field's label and text, a code field after a component the window already had, the
// update object a query row makes, centred titles, view footer sums and bands.
class TF_AmostraItens : public TForm {
  KORVA_CLASS(TF_AmostraItens)
 public:
  explicit TF_AmostraItens(TComponent* owner) : TForm(owner) {
    SetName("F_AmostraItens");
    // Fonte is the first component, so what the build adds starts at index 1; the order checks in
    // the next test count from there.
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
// The pairs are caption and stored value, and the number after those of Tolerancia is its count of
// columns. The empty places in between have to be written because the rows are positional. Lista
// names DS_Itens, so the build's default source does not apply to it.
const Controle<WI> kControlesItens[] = {
    {em<&WI::Tipo>, "Tipo", "", "Tipo", "TIPO", "", 0, "", "", {}, "", "", "", {{"Filiais", "F"}, {"Invoice", "I"}}},
    {em<&WI::Tolerancia>, "Tolerancia", "", "Tolerância", "TOLERANCIA", "", 0, "", "", {}, "", "", "",
     {{"Percentual", "E"}, {"Peso", "P"}}, 2},
    {em<&WI::Grade>, "Grade", ""},
    {em<&WI::Lista>, "Lista", "", "", "", "", kSoLeitura, "DS_Itens"},
    {em<&WI::Saldo>, "Saldo", "", "", "SALDO", "", kSoLeitura | kSemTab},
};
// The second code field has two texts. The two members at its end take the label and the first
// text; the second text, txtCifra, has no member and can be reached only by its name.
const CampoCodigo<WI> kCamposItens[] = {
    // after a component the window had before the build: first of all
    {"DS_Amostra", "", "lblPrimeiro", "Primeiro", so<TDBEdit>, "edPrimeiro", "PRIMEIRO"},
    {"Tolerancia", "", "lblMoeda", "Moeda", em<&WI::edMoeda>, "edMoeda", "CODIGO_MOEDA", {}, "",
     {{"txtMoeda", "NOME_MOEDA"}, {"txtCifra", "CIFRA"}}, {}, {}, {}, em<&WI::lblMoeda>, em<&WI::txtMoeda>},
};
const Visao<WI> kVisoesItens[] = {{em<&WI::Visao>, "Visao", "Grade", "DS_Itens"}};
// VALOR sets its footer format and, at the far end, band 1. The last row leaves out member and
// type and goes to the plain data grid, where the mark for a centred title works as well.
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
  // The plain radio group holds captions and stored values in two parallel lists, so the order of
  // one must match the other. The grid-suite group keeps each pair together in one entry.
  EXPECT_EQ(w->Tipo->Items().Text(), "Filiais\r\nInvoice\r\n");
  EXPECT_EQ(w->Tipo->Values.Text(), "F\r\nI\r\n");
  ASSERT_EQ(w->Tolerancia->Properties.Items.size(), 2u);
  EXPECT_EQ(w->Tolerancia->Properties.Items[1].Caption, "Peso");
  EXPECT_EQ(w->Tolerancia->Properties.Items[1].Value, Variant("P"));
  EXPECT_EQ(w->Tolerancia->Properties.Columns, 2);
  ASSERT_GE(w->ControlCount(), 3);
  // The code field tied to DS_Amostra has no control row to wait for, so its label and edit come
  // even before Tipo, the first control row.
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
  const Controle<WI> itens_num_painel[] = {{so<TPanel>, "P", "", "", "", "", 0, "", "", {}, "", "", "", {{"A", "a"}}}};
  // A plain radio group can show captions but has nowhere to keep a stored value, so it is the
  // value a that is refused here and not the item as such.
  const Controle<WI> valor_num_radio_simples[] = {
      {so<TRadioGroup>, "R", "", "", "", "", 0, "", "", {}, "", "", "", {{"A", "a"}}}};
  const Controle<WI> uma_grade[] = {{em<&WI::Grade>, "Grade", ""}};
  // DS_Amostra exists, so the name can be resolved; the panel has nothing to bind a source to.
  const Controle<WI> painel_com_fonte[] = {{so<TPanel>, "P", "", "", "", "", 0, "DS_Amostra"}};
  const Visao<WI> visao_simples[] = {{so<TcxGridDBTableView>, "V", "Grade", ""}};
  // The band is the last of fifteen positional values. The grid and the view before it are valid,
  // so the build stops at the column.
  const Coluna<WI> banda_fora[] = {
      {so<TcxGridDBColumn>, "V", "X", "X", 0, 0, kTexto, "", -1, "", "", "", "", "", 1}};
  ConfereRecusas<TF_AmostraItens>({
      {"items on a panel", [&](WI* w) { Monta(w, {.controles = itens_num_painel}); },
       "TF_AmostraItens, controle 1 (P): TPanel não tem itens"},
      {"a value on a plain radio group", [&](WI* w) { Monta(w, {.controles = valor_num_radio_simples}); },
       "TF_AmostraItens, controle 1 (R): TRadioGroup não guarda valores"},
      {"a data source on a panel", [&](WI* w) { Monta(w, {.controles = painel_com_fonte}); },
       "TF_AmostraItens, controle 1 (P): TPanel não se liga a uma fonte de dados"},
      {"a band on a plain view's column",
       [&](WI* w) { Monta(w, {.controles = uma_grade, .visoes = visao_simples, .colunas = banda_fora}); },
       "TF_AmostraItens, coluna 1 (X): TcxGridDBColumn não fica numa banda"},
  });
}

// A tab's part: its members and handlers in a struct of its own, its components owned by
// the window and placed on the window's page; names resolve among the window's components.
struct ParteAmostra {
  TcxGrid* Grade = nullptr;
  TcxGridDBTableView* Visao1 = nullptr;
  TSpeedButton* b_parte = nullptr;
  TFDQuery* Q_Parte = nullptr;
  TDataSource* DS_Parte = nullptr;
  int cliques = 0;
  // Counts on the part. The window has a counter of the same name, which lets the test see on
  // which object a click arrived.
  void b_parteClick(TObject*) { ++cliques; }
};

TEST(MontaJanela, APartHoldsItsMembersAndHandlersAndTheWindowOwnsItsComponents) {
  using P = ParteAmostra;
  // The names used for the part, such as GradeParte and VisaoParte, differ from those in the
  // window, because both sets end up among the components of one owner and are looked up there by
  // name.
  static const Consulta<P> consultas[] = {
      {em<&P::Q_Parte>, "Q_Parte", "SELECT 1 FROM DUAL", "", kDireta, em<&P::DS_Parte>, "DS_Parte"}};
  static const Controle<P> controles[] = {
      {em<&P::Grade>, "GradeParte", "Aba1", "", "", "", kCliente},
      {em<&P::b_parte>, "b_parte", "Aba2", "", "", "Parte"},
      {so<TLabel>, "Rotulo", "Aba2", "Valor"},
  };
  static const Visao<P> visoes[] = {{em<&P::Visao1>, "VisaoParte", "GradeParte", "DS_Parte"}};
  static const Evento<P> eventos[] = {{"b_parte", Clique<&P::b_parteClick>}};
  auto* w = new TF_Amostra(nullptr);
  // The window is built first, since the part's rows name its pages Aba1 and Aba2 as parents.
  Monta(w, {.controles = kControles, .abas = kAbas, .fonte = w->Fonte});
  auto* conexao = new TFDConnection(w);
  // The button's handler works on this object, so it has to live for as long as the button can be
  // clicked. The window is freed at the end of the test, before parte goes out of scope.
  ParteAmostra parte;
  // In this form the object holding members and handlers is separate from the window that owns the
  // components and resolves the names.
  Monta(w, parte,
        {.consultas = consultas,
         .controles = controles,
         .visoes = visoes,
         .eventos = eventos,
         .fonte = w->Fonte,
         .conexao = conexao});
  ASSERT_NE(parte.Grade, nullptr);
  EXPECT_EQ(parte.Grade->Parent(), w->Aba1);
  EXPECT_EQ(w->FindComponent("VisaoParte"), parte.Visao1);
  EXPECT_EQ(parte.b_parte->Owner(), w);
  EXPECT_EQ(parte.b_parte->Parent(), w->Aba2);
  EXPECT_EQ(w->FindComponent("b_parte"), parte.b_parte);
  EXPECT_EQ(parte.Q_Parte->Owner(), w);
  EXPECT_EQ(parte.Q_Parte->Connection(), conexao);
  EXPECT_EQ(parte.DS_Parte->DataSet(), parte.Q_Parte);
  EXPECT_EQ(w->FindComponent("Rotulo")->Owner(), w);
  parte.b_parte->Click();
  EXPECT_EQ(parte.cliques, 1);
  // The window's counter staying at 0 shows that the handler was bound to the part and not to the
  // window of the same build.
  EXPECT_EQ(w->cliques, 0);
  // A row naming what neither the window nor an earlier row has is refused with the window named.
  static const Controle<P> perdido[] = {{em<&P::b_parte>, "b_outro", "Aba9"}};
  // A new part, so the refused build cannot touch the members checked above.
  ParteAmostra outra;
  EXPECT_THROW(Monta(w, outra, {.controles = perdido}), Exception);
  w->Free();
}

}  // namespace
