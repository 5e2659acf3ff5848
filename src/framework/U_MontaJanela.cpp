#include "framework/U_MontaJanela.h"

#include "platform/core/sysutils.h"
#include "platform/data/bde.h"
#include "platform/data/firedac.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"

namespace leiaute {

void Recusa(const TComponent* janela, const std::string& linha, const std::string& motivo) {
  (void)janela;
  throw EComponentError("Leiaute: " + linha + ": " + motivo);
}

namespace detalhe {

std::string Linha(const TComponent* janela, const char* tabela, size_t indice, const char* nome) {
  return std::string(janela != nullptr ? janela->ClassName() : "?") + ", " + tabela + " " +
         std::to_string(indice + 1) + " (" + (nome != nullptr ? nome : "") + ")";
}

bool Existe(TComponent* janela, const char* nome) {
  return nome[0] != '\0' && FindOwnedComponent(janela, nome) != nullptr;
}

TComponent* Componente(TComponent* janela, const char* nome, const std::string& linha) {
  TComponent* c = FindOwnedComponent(janela, nome);
  if (c == nullptr) Recusa(janela, linha, std::string("não há componente ") + nome);
  return c;
}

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
  return (LigaSe<T>(c, ds, campo) || ...);
}

void Alinha(TControl* c, unsigned marcas) {
  if (marcas & kTopo) c->Align = alTop;
  if (marcas & kCliente) c->Align = alClient;
  if (marcas & kBase) c->Align = alBottom;
  if (marcas & kEsquerda) c->Align = alLeft;
  if (marcas & kDireita) c->Align = alRight;
}

bool FazSoLeitura(TComponent* c) {
  if (auto* e = dynamic_cast<TCustomEdit*>(c)) {
    e->SetReadOnly(true);
    return true;
  }
  if (auto* e = dynamic_cast<TcxCustomEdit*>(c)) {
    e->BaseProperties().ReadOnly = true;
    return true;
  }
  return false;
}

}  // namespace

void AplicaControle(TComponent* janela, TComponent* c, const char* titulo, const char* campo, const char* dica,
                    unsigned marcas, TDataSource* fonte, const std::string& linha) {
  auto* ctl = dynamic_cast<TControl*>(c);
  if (ctl == nullptr) {
    if (titulo[0] != '\0' || campo[0] != '\0' || dica[0] != '\0' || marcas != 0)
      Recusa(janela, linha, std::string(c->ClassName()) + " não é um controle");
    return;
  }
  if (titulo[0] != '\0') {
    ctl->SetCaption(titulo);
    if (auto* cx = dynamic_cast<TcxCheckBox*>(c)) cx->Properties.Caption = titulo;
  }
  if (dica[0] != '\0') ctl->Hint = dica;
  if (marcas & kRotuloEDica) ctl->Hint = titulo;
  Alinha(ctl, marcas);
  if (marcas & kOculto) ctl->SetVisible(false);
  if (marcas & kDesabilitado) ctl->SetEnabled(false);
  if ((marcas & kSoLeitura) && !FazSoLeitura(c))
    Recusa(janela, linha, std::string(c->ClassName()) + " não fica só de leitura");
  auto* win = dynamic_cast<TWinControl*>(c);
  if (marcas & kTab) {
    if (win == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não entra na ordem de tabulação");
    win->TabStop = true;
  }
  if (campo[0] == '\0') return;
  if (!Liga<TDBEdit, TDBMemo, TDBText, TDBCheckBox, TDBComboBox, TDBLookupComboBox, TDBRadioGroup, TDBNumEdit,
            TDBImage, TcxDBTextEdit, TcxDBMaskEdit, TcxDBButtonEdit, TcxDBDateEdit, TcxDBTimeEdit, TcxDBSpinEdit,
            TcxDBCurrencyEdit, TcxDBComboBox, TcxDBCheckBox, TcxDBRadioGroup, TcxDBMemo>(c, fonte, campo))
    Recusa(janela, linha, std::string(c->ClassName()) + " não se liga a um campo");
  if (auto* cb = dynamic_cast<TDBCheckBox*>(c)) {
    cb->ValueChecked = "1";
    cb->ValueUnchecked = "0";
  }
  if (auto* cb = dynamic_cast<TcxDBCheckBox*>(c)) {
    cb->Properties.ValueChecked = 1;
    cb->Properties.ValueUnchecked = 0;
  }
  if (win != nullptr && !(marcas & kSemTab) && dynamic_cast<TDBText*>(c) == nullptr) win->TabStop = true;
}

void AplicaAba(TComponent* janela, TComponent* c, const char* paginas, const char* titulo, unsigned marcas,
               const std::string& linha) {
  auto* aba = dynamic_cast<TTabSheet*>(c);
  auto* pc = dynamic_cast<TPageControl*>(Componente(janela, paginas, linha));
  if (aba == nullptr || pc == nullptr) Recusa(janela, linha, "aba fora de um controle de páginas");
  aba->SetPageControl(pc);
  aba->SetCaption(titulo);
  if (marcas & kOculto) aba->SetTabVisible(false);
}

TMenuItem* PaiDoItem(TComponent* janela, const char* menu, const std::string& linha) {
  TComponent* c = Componente(janela, menu, linha);
  if (auto* m = dynamic_cast<TMenu*>(c)) return m->Items();
  if (auto* i = dynamic_cast<TMenuItem*>(c)) return i;
  Recusa(janela, linha, std::string(menu) + " não é um menu");
}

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
    if (atualizacao[0] != '\0') Recusa(janela, linha, "a consulta da conexão gera as suas atualizações");
  } else {
    Recusa(janela, linha, std::string(q->ClassName()) + " não recebe texto");
  }
  if (marcas & kCache) ds->SetCachedUpdates(true);
  if (fonte != nullptr) {
    auto* s = dynamic_cast<TDataSource*>(fonte);
    if (s == nullptr) Recusa(janela, linha, std::string(fonte->ClassName()) + " não é uma fonte de dados");
    s->SetDataSet(ds);
  }
}

