#pragma once
// A window's layout as tables, built by one builder. A window declares, at the top of its
// unit, its controls, tab pages, queries, grid columns, code fields and event bindings as
// rows; its constructor calls Monta and keeps only behaviour. Rows are applied in order,
// so ownership and tab order follow the table; a row that cannot be applied (an unknown
// parent, a control that cannot bind a field, an event its control does not have) stops
// the build with the window and the row named.
//
//   using W = TF_X;
//   const leiaute::Controle<W> kControles[] = {
//       {em<&W::Panel1>, "Panel1", "", "", "", "", leiaute::kTopo},
//       {so<TLabel>, "Label1", "Panel1", "Empresa"},
//       {em<&W::DBEdit1>, "DBEdit1", "Panel1", "", "CODIGO_EMPRESA"},
//   };
//   const leiaute::Evento<W> kEventos[] = {{"b_empresa", leiaute::Clique<&W::b_empresaClick>}};
//   leiaute::Monta(this, {.controles = kControles, .eventos = kEventos, .fonte = ds});
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/classes.h"
#include "platform/data/db.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/stdctrls.h"

namespace leiaute {

// ---- where a row's component goes -----------------------------------------------------

template <class W>
using Criador = TComponent* (*)(W& janela, TComponent* dono, TWinControl* pai, const std::string& nome);
template <class W>
using Atribuidor = bool (*)(W& janela, TComponent* feito);

template <class T>
struct TipoDe;
template <class C, class T>
struct TipoDe<T* C::*> {
  using Tipo = T;
};

// The component goes into a member of the window (its kind is the member's).
template <auto P>
struct Em {};
template <auto P>
inline constexpr Em<P> em{};

// The component is made but held by no member (labels, decorations).
template <class T>
struct So {};
template <class T>
inline constexpr So<T> so{};

template <class T>
T* NovoComponente(TComponent* dono, TWinControl* pai, const std::string& nome) {
  if constexpr (std::is_base_of_v<TControl, T>) {
    return NewControl<T>(dono, pai, nome);
  } else {
    T* c = new T(dono);
    if (!nome.empty()) c->SetName(nome);
    return c;
  }
}

template <class W>
struct Membro {
  Criador<W> cria = nullptr;
  Atribuidor<W> atribui = nullptr;  // for components another component makes (columns)
  constexpr Membro() = default;
  template <auto P>
  constexpr Membro(Em<P> /*membro*/)
      : cria([](W& w, TComponent* dono, TWinControl* pai, const std::string& nome) -> TComponent* {
          using T = typename TipoDe<decltype(P)>::Tipo;
          T* c = NovoComponente<T>(dono, pai, nome);
          w.*P = c;
          return c;
        }),
        atribui([](W& w, TComponent* feito) {
          using T = typename TipoDe<decltype(P)>::Tipo;
          auto* c = dynamic_cast<T*>(feito);
          w.*P = c;
          return c != nullptr;
        }) {}
  template <class T>
  constexpr Membro(So<T> /*tipo*/)
      : cria([](W&, TComponent* dono, TWinControl* pai, const std::string& nome) -> TComponent* {
          return NovoComponente<T>(dono, pai, nome);
        }) {}
};

// ---- event bindings -------------------------------------------------------------------

[[noreturn]] void Recusa(const TComponent* janela, const std::string& linha, const std::string& motivo);

namespace detalhe {
// The object of a component that holds events of class C: the component itself, or the
// editor properties of a grid column or of a grid suite's edit.
template <class C>
C* Alvo(TComponent* c, const char* linha) {
  if (auto* t = dynamic_cast<C*>(c)) return t;
  if (auto* col = dynamic_cast<TcxCustomGridColumn*>(c))
    if (auto* p = dynamic_cast<C*>(col->Properties())) return p;
  if (auto* ed = dynamic_cast<TcxCustomEdit*>(c))
    if (auto* p = dynamic_cast<C*>(&ed->BaseProperties())) return p;
  Recusa(c != nullptr ? c->Owner() : nullptr, linha,
         std::string(c != nullptr ? c->ClassName() : "(nada)") + " não tem o evento pedido");
}
template <class>
struct EventoDe;
template <class C, class Ev>
struct EventoDe<Ev C::*> {
  using Classe = C;
};
template <class>
struct ManipuladorDe;
template <class B, class R, class... A>
struct ManipuladorDe<R (B::*)(A...)> {
  template <auto H, class W>
  static auto Chama(W& w) {
    return [&w](A... a) { (w.*H)(a...); };
  }
};
}  // namespace detalhe

// The handler member H of the window runs on event E (a member of the event's class).
template <auto E, auto H>
struct Ao {
  template <class W>
  static void Liga(W& w, TComponent* alvo, const char* linha) {
    using C = typename detalhe::EventoDe<decltype(E)>::Classe;
    detalhe::Alvo<C>(alvo, linha)->*E = detalhe::ManipuladorDe<decltype(H)>::template Chama<H>(w);
  }
};
template <auto E, auto H>
inline constexpr Ao<E, H> ao{};
// The usual ones.
template <auto H>
inline constexpr Ao<&TControl::OnClick, H> Clique{};
template <auto H>
inline constexpr Ao<&TControl::OnDblClick, H> DuploClique{};
template <auto H>
inline constexpr Ao<&TWinControl::OnEnter, H> Entrada{};
template <auto H>
inline constexpr Ao<&TWinControl::OnExit, H> Saida{};
template <auto H>
inline constexpr Ao<&TWinControl::OnKeyDown, H> TeclaBaixa{};
template <auto H>
inline constexpr Ao<&TWinControl::OnKeyPress, H> TeclaPressionada{};
template <auto H>
inline constexpr Ao<&TMenuItem::OnClick, H> CliqueMenu{};

// The handler member H takes only the sender, the first argument of an event E that
// passes more (a grid view's cell click).
template <auto E, auto H>
struct AoRemetente {
  template <class W>
  static void Liga(W& w, TComponent* alvo, const char* linha) {
    using C = typename detalhe::EventoDe<decltype(E)>::Classe;
    detalhe::Alvo<C>(alvo, linha)->*E = [&w](auto* remetente, auto&&...) { (w.*H)(remetente); };
  }
};
template <auto E, auto H>
inline constexpr AoRemetente<E, H> remetente{};

template <class W>
using Ligador = void (*)(W& janela, TComponent* alvo, const char* linha);

template <class W>
struct Ligacao {
  Ligador<W> liga = nullptr;
  constexpr Ligacao() = default;
  template <auto E, auto H>
  constexpr Ligacao(Ao<E, H> /*evento*/) : liga(&Ao<E, H>::template Liga<W>) {}
  template <auto E, auto H>
  constexpr Ligacao(AoRemetente<E, H> /*evento*/) : liga(&AoRemetente<E, H>::template Liga<W>) {}
};

// One binding: the component named `controle` (a row, a component the window owns, or ""
// the window itself) and the event with its handler.
template <class W>
struct Evento {
  const char* controle;
  Ligacao<W> ligacao;
};

// ---- controls -------------------------------------------------------------------------

enum Marca : unsigned {
  kNenhuma = 0,
  kTopo = 1u << 0,          // Align alTop
  kCliente = 1u << 1,       // Align alClient
  kBase = 1u << 2,          // Align alBottom
  kEsquerda = 1u << 3,      // Align alLeft
  kDireita = 1u << 4,       // Align alRight
  kSoLeitura = 1u << 5,     // read-only (edits, memos, data-aware editors)
  kOculto = 1u << 6,        // not visible
  kDesabilitado = 1u << 7,  // not enabled
  kSemTab = 1u << 8,        // a bound control left out of the tab order
  kTab = 1u << 9,           // an unbound control in the tab order
  kRotuloEDica = 1u << 10,  // a button whose caption is also its hint
  kMarcado = 1u << 11,      // a check box or radio button that starts checked (before any event is bound)
  kMaiusculas = 1u << 12,   // an edit that upper-cases what is typed (CharCase)
  kPlano = 1u << 13,        // a flat speed button
  kMostraDica = 1u << 14,   // the hint shows (ShowHint)
  kBarra = kPlano | kMostraDica,  // a tool bar button
  kSeparador = 1u << 15,    // a tool button that separates (Style tbsSeparator)
  kSoData = 1u << 16,       // a date edit that keeps and shows the date alone (no time)
  kSoLista = 1u << 17,      // a combo box that only lists (csDropDownList): nothing else is typed
  kFundoBotao = 1u << 18,   // Color clBtnFace (a value shown, not typed)
  kRolagem = 1u << 19,      // a memo with a vertical scroll bar
};

// A control of the window. Parent "" is the window; otherwise the name of a row built
// earlier or of a component the window already owns. A field binds the control to the
// data source named by `fonte` ("" the build's own). A bound control is in the tab order
// unless kSemTab, which takes any control out of it; a bound check box stores 1 and 0. A data grid (TDBGrid) names
// its source in `fonte` without a field. The control a label focuses and the popup menu a
// control shows are found once every row is built.
template <class W>
struct Controle {
  Membro<W> membro;
  const char* nome;
  const char* pai = "";
  const char* titulo = "";
  const char* campo = "";
  const char* dica = "";
  unsigned marcas = kNenhuma;
  const char* fonte = "";
  // A label's focus control (any control row of the table); a combo, list or radio
  // group's items; a lookup box's list: its data source, key and shown fields.
  const char* foco = "";
  std::initializer_list<const char*> itens = {};
  const char* lista = "";
  const char* chave = "";
  const char* exibe = "";
  // A radio group's items (caption and value; a TDBRadioGroup keeps the values in Values,
  // a plain one takes no value) and its columns (0 keeps the default).
  std::initializer_list<std::pair<const char*, const char*>> opcoes = {};
  int colunas = 0;
  int maximo = 0;         // an edit or memo: the longest text (0 keeps it)
  const char* menu = "";  // the popup menu the control shows
};

// A tab page of a page control.
template <class W>
struct Aba {
  Membro<W> membro;
  const char* nome;
  const char* paginas;  // the page control's name
  const char* titulo;
  unsigned marcas = kNenhuma;  // kOculto: TabVisible false
};

// An item of a popup or main menu (`menu` names the menu or a parent item).
template <class W>
struct Item {
  Membro<W> membro;
  const char* nome;
  const char* menu;
  const char* titulo;
  const char* atalho = "";
  unsigned marcas = kNenhuma;  // kOculto, kDesabilitado
};

// ---- queries --------------------------------------------------------------------------

enum MarcaConsulta : unsigned {
  kDireta = 0,
  kCache = 1u << 0,  // cached updates
};

// A query of the first family (a TQuery on the database `banco`) or of the second (a
// TFDQuery on the connection the window owns under the name `banco`, or with `banco` ""
// on the build's `conexao`), its data source when `fonte` names one, and its update
// object when `atualizacao` names a component (made by the row, between the
// query and its data source, when membro_atualizacao is set).
template <class W>
struct Consulta {
  Membro<W> membro;
  const char* nome;
  const char* sql;
  const char* banco = "Data_Base";
  unsigned marcas = kDireta;
  Membro<W> membro_fonte = {};
  const char* fonte = "";
  const char* atualizacao = "";
  // When set, the row makes the update object named `atualizacao` (a TUpdateSQL, right
  // after the query) into this member; its statements are the window's code.
  Membro<W> membro_atualizacao = {};
};

// ---- grid views and columns -----------------------------------------------------------

enum MarcaVisao : unsigned {
  kVisaoNormal = 0,
  kLinhaNova = 1u << 0,     // OptionsView.NewItemRow
  kRodape = 1u << 1,        // OptionsView.Footer
  kSemAgrupar = 1u << 2,    // OptionsView.GroupByBox false
  kAnexa = 1u << 3,         // OptionsData.Appending
  kSemEditar = 1u << 4,     // OptionsData.Editing false
  kSemIncluir = 1u << 5,    // OptionsData.Inserting false
  kSemExcluir = 1u << 6,    // OptionsData.Deleting false
  kMultiSelecao = 1u << 7,  // OptionsSelection.MultiSelect
  kIndicador = 1u << 8,     // OptionsView.Indicator
  kAutoLargura = 1u << 9,   // OptionsView.ColumnAutoWidth
  kExcluiSemConfirmar = 1u << 10,  // OptionsData.DeletingConfirmation false
  kEnterProximaCelula = 1u << 11,  // OptionsBehavior.GoToNextCellOnEnter
  kTabCelula = 1u << 12,           // OptionsBehavior.FocusCellOnTab
  kLinhaInteira = 1u << 13,        // OptionsSelection.CellSelect false
  kEditorSempre = 1u << 14,        // OptionsBehavior.AlwaysShowEditor
  kRodapeGrupos = 1u << 15,        // OptionsView.GroupFooters gfVisibleWhenExpanded
};

// A view of a grid suite's grid shown by the grid's first level, over a data source.
template <class W>
struct Visao {
  Membro<W> membro;
  const char* nome;
  const char* grade;  // "" for a view a detail level takes later
  const char* fonte;
  unsigned marcas = kVisaoNormal;
  const char* chave = "";             // DataController.KeyFieldNames
  const char* texto_linha_nova = "";  // OptionsView.NewItemRowInfoText
  const char* estilo = "";                         // the style sheet the view takes
  std::initializer_list<const char*> bandas = {};  // a banded view's bands, in order
  const char* mestre = "";                         // a detail view: the field that ties it to its master's
};

enum Editor : unsigned {
  kTexto = 0,  // the view's default editor
  kMoeda,      // TcxCurrencyEditProperties: formato, casas
  kBotao,      // TcxButtonEditProperties (its events bound through Evento rows)
  kDataCx,     // TcxDateEditProperties
  kCaixaCx,    // TcxCheckBoxProperties storing 1 and 0
  kMascara,    // TcxMaskEditProperties: formato is the mask
  kLista,      // TcxLookupComboBoxProperties: lista (data source), chave, exibe
  kMemoPopup,  // a memo in a pop-up (TcxPopupEditProperties)
  kMemoCx,     // TcxMemoProperties
  kCombo,      // TcxComboBoxProperties: itens
  kLink,       // TcxHyperLinkEditProperties opened by a single click
};

enum MarcaColuna : unsigned {
  kColunaNormal = 0,
  kSemEdicao = 1u << 0,  // Options.Editing false
  kOculta = 1u << 1,     // not visible
  kSoma = 1u << 2,       // footer sum (its format in rodape)
  kSemFoco = 1u << 3,    // Options.Focusing false
  kContagem = 1u << 4,   // footer count
  kSoLeituraDB = 1u << 5,  // a TDBGrid column: ReadOnly

