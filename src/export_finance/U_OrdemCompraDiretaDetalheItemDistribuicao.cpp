/*
 * Edits one line of a financial distribution and checks its commitment and cost object codes as
 * the user leaves each editor. The constructor gives the controls their field names but no data
 * source, so they work only once another window has bound them; the exit checks reach the row
 * through dbValor's source. FormShow reads the company from the open order in
 * F_OrdemCompraDiretaDetalhe, and the checks borrow the connection from
 * F_OrdemCompraDiretaDetalheItem, so both windows must exist before this one is shown and used.
 * The descriptions beside the codes are row fields that the checks fill in.
 */
#include "export_finance/U_OrdemCompraDiretaDetalheItemDistribuicao.h"

#include <memory>

#include "export_finance/U_OrdemCompraDiretaDetalhe.h"
#include "export_finance/U_OrdemCompraDiretaDetalheItem.h"
#include "framework/U_KORVAXE.h"
#include "platform/ui/dialogs.h"

TF_OrdemCompraDiretaDetalheItemDistribuicao* F_OrdemCompraDiretaDetalheItemDistribuicao = nullptr;

namespace {

// Only the field name is set. Until a data source is given from outside, the editor shows nothing
// and Linha returns null.
TDBEdit* Editor(TComponent* owner, TWinControl* pai, const char* nome, const char* campo) {
  auto* e = NewControl<TDBEdit>(owner, pai, nome);
  e->SetDataField(campo);
  e->TabStop = true;
  e->Color = clWindow;
  return e;
}

TDBText* Texto(TComponent* owner, TWinControl* pai, const char* nome, const char* campo) {
  auto* t = NewControl<TDBText>(owner, pai, nome);
  t->DataField = campo;
  return t;
}

void Rotulo(TComponent* owner, TWinControl* pai, const char* nome, const char* titulo) {
  NewControl<TLabel>(owner, pai, nome)->SetCaption(titulo);
}

// The commitments a direct-application item's material allows: the one its group names, those
// listed for its family and group when the group names none, or any when the group allows all.
const char* const kEmpenhoMaterial[] = {
    "SELECT /*PRG# 5049*/ distinct p.descricao",
    "  FROM KORVA_GER.EMPENHO p, KORVA_MAT.MATERIAL m, KORVA_MAT.GRUPO g",
    " WHERE p.codigo_empenho = :empenho AND p.ativo = 1",
    "   AND m.codigo_material = :codigo_material",
    "   AND g.codigo_familia = m.codigo_familia AND g.codigo_grupo = m.codigo_grupo",
    "   AND g.codigo_empenho = p.codigo_empenho AND g.codigo_empenho IS NOT NULL",
    "   AND g.permite_todas_contas_consumo = 0",
    "UNION",
    "SELECT /*PRG# 5049*/ distinct p.descricao",
    "  FROM KORVA_GER.EMPENHO p, KORVA_MAT.MATERIAL m, KORVA_MAT.GRUPO g, KORVA_MAT.GRUPO_OBJETO_EMPENHO goe",
    " WHERE p.codigo_empenho = :empenho AND p.ativo = 1",
    "   AND m.codigo_material = :codigo_material",
    "   AND g.codigo_familia = m.codigo_familia AND g.codigo_grupo = m.codigo_grupo",
    "   AND g.codigo_empenho IS NULL",
    "   AND goe.codigo_familia = m.codigo_familia AND goe.codigo_grupo = m.codigo_grupo",
    "   AND goe.codigo_empenho = p.codigo_empenho",
    "   AND g.permite_todas_contas_consumo = 0",
    "UNION",
    "SELECT /*PRG# 5049*/ distinct p.descricao",
    "  FROM KORVA_GER.EMPENHO p, KORVA_MAT.MATERIAL m, KORVA_MAT.GRUPO g",
    " WHERE p.codigo_empenho = :empenho AND p.ativo = 1",
    "   AND m.codigo_material = :codigo_material",
    "   AND g.codigo_familia = m.codigo_familia AND g.codigo_grupo = m.codigo_grupo",
    "   AND g.permite_todas_contas_consumo = 1",
};

void Advertencia(const std::string& texto) {
  Application->MessageBox(texto, ".:: Advertência ::.", MB_ICONWARNING);
}

}  // namespace

