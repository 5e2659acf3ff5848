/*
 * Runs the window for one line of an item's financial distribution: a value, a commitment and a
 * cost object. The allowed commitments come from three SQL builders, chosen by the item's
 * application and the unified chart setting; the field's exit check and its search button share
 * them, the first with bind parameters, the second with literals. FormShow has to run before the
 * other handlers, because it loads the company and the chart setting they read. Edits go straight
 * into the dataset bound to the value field, while the item window's global pointer supplies the
 * application, the material and the connection. Under the unified chart, the chosen account also
 * decides whether the cost object is filled in, left open or cleared.
 */
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalheItemDistribuicao.h"

#include <cstdio>
#include <memory>

#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalhe.h"
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalheItem.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "framework/U_KORVAXE.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "platform/ui/dialogs.h"

// The constructor does not set this pointer; the destructor resets it when it still points at the
// window being destroyed.
TF_OrdemCompraDiretaDetalheItemDistribuicao* F_OrdemCompraDiretaDetalheItemDistribuicao = nullptr;

namespace {

// A numeric field written into a lookup's text: digits only, "NULL" when empty.
std::string Numero(TField* campo) {
  // A null becomes the SQL word NULL, so the text stays valid; a comparison such as "= NULL" is
  // never true, and the lookup then finds no rows.
  if (campo->IsNull()) return "NULL";
  char buf[32];
  // No decimals and no exponent: 1234567 gives "1234567", where std::to_string on a double would
  // give "1234567.000000".
  std::snprintf(buf, sizeof buf, "%.0f", campo->AsFloat());
  return buf;
}

// The distinct matters because the joins can repeat a commitment: one that the employee reaches
// through three cost objects would otherwise be listed three times.
const char* const kTag = "SELECT /*PRG# 5049*/ distinct ";

// The commitments a direct-application item's material allows: the one its group names, those
// listed for its family and group when the group names none, or any when the group allows all.
std::string EmpenhosDoMaterial(const std::string& colunas, const std::string& tabelas,
                               const std::string& condicao, const std::string& material) {
  // Assembles one branch of the union. The fragments are pasted in as they are: extra tables must
  // begin with a comma, and conditions must be whole lines that begin with AND and end with a line
  // break.
  auto select = [&](const std::string& grupo, const std::string& regra) {
    return kTag + colunas + "\n  FROM KORVA_GER.EMPENHO p, KORVA_MAT.MATERIAL m, KORVA_MAT.GRUPO g" + grupo +
           tabelas + "\n WHERE p.ativo = 1\n" + condicao + "   AND m.codigo_material = " + material +
           "\n   AND g.codigo_familia = m.codigo_familia\n   AND g.codigo_grupo = m.codigo_grupo\n" + regra;
  };
  // The three branches exclude each other through the group's flag and its own commitment: flag 0
  // with a commitment, flag 0 without one, and flag 1. A change to a shared condition reaches all
  // three, since the same text is repeated in each; a named parameter in it therefore occurs three
  // times but is set once.
  return select("",
                "   AND g.codigo_empenho = p.codigo_empenho\n   AND g.codigo_empenho IS NOT NULL\n"
                "   AND g.permite_todas_contas_consumo = 0\n") +
         "UNION\n" +
         select(", KORVA_MAT.GRUPO_OBJETO_EMPENHO goe",
                "   AND g.codigo_empenho IS NULL\n   AND goe.codigo_familia = m.codigo_familia\n"
                "   AND goe.codigo_grupo = m.codigo_grupo\n   AND goe.codigo_empenho = p.codigo_empenho\n"
                "   AND g.permite_todas_contas_consumo = 0\n") +
         "UNION\n" + select("", "   AND g.permite_todas_contas_consumo = 1\n");
}

// A stock item under the unified chart: a financial commitment of an expense group with a
// ledger account of that group in the company's chart (or its head office's) and no sub-accounts.
std::string EmpenhosDoPlano(const std::string& colunas, const std::string& condicao,
                            const std::string& empresa) {
  // The company text goes in twice, once for its own chart and once for the head office search,
  // and may be a literal or a parameter name.
  return kTag + colunas +
         "\n  FROM KORVA_GER.EMPENHO p, KORVA_GER.GRUPO_EMPENHO g, KORVA_FIS.CONTA_CONTABIL cc\n"
         " WHERE p.ativo = 1\n"
         "   AND p.tipo_empenho_financeiro = 1\n" +
         condicao +
         "   AND p.codigo_grupo_empenho = g.codigo_grupo_empenho\n"
         "   AND g.tipo IN ('D','I')\n"
         "   AND cc.conta = p.codigo_empenho\n"
         "   AND g.codigo_grupo_empenho(+)   = cc.codigo_grupo_empenho\n"
         "   AND (cc.codigo_empresa = " +
         empresa +
         "\n        OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM KORVA_FIS.FILIAL f\n"
         "                                  WHERE f.codigo_empresa_filial = " +
         empresa +
         "))\n"
         "   AND possui_filhos(cc.codigo_conta_contabil) = 0\n";
}

// A stock item otherwise: a financial commitment of an expense group that the company uses
// with a cost object of the connection's own employee.
std::string EmpenhosDoUsuario(const std::string& colunas, const std::string& condicao,
                              const std::string& empresa) {
  // The word "user" is the database login of the current session, so the same query gives
  // different commitments on different connections.
  return kTag + colunas +
         "\n  FROM KORVA_GER.EMPENHO_CONTA e, KORVA_GER.EMPENHO p, KORVA_GER.GRUPO_EMPENHO g,\n"
         "       KORVA_GER.OBJETO_CUSTO_FUNCIONARIO ocf, KORVA_RH.FUNCIONARIO f\n"
         " WHERE e.codigo_empenho = p.codigo_empenho\n"
         "   AND e.codigo_empresa = " +
         empresa + "\n" + condicao +
         "   AND p.codigo_grupo_empenho = g.codigo_grupo_empenho\n"
         "   AND g.tipo IN ('D','I')\n"
         "   AND p.ativo = 1\n"
         "   AND p.tipo_empenho_financeiro = 1\n"
         "   AND ocf.codigo_objeto_custo = e.codigo_objeto_custo\n"
         "   AND ocf.id_entidade = f.id_entidade\n"
         "   AND f.username = user\n";
}

void Advertencia(const std::string& texto) {
  Application->MessageBox(texto, ".:: Advertência ::.", MB_ICONWARNING);
}

}  // namespace

