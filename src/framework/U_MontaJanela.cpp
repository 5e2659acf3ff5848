/*
 * Applies layout rows to the components of a window: each function receives a component and the
 * values of one row, casts the component to the class a value needs and sets it there. Other
 * components are named in the row and looked up among those the window owns, so they must exist
 * before the row that refers to them is applied. Most values that do not fit the component's class
 * end in Recusa, which throws with the row's description; what was set before the throw stays set.
 * Grid columns take two steps, CriaColuna and then AplicaColuna on what it returned. LigaFonte
 * works on a finished window and moves its bound controls to another source.
 */
#include "framework/U_MontaJanela.h"

#include <algorithm>

#include "platform/core/sysutils.h"
#include "platform/data/bde.h"
#include "platform/data/firedac.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"

namespace leiaute {

// Never returns. Callers depend on the throw: they use a cast result right after the null test
// that leads here, and PaiDoItem has no return value after it.
void Recusa(const TComponent* janela, const std::string& linha, const std::string& motivo) {
  (void)janela;
  throw EComponentError("Leiaute: " + linha + ": " + motivo);
}

namespace detalhe {

// Describes a row for error messages. The index counts from zero but is shown from one, so index 0
// of table "Itens" with name "Edit1" in class TF_X gives "TF_X, Itens 1 (Edit1)". A null window
// shows as "?" and a null name as empty text.
std::string Linha(const TComponent* janela, const char* tabela, size_t indice, const char* nome) {
  return std::string(janela != nullptr ? janela->ClassName() : "?") + ", " + tabela + " " +
         std::to_string(indice + 1) + " (" + (nome != nullptr ? nome : "") + ")";
}

bool Existe(TComponent* janela, const char* nome) {
  return nome[0] != '\0' && FindOwnedComponent(janela, nome) != nullptr;
}

// Never gives null, so callers only have to test the class of the result.
TComponent* Componente(TComponent* janela, const char* nome, const std::string& linha) {
  TComponent* c = FindOwnedComponent(janela, nome);
  if (c == nullptr) Recusa(janela, linha, std::string("não há componente ") + nome);
  return c;
}

// An empty name means the window itself is the parent; any other name must belong to a component
// that can hold controls.
TWinControl* Pai(TComponent* janela, const char* nome, const std::string& linha) {
  if (nome[0] == '\0') {
    auto* w = dynamic_cast<TWinControl*>(janela);
    if (w == nullptr) Recusa(janela, linha, "a janela não recebe controles");
    return w;
  }
  auto* w = dynamic_cast<TWinControl*>(Componente(janela, nome, linha));
  if (w == nullptr) Recusa(janela, linha, std::string(nome) + " não recebe controles");
  return w;
}

// An empty name falls back to padrao. A caller that passes nullptr as padrao therefore makes the
// name mandatory.
TDataSource* Fonte(TComponent* janela, const char* nome, TDataSource* padrao, const std::string& linha) {
  if (nome[0] == '\0') {
    if (padrao == nullptr) Recusa(janela, linha, "campo sem fonte de dados");
    return padrao;
  }
  auto* ds = dynamic_cast<TDataSource*>(Componente(janela, nome, linha));
  if (ds == nullptr) Recusa(janela, linha, std::string(nome) + " não é uma fonte de dados");
  return ds;
}

namespace {

// Binds a data-aware control of one of the families; false when c is none of them.
template <class T>
bool LigaSe(TComponent* c, TDataSource* ds, const std::string& campo) {
  // The three branches differ only in where the binding is kept: TDBText has a plain DataField,
  // the cx edits bind through DataBinding and the rest have setters of their own. In each one the
  // source is set before the field.
  auto* t = dynamic_cast<T*>(c);
  if (t == nullptr) return false;
  if constexpr (std::is_same_v<T, TDBText>) {
    t->SetDataSource(ds);
    t->DataField = campo;
  } else if constexpr (std::is_base_of_v<TcxCustomEdit, T>) {
    t->DataBinding.SetDataSource(ds);
    t->DataBinding.SetDataField(campo);
  } else {
    t->SetDataSource(ds);
    t->SetDataField(campo);
  }
  return true;
}

template <class... T>
bool Liga(TComponent* c, TDataSource* ds, const std::string& campo) {
  // Tries the classes in the listed order and stops at the first cast that succeeds, so a control
  // is bound once.
  return (LigaSe<T>(c, ds, campo) || ...);
}

// Only the data source of a control already bound to its field.
template <class T>
bool FonteSe(TComponent* c, TDataSource* ds) {
  auto* t = dynamic_cast<T*>(c);
  if (t == nullptr) return false;
  if constexpr (std::is_base_of_v<TcxCustomEdit, T>)
    t->DataBinding.SetDataSource(ds);
  else
    t->SetDataSource(ds);
  return true;
}

template <class... T>
bool SoFonte(TComponent* c, TDataSource* ds) {
  return (FonteSe<T>(c, ds) || ...);
}

// The tests are independent and the last match wins: kTopo | kCliente ends as alClient. Without
// any of these marks the alignment stays as it was.
void Alinha(TControl* c, unsigned marcas) {
  if (marcas & kTopo) c->Align = alTop;
  if (marcas & kCliente) c->Align = alClient;
  if (marcas & kBase) c->Align = alBottom;
  if (marcas & kEsquerda) c->Align = alLeft;
  if (marcas & kDireita) c->Align = alRight;
}

// Read-only is kept in a different place by each family; the cx edits hold it in their properties.
// False tells the caller that the class has no such switch here, and AplicaControle then refuses
// the row.
bool FazSoLeitura(TComponent* c) {
  if (auto* e = dynamic_cast<TCustomEdit*>(c)) {
    e->SetReadOnly(true);
    return true;
  }
  if (auto* e = dynamic_cast<TcxCustomEdit*>(c)) {
    e->BaseProperties().ReadOnly = true;
    return true;
  }
  if (auto* g = dynamic_cast<TCustomDBGrid*>(c)) {
    g->SetReadOnly(true);
    return true;
  }
  return false;
}

}  // namespace

// Applies the values that controls have in common and then binds the field. The source arrives
// already resolved in fonte and is used only when campo is not empty.
void AplicaControle(TComponent* janela, TComponent* c, const char* titulo, const char* campo, const char* dica,
                    unsigned marcas, TDataSource* fonte, const std::string& linha) {
  auto* ctl = dynamic_cast<TControl*>(c);
  if (ctl == nullptr) {
    // A component that is not a control passes as long as the row gives it no title, field, hint
    // or mark.
    if (titulo[0] != '\0' || campo[0] != '\0' || dica[0] != '\0' || marcas != 0)
      Recusa(janela, linha, std::string(c->ClassName()) + " não é um controle");
    return;
  }
  if (titulo[0] != '\0') {
    ctl->SetCaption(titulo);
    // The cx check box has a caption in its properties as well, so the title goes to both places.
    if (auto* cx = dynamic_cast<TcxCheckBox*>(c)) cx->Properties.Caption = titulo;
  }
  if (dica[0] != '\0') ctl->Hint = dica;
  // Comes after dica, so with this mark the title becomes the hint even when the row also gives
  // one.
  if (marcas & kRotuloEDica) ctl->Hint = titulo;
  Alinha(ctl, marcas);
  if (marcas & kFundoBotao) ctl->Color = clBtnFace;
  if (marcas & kOculto) ctl->SetVisible(false);
  if (marcas & kDesabilitado) ctl->SetEnabled(false);
  // The mark is tested first, so FazSoLeitura changes nothing on rows without it.
  if ((marcas & kSoLeitura) && !FazSoLeitura(c))
    Recusa(janela, linha, std::string(c->ClassName()) + " não fica só de leitura");
  auto* win = dynamic_cast<TWinControl*>(c);
  // kTab demands a windowed control, whereas kSemTab is ignored on any other kind.
  if (marcas & kTab) {
    if (win == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não entra na ordem de tabulação");
    win->TabStop = true;
  }
  if ((marcas & kSemTab) && win != nullptr) win->TabStop = false;
  // A row without a field ends here, so its tab stop depends only on the two marks above.
  if (campo[0] == '\0') return;
  // The stored values before the binding: a box bound to a row already open shows that
  // row's value by them.
  if (auto* cb = dynamic_cast<TDBCheckBox*>(c)) {
    cb->ValueChecked = "1";
    cb->ValueUnchecked = "0";
  }
  // The cx box compares with the numbers 1 and 0, the plain one above with the texts "1" and "0".
  if (auto* cb = dynamic_cast<TcxDBCheckBox*>(c)) {
    cb->Properties.ValueChecked = 1;
    cb->Properties.ValueUnchecked = 0;
  }
  // A class missing from this list is refused when the row names a field. LigaFonte repeats the
  // same list to change sources later, so a newly supported class has to be added in both places.
  if (!Liga<TDBEdit, TDBMemo, TDBText, TDBCheckBox, TDBComboBox, TDBLookupComboBox, TDBRadioGroup, TDBNumEdit,
            TDBImage, TcxDBTextEdit, TcxDBMaskEdit, TcxDBButtonEdit, TcxDBDateEdit, TcxDBTimeEdit, TcxDBSpinEdit,
            TcxDBCurrencyEdit, TcxDBComboBox, TcxDBCheckBox, TcxDBRadioGroup, TcxDBMemo, TcxDBLookupComboBox>(
          c, fonte, campo))
    Recusa(janela, linha, std::string(c->ClassName()) + " não se liga a um campo");
  // Binding brings a windowed control into the tab order without kTab. TDBText is left out because
  // it only displays its value.
  if (win != nullptr && !(marcas & kSemTab) && dynamic_cast<TDBText*>(c) == nullptr) win->TabStop = true;
  // Edits start in the tab order: one the row leaves out is taken out.
  if (win != nullptr && (marcas & kSemTab)) win->TabStop = false;
}

// Applies the values that only certain classes have, checking each against its class. Zero in
// maximo, an empty itens and an empty lista mean the row does not give them; chave and exibe are
// read only together with lista.
void AplicaMais(TComponent* janela, TComponent* c, unsigned marcas, int maximo,
                std::initializer_list<const char*> itens, const char* lista, const char* chave, const char* exibe,
                const std::string& linha) {
  // Out of the tab order also for the controls in it from birth (edits).
  if (marcas & kSemTab)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->TabStop = false;
  if (marcas & kMarcado) {
    if (auto* b = dynamic_cast<TCheckBox*>(c))
      b->SetChecked(true);
    else if (auto* r = dynamic_cast<TRadioButton*>(c))
      r->SetChecked(true);
    else
      Recusa(janela, linha, std::string(c->ClassName()) + " não fica marcado");
  }
  // Either value needs a TCustomEdit, but each is set on its own: maximo 10 without kMaiusculas
  // limits the length and leaves the letter case alone.
  if ((marcas & kMaiusculas) || maximo != 0) {
    auto* e = dynamic_cast<TCustomEdit*>(c);
    if (e == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não é um campo de texto");
    if (marcas & kMaiusculas) e->CharCase = ecUpperCase;
    if (maximo != 0) e->MaxLength = maximo;
  }
  if (marcas & kRolagem) {
    auto* m = dynamic_cast<TCustomMemo*>(c);
    if (m == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não é um memo");
    m->ScrollBars = ssVertical;
  }
  if (marcas & kPlano) {
    auto* b = dynamic_cast<TSpeedButton*>(c);
    if (b == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não é um botão plano");
    b->Flat = true;
  }
  if (marcas & kMostraDica) {
    auto* ctl = dynamic_cast<TControl*>(c);
    if (ctl == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não mostra dica");
    ctl->ShowHint = true;
  }
  if (marcas & kSeparador) {
    auto* b = dynamic_cast<TToolButton*>(c);
    if (b == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não separa a barra");
    b->Style = tbsSeparator;
  }
  // The time part is dropped both from what is saved and from what is shown.
  if (marcas & kSoData) {
    auto* d = dynamic_cast<TcxDateEdit*>(c);
    if (d == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não é uma data");
    d->Properties.SaveTime = false;
    d->Properties.ShowTime = false;
  }
  if (marcas & kSoLista) {
    if (auto* cb = dynamic_cast<TCustomComboBox*>(c))
      cb->Style = csDropDownList;
    else if (auto* cx = dynamic_cast<TcxComboBox*>(c))
      cx->Properties.DropDownListStyle = csDropDownList;
    else
      Recusa(janela, linha, std::string(c->ClassName()) + " não é uma lista");
  }
  // Items are added behind those the list already holds, because it is not cleared first.
  if (itens.size() > 0) {
    TStringList* l = nullptr;
    if (auto* cb = dynamic_cast<TCustomComboBox*>(c)) l = &cb->Items();
    if (auto* rg = dynamic_cast<TCustomRadioGroup*>(c)) l = &rg->Items();
    if (auto* lb = dynamic_cast<TCustomListBox*>(c)) l = &lb->Items();
    if (l == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não tem itens");
    for (const char* i : itens) l->Add(i);
  }
  // This source fills the drop-down list. It is separate from the one that AplicaControle binds to
  // the control's own value: chave names the list's key field and exibe the field shown.
  if (lista[0] != '\0') {
    TDataSource* ds = Fonte(janela, lista, nullptr, linha);
    if (auto* lk = dynamic_cast<TDBLookupComboBox*>(c)) {
      lk->ListSource = ds;
      lk->KeyField = chave;
      lk->ListField = exibe;
    } else if (auto* cx = dynamic_cast<TcxLookupComboBox*>(c)) {
      cx->Properties.ListSource = ds;
      cx->Properties.KeyFieldNames = chave;
      cx->Properties.ListFieldNames = exibe;
    } else {
      Recusa(janela, linha, std::string(c->ClassName()) + " não é uma caixa de consulta");
    }
  }
}

// Both values name other components that must already exist, so a label created before its edit
// can get its focus target only in a later step such as this one.
void LigaDepois(TComponent* janela, TComponent* c, const char* foco, const char* menu, const std::string& linha) {
  if (foco[0] != '\0') {
    auto* l = dynamic_cast<TLabel*>(c);
    auto* alvo = dynamic_cast<TWinControl*>(Componente(janela, foco, linha));
    // A missing name has already thrown in Componente; this test catches a component that exists
    // but has the wrong class, on either side.
    if (l == nullptr || alvo == nullptr)
      Recusa(janela, linha, std::string("o foco ") + foco + " não cabe no rótulo");
    l->FocusControl = alvo;
  }
  if (menu[0] != '\0') {
    auto* ctl = dynamic_cast<TControl*>(c);
    auto* m = dynamic_cast<TPopupMenu*>(Componente(janela, menu, linha));
    if (ctl == nullptr || m == nullptr) Recusa(janela, linha, std::string(menu) + " não é um menu do controle");
    ctl->PopupMenu = m;
  }
}

// The title is set even when empty. kOculto hides the tab here, where AplicaControle would hide
// the control itself.
void AplicaAba(TComponent* janela, TComponent* c, const char* paginas, const char* titulo, unsigned marcas,
               const std::string& linha) {
  auto* aba = dynamic_cast<TTabSheet*>(c);
  auto* pc = dynamic_cast<TPageControl*>(Componente(janela, paginas, linha));
  if (aba == nullptr || pc == nullptr) Recusa(janela, linha, "aba fora de um controle de páginas");
  aba->SetPageControl(pc);
  aba->SetCaption(titulo);
  if (marcas & kOculto) aba->SetTabVisible(false);
}

// A menu stands for its root item and an item for itself, so a row can hang its entry under
// another entry to form a submenu.
TMenuItem* PaiDoItem(TComponent* janela, const char* menu, const std::string& linha) {
  TComponent* c = Componente(janela, menu, linha);
  if (auto* m = dynamic_cast<TMenu*>(c)) return m->Items();
  if (auto* i = dynamic_cast<TMenuItem*>(c)) return i;
  Recusa(janela, linha, std::string(menu) + " não é um menu");
}

// The item is added to its parent last, once it is fully set. Add appends, so the order of the
// calls is the order of the entries.
void AplicaItem(TComponent* janela, TComponent* c, TMenuItem* pai, const char* titulo, const char* atalho,
                unsigned marcas, const std::string& linha) {
  auto* item = dynamic_cast<TMenuItem*>(c);
  if (item == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não é um item de menu");
  item->SetCaption(titulo);
  if (atalho[0] != '\0') item->ShortCut = TextToShortCut(atalho);
  if (marcas & kOculto) item->SetVisible(false);
  if (marcas & kDesabilitado) item->SetEnabled(false);
  pai->Add(item);
}

// banco means something different for each family: a database name for TQuery, set even when
// empty, and the name of a connection component in the window for TFDQuery, where empty leaves the
// connection alone. A dataset of any other class is refused because it takes no statement text.
void AplicaConsulta(TComponent* janela, TComponent* q, const char* sql, const char* banco, unsigned marcas,
                    const char* atualizacao, TComponent* fonte, const std::string& linha) {
  auto* ds = dynamic_cast<TDataSet*>(q);
  if (ds == nullptr) Recusa(janela, linha, std::string(q->ClassName()) + " não é uma consulta");
  if (auto* bq = dynamic_cast<TQuery*>(q)) {
    bq->SetDatabaseName(banco);
    bq->SQL()->SetText(sql);
    if (atualizacao[0] != '\0') {
      auto* u = dynamic_cast<TUpdateSQL*>(Componente(janela, atualizacao, linha));
      if (u == nullptr) Recusa(janela, linha, std::string(atualizacao) + " não é um objeto de atualização");
      bq->SetUpdateObject(u);
    }
  } else if (auto* fq = dynamic_cast<TFDQuery*>(q)) {
    if (banco[0] != '\0') {
      auto* con = dynamic_cast<TFDConnection*>(Componente(janela, banco, linha));
      if (con == nullptr) Recusa(janela, linha, std::string(banco) + " não é uma conexão");
      fq->SetConnection(con);
    }
    fq->SQL()->SetText(sql);
    // Only the TQuery branch accepts an update object, so a row that names one for a TFDQuery is
    // refused, not silently ignored.
    if (atualizacao[0] != '\0') Recusa(janela, linha, "a consulta da conexão gera as suas atualizações");
  } else {
    Recusa(janela, linha, std::string(q->ClassName()) + " não recebe texto");
  }
  if (marcas & kCache) ds->SetCachedUpdates(true);
  // The source is attached last, so whatever is bound to it meets a query that already has its
  // text, connection and cache setting.
  if (fonte != nullptr) {
    auto* s = dynamic_cast<TDataSource*>(fonte);
    if (s == nullptr) Recusa(janela, linha, std::string(fonte->ClassName()) + " não é uma fonte de dados");
    s->SetDataSet(ds);
  }
}

// Sets a grid view's source, its place in a grid and its options. The source and the grid are both
// optional.
void AplicaVisao(TComponent* janela, TComponent* v, const char* grade, const char* fonte, unsigned marcas,
                 const std::string& linha) {
  auto* visao = dynamic_cast<TcxCustomGridTableView*>(v);
  if (visao == nullptr) Recusa(janela, linha, std::string(v->ClassName()) + " não é uma visão de grade");
  if (fonte[0] != '\0') {
    // Only these two view classes accept a source here; without a source name, any table view
    // passes.
    if (auto* db = dynamic_cast<TcxGridDBTableView*>(v))
      db->DataController().SetDataSource(Fonte(janela, fonte, nullptr, linha));
    else if (auto* bd = dynamic_cast<TcxGridDBBandedTableView*>(v))
      bd->DataController().SetDataSource(Fonte(janela, fonte, nullptr, linha));
    else
      Recusa(janela, linha, std::string(v->ClassName()) + " não se liga a uma fonte de dados");
  }
  if (grade[0] != '\0') {
    auto* g = dynamic_cast<TcxGrid*>(Componente(janela, grade, linha));
    if (g == nullptr) Recusa(janela, linha, std::string(grade) + " não é uma grade");
    // The view goes to the first level of the grid; other levels are not touched.
    g->Levels(0)->SetGridView(visao);
  }
  auto& vw = visao->OptionsView;
  auto& dt = visao->OptionsData;
  // Each mark moves its option in one direction only. A missing mark leaves the option as it is,
  // so a second call without kRodape does not take the footer away.
  if (marcas & kLinhaNova) vw.NewItemRow = true;
  if (marcas & kRodape) vw.Footer = true;
  if (marcas & kSemAgrupar) vw.GroupByBox = false;
  if (marcas & kIndicador) vw.Indicator = true;
  if (marcas & kAutoLargura) vw.ColumnAutoWidth = true;
  if (marcas & kAnexa) dt.Appending = true;
  if (marcas & kSemEditar) dt.Editing = false;
  if (marcas & kSemIncluir) dt.Inserting = false;
  if (marcas & kSemExcluir) dt.Deleting = false;
  if (marcas & kMultiSelecao) visao->OptionsSelection.MultiSelect = true;
  if (marcas & kExcluiSemConfirmar) dt.DeletingConfirmation = false;
  if (marcas & kEnterProximaCelula) visao->OptionsBehavior.GoToNextCellOnEnter = true;
  if (marcas & kTabCelula) visao->OptionsBehavior.FocusCellOnTab = true;
  if (marcas & kLinhaInteira) visao->OptionsSelection.CellSelect = false;
  if (marcas & kEditorSempre) visao->OptionsBehavior.AlwaysShowEditor = true;
  if (marcas & kRodapeGrupos) visao->OptionsView.GroupFooters = gfVisibleWhenExpanded;
}

void AplicaVisaoChave(TComponent* janela, TComponent* v, const char* chave, const char* mestre,
                      const char* texto_linha_nova, const std::string& linha) {
  auto* visao = dynamic_cast<TcxCustomGridTableView*>(v);
  if (visao == nullptr) Recusa(janela, linha, std::string(v->ClassName()) + " não é uma visão de grade");
  if (chave[0] != '\0') visao->DataController().KeyFieldNames = chave;
  // The same names serve both sides of the link, so the master and the detail must call their key
  // fields alike.
  if (mestre[0] != '\0') {
    visao->DataController().DetailKeyFieldNames = mestre;
    visao->DataController().MasterKeyFieldNames = mestre;
  }
  if (texto_linha_nova[0] != '\0') visao->OptionsView.NewItemRowInfoText = texto_linha_nova;
}

// Creates the column and returns what AplicaColuna must receive: the new column of a view, or the
// grid itself for a TDBGrid.
TComponent* CriaColuna(TComponent* janela, const char* visao, const char* nome, const char* campo,
                       const std::string& linha) {
  TComponent* v = Componente(janela, visao, linha);
  if (auto* grade = dynamic_cast<TCustomDBGrid*>(v)) {
    TColumn* c = grade->Columns().Add();
    c->SetFieldName(campo);
    (void)nome;
    // A TDBGrid column is no component; the row's other steps reach it through the grid.
    return grade;
  }
  auto* tv = dynamic_cast<TcxCustomGridTableView*>(v);
  if (tv == nullptr) Recusa(janela, linha, std::string(visao) + " não tem colunas");
  TcxCustomGridColumn* c = tv->CreateColumn();
  // Without a name, the column takes the view's name followed by the field: view "Visao" and field
  // "CODIGO" give "VisaoCODIGO". Two columns of one view on the same field would get the same name
  // unless the row names them.
  c->SetName(nome[0] != '\0' ? std::string(nome) : tv->Name() + campo);
  // A column of neither bound class is accepted only with an empty field.
  if (auto* db = dynamic_cast<TcxGridDBColumn*>(c))
    db->DataBinding.FieldName = campo;
  else if (auto* bd = dynamic_cast<TcxGridDBBandedColumn*>(c))
    bd->DataBinding.FieldName = campo;
  else if (campo[0] != '\0')
    Recusa(janela, linha, std::string(c->ClassName()) + " não se liga a um campo");
  return c;
}

void AplicaColuna(TComponent* janela, TComponent* coluna, const char* titulo, int largura, unsigned marcas,
                  Editor editor, const char* formato, int casas, const char* rodape, const char* lista,
                  const char* chave, const char* exibe, std::initializer_list<const char*> itens,
                  const std::string& linha) {
  if (auto* grade = dynamic_cast<TCustomDBGrid*>(coluna)) {
    // CriaColuna returned the grid, so the column meant is the last one added. This call must come
    // before another column is added to the same grid.
    TColumn* c = grade->Columns().Items(grade->Columns().Count() - 1);
    c->Title.Caption = titulo;
    if (largura > 0) c->Width = largura;
    if (marcas & kOculta) c->Visible = false;
    if (marcas & kSoLeituraDB) c->ReadOnly = true;
    if (marcas & kTituloCentrado) c->Title.Alignment = taCenter;
    // A TDBGrid column supports only these three marks and the plain text editor. Masking them out
    // leaves any other mark: kOculta | kSoma leaves kSoma, which is not zero, so the row is
    // refused.
    if (editor != kTexto || (marcas & ~(kOculta | kSoLeituraDB | kTituloCentrado)) != 0)
      Recusa(janela, linha, "coluna de TDBGrid com editor ou marcas de visão");
    return;
  }
  auto* c = dynamic_cast<TcxCustomGridColumn*>(coluna);
  if (c == nullptr) Recusa(janela, linha, std::string(coluna->ClassName()) + " não é uma coluna");
  c->SetCaption(titulo);
  // Zero or a negative width keeps the column's own width.
  if (largura > 0) c->Width = largura;
  if (marcas & kSemEdicao) c->Options.Editing = false;
  if (marcas & kSemFoco) c->Options.Focusing = false;
  if (marcas & kOculta) c->SetVisible(false);
  if (marcas & kSoma) c->Summary.FooterKind = skSum;
  // Shares FooterKind with kSoma, so a column with both marks shows the count.
  if (marcas & kContagem) c->Summary.FooterKind = skCount;
  // With kSomaVisao the format belongs to the view's summary item, added below, and not to the
  // column's own footer.
  if (rodape[0] != '\0' && !(marcas & kSomaVisao)) c->Summary.FooterFormat = rodape;
  if (marcas & kSoLeituraDB) Recusa(janela, linha, "marca de TDBGrid numa coluna de visão");
  if (marcas & kTituloCentrado) c->HeaderAlignmentHorz = taCenter;
  if (marcas & kSomaVisao) c->GridView()->DataController().Summary.AddFooterSummaryItem(c, skSum, rodape);
  // The editor is chosen before the marks further down, because SetPropertiesClass gives the
  // column the properties object that those marks then change.
  switch (editor) {
    case kTexto:
      break;
    case kMoeda: {
      auto* p = c->SetPropertiesClass<TcxCurrencyEditProperties>("TcxCurrencyEditProperties");
      if (formato[0] != '\0') p->DisplayFormat = formato;
      // Zero is a real value and means no decimal places; only a negative number leaves the
      // setting alone.
      if (casas >= 0) p->DecimalPlaces = casas;
      break;
    }
    case kBotao:
      c->SetPropertiesClass<TcxButtonEditProperties>("TcxButtonEditProperties");
      break;
    case kDataCx: {
      auto* p = c->SetPropertiesClass<TcxDateEditProperties>("TcxDateEditProperties");
      if (formato[0] != '\0') p->DisplayFormat = formato;
      break;
    }
    case kCaixaCx: {
      auto* p = c->SetPropertiesClass<TcxCheckBoxProperties>("TcxCheckBoxProperties");
      p->ValueChecked = 1;
      p->ValueUnchecked = 0;
      break;
    }
    case kMascara: {
      auto* p = c->SetPropertiesClass<TcxMaskEditProperties>("TcxMaskEditProperties");
      p->EditMask = formato;
      break;
    }
    case kLista: {
      auto* p = c->SetPropertiesClass<TcxLookupComboBoxProperties>("TcxLookupComboBoxProperties");
      // There is no default source here, so a lookup column without lista is refused.
      p->ListSource = Fonte(janela, lista, nullptr, linha);
      p->KeyFieldNames = chave;
      p->ListFieldNames = exibe;
      break;
    }
    case kMemoPopup:
      // The one case in which the properties type and the class name differ: memo properties under
      // the name of the pop-up editor.
      c->SetPropertiesClass<TcxMemoProperties>("TcxPopupEditProperties");
      break;
    case kMemoCx:
      c->SetPropertiesClass<TcxMemoProperties>("TcxMemoProperties");
      break;
    case kCombo: {
      auto* p = c->SetPropertiesClass<TcxComboBoxProperties>("TcxComboBoxProperties");
      for (const char* i : itens) p->Items.Add(i);
      break;
    }
    case kLink:
      c->SetPropertiesClass<TcxHyperLinkEditProperties>("TcxHyperLinkEditProperties")->SingleClick = true;
      break;
    default:
      Recusa(janela, linha, "editor de coluna desconhecido");
  }
  // Only kCombo reads the items, so giving them with any other editor is an error and they are not
  // lost unnoticed.
  if (itens.size() != 0 && editor != kCombo) Recusa(janela, linha, "itens numa coluna sem editor de lista");
  // Fetched only now, so that the marks act on the properties of the editor chosen above.
  TcxCustomEditProperties* p = c->Properties();
  if (marcas & kEditorSoLeitura) p->ReadOnly = true;
  if (marcas & kImediato) p->ImmediatePost = true;
  if (marcas & kCaixaAlta) {
    // Upper case works for any editor whose properties derive from the text editor's, and is
    // refused for the others.
    auto* t = dynamic_cast<TcxTextEditProperties*>(p);
    if (t == nullptr) Recusa(janela, linha, "a coluna não tem editor de texto");
    t->CharCase = ecUpperCase;
  }
  if (marcas & (kListaFixa | kListaAberta)) {
    // With both marks present kListaFixa wins, and the user can then only pick from the list.
    const TComboBoxStyle s = (marcas & kListaFixa) ? csDropDownList : csDropDown;
    if (auto* cb = dynamic_cast<TcxComboBoxProperties*>(p))
      cb->DropDownListStyle = s;
    else if (auto* lk = dynamic_cast<TcxLookupComboBoxProperties*>(p))
      lk->DropDownListStyle = s;
    else
      Recusa(janela, linha, "a coluna não tem editor de lista");
  }
}

void AplicaColunaPosicao(TComponent* janela, TComponent* coluna, int banda, int grupo, const TcxStyle* estilo,
                         const std::string& linha) {
  auto* c = dynamic_cast<TcxCustomGridColumn*>(coluna);
  if (c == nullptr) Recusa(janela, linha, "banda, grupo ou estilo numa coluna de TDBGrid");
  if (estilo != nullptr) c->Styles = *estilo;
  // Zero counts as no band given, so columns of views without bands pass with it; any other number
  // needs a banded column.
  if (banda != 0) {
    auto* b = dynamic_cast<TcxGridBandedColumn*>(c);
    if (b == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não fica numa banda");
    b->Position.BandIndex = banda;
  }
  // Assigned on every call, unlike the band and the style, so the caller must pass the value for
  // an ungrouped column explicitly.
  c->GroupIndex = grupo;
}

void AplicaConexao(TComponent* janela, TComponent* q, TComponent* conexao, const std::string& linha) {
  auto* fq = dynamic_cast<TFDQuery*>(q);
  auto* con = dynamic_cast<TFDConnection*>(conexao);
  // Tested before the connection's class, so a query of another family is left alone whatever
  // conexao is.
  if (fq == nullptr) return;  // a first-family query keeps its database
  if (con == nullptr) Recusa(janela, linha, std::string(conexao->ClassName()) + " não é uma conexão");
  fq->SetConnection(con);
}

void AplicaEstiloEBandas(TComponent* janela, TComponent* v, const char* estilo,
                         std::initializer_list<const char*> bandas, const std::string& linha) {
  auto* visao = dynamic_cast<TcxCustomGridTableView*>(v);
  if (estilo[0] != '\0') {
    auto* folha = dynamic_cast<TcxCustomStyleSheet*>(Componente(janela, estilo, linha));
    if (folha == nullptr) Recusa(janela, linha, std::string(estilo) + " não é uma folha de estilos");
    visao->Styles.StyleSheet = folha;
  }
  // Without bands the view need not be a banded one, so a row may give just a style sheet.
  if (bandas.size() == 0) return;
  auto* bv = dynamic_cast<TcxGridBandedTableView*>(v);
  if (bv == nullptr) Recusa(janela, linha, std::string(v->ClassName()) + " não tem bandas");
  // Bands are appended in the order given, behind those the view already has.
  for (const char* b : bandas) bv->Bands.push_back(TcxGridBand{b, true, 0});
}

void AplicaItens(TComponent* janela, TComponent* c,
                 std::initializer_list<std::pair<const char*, const char*>> itens, int colunas,
                 const std::string& linha) {
  // The cx group stores title and value together as one item, so it needs no parallel list of
  // values.
  if (auto* g = dynamic_cast<TcxRadioGroup*>(c)) {
    for (const auto& [titulo, valor] : itens) g->Properties.Add(titulo, Variant(valor));
    if (colunas > 0) g->Properties.Columns = colunas;
    return;
  }
  auto* g = dynamic_cast<TCustomRadioGroup*>(c);
  if (g == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não tem itens");
  auto* db = dynamic_cast<TDBRadioGroup*>(c);
  for (const auto& [titulo, valor] : itens) {
    g->Items().Add(titulo);
    // Items and Values are matched by position, so each title adds exactly one value, even an
    // empty one. A group without stored values accepts only empty ones.
    if (db != nullptr)
      db->Values.Add(valor);
    else if (valor[0] != '\0')
      Recusa(janela, linha, std::string(c->ClassName()) + " não guarda valores");
  }
  // Zero keeps the group's current number of columns.
  if (colunas > 0) g->Columns = colunas;
}

// A grid gets only the source; its columns receive their field names one by one in CriaColuna.
void LigaGrade(TComponent* janela, TComponent* c, TDataSource* fonte, const std::string& linha) {
  auto* g = dynamic_cast<TCustomDBGrid*>(c);
  if (g == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não se liga a uma fonte de dados");
  g->SetDataSource(fonte);
}


}  // namespace detalhe

// Gives fonte to the window's bound controls and leaves their fields unchanged. It relies on the
// fields having been set before, as AplicaControle does.
void LigaFonte(TComponent* janela, TDataSource* fonte) {
  using namespace detalhe;
  for (int i = 0; i < janela->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(janela->Components(i));
    if (c == nullptr) continue;
    // A data text keeps its field apart from the controls' binding.
    std::string campo;
    TDataSource* atual = nullptr;
    if (auto* t = dynamic_cast<TDBText*>(c)) {
      campo = t->DataField;
      atual = t->DataSource();
    } else {
      campo = c->BoundField();
      atual = c->BoundSource();
    }
    // Skips controls without a field and those whose source belongs to the window itself. A
    // control bound to a source owned elsewhere, or with a field but no source yet, is moved to
    // fonte.
    if (campo.empty() || (atual != nullptr && atual->Owner() == janela)) continue;
    SoFonte<TDBEdit, TDBMemo, TDBText, TDBCheckBox, TDBComboBox, TDBLookupComboBox, TDBRadioGroup, TDBNumEdit,
            TDBImage, TcxDBTextEdit, TcxDBMaskEdit, TcxDBButtonEdit, TcxDBDateEdit, TcxDBTimeEdit, TcxDBSpinEdit,
            TcxDBCurrencyEdit, TcxDBComboBox, TcxDBCheckBox, TcxDBRadioGroup, TcxDBMemo, TcxDBLookupComboBox>(c,
                                                                                                         fonte);
  }
}

}  // namespace leiaute