TF_OrdemCompraDiretaDetalheItemDistribuicao::TF_OrdemCompraDiretaDetalheItemDistribuicao(TComponent* AOwner)
    : TCF_DetailGridXE(AOwner) {
  SetName("F_OrdemCompraDiretaDetalheItemDistribuicao");
  SetCaption("Distribuição Financeira");
  Rotulo(this, this, "lblValor", "Valor");
  dbValor = Editor(this, this, "dbValor", "VALOR");
  gbDestino = NewControl<TGroupBox>(this, this, "gbDestino");
  gbDestino->SetCaption("Destino");
  // Kept in a member, unlike the labels made by Rotulo, because FormShow changes its caption.
  Label4 = NewControl<TLabel>(this, gbDestino, "Label4");
  Label4->SetCaption("Empenho");
  dbEmpenho = Editor(this, gbDestino, "dbEmpenho", "CODIGO_EMPENHO");
  b_Empenho = NewControl<TSpeedButton>(this, gbDestino, "b_Empenho");
  dbLbl_Empenho = Texto(this, gbDestino, "dbLbl_Empenho", "DESCRICAO_EMPENHO");
  Rotulo(this, gbDestino, "lblObjCusto", "Objeto Custo");
  dbObjCusto = Editor(this, gbDestino, "dbObjCusto", "CODIGO_OBJETO_CUSTO");
  b_ObjCusto = NewControl<TSpeedButton>(this, gbDestino, "b_ObjCusto");
  dbLbl_Objeto = Texto(this, gbDestino, "dbLbl_Objeto", "DESCRICAO_OBJ");
  Rotulo(this, this, "lblDistribuido", "Distribuído");
  dbLbl_Distribuido = Texto(this, this, "dbLbl_Distribuido", "VALOR_DISTRIBUIDO");
  Rotulo(this, this, "lblADistribuir", "A Distribuir");
  dbLbl_ADistribuir = Texto(this, this, "dbLbl_ADistribuir", "VALOR_A_DISTRIBUIR");
  FirstTabField = dbValor;
  SetActiveControl(dbValor);

  dbEmpenho->OnExit = [this](TObject* s) { dbEmpenhoExit(s); };
  dbObjCusto->OnExit = [this](TObject* s) { dbObjCustoExit(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
}

TF_OrdemCompraDiretaDetalheItemDistribuicao::~TF_OrdemCompraDiretaDetalheItemDistribuicao() {
  // The global is cleared only when it points at this instance, so destroying a second window
  // leaves the first one reachable.
  if (F_OrdemCompraDiretaDetalheItemDistribuicao == this)
    F_OrdemCompraDiretaDetalheItemDistribuicao = nullptr;
}

// The row being edited, reached through dbValor's binding. Gives null while the editor has no
// source or the source has no dataset, and both exit checks test for that.
TDataSet* TF_OrdemCompraDiretaDetalheItemDistribuicao::Linha() const {
  return dbValor->DataSource() != nullptr ? dbValor->DataSource()->DataSet() : nullptr;
}

void TF_OrdemCompraDiretaDetalheItemDistribuicao::FormShow(TObject* Sender) {
  FirstTabField = dbValor;
  TCF_DetailGridXE::FormShow(Sender);
  // The order row the detail window edits is the order list's current row.
  Empresa = F_OrdemCompraDiretaDetalhe->MainTable->FieldByName("CODIGO_EMPRESA")->AsInteger();
  // A missing or empty setting counts as 0. Both captions are assigned on each show, so a label
  // changed by an earlier show is put right again.
  const Variant plano = ValorConfiguracaoXE("plano_contas_unificado");
  plano_contas_unificado = plano.IsNullOrEmpty() ? 0 : plano.AsInteger();
  Label4->SetCaption(plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho");
}

// Runs on leaving the commitment editor. Outside edit and insert it does nothing, because the
// description field can be assigned only in those states.
void TF_OrdemCompraDiretaDetalheItemDistribuicao::dbEmpenhoExit(TObject*) {
  TDataSet* linha = Linha();
  if (linha == nullptr || (linha->State() != dsEdit && linha->State() != dsInsert)) return;
  TField* empenho = linha->FieldByName("CODIGO_EMPENHO");
  if (empenho->IsNull()) {
    linha->FieldByName("DESCRICAO_EMPENHO")->Clear();
    return;
  }
  auto consulta = std::make_unique<TFDQuery>(nullptr);
  // The query uses the item window's connection. The unique_ptr frees it on each way out, the
  // Abort below included.
  consulta->SetConnection(F_OrdemCompraDiretaDetalheItem->MainTable->Connection());
  for (const char* l : kEmpenhoMaterial) consulta->SQL()->Add(l);
  consulta->ParamByName("empenho")->SetAsFloat(empenho->AsFloat());
  consulta->ParamByName("codigo_material")
      ->SetAsFloat(F_OrdemCompraDiretaDetalheItem->MainTable->FieldByName("CODIGO_MATERIAL")->AsFloat());
  consulta->Open();
  // None of the three UNION branches gave a row. Focus goes back first, because Abort raises and
  // ends the method there; DESCRICAO_EMPENHO then still holds its earlier text.
  if (consulta->IsEmpty()) {
    MessageDlg(
        "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou pode não estar no grupo "
        "famila "
        "deste material! Verifique o cadastro de Conta Contábil!",
        mtWarning, {mbOK}, 0);
    dbEmpenho->SetFocus();
    Abort();
  }
  // The query above only decides whether the code is allowed. The text shown comes from this
  // lookup by code, and a null result empties the field.
  const Variant d = BuscaValorXE("KORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "", empenho->Value());
  if (d.IsNull())
    linha->FieldByName("DESCRICAO_EMPENHO")->Clear();
  else
    linha->FieldByName("DESCRICAO_EMPENHO")->SetAsString(d.AsString());
}

// Looks the cost object up by code and ends in one of three ways: not found, active, or inactive.
// Only the active one writes DESCRICAO_OBJ.
void TF_OrdemCompraDiretaDetalheItemDistribuicao::dbObjCustoExit(TObject*) {
  TDataSet* linha = Linha();
  if (linha == nullptr || (linha->State() != dsEdit && linha->State() != dsInsert)) return;
  TField* objeto = linha->FieldByName("CODIGO_OBJETO_CUSTO");
  // An empty code is accepted, and its old description goes with it.
  if (objeto->IsNull()) {
    linha->FieldByName("DESCRICAO_OBJ")->Clear();
    return;
  }
  auto consulta = std::make_unique<TFDQuery>(nullptr);
  consulta->SetConnection(F_OrdemCompraDiretaDetalheItem->MainTable->Connection());
  consulta->SQL()->Add("SELECT /*PRG #7575*/ T.CODIGO_OBJETO_CUSTO, T.DESCRICAO, T.ATIVO");
  consulta->SQL()->Add("  FROM KORVA_GER.OBJETO_CUSTO T");
  consulta->SQL()->Add(" WHERE T.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO");
  consulta->ParamByName("CODIGO_OBJETO_CUSTO")->SetAsFloat(objeto->AsFloat());
  consulta->Open();
  // Not found and inactive are told apart because the query does not filter on ATIVO. A null ATIVO
  // reads as 0 and so counts as inactive.
  if (consulta->IsEmpty()) {
    Advertencia("\"Objeto de Custo\" não encontrado!");
    dbObjCusto->SetFocus();
  } else if (consulta->FieldByName("ATIVO")->AsInteger() != 0) {
    linha->FieldByName("DESCRICAO_OBJ")->SetAsString(consulta->FieldByName("DESCRICAO")->AsString());
  } else {
    Advertencia("\"Objeto de Custo\" não ativado!");
    dbObjCusto->SetFocus();
  }
}

// The base handler goes first, then the dataset behind dbLbl_Distribuido is reopened.
void TF_OrdemCompraDiretaDetalheItemDistribuicao::B_NovoClick(TObject* Sender) {
  TCF_DetailGridXE::B_NovoClick(Sender);
  TDataSet* totais =
      dbLbl_Distribuido->DataSource() != nullptr ? dbLbl_Distribuido->DataSource()->DataSet() : nullptr;
  if (totais == nullptr) return;
  // An open dataset keeps the rows it has fetched. Closing and opening it runs its query again, so
  // the distributed and remaining amounts are read afresh for the new line.
  totais->Close();
  totais->Open();
}