  kTituloCentrado = 1u << 6,   // the title centred (HeaderAlignmentHorz; a TDBGrid's Title.Alignment)
  kEditorSoLeitura = 1u << 7,  // the cell's editor opens but changes nothing (Properties.ReadOnly)
  kImediato = 1u << 8,         // the editor posts its value at once (ImmediatePost)
  kSomaVisao = 1u << 9,        // a footer summary item of the view summing the column (format in rodape)
  kCaixaAlta = 1u << 10,       // a text editor turns what is typed into upper case
  kListaFixa = 1u << 11,       // a combo or lookup editor takes only its items (csDropDownList)
  kListaAberta = 1u << 12,     // a combo or lookup editor takes typing too (csDropDown)
};

// A column of a grid view (TcxGridDBTableView, its banded kind) or of a TDBGrid, in the
// view's order. Name "" is the view's name followed by the field (the designer's name).
template <class W>
struct Coluna {
  Membro<W> membro = {};
  const char* visao;
  const char* campo;
  const char* titulo;
  int largura = 0;  // 0 keeps the default
  unsigned marcas = kColunaNormal;
  Editor editor = kTexto;
  const char* formato = "";
  int casas = -1;
  const char* nome = "";
  const char* rodape = "";  // footer summary format
  const char* lista = "";   // kLista: the list's data source, key and shown fields
  const char* chave = "";
  const char* exibe = "";
  int banda = 0;   // a banded view's column: Position.BandIndex
  int grupo = -1;  // GroupIndex: the view groups its records by the column
  std::initializer_list<const char*> itens = {};  // kCombo
  TcxStyle W::* estilo = nullptr;                 // the window's style the column takes
};

// ---- code fields ----------------------------------------------------------------------

// A code field: its label, the edit of the code column, the search button and the texts
// showing the description columns, built on `pai` in that order, with the handlers of
// leaving the edit, of its keys and of the button. It is built right after the control
// row (or the code field's edit) named `depois`, so that tab order follows the window;
// "" builds it after every control, and a component the window had before the build
// builds it before the rows.
template <class W>
struct CampoCodigo {
  const char* depois;
  const char* pai;
  const char* rotulo_nome;
  const char* rotulo;
  Membro<W> edit;
  const char* edit_nome;
  const char* coluna;
  Membro<W> botao = {};
  const char* botao_nome = "";
  std::initializer_list<std::pair<const char*, const char*>> descricoes = {};  // name, column
  Ligacao<W> saida = {};
  Ligacao<W> tecla = {};
  Ligacao<W> pesquisa = {};  // the button's click
  Membro<W> rotulo_membro = {};     // the member that holds the label, when the window keeps it
  Membro<W> descricao_membro = {};  // the member that holds the first description text
};

// ---- the build ------------------------------------------------------------------------

template <class W>
struct Tabelas {
  std::span<const Consulta<W>> consultas = {};
  std::span<const Controle<W>> controles = {};
  std::span<const Aba<W>> abas = {};
  std::span<const CampoCodigo<W>> campos = {};
  std::span<const Item<W>> itens = {};
  std::span<const Visao<W>> visoes = {};
  std::span<const Coluna<W>> colunas = {};
  std::span<const Evento<W>> eventos = {};
  TDataSource* fonte = nullptr;  // the default data source of bound controls
  // Bound controls without a data source of their own take only their field now; the
  // window hands them the data source later (LigaFonte), when another window owns it.
  bool fonte_posterior = false;
  TComponent* conexao = nullptr;  // the connection of TFDQuery rows with `banco` ""
};

// Untyped steps of the build (U_MontaJanela.cpp).
namespace detalhe {
std::string Linha(const TComponent* janela, const char* tabela, size_t indice, const char* nome);
bool Existe(TComponent* janela, const char* nome);
TWinControl* Pai(TComponent* janela, const char* nome, const std::string& linha);
TComponent* Componente(TComponent* janela, const char* nome, const std::string& linha);
TDataSource* Fonte(TComponent* janela, const char* nome, TDataSource* padrao, const std::string& linha);
void AplicaControle(TComponent* janela, TComponent* c, const char* titulo, const char* campo, const char* dica,
                    unsigned marcas, TDataSource* fonte, const std::string& linha);
void AplicaAba(TComponent* janela, TComponent* c, const char* paginas, const char* titulo, unsigned marcas,
               const std::string& linha);
TMenuItem* PaiDoItem(TComponent* janela, const char* menu, const std::string& linha);
void AplicaItem(TComponent* janela, TComponent* c, TMenuItem* pai, const char* titulo, const char* atalho,
                unsigned marcas, const std::string& linha);
void AplicaConsulta(TComponent* janela, TComponent* q, const char* sql, const char* banco, unsigned marcas,
                    const char* atualizacao, TComponent* fonte, const std::string& linha);
void AplicaVisao(TComponent* janela, TComponent* v, const char* grade, const char* fonte, unsigned marcas,
                 const std::string& linha);
void AplicaVisaoChave(TComponent* janela, TComponent* v, const char* chave, const char* mestre,
                      const char* texto_linha_nova, const std::string& linha);
TComponent* CriaColuna(TComponent* janela, const char* visao, const char* nome, const char* campo,
                       const std::string& linha);
void AplicaColuna(TComponent* janela, TComponent* coluna, const char* titulo, int largura, unsigned marcas,
                  Editor editor, const char* formato, int casas, const char* rodape, const char* lista,
                  const char* chave, const char* exibe, std::initializer_list<const char*> itens,
                  const std::string& linha);
void AplicaMais(TComponent* janela, TComponent* c, unsigned marcas, int maximo,
                std::initializer_list<const char*> itens, const char* lista, const char* chave, const char* exibe,
                const std::string& linha);
// What a row names of rows built after it: a label's focus control, a control's popup menu.
void LigaDepois(TComponent* janela, TComponent* c, const char* foco, const char* menu, const std::string& linha);
void AplicaColunaPosicao(TComponent* janela, TComponent* coluna, int banda, int grupo, const TcxStyle* estilo,
                         const std::string& linha);
void AplicaConexao(TComponent* janela, TComponent* q, TComponent* conexao, const std::string& linha);
void AplicaEstiloEBandas(TComponent* janela, TComponent* v, const char* estilo,
                         std::initializer_list<const char*> bandas, const std::string& linha);
void AplicaItens(TComponent* janela, TComponent* c,
                 std::initializer_list<std::pair<const char*, const char*>> itens, int colunas,
                 const std::string& linha);
// A data grid over the source its row names (a row with `fonte` and no field).
void LigaGrade(TComponent* janela, TComponent* c, TDataSource* fonte, const std::string& linha);
// A component the window made into the member m (a code field's label or text).
template <class W>
void Atribui(W& w, const Membro<W>& m, TComponent* c, const std::string& linha) {
  if (m.atribui != nullptr && !m.atribui(w, c))
    Recusa(c->Owner(), linha, std::string(c->ClassName()) + " não cabe no membro");
}
}  // namespace detalhe

// A part of a window (a tab's components and handlers in a struct of their own): the rows'
// members and handlers are the part's, the components are owned by, and found by name in,
// the window `janela`.
template <class W>
void Monta(TComponent* janela, W& w, const Tabelas<W>& t) {
  using namespace detalhe;
  auto cria = [&](const Membro<W>& m, TWinControl* pai, const char* nome, const std::string& linha) {
    if (m.cria == nullptr) Recusa(janela, linha, "linha sem componente");
    return m.cria(w, janela, pai, nome);
  };
  auto liga = [&](const Ligacao<W>& l, TComponent* alvo, const std::string& linha) {
    if (l.liga != nullptr) l.liga(w, alvo, linha.c_str());
  };
  for (size_t i = 0; i < t.consultas.size(); ++i) {
    const Consulta<W>& r = t.consultas[i];
    const std::string linha = Linha(janela, "consulta", i, r.nome);
    TComponent* q = cria(r.membro, nullptr, r.nome, linha);
    if (r.membro_atualizacao.cria != nullptr) cria(r.membro_atualizacao, nullptr, r.atualizacao, linha);
    TComponent* fonte = r.fonte[0] != '\0' ? cria(r.membro_fonte, nullptr, r.fonte, linha) : nullptr;
    AplicaConsulta(janela, q, r.sql, r.banco, r.marcas, r.atualizacao, fonte, linha);
    if (r.banco[0] == '\0' && t.conexao != nullptr) AplicaConexao(janela, q, t.conexao, linha);
  }
  // Tab pages go in as soon as their page control exists, so that the controls table can
  // hold the page control and, after it, what lives on its pages.
  size_t aba = 0;
  auto abas = [&](bool todas) {
    for (; aba < t.abas.size(); ++aba) {
      const Aba<W>& r = t.abas[aba];
      if (!todas && !Existe(janela, r.paginas)) return;
      const std::string linha = Linha(janela, "aba", aba, r.nome);
      AplicaAba(janela, cria(r.membro, nullptr, r.nome, linha), r.paginas, r.titulo, r.marcas, linha);
    }
  };
  auto fonte_de = [&](const char* nome, const std::string& linha) -> TDataSource* {
    if (nome[0] == '\0' && t.fonte == nullptr && t.fonte_posterior) return nullptr;
    return Fonte(janela, nome, t.fonte, linha);
  };
  std::vector<bool> feito(t.campos.size(), false);
  std::function<void(const char*)> campos_depois = [&](const char* nome) {
    for (size_t i = 0; i < t.campos.size(); ++i) {
      const CampoCodigo<W>& r = t.campos[i];
      if (feito[i] || std::string_view(r.depois) != nome) continue;
      feito[i] = true;
      const std::string linha = Linha(janela, "campo", i, r.edit_nome);
      TWinControl* pai = Pai(janela, r.pai, linha);
      if (r.rotulo_nome[0] != '\0') {
        TLabel* rotulo = NewControl<TLabel>(janela, pai, r.rotulo_nome);
        AplicaControle(janela, rotulo, r.rotulo, "", "", 0, nullptr, linha);
        Atribui(w, r.rotulo_membro, rotulo, linha);
      }
      TComponent* e = cria(r.edit, pai, r.edit_nome, linha);
      AplicaControle(janela, e, "", r.coluna, "", 0, fonte_de("", linha), linha);
      liga(r.saida, e, linha);
      liga(r.tecla, e, linha);
      if (r.botao_nome[0] != '\0') liga(r.pesquisa, cria(r.botao, pai, r.botao_nome, linha), linha);
      bool primeira = true;
      for (const auto& [nome_texto, coluna] : r.descricoes) {
        TDBText* texto = NewControl<TDBText>(janela, pai, nome_texto);
        AplicaControle(janela, texto, "", coluna, "", 0, fonte_de("", linha), linha);
        if (primeira) Atribui(w, r.descricao_membro, texto, linha);
        primeira = false;
      }
      campos_depois(r.edit_nome);
    }
  };
  abas(false);
  // A code field after a component the window had before the build comes before the rows.
  for (size_t i = 0; i < t.campos.size(); ++i)
    if (!feito[i] && Existe(janela, t.campos[i].depois)) campos_depois(t.campos[i].depois);
  for (size_t i = 0; i < t.controles.size(); ++i) {
    const Controle<W>& r = t.controles[i];
    const std::string linha = Linha(janela, "controle", i, r.nome);
    TWinControl* pai = Pai(janela, r.pai, linha);
    TComponent* c = cria(r.membro, pai, r.nome, linha);
    TDataSource* fonte = r.campo[0] != '\0' ? fonte_de(r.fonte, linha) : nullptr;
    AplicaControle(janela, c, r.titulo, r.campo, r.dica, r.marcas, fonte, linha);
    AplicaMais(janela, c, r.marcas, r.maximo, r.itens, r.lista, r.chave, r.exibe, linha);
    if (r.campo[0] == '\0' && r.fonte[0] != '\0')
      LigaGrade(janela, c, Fonte(janela, r.fonte, nullptr, linha), linha);
    if (r.opcoes.size() > 0 || r.colunas > 0) AplicaItens(janela, c, r.opcoes, r.colunas, linha);
    abas(false);
    campos_depois(r.nome);
  }
  abas(true);
  campos_depois("");
  for (size_t i = 0; i < t.controles.size(); ++i) {
    const Controle<W>& r = t.controles[i];
    if (r.foco[0] == '\0' && r.menu[0] == '\0') continue;
    const std::string linha = Linha(janela, "controle", i, r.nome);
    LigaDepois(janela, Componente(janela, r.nome, linha), r.foco, r.menu, linha);
  }
  for (size_t i = 0; i < t.campos.size(); ++i)
    if (!feito[i])
      Recusa(janela, Linha(janela, "campo", i, t.campos[i].edit_nome),
             std::string("não há controle ") + t.campos[i].depois + " antes dele");
  for (size_t i = 0; i < t.itens.size(); ++i) {
    const Item<W>& r = t.itens[i];
    const std::string linha = Linha(janela, "item", i, r.nome);
    TMenuItem* pai = PaiDoItem(janela, r.menu, linha);
    AplicaItem(janela, cria(r.membro, nullptr, r.nome, linha), pai, r.titulo, r.atalho, r.marcas, linha);
  }
  for (size_t i = 0; i < t.visoes.size(); ++i) {
    const Visao<W>& r = t.visoes[i];
    const std::string linha = Linha(janela, "visão", i, r.nome);
    TComponent* v = cria(r.membro, nullptr, r.nome, linha);
    AplicaVisao(janela, v, r.grade, r.fonte, r.marcas, linha);
    if (r.chave[0] != '\0' || r.mestre[0] != '\0' || r.texto_linha_nova[0] != '\0')
      AplicaVisaoChave(janela, v, r.chave, r.mestre, r.texto_linha_nova, linha);
    AplicaEstiloEBandas(janela, v, r.estilo, r.bandas, linha);
  }
  for (size_t i = 0; i < t.colunas.size(); ++i) {
    const Coluna<W>& r = t.colunas[i];
    const std::string linha = Linha(janela, "coluna", i, r.campo);
    TComponent* c = CriaColuna(janela, r.visao, r.nome, r.campo, linha);
    if (r.membro.atribui != nullptr && !r.membro.atribui(w, c))
      Recusa(janela, linha, std::string("a coluna não cabe no membro: ") + c->ClassName());
    AplicaColuna(janela, c, r.titulo, r.largura, r.marcas, r.editor, r.formato, r.casas, r.rodape, r.lista,
                 r.chave, r.exibe, r.itens, linha);
    if (r.banda != 0 || r.grupo != -1 || r.estilo != nullptr)
      AplicaColunaPosicao(janela, c, r.banda, r.grupo, r.estilo != nullptr ? &(w.*r.estilo) : nullptr, linha);
  }
  for (size_t i = 0; i < t.eventos.size(); ++i) {
    const Evento<W>& r = t.eventos[i];
    const std::string linha = Linha(janela, "evento", i, r.controle);
    if (r.ligacao.liga == nullptr) Recusa(janela, linha, "evento sem manipulador");
    liga(r.ligacao, r.controle[0] != '\0' ? Componente(janela, r.controle, linha) : janela, linha);
  }
}

template <class W>
void Monta(W* janela, const Tabelas<W>& t) {
  Monta(static_cast<TComponent*>(janela), *janela, t);
}

// Hands a data source another window owns to the bound controls of a window built with
// fonte_posterior: every data-aware control the window owns whose field is set and whose
// data source is not the window's own (none yet, or one handed over before) takes `fonte`.
void LigaFonte(TComponent* janela, TDataSource* fonte);

}  // namespace leiaute
