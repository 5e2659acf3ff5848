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
// editor properties of a grid column or of an editor.
template <class C>
C* Alvo(TComponent* c, const char* linha) {
  if (auto* t = dynamic_cast<C*>(c)) return t;
  if (auto* col = dynamic_cast<TcxCustomGridColumn*>(c))
    if (auto* p = dynamic_cast<C*>(col->Properties())) return p;
  if (auto* e = dynamic_cast<TcxCustomEdit*>(c))
    if (auto* p = dynamic_cast<C*>(&e->BaseProperties())) return p;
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

template <class W>
using Ligador = void (*)(W& janela, TComponent* alvo, const char* linha);

template <class W>
struct Ligacao {
  Ligador<W> liga = nullptr;
  constexpr Ligacao() = default;
  template <auto E, auto H>
  constexpr Ligacao(Ao<E, H> /*evento*/) : liga(&Ao<E, H>::template Liga<W>) {}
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
  kMaiusculas = 1u << 11,   // an edit that turns what is typed into upper case
  kRolagem = 1u << 12,      // a memo with a vertical scroll bar
  kMostraDica = 1u << 13,   // the hint shows
  kPlano = 1u << 14,        // a flat speed button
};

// A control of the window. Parent "" is the window; otherwise the name of a row built
// earlier or of a component the window already owns. A field binds the control to the
// data source named by `fonte` ("" the build's own). A bound control is in the tab order
// unless kSemTab; a bound check box stores 1 and 0. The control a label focuses and the
// popup menu a control shows are found once every row is built.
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
  int maximo = 0;          // edits and memos: the longest text (0 keeps it)
  const char* foco = "";   // a label: the control it focuses
  const char* menu = "";   // the popup menu the control shows
  std::initializer_list<std::pair<const char*, const char*>> itens = {};  // radio groups: caption, value
  int colunas = 0;         // radio groups: columns (0 keeps them)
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
// TFDQuery on the connection the window owns under the name `banco`), its data source
// when `fonte` names one, and its update object when `atualizacao` names a component.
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
  Membro<W> membro_atualizacao = {};  // makes the update object `atualizacao` before the query takes it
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
  kSemConfirmar = 1u << 10,  // OptionsData.DeletingConfirmation false
  kEnterProxima = 1u << 11,  // OptionsBehavior.GoToNextCellOnEnter
  kTabCelula = 1u << 12,     // OptionsBehavior.FocusCellOnTab
  kLinhaInteira = 1u << 13,  // OptionsSelection.CellSelect false
  kEditorSempre = 1u << 14,  // OptionsBehavior.AlwaysShowEditor
  kRodapeGrupos = 1u << 15,  // OptionsView.GroupFooters gfVisibleWhenExpanded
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
  const char* mestre = "";            // a detail view: the field that ties it to its master's
  const char* texto_linha_nova = "";  // the new-item row's text ("" keeps it)
  std::initializer_list<const char*> bandas = {};  // a banded view: its bands' captions
};

enum Editor : unsigned {
  kTexto = 0,  // the view's default editor
  kMoeda,      // TcxCurrencyEditProperties: formato, casas
  kBotao,      // TcxButtonEditProperties (its events bound through Evento rows)
  kDataCx,     // TcxDateEditProperties
  kCaixaCx,    // TcxCheckBoxProperties storing 1 and 0
  kMascara,    // TcxMaskEditProperties: formato is the mask
  kLista,      // TcxLookupComboBoxProperties: lista (data source), chave, exibe
  kCombo,      // TcxComboBoxProperties: itens
  kMemo,       // TcxMemoProperties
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
  kEditorLeitura = 1u << 6,  // the editor properties' ReadOnly
  kPostaJa = 1u << 7,        // the editor properties' ImmediatePost
  kCaixaAlta = 1u << 8,      // a text editor turns what is typed into upper case
  kListaFixa = 1u << 9,      // a combo editor takes only its items (csDropDownList)
  kListaAberta = 1u << 10,   // a lookup editor takes typing too (csDropDown)
  kSomaDados = 1u << 11,     // a footer sum item of the view's data controller (its format in rodape)
};

