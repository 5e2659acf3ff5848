// The layout builder: rows become components in order, bound and wired; a row it cannot
// apply stops the build naming the window and the row.
#include <gtest/gtest.h>

#include "framework/U_MontaJanela.h"
#include "platform/data/bde.h"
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

// The rows' further settings: text limits and case, scroll bars, hints, flat buttons, a
// label's focus and a control's menu (found once every row is built), radio items, update
// objects made with their query, controls whose source comes later, the views' options,
// keys and bands, and the columns' editors, styles, bands, groups and sums.
class TF_Mais : public TForm {
  KORVA_CLASS(TF_Mais)
 public:
  explicit TF_Mais(TComponent* owner) : TForm(owner) {
    SetName("F_Mais");
    Outra = new TDataSource(this);
    Outra->SetName("DS_Outra");
    Cinza.Color = clSilver;
  }
  TDataSource* Outra;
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
  void BandasTIPOPropertiesValidate(TObject*, Variant&, std::string&, bool&) { ++validacoes; }
};

using M = TF_Mais;

const Consulta<M> kConsultasMais[] = {
    {.membro = em<&M::Q_Itens>, .nome = "Q_Itens", .sql = "SELECT 1 X FROM DUAL", .marcas = kCache,
     .membro_fonte = em<&M::DS_Itens>, .fonte = "DS_Itens", .atualizacao = "Upd_Itens",
     .membro_atualizacao = em<&M::Upd_Itens>},
};
const Controle<M> kControlesMais[] = {
    {.membro = em<&M::lblNome>, .nome = "lblNome", .titulo = "Nome", .foco = "edNome"},
    {.membro = em<&M::edNome>, .nome = "edNome", .campo = "NOME", .marcas = kMaiusculas, .maximo = 40,
     .menu = "Menu"},
    {.membro = em<&M::mmObs>, .nome = "mmObs", .campo = "OBS", .marcas = kRolagem | kSemTab, .maximo = 500},
    {.membro = em<&M::b_Plano>, .nome = "b_Plano", .titulo = "...", .dica = "Pesquisa", .marcas = kMostraDica | kPlano},
    {.membro = em<&M::rgTipo>, .nome = "rgTipo", .titulo = "Tipo", .campo = "TIPO",
     .itens = {{"Normal", "N"}, {"Outro", "O"}}, .colunas = 2},
    {.membro = em<&M::rgCx>, .nome = "rgCx", .campo = "CATEGORIA", .itens = {{"Com", "C"}, {"Sem", "S"}}},
    {.membro = em<&M::txFora>, .nome = "txFora", .campo = "FORA", .fonte = "DS_Outra"},
    {.membro = em<&M::Grade>, .nome = "Grade", .menu = "Menu"},
    {.membro = em<&M::Menu>, .nome = "Menu"},
};
const Visao<M> kVisoesMais[] = {
    {.membro = em<&M::Bandas>, .nome = "Bandas", .grade = "Grade", .fonte = "DS_Itens",
     .marcas = kSemConfirmar | kEnterProxima | kTabCelula | kLinhaInteira | kEditorSempre | kRodapeGrupos,
     .chave = "ID", .texto_linha_nova = "Clique aqui", .bandas = {"", "Quantidade"}},
    {.membro = em<&M::Detalhe>, .nome = "Detalhe", .grade = "", .fonte = "DS_Itens", .mestre = "ID"},
};
const Coluna<M> kColunasMais[] = {
    {.membro = em<&M::BandasTIPO>, .visao = "Bandas", .campo = "TIPO", .titulo = "Tipo",
     .marcas = kPostaJa | kListaFixa, .editor = kCombo, .estilo = &M::Cinza, .banda = 1,
     .itens = {"Peso", "Unidade"}},
    {.membro = so<TcxGridDBBandedColumn>, .visao = "Bandas", .campo = "GRUPO", .titulo = "Grupo",
     .marcas = kOculta, .grupo = 0},
    {.membro = so<TcxGridDBBandedColumn>, .visao = "Bandas", .campo = "VALOR", .titulo = "Valor",
     .marcas = kSomaDados, .rodape = ",0.00"},
    {.membro = so<TcxGridDBColumn>, .visao = "Detalhe", .campo = "OBS", .titulo = "Obs",
     .marcas = kEditorLeitura, .editor = kMemo},
    {.membro = so<TcxGridDBColumn>, .visao = "Detalhe", .campo = "ARQUIVO", .titulo = "Arquivo", .editor = kLink},
    {.membro = so<TcxGridDBColumn>, .visao = "Detalhe", .campo = "PLACA", .titulo = "Placa", .marcas = kCaixaAlta},
};
const Evento<M> kEventosMais[] = {
    {"rgCx", ao<&TcxCustomEditProperties::OnChange, &M::rgCxPropertiesChange>},
    {"BandasTIPO", ao<&TcxCustomEditProperties::OnValidate, &M::BandasTIPOPropertiesValidate>},
};