// ---- layout -----------------------------------------------------------------------------

namespace {

using W = TF_OrdemCompraDiretaDetalheItemDistribuicao;
using namespace leiaute;

// Reads the ledger account behind a commitment, with the number of cost objects linked to it. The
// cost object code is filled only when exactly one is linked: with three, the count is 3 and the
// code is null. The outer join keeps the account's row in that case, with an empty description.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_ContaContabil>, "Q_ContaContabil", R"SQL(SELECT /*PRG #7575*/ tmp.*,
       o.descricao
  FROM (SELECT e.codigo_empenho,
               c.possui_centro_custo,
               (SELECT COUNT(*) FROM korva_fis.conta_contabil_objeto_custo co
                 WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) possui_objeto_custo,
               (SELECT CASE WHEN COUNT(*) = 1 THEN MAX(co.codigo_objeto_custo) END
                  FROM korva_fis.conta_contabil_objeto_custo co
                 WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) codigo_objeto_custo,
               c.codigo_conta_contabil,
               c.conta
          FROM korva_ger.empenho e, korva_fis.conta_contabil c
         WHERE c.conta = e.codigo_empenho
           AND e.codigo_empenho = :codigo_empenho
           AND (c.codigo_empresa = :codigo_empresa
                OR c.codigo_empresa IN (SELECT f.codigo_empresa FROM korva_fis.filial f
                                         WHERE f.codigo_empresa_filial = :codigo_empresa))) tmp
  LEFT OUTER JOIN korva_ger.objeto_custo o ON o.codigo_objeto_custo = tmp.codigo_objeto_custo)SQL",
     ""},
};