// A column of a grid view (TcxGridDBTableView, its banded kind) or of a TDBGrid, in the
// view's order. Name "" is the view's name followed by the field (the designer's name).
template <class W>
struct Coluna {
  Membro<W> membro;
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
  TcxStyle W::* estilo = nullptr;  // the window's style the column takes
  int banda = -1;                  // a banded view's column: its band
  int grupo = -1;                  // the column's place among the grouping columns
  std::initializer_list<const char*> itens = {};  // kCombo
};

// ---- code fields ----------------------------------------------------------------------

// A code field: its label, the edit of the code column, the search button and the texts
// showing the description columns, built on `pai` in that order, with the handlers of
// leaving the edit, of its keys and of the button. It is built right after the control
// row (or the code field's edit) named `depois`, so that tab order follows the window;
// "" builds it after every control.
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
  // Without a default source, bound controls take only their field: the window gives them
  // their source later (TrocaFonte).
  bool fonte_depois = false;
};

// Every data-aware control the window owns whose field is set and whose data source is
// `de` (nullptr: none yet) takes `para`.
void TrocaFonte(TComponent* janela, TDataSource* de, TDataSource* para);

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
TComponent* CriaColuna(TComponent* janela, const char* visao, const char* nome, const char* campo,
                       const std::string& linha);
void AplicaColuna(TComponent* janela, TComponent* coluna, const char* titulo, int largura, unsigned marcas,
                  Editor editor, const char* formato, int casas, const char* rodape, const char* lista,
                  const char* chave, const char* exibe, const std::string& linha);
void AplicaControleMais(TComponent* janela, TComponent* c, unsigned marcas, int maximo,
                        std::initializer_list<std::pair<const char*, const char*>> itens, int colunas,
                        const std::string& linha);
void LigaControle(TComponent* janela, TComponent* c, const char* foco, const char* menu, const std::string& linha);
void AplicaVisaoMais(TComponent* janela, TComponent* v, unsigned marcas, const char* chave, const char* mestre,
                     const char* texto_linha_nova, std::initializer_list<const char*> bandas,
                     const std::string& linha);
void AplicaColunaMais(TComponent* janela, TComponent* coluna, unsigned marcas, Editor editor, const TcxStyle* estilo,
                      int banda, int grupo, std::initializer_list<const char*> itens, const char* rodape,
                      const std::string& linha);
}  // namespace detalhe