TEST(MontaJanela, FurtherSettingsOfTheRowsAndSourcesGivenLater) {
  auto* w = new TF_Mais(nullptr);
  Monta(w, {.consultas = kConsultasMais,
            .controles = kControlesMais,
            .visoes = kVisoesMais,
            .colunas = kColunasMais,
            .eventos = kEventosMais,
            .fonte_depois = true});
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
  ASSERT_EQ(w->rgCx->Properties.Items.size(), 2u);
  EXPECT_EQ(w->rgCx->Properties.Items[1].Value, Variant("S"));
  // Bound controls wait for their source; the one with a source of its own has it.
  EXPECT_EQ(w->edNome->DataField(), "NOME");
  EXPECT_EQ(w->edNome->DataSource(), nullptr);
  EXPECT_EQ(w->txFora->DataSource(), w->Outra);
  auto* ordem = new TDataSource(w);
  TrocaFonte(w, nullptr, ordem);
  EXPECT_EQ(w->edNome->DataSource(), ordem);
  EXPECT_EQ(w->rgCx->DataBinding.DataSource(), ordem);
  EXPECT_EQ(w->txFora->DataSource(), w->Outra);
  auto* outra = new TDataSource(w);
  TrocaFonte(w, ordem, outra);
  EXPECT_EQ(w->mmObs->DataSource(), outra);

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
  EXPECT_EQ(w->Detalhe->DataController().DetailKeyFieldNames, "ID");
  EXPECT_EQ(w->Detalhe->DataController().MasterKeyFieldNames, "ID");
  auto& tipo = w->BandasTIPO->PropertiesOf<TcxComboBoxProperties>();
  EXPECT_EQ(tipo.Items.Count(), 2);
  EXPECT_EQ(tipo.DropDownListStyle, csDropDownList);
  EXPECT_TRUE(tipo.ImmediatePost);
  EXPECT_EQ(w->BandasTIPO->Styles.Color, clSilver);
  EXPECT_EQ(w->BandasTIPO->Position.BandIndex, 1);
  EXPECT_EQ(v->Columns(1)->GroupIndex, 0);
  ASSERT_EQ(v->DataController().Summary.FooterSummaryCount(), 1);
  EXPECT_EQ(v->DataController().Summary.FooterSummaryItems(0)->Column, v->Columns(2));
  EXPECT_EQ(v->DataController().Summary.FooterSummaryItems(0)->Format, ",0.00");
  EXPECT_EQ(v->Columns(2)->Summary.FooterFormat, "");
  EXPECT_EQ(w->Detalhe->Columns(0)->PropertiesClassName(), "TcxMemoProperties");
  EXPECT_TRUE(w->Detalhe->Columns(0)->Properties()->ReadOnly);
  EXPECT_TRUE(w->Detalhe->Columns(1)->PropertiesOf<TcxHyperLinkEditProperties>().SingleClick);
  EXPECT_EQ(w->Detalhe->Columns(2)->PropertiesOf<TcxTextEditProperties>().CharCase, ecUpperCase);

  w->rgCx->Properties.OnChange(w->rgCx);
  Variant valor;
  std::string erro;
  bool falhou = false;
  w->BandasTIPO->Properties()->OnValidate(w->BandasTIPO, valor, erro, falhou);
  EXPECT_EQ(w->mudancas, 1);
  EXPECT_EQ(w->validacoes, 1);
  w->Free();
}

TEST(MontaJanela, FurtherSettingsItCannotApplyAreRefused) {
  const Controle<M> itens_num_edit[] = {{.membro = so<TDBEdit>, .nome = "E", .itens = {{"A", "a"}}}};
  const Controle<M> rolagem_num_edit[] = {{.membro = so<TEdit>, .nome = "E", .marcas = kRolagem}};
  const Controle<M> foco_num_botao[] = {{.membro = so<TSpeedButton>, .nome = "B", .foco = "B"}};
  const Controle<M> uma_grade[] = {{.membro = em<&M::Grade>, .nome = "Grade"}};
  const Visao<M> uma_visao[] = {{.membro = so<TcxGridDBTableView>, .nome = "V", .grade = "Grade", .fonte = "DS_Outra"}};
  const Coluna<M> banda_sem_bandas[] = {{.membro = so<TcxGridDBColumn>, .visao = "V", .campo = "X", .titulo = "X",
                                         .banda = 1}};
  const Coluna<M> itens_sem_lista[] = {{.membro = so<TcxGridDBColumn>, .visao = "V", .campo = "X", .titulo = "X",
                                        .itens = {"A"}}};
  struct Caso {
    const char* nome;
    std::function<void(M*)> monta;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"items on an edit", [&](M* w) { Monta(w, {.controles = itens_num_edit, .fonte_depois = true}); },
       "TF_Mais, controle 1 (E): TDBEdit não tem itens"},
      {"scroll bars on an edit", [&](M* w) { Monta(w, {.controles = rolagem_num_edit}); },
       "TF_Mais, controle 1 (E): TEdit não é um memo"},
      {"focus of a button", [&](M* w) { Monta(w, {.controles = foco_num_botao}); },
       "TF_Mais, controle 1 (B): B não é o foco de um rótulo"},
      {"band of a plain view's column",
       [&](M* w) { Monta(w, {.controles = uma_grade, .visoes = uma_visao, .colunas = banda_sem_bandas}); },
       "TF_Mais, coluna 1 (X): TcxGridDBColumn não fica numa banda"},
      {"items without a list editor",
       [&](M* w) { Monta(w, {.controles = uma_grade, .visoes = uma_visao, .colunas = itens_sem_lista}); },
       "TF_Mais, coluna 1 (X): itens numa coluna sem editor de lista"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto* w = new TF_Mais(nullptr);
    try {
      c.monta(w);
      ADD_FAILURE() << "built";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, std::string("Leiaute: ") + c.mensagem);
    }
    w->Free();
  }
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

}  // namespace