// The item window gives the fields their data sources (the line and its totals).
const Controle<W> kControles[] = {
    {so<TLabel>, "lblValor", "", "Valor"},
    {em<&W::dbValor>, "dbValor", "", "", "VALOR"},
    {em<&W::gbDestino>, "gbDestino", "", "Destino"},
    {em<&W::Label4>, "Label4", "gbDestino", "Empenho"},
    {em<&W::dbEmpenho>, "dbEmpenho", "gbDestino", "", "CODIGO_EMPENHO"},
    {em<&W::b_Empenho>, "b_Empenho", "gbDestino"},
    {em<&W::dbLbl_Empenho>, "dbLbl_Empenho", "gbDestino", "", "DESCRICAO_EMPENHO"},
    {so<TLabel>, "lblObjCusto", "gbDestino", "Objeto Custo"},
    {em<&W::dbObjCusto>, "dbObjCusto", "gbDestino", "", "CODIGO_OBJETO_CUSTO"},
    {em<&W::b_ObjCusto>, "b_ObjCusto", "gbDestino"},
    {em<&W::dbLbl_Objeto>, "dbLbl_Objeto", "gbDestino", "", "DESCRICAO_OBJ"},
    {so<TLabel>, "lblDistribuido", "", "Distribuído"},
    {em<&W::dbLbl_Distribuido>, "dbLbl_Distribuido", "", "", "VALOR_DISTRIBUIDO"},
    {so<TLabel>, "lblADistribuir", "", "A Distribuir"},
    {em<&W::dbLbl_ADistribuir>, "dbLbl_ADistribuir", "", "", "VALOR_A_DISTRIBUIR"},
};

// The entry with an empty control name attaches to the window itself. The exit handlers listed
// here carry the validation, and the search button of the commitment calls its handler directly as
// well.
const Evento<W> kEventos[] = {
    {"dbEmpenho", Saida<&W::dbEmpenhoExit>},           {"dbEmpenho", TeclaBaixa<&W::dbEmpenhoKeyDown>},
    {"b_Empenho", Clique<&W::b_EmpenhoClick>},         {"dbObjCusto", Saida<&W::dbObjCustoExit>},
    {"dbObjCusto", TeclaBaixa<&W::dbObjCustoKeyDown>}, {"b_ObjCusto", Clique<&W::b_ObjCustoClick>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},      {"B_Novo", Clique<&W::B_NovoClick>},
};

}  // namespace

// Monta has to come first, since it builds the controls and the query from the tables above and
// the lines after it already use them.
TF_OrdemCompraDiretaDetalheItemDistribuicao::TF_OrdemCompraDiretaDetalheItemDistribuicao(TComponent* AOwner)
    : TCF_DetailGridXE(AOwner) {
  SetName("F_OrdemCompraDiretaDetalheItemDistribuicao");
  SetCaption("Distribuição Financeira");
  Monta(this, {.consultas = kConsultas,
               .controles = kControles,
               .eventos = kEventos,
               .fonte_posterior = true,
               .conexao = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr});
  FirstTabField = dbValor;
  SetActiveControl(dbValor);
  // Both parameters are typed as numbers up front, matching the float values that
  // verifica_conta_contabil assigns before each opening.
  Q_ContaContabil->ParamByName("codigo_empenho")->SetDataType(ftFloat);
  Q_ContaContabil->ParamByName("codigo_empresa")->SetDataType(ftFloat);
}

// The comparison keeps the destruction of another instance from clearing a pointer that refers to
// a window still in use.
TF_OrdemCompraDiretaDetalheItemDistribuicao::~TF_OrdemCompraDiretaDetalheItemDistribuicao() {
  if (F_OrdemCompraDiretaDetalheItemDistribuicao == this)
    F_OrdemCompraDiretaDetalheItemDistribuicao = nullptr;
}

// The distribution line being edited, or null while the value field has no data source. The exit
// handlers and FormShow test for null; the search buttons and verifica_conta_contabil rely on the
// line being there.
TDataSet* TF_OrdemCompraDiretaDetalheItemDistribuicao::Linha() const {
  return dbValor->DataSource() != nullptr ? dbValor->DataSource()->DataSet() : nullptr;
}

// "E" marks a stock item; any other value is handled as direct application. The value comes from
// the item window's current record, so that window must exist.
std::string TF_OrdemCompraDiretaDetalheItemDistribuicao::AplicacaoItem() const {
  return F_OrdemCompraDiretaDetalheItem->MainTable->FieldByName("TIPO_APLICACAO")->AsString();
}