void AplicaVisao(TComponent* janela, TComponent* v, const char* grade, const char* fonte, unsigned marcas,
                 const std::string& linha) {
  auto* visao = dynamic_cast<TcxCustomGridTableView*>(v);
  if (visao == nullptr) Recusa(janela, linha, std::string(v->ClassName()) + " não é uma visão de grade");
  if (fonte[0] != '\0') {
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
    g->Levels(0)->SetGridView(visao);
  }
  auto& vw = visao->OptionsView;
  auto& dt = visao->OptionsData;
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
}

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
  c->SetName(nome[0] != '\0' ? std::string(nome) : tv->Name() + campo);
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
                  const char* chave, const char* exibe, const std::string& linha) {
  if (auto* grade = dynamic_cast<TCustomDBGrid*>(coluna)) {
    TColumn* c = grade->Columns().Items(grade->Columns().Count() - 1);
    c->Title.Caption = titulo;
    if (largura > 0) c->Width = largura;
    if (marcas & kOculta) c->Visible = false;
    if (marcas & kSoLeituraDB) c->ReadOnly = true;
    if (editor != kTexto || (marcas & ~(kOculta | kSoLeituraDB)) != 0)
      Recusa(janela, linha, "coluna de TDBGrid com editor ou marcas de visão");
    return;
  }
  auto* c = dynamic_cast<TcxCustomGridColumn*>(coluna);
  if (c == nullptr) Recusa(janela, linha, std::string(coluna->ClassName()) + " não é uma coluna");
  c->SetCaption(titulo);
  if (largura > 0) c->Width = largura;
  if (marcas & kSemEdicao) c->Options.Editing = false;
  if (marcas & kSemFoco) c->Options.Focusing = false;
  if (marcas & kOculta) c->SetVisible(false);
  if (marcas & kSoma) c->Summary.FooterKind = skSum;
  if (marcas & kContagem) c->Summary.FooterKind = skCount;
  if (rodape[0] != '\0') c->Summary.FooterFormat = rodape;
  if (marcas & kSoLeituraDB) Recusa(janela, linha, "marca de TDBGrid numa coluna de visão");
  switch (editor) {
    case kTexto:
      break;
    case kMoeda: {
      auto* p = c->SetPropertiesClass<TcxCurrencyEditProperties>("TcxCurrencyEditProperties");
      if (formato[0] != '\0') p->DisplayFormat = formato;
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
      p->ListSource = Fonte(janela, lista, nullptr, linha);
      p->KeyFieldNames = chave;
      p->ListFieldNames = exibe;
      break;
    }
    case kCombo:
      c->SetPropertiesClass<TcxComboBoxProperties>("TcxComboBoxProperties");
      break;
    case kMemo:
      c->SetPropertiesClass<TcxMemoProperties>("TcxMemoProperties");
      break;
    case kLink:
      c->SetPropertiesClass<TcxHyperLinkEditProperties>("TcxHyperLinkEditProperties")->SingleClick = true;
      break;
    default:
      Recusa(janela, linha, "editor de coluna desconhecido");
  }
}