template <class W>
void Monta(W* janela, const Tabelas<W>& t) {
  using namespace detalhe;
  W& w = *janela;
  auto cria = [&](const Membro<W>& m, TWinControl* pai, const char* nome, const std::string& linha) {
    if (m.cria == nullptr) Recusa(janela, linha, "linha sem componente");
    return m.cria(w, janela, pai, nome);
  };
  auto liga = [&](const Ligacao<W>& l, TComponent* alvo, const std::string& linha) {
    if (l.liga != nullptr) l.liga(w, alvo, linha.c_str());
  };
  // The data source of a bound row: none yet when the window binds them later.
  auto fonte_de = [&](const char* nome, const std::string& linha) -> TDataSource* {
    if (nome[0] == '\0' && t.fonte == nullptr && t.fonte_depois) return nullptr;
    return Fonte(janela, nome, t.fonte, linha);
  };
  for (size_t i = 0; i < t.consultas.size(); ++i) {
    const Consulta<W>& r = t.consultas[i];
    const std::string linha = Linha(janela, "consulta", i, r.nome);
    TComponent* q = cria(r.membro, nullptr, r.nome, linha);
    if (r.membro_atualizacao.cria != nullptr) cria(r.membro_atualizacao, nullptr, r.atualizacao, linha);
    TComponent* fonte = r.fonte[0] != '\0' ? cria(r.membro_fonte, nullptr, r.fonte, linha) : nullptr;
    AplicaConsulta(janela, q, r.sql, r.banco, r.marcas, r.atualizacao, fonte, linha);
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
  std::vector<bool> feito(t.campos.size(), false);
  std::function<void(const char*)> campos_depois = [&](const char* nome) {
    for (size_t i = 0; i < t.campos.size(); ++i) {
      const CampoCodigo<W>& r = t.campos[i];
      if (feito[i] || std::string_view(r.depois) != nome) continue;
      feito[i] = true;
      const std::string linha = Linha(janela, "campo", i, r.edit_nome);
      TWinControl* pai = Pai(janela, r.pai, linha);
      if (r.rotulo_nome[0] != '\0')
        AplicaControle(janela, NewControl<TLabel>(janela, pai, r.rotulo_nome), r.rotulo, "", "", 0, nullptr,
                       linha);
      TComponent* e = cria(r.edit, pai, r.edit_nome, linha);
      AplicaControle(janela, e, "", r.coluna, "", 0, fonte_de("", linha), linha);
      liga(r.saida, e, linha);
      liga(r.tecla, e, linha);
      if (r.botao_nome[0] != '\0') liga(r.pesquisa, cria(r.botao, pai, r.botao_nome, linha), linha);
      for (const auto& [nome_texto, coluna] : r.descricoes)
        AplicaControle(janela, NewControl<TDBText>(janela, pai, nome_texto), "", coluna, "", 0,
                       fonte_de("", linha), linha);
      campos_depois(r.edit_nome);
    }
  };
  abas(false);
  for (size_t i = 0; i < t.controles.size(); ++i) {
    const Controle<W>& r = t.controles[i];
    const std::string linha = Linha(janela, "controle", i, r.nome);
    TWinControl* pai = Pai(janela, r.pai, linha);
    TComponent* c = cria(r.membro, pai, r.nome, linha);
    TDataSource* fonte = r.campo[0] != '\0' ? fonte_de(r.fonte, linha) : nullptr;
    AplicaControle(janela, c, r.titulo, r.campo, r.dica, r.marcas, fonte, linha);
    AplicaControleMais(janela, c, r.marcas, r.maximo, r.itens, r.colunas, linha);
    abas(false);
    campos_depois(r.nome);
  }
  abas(true);
  campos_depois("");
  for (size_t i = 0; i < t.controles.size(); ++i) {
    const Controle<W>& r = t.controles[i];
    if (r.foco[0] == '\0' && r.menu[0] == '\0') continue;
    const std::string linha = Linha(janela, "controle", i, r.nome);
    LigaControle(janela, Componente(janela, r.nome, linha), r.foco, r.menu, linha);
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
    AplicaVisaoMais(janela, v, r.marcas, r.chave, r.mestre, r.texto_linha_nova, r.bandas, linha);
  }
  for (size_t i = 0; i < t.colunas.size(); ++i) {
    const Coluna<W>& r = t.colunas[i];
    const std::string linha = Linha(janela, "coluna", i, r.campo);
    TComponent* c = CriaColuna(janela, r.visao, r.nome, r.campo, linha);
    if (r.membro.atribui != nullptr && !r.membro.atribui(w, c))
      Recusa(janela, linha, std::string("a coluna não cabe no membro: ") + c->ClassName());
    AplicaColuna(janela, c, r.titulo, r.largura, r.marcas, r.editor, r.formato, r.casas, r.rodape, r.lista,
                 r.chave, r.exibe, linha);
    AplicaColunaMais(janela, c, r.marcas, r.editor, r.estilo != nullptr ? &(w.*r.estilo) : nullptr, r.banda,
                     r.grupo, r.itens, r.rodape, linha);
  }
  for (size_t i = 0; i < t.eventos.size(); ++i) {
    const Evento<W>& r = t.eventos[i];
    const std::string linha = Linha(janela, "evento", i, r.controle);
    if (r.ligacao.liga == nullptr) Recusa(janela, linha, "evento sem manipulador");
    liga(r.ligacao, r.controle[0] != '\0' ? Componente(janela, r.controle, linha) : janela, linha);
  }
}

}  // namespace leiaute