// Used as a literal in the search text. An item without a material yields "NULL", which matches no
// material and leaves the list empty.
std::string TF_OrdemCompraDiretaDetalheItemDistribuicao::CodigoMaterial() const {
  return Numero(F_OrdemCompraDiretaDetalheItem->MainTable->FieldByName("CODIGO_MATERIAL"));
}

void TF_OrdemCompraDiretaDetalheItemDistribuicao::FormShow(TObject* Sender) {
  FirstTabField = dbValor;
  TCF_DetailGridXE::FormShow(Sender);
  // The order row the detail window edits is the order list's current row.
  Empresa = F_OrdemCompraDiretaDetalhe->MainTable->FieldByName("CODIGO_EMPRESA")->AsInteger();
  // A missing or empty setting counts as 0, meaning the chart is not unified.
  const Variant plano = ValorConfiguracaoXE("plano_contas_unificado");
  plano_contas_unificado = plano.IsNullOrEmpty() ? 0 : plano.AsInteger();
  TDataSet* linha = Linha();
  // Only a line opened for editing already has a commitment, so only then is the cost object's
  // state worked out here. This has to follow the assignment of Empresa, which the account query
  // takes as a parameter.
  if (linha != nullptr && linha->State() == dsEdit && plano_contas_unificado == 1)
    verifica_conta_contabil(linha->FieldByName("CODIGO_EMPENHO")->AsFloat());
  Label4->SetCaption(plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho");
}

// Applies the account's cost object rule to the line and locks or frees the field. With a cost
// centre and one linked object, that object is written and locked; with a cost centre and 0 or 3
// objects, the user chooses; with no cost centre flag, the object is cleared and locked, even if
// one is linked.
void TF_OrdemCompraDiretaDetalheItemDistribuicao::verifica_conta_contabil(double codigo_empenho) {
  // Closed first so that the new parameter values take effect when it opens again. It stays open
  // afterwards, because b_ObjCustoClick reads the count and the account code from it.
  Q_ContaContabil->Close();
  Q_ContaContabil->ParamByName("codigo_empenho")->SetAsFloat(codigo_empenho);
  Q_ContaContabil->ParamByName("codigo_empresa")->SetAsFloat(Empresa);
  Q_ContaContabil->Open();
  TDataSet* linha = Linha();
  // A dataset refuses field assignments outside edit or insert state, and the search button can
  // arrive here while the line is only being browsed.
  if (linha->State() != dsEdit && linha->State() != dsInsert) linha->Edit();
  const int centro = Q_ContaContabil->FieldByName("possui_centro_custo")->AsInteger();
  const int objetos = Q_ContaContabil->FieldByName("possui_objeto_custo")->AsInteger();
  bool livre = false;
  if (centro == 1 && objetos == 1) {
    linha->FieldByName("CODIGO_OBJETO_CUSTO")
        ->SetValue(Q_ContaContabil->FieldByName("codigo_objeto_custo")->Value());
    linha->FieldByName("DESCRICAO_OBJ")->SetValue(Q_ContaContabil->FieldByName("descricao")->Value());
  } else if (centro != 0) {
    // The code already on the line is kept; only the controls are freed for the user.
    livre = true;
  } else {
    linha->FieldByName("CODIGO_OBJETO_CUSTO")->Clear();
    linha->FieldByName("DESCRICAO_OBJ")->Clear();
  }
  // Disabling the button also turns off F3 in the field, since dbObjCustoKeyDown checks the button
  // before clicking it.
  b_ObjCusto->SetEnabled(livre);
  dbObjCusto->SetReadOnly(!livre);
}

// Accepts a commitment only if the builder for this kind of item returns it, then fills in its
// description. An emptied field is accepted and just loses its description.
void TF_OrdemCompraDiretaDetalheItemDistribuicao::dbEmpenhoExit(TObject*) {
  TDataSet* linha = Linha();
  // Leaving the field while merely browsing runs no query and changes nothing.
  if (linha == nullptr || (linha->State() != dsEdit && linha->State() != dsInsert)) return;
  TField* empenho = linha->FieldByName("CODIGO_EMPENHO");
  if (empenho->IsNull()) {
    linha->FieldByName("DESCRICAO_EMPENHO")->Clear();
    return;
  }
  if (plano_contas_unificado == 1) verifica_conta_contabil(empenho->AsFloat());
  const bool estoque = AplicacaoItem() == "E";
  const std::string porEmpenho = "   AND p.codigo_empenho = :empenho\n";
  // Held by a unique_ptr so that the query is also released when Abort below leaves the function
  // by exception.
  auto consulta = std::make_unique<TFDQuery>(nullptr);
  consulta->SetConnection(F_OrdemCompraDiretaDetalheItem->MainTable->Connection());
  std::string texto, aviso;
  // Direct application depends on the material's group and ignores the company; stock depends on
  // the company and ignores the material. Each case pairs its query with a warning that names the
  // likely reasons for refusal.
  if (!estoque) {
    texto = EmpenhosDoMaterial("p.descricao", "", porEmpenho, ":codigo_material");
    aviso =
        "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou pode não estar no grupo "
        "famila "
        "deste material! Verifique o cadastro de Conta Contábil!";
  } else if (plano_contas_unificado != 0) {
    texto = EmpenhosDoPlano("p.descricao", porEmpenho, ":empresa");
    aviso =
        "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como "
        "visível "
        "para o módulo financeiro! Verifique o cadastro de Conta Contábil!";
  } else {
    texto = EmpenhosDoUsuario("p.descricao", porEmpenho, ":empresa");
    aviso =
        "Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo "
        "ou "
        "não ser um empenho financeiro! Verifique no cadastro de empenho!";
  }
  // The text goes in before the values, because the parameters are created from the names found in
  // it.
  consulta->SQL()->SetText(texto);
  consulta->ParamByName("empenho")->SetAsFloat(empenho->AsFloat());
  // Only one of these two parameters exists in the chosen text, and asking for the other by name
  // would raise an error.
  if (!estoque)
    consulta->ParamByName("codigo_material")
        ->SetValue(F_OrdemCompraDiretaDetalheItem->MainTable->FieldByName("CODIGO_MATERIAL")->Value());
  else
    consulta->ParamByName("empresa")->SetAsFloat(Empresa);
  consulta->Open();
  if (consulta->IsEmpty()) {
    MessageDlg(aviso, mtWarning, {mbOK}, 0);
    // Focus returns to the field and Abort raises a silent exception, so the description below is
    // not written and a calling b_EmpenhoClick stops too.
    dbEmpenho->SetFocus();
    Abort();
  }
  const Variant d = BuscaValorXE("KORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "", empenho->Value());
  linha->FieldByName("DESCRICAO_EMPENHO")->SetValue(d);
}

void TF_OrdemCompraDiretaDetalheItemDistribuicao::dbEmpenhoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) b_Empenho->Click();
}