void AplicaControleMais(TComponent* janela, TComponent* c, unsigned marcas, int maximo,
                        std::initializer_list<std::pair<const char*, const char*>> itens, int colunas,
                        const std::string& linha) {
  auto* ctl = dynamic_cast<TControl*>(c);
  if (ctl == nullptr) {
    if (maximo != 0 || itens.size() != 0 || colunas != 0)
      Recusa(janela, linha, std::string(c->ClassName()) + " não é um controle");
    return;
  }
  // Left out of the tab order even where the control's class starts in it.
  if (auto* win = dynamic_cast<TWinControl*>(c); win != nullptr && (marcas & kSemTab)) win->TabStop = false;
  if (marcas & kMostraDica) ctl->ShowHint = true;
  if (marcas & kPlano) {
    auto* b = dynamic_cast<TSpeedButton*>(c);
    if (b == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não é um botão plano");
    b->Flat = true;
  }
  auto* edit = dynamic_cast<TCustomEdit*>(c);
  if ((maximo != 0 || (marcas & kMaiusculas)) && edit == nullptr)
    Recusa(janela, linha, std::string(c->ClassName()) + " não é um campo de texto");
  if (maximo != 0) edit->MaxLength = maximo;
  if (marcas & kMaiusculas) edit->CharCase = ecUpperCase;
  if (marcas & kRolagem) {
    auto* m = dynamic_cast<TCustomMemo*>(c);
    if (m == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não é um memo");
    m->ScrollBars = ssVertical;
  }
  if (itens.size() == 0 && colunas == 0) return;
  if (auto* g = dynamic_cast<TcxRadioGroup*>(c)) {
    for (const auto& [titulo, valor] : itens) g->Properties.Add(titulo, Variant(valor));
    if (colunas != 0) g->Properties.Columns = colunas;
  } else if (auto* r = dynamic_cast<TCustomRadioGroup*>(c)) {
    auto* db = dynamic_cast<TDBRadioGroup*>(c);
    for (const auto& [titulo, valor] : itens) {
      r->Items().Add(titulo);
      if (db != nullptr) db->Values.Add(valor);
    }
    if (colunas != 0) r->Columns = colunas;
  } else {
    Recusa(janela, linha, std::string(c->ClassName()) + " não tem itens");
  }
}

void LigaControle(TComponent* janela, TComponent* c, const char* foco, const char* menu, const std::string& linha) {
  if (foco[0] != '\0') {
    auto* l = dynamic_cast<TLabel*>(c);
    auto* alvo = dynamic_cast<TWinControl*>(Componente(janela, foco, linha));
    if (l == nullptr || alvo == nullptr) Recusa(janela, linha, std::string(foco) + " não é o foco de um rótulo");
    l->FocusControl = alvo;
  }
  if (menu[0] != '\0') {
    auto* ctl = dynamic_cast<TControl*>(c);
    auto* m = dynamic_cast<TPopupMenu*>(Componente(janela, menu, linha));
    if (ctl == nullptr || m == nullptr) Recusa(janela, linha, std::string(menu) + " não é um menu do controle");
    ctl->PopupMenu = m;
  }
}

void AplicaVisaoMais(TComponent* janela, TComponent* v, unsigned marcas, const char* chave, const char* mestre,
                     const char* texto_linha_nova, std::initializer_list<const char*> bandas,
                     const std::string& linha) {
  auto* visao = dynamic_cast<TcxCustomGridTableView*>(v);
  if (visao == nullptr) Recusa(janela, linha, std::string(v->ClassName()) + " não é uma visão de grade");
  if (marcas & kSemConfirmar) visao->OptionsData.DeletingConfirmation = false;
  if (marcas & kEnterProxima) visao->OptionsBehavior.GoToNextCellOnEnter = true;
  if (marcas & kTabCelula) visao->OptionsBehavior.FocusCellOnTab = true;
  if (marcas & kLinhaInteira) visao->OptionsSelection.CellSelect = false;
  if (marcas & kEditorSempre) visao->OptionsBehavior.AlwaysShowEditor = true;
  if (marcas & kRodapeGrupos) visao->OptionsView.GroupFooters = gfVisibleWhenExpanded;
  if (chave[0] != '\0') visao->DataController().KeyFieldNames = chave;
  if (mestre[0] != '\0') {
    visao->DataController().DetailKeyFieldNames = mestre;
    visao->DataController().MasterKeyFieldNames = mestre;
  }
  if (texto_linha_nova[0] != '\0') visao->OptionsView.NewItemRowInfoText = texto_linha_nova;
  if (bandas.size() == 0) return;
  auto* bandada = dynamic_cast<TcxGridBandedTableView*>(v);
  if (bandada == nullptr) Recusa(janela, linha, std::string(v->ClassName()) + " não tem bandas");
  for (const char* b : bandas) bandada->Bands.push_back({b, true, 0});
}

void AplicaColunaMais(TComponent* janela, TComponent* coluna, unsigned marcas, Editor editor, const TcxStyle* estilo,
                      int banda, int grupo, std::initializer_list<const char*> itens, const char* rodape,
                      const std::string& linha) {
  constexpr unsigned kDaVisao = kEditorLeitura | kPostaJa | kCaixaAlta | kListaFixa | kListaAberta | kSomaDados;
  auto* c = dynamic_cast<TcxCustomGridColumn*>(coluna);
  if (c == nullptr) {
    if ((marcas & kDaVisao) != 0 || estilo != nullptr || banda >= 0 || grupo >= 0 || itens.size() != 0)
      Recusa(janela, linha, "coluna de TDBGrid com editor ou marcas de visão");
    return;
  }
  TcxCustomEditProperties* p = c->Properties();
  if (marcas & kEditorLeitura) p->ReadOnly = true;
  if (marcas & kPostaJa) p->ImmediatePost = true;
  if (marcas & kCaixaAlta) {
    auto* t = dynamic_cast<TcxTextEditProperties*>(p);
    if (t == nullptr) Recusa(janela, linha, "a coluna não tem editor de texto");
    t->CharCase = ecUpperCase;
  }
  if (marcas & (kListaFixa | kListaAberta)) {
    const TComboBoxStyle s = (marcas & kListaFixa) ? csDropDownList : csDropDown;
    if (auto* cb = dynamic_cast<TcxComboBoxProperties*>(p))
      cb->DropDownListStyle = s;
    else if (auto* lk = dynamic_cast<TcxLookupComboBoxProperties*>(p))
      lk->DropDownListStyle = s;
    else
      Recusa(janela, linha, "a coluna não tem editor de lista");
  }
  if (itens.size() != 0) {
    auto* cb = dynamic_cast<TcxComboBoxProperties*>(p);
    if (editor != kCombo || cb == nullptr) Recusa(janela, linha, "itens numa coluna sem editor de lista");
    for (const char* i : itens) cb->Items.Add(i);
  }
  if (estilo != nullptr) c->Styles = *estilo;
  if (banda >= 0) {
    auto* b = dynamic_cast<TcxGridBandedColumn*>(c);
    if (b == nullptr) Recusa(janela, linha, std::string(c->ClassName()) + " não fica numa banda");
    b->Position.BandIndex = banda;
  }
  if (grupo >= 0) c->GroupIndex = grupo;
  if (marcas & kSomaDados) {
    c->GridView()->DataController().Summary.AddFooterSummaryItem(c, skSum, rodape);
    // The format is the item's: the column's own summary stays as it was.
    if (!(marcas & (kSoma | kContagem))) c->Summary.FooterFormat.clear();
  }
}

}  // namespace detalhe

namespace {

// Binds a data-aware control of one of the families to another source, keeping its field.
template <class T>
bool TrocaSe(TComponent* c, TDataSource* ds) {
  auto* t = dynamic_cast<T*>(c);
  if (t == nullptr) return false;
  if constexpr (std::is_base_of_v<TcxCustomEdit, T>)
    t->DataBinding.SetDataSource(ds);
  else
    t->SetDataSource(ds);
  return true;
}

template <class... T>
bool Troca(TComponent* c, TDataSource* ds) {
  return (TrocaSe<T>(c, ds) || ...);
}

}  // namespace

void TrocaFonte(TComponent* janela, TDataSource* de, TDataSource* para) {
  for (int i = 0; i < janela->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(janela->Components(i));
    if (c == nullptr) continue;
    // A data text keeps its field apart from the controls' binding.
    if (auto* t = dynamic_cast<TDBText*>(c)) {
      if (!t->DataField.empty() && t->DataSource() == de) t->SetDataSource(para);
      continue;
    }
    if (c->BoundField().empty() || c->BoundSource() != de) continue;
    Troca<TDBEdit, TDBMemo, TDBCheckBox, TDBComboBox, TDBLookupComboBox, TDBRadioGroup, TDBNumEdit, TDBImage,
          TcxDBTextEdit, TcxDBMaskEdit, TcxDBButtonEdit, TcxDBDateEdit, TcxDBTimeEdit, TcxDBSpinEdit,
          TcxDBCurrencyEdit, TcxDBComboBox, TcxDBCheckBox, TcxDBRadioGroup, TcxDBMemo>(c, para);
  }
}

}  // namespace leiaute