// Lists what the check accepts, without its commitment; for a direct-application item only
// commitments of expense groups.
void TF_OrdemCompraDiretaDetalheItemDistribuicao::b_EmpenhoClick(TObject*) {
  // Moving focus first lets the field being left run its own exit handler before the line is
  // changed here.
  if (dbEmpenho->CanFocus()) dbEmpenho->SetFocus();
  // The search window receives only finished SQL text, so company and material go in as literals
  // instead of parameters.
  const std::string empresa = std::to_string(Empresa);
  std::string texto;
  if (AplicacaoItem() != "E")
    texto = EmpenhosDoMaterial("p.descricao \"Descrição\", p.codigo_empenho \"Conta Contábil\"",
                               ", KORVA_GER.GRUPO_EMPENHO ge",
                               "   AND ge.codigo_grupo_empenho = p.codigo_grupo_empenho\n"
                               "   AND ge.tipo IN ('D','I')\n",
                               CodigoMaterial());
  else if (plano_contas_unificado != 0)
    texto = EmpenhosDoPlano("p.descricao \"Descrição\", p.codigo_empenho \"Conta Contábil\"", "", empresa);
  else
    texto = EmpenhosDoUsuario("p.descricao \"Descrição\", p.codigo_empenho \"Código Empenho\"", "", empresa);
  const Variant codigo = F_PesquisaGlobalXE->Open(texto, 2, 2, 1, pgWordSearch, "");
  // No choice made: the line is left untouched and is not put into edit state.
  if (codigo.IsNullOrEmpty()) return;
  TDataSet* linha = Linha();
  if (linha->State() != dsEdit && linha->State() != dsInsert) linha->Edit();
  linha->FieldByName("CODIGO_EMPENHO")->SetValue(codigo);
  linha->FieldByName("DESCRICAO_EMPENHO")
      ->SetValue(BuscaValorXE("KORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "ATIVO = 1", codigo));
  // Setting a field from code does not fire its exit event, so the handler is called by hand to
  // apply the same check and the cost object rule as for a typed code.
  dbEmpenhoExit(b_Empenho);
}

// Looks the typed cost object up without filtering on its active flag, so that the warning can
// tell an unknown code from an inactive one. The description is written only for an active one.
void TF_OrdemCompraDiretaDetalheItemDistribuicao::dbObjCustoExit(TObject*) {
  TDataSet* linha = Linha();
  if (linha == nullptr || (linha->State() != dsEdit && linha->State() != dsInsert)) return;
  TField* objeto = linha->FieldByName("CODIGO_OBJETO_CUSTO");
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

void TF_OrdemCompraDiretaDetalheItemDistribuicao::dbObjCustoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // F3 respects the lock set by verifica_conta_contabil: while the account fixes or forbids the
  // cost object, the key does nothing.
  if (Key == VK_F3 && b_ObjCusto->Enabled()) b_ObjCusto->Click();
}

void TF_OrdemCompraDiretaDetalheItemDistribuicao::b_ObjCustoClick(TObject*) {
  if (dbObjCusto->CanFocus()) dbObjCusto->SetFocus();
  TDataSet* linha = Linha();
  std::string texto =
      "SELECT T.CODIGO_OBJETO_CUSTO \"Código\", T.DESCRICAO \"Descrição\"\n"
      "  FROM KORVA_GER.OBJETO_CUSTO T\n"
      " WHERE T.ATIVO = 1\n"
      " ORDER BY T.CODIGO_OBJETO_CUSTO";
  if (plano_contas_unificado == 1) {
    // Runs the account query again, so the count and account code used below belong to the
    // commitment now on the line. It may also put the line into edit state.
    verifica_conta_contabil(linha->FieldByName("CODIGO_EMPENHO")->AsFloat());
    // With several linked objects, say three, the list shows just the active ones among them. With
    // none linked, the general list of active cost objects stays in use.
    if (Q_ContaContabil->FieldByName("possui_objeto_custo")->AsInteger() > 1)
      texto =
          "SELECT T.CODIGO_OBJETO_CUSTO \"Objeto Custo\", T.DESCRICAO \"Descrição\"\n"
          "  FROM KORVA_GER.OBJETO_CUSTO T, KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
          " WHERE CO.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO\n"
          "   AND CO.CODIGO_CONTA_CONTABIL = " +
          Numero(Q_ContaContabil->FieldByName("codigo_conta_contabil")) + "\n   AND T.ATIVO = 1";
  }
  const Variant codigo = F_PesquisaGlobalXE->Open(texto, 1, 2, 1, pgWordSearch, "");
  if (codigo.IsNullOrEmpty()) return;
  // Needed even after the call above, which is skipped when the chart is not unified.
  if (linha->State() != dsEdit && linha->State() != dsInsert) linha->Edit();
  linha->FieldByName("CODIGO_OBJETO_CUSTO")->SetValue(codigo);
  linha->FieldByName("DESCRICAO_OBJ")
      ->SetValue(
          BuscaValorXE("KORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", " ATIVO = 1 ", codigo));
}

// After the inherited handler has started the new line, the totals are closed and opened again,
// which makes the distributed and remaining values come fresh from the database.
void TF_OrdemCompraDiretaDetalheItemDistribuicao::B_NovoClick(TObject* Sender) {
  TCF_DetailGridXE::B_NovoClick(Sender);
  TDataSet* totais =
      dbLbl_Distribuido->DataSource() != nullptr ? dbLbl_Distribuido->DataSource()->DataSet() : nullptr;
  // Without a data source on the total field there is nothing to refresh.
  if (totais == nullptr) return;
  totais->Close();
  totais->Open();
}
