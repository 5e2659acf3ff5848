// The code fields of the export parameter window: one table of members, each with its
// search list, what the choice does and what leaving the field does. The window's layout
// rows bind every field to the family's three handlers at the end of this unit.
#include <cmath>
#include <cstdio>

#include "export_finance/parametro/U_ParametroExportacaoDetalhe.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

using Detalhe = TF_ParametroExportacaoDetalhe;

namespace {

// Shown by the exits that look a code up and then call Recusa when nothing is found: bank history,
// movement species, title species and the settlement type of the invoice balance.
constexpr const char* kNaoEncontrado = "Código não encontrado, por favor verifique!";

// An edit box with no text but blanks; any other control counts as empty.
bool TextoVazio(TWinControl* campo) {
  // Judges the text on the screen, not the dataset field. Exits that start with this test
  // therefore react to what the box shows, while SaidaDescricao and the price table and payment
  // condition exits test the field's IsNull instead.
  auto* e = dynamic_cast<TCustomEdit*>(campo);
  return e == nullptr || Trim(e->Text()).empty();
}

// The bank histories of the payment-order settlement (credit species only).
std::string ListaHistoricoOP(bool adiantamento) {
  // The filter on ESP.TIPO sits in the where clause, so a history without a matching species has a
  // null TIPO and drops out; the outer join ends up acting as an inner one. SaidaHistoricoOP
  // applies the same conditions to a typed code, so the two must be changed together.
  std::string s =
      "select h.codigo_historico_bancario \"Código\", h.descricao \"Descrição\"\n"
      "  from korva_fin.historico_bancario h\n"
      "  left outer join korva_fin.especie_movimento esp\n"
      "    on esp.codigo_especie_movimento = h.codigo_especie_movimento\n"
      " where ESP.TIPO = 'C'\n";
  // NVL turns a null flag into 0, so histories where it was not filled in are left out of the
  // advance list.
  if (adiantamento) s += "   and NVL(H.GERA_CREDITO_INDEFINIDO,0) = 1\n";
  return s + " order by H.CODIGO_HISTORICO_BANCARIO";
}

// Builds the search list for both collection instructions and payable occurrences, which share the
// three filter columns. The alias i is fixed, so chave must be a bare column name. For example,
// "D", "O", "U" gives tipo_complemento = 'D', campo_modificacao = 'O' and tipo_modificacao = 'U'.
// The arguments are pasted into the SQL unescaped, so pass literals, as the table below does.
std::string ListaInstrucao(const char* tabela, const char* chave, const char* complemento, const char* campo,
                           const char* modificacao) {
  return std::string("select /*PRG# 7307*/ i.descricao \"Descrição\", i.") + chave + " \"Código\"\n  from " +
         tabela + " i\n where i.tipo_complemento = '" + complemento + "'\n   and i.campo_modificacao = '" +
         campo + "'\n   and i.tipo_modificacao = '" + modificacao + "'";
}

// The condition goes straight after where, so it must not be empty, and its columns must belong to
// alias tb. The exits repeat the condition without the alias, as in "receber = 1"; change both
// sides together, or a type picked from the list could fail its own check.
std::string ListaTipoBaixa(const char* condicao) {
  return std::string(
             "select tb.codigo_tipo_baixa \"Código\", tb.descricao \"Descrição\"\n"
             "  from korva_fin.tipo_baixa tb\n where ") +
         condicao;
}

// Takes no arguments, so the table names the function itself as the list of the three release
// history fields, without wrapping it in fixa.
std::string ListaHistoricoBancario() {
  return "select h.codigo_historico_bancario \"Código\", h.descricao \"Descrição\"\n"
         "  from korva_fin.historico_bancario h\n"
         " order by h.codigo_historico_bancario";
}

// comentario lands between select and the first column, so a non-empty one has to end with a
// blank. Process 4 is repeated in the autoTexto exit, which looks up the typed code under the same
// restriction.
std::string ListaAutoTexto(const char* comentario) {
  return std::string("select ") + comentario +
         "a.id_auto_texto \"Código\", a.nome \"Descrição\", a.assunto \"Assunto\"\n"
         "  from korva.auto_texto a\n"
         " where a.id_processo_notificacao = 4\n"
         " order by a.id_auto_texto";
}

}  // namespace

// ---- helpers ------------------------------------------------------------------------------

void Detalhe::Escreve(const char* Coluna, const Variant& Valor) {
  // The handlers of this unit write to the row through here. Outside edit and insert the write is
  // silently dropped, so an exit that runs while the user is only browsing changes nothing. Null
  // and empty values are both stored as Null, so later IsNull tests need to know a single form of
  // "nothing".
  TDataSet* d = Linha();
  if (d->State() != dsEdit && d->State() != dsInsert) return;  // a locked window
  d->FieldByName(Coluna)->SetValue(Valor.IsNullOrEmpty() ? Variant::Null() : Valor);
}

// Abort leaves by raising a silent exception, so nothing after a call to Recusa runs. Callers rely
// on that: they have no return after it, and they clear their columns before calling. CanFocus is
// tested first because SetFocus on a hidden or disabled control would raise an error of its own in
// place of the quiet stop.
void Detalhe::Recusa(TWinControl* Campo) {
  if (Campo->CanFocus()) Campo->SetFocus();
  Abort();
}

// Turns a numeric column of the current row into text for pasting into SQL. The "%.0f" format
// gives whole digits with no decimal point or exponent: 12 becomes "12", and 12.7 is cut to "12",
// not rounded to 13. A null column becomes the word null, and since "= null" is not true for any
// row in SQL, a list filtered by it comes out empty instead of failing to parse.
std::string Detalhe::Numero(const char* Coluna) const {
  TField* f = Linha()->FieldByName(Coluna);
  if (f->IsNull()) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", std::trunc(f->AsFloat()));
  return buf;
}

// For company 12 and column c.codigo_empresa the result is "(c.codigo_empresa = 12 or
// c.codigo_empresa in (select ... where f.codigo_empresa_filial = 12))". The outer parentheses are
// needed because callers add further "and" conditions, which would otherwise bind to the second
// half alone. With a null company neither half matches.
std::string Detalhe::DaEmpresaOuMatriz(const std::string& Coluna) const {
  const std::string e = Numero("CODIGO_EMPRESA");
  return "(" + Coluna + " = " + e + " or " + Coluna +
         " in (select f.codigo_empresa from korva_fis.filial f where f.codigo_empresa_filial = " + e + "))";
}

// Tells whether price tables belong to a company: true when the first column of the parameter
// query is 1 for the row's company, false when there is no row. The query is closed and reopened
// on each call because the company in the row may have changed since the last one.
bool Detalhe::TabelaPrecoDescentralizada() {
  Q_Parametro->Close();
  Q_Parametro->ParamByName("empresa")->SetValue(Linha()->FieldByName("CODIGO_EMPRESA")->Value());
  Q_Parametro->Open();
  return !Q_Parametro->IsEmpty() && Q_Parametro->Fields()->Fields(0)->AsFloat() == 1;
}

// Looks up an account by its visible number within one company. "C" returns its key and "D" its
// description; an unknown account or another letter gives Null. Callers pass the result of
// EmpresaMatriz as AMatriz, because the provision account is searched in the head office's plan.
// The query object belongs to this call and is freed on every return.
Variant Detalhe::RetornaCC(const Variant& AConta, double AMatriz, const std::string& ATpRetorno) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT CODIGO_CONTA_CONTABIL, DESCRICAO FROM KORVA_FIS.CONTA_CONTABIL WHERE CONTA = :CONTA AND "
      "CODIGO_EMPRESA = :MATRIZ");
  q->ParamByName("CONTA")->SetValue(AConta);
  q->ParamByName("MATRIZ")->SetAsFloat(AMatriz);
  q->Open();
  if (q->IsEmpty()) return Variant::Null();
  if (ATpRetorno == "C") return q->Fields()->Fields(0)->Value();
  if (ATpRetorno == "D") return q->Fields()->Fields(1)->Value();
  return Variant::Null();
}

// Decides whether the user may choose the cost object, from the ledger account found for this
// empenho and company. With centre 1 and one object, that object is written and the field locked;
// with centre 1 and three objects, the field is opened for a choice; with centre 0, the object is
// cleared and the field locked. Q_ContaContabil stays open afterwards, and listaObjetoCusto reads
// it.
void Detalhe::verifica_conta_contabil(double codigo_empenho) {
  TDataSet* d = Linha();
  Q_ContaContabil->Close();
  Q_ContaContabil->ParamByName("codigo_empenho")->SetAsFloat(codigo_empenho);
  Q_ContaContabil->ParamByName("codigo_empresa")->SetValue(d->FieldByName("CODIGO_EMPRESA")->Value());
  Q_ContaContabil->Open();
  // Escreve drops writes outside edit and insert, so the row has to be in edit before the cost
  // object can be filled or cleared below.
  if (d->State() != dsEdit && d->State() != dsInsert) d->Edit();
  // No account row counts as 0 for both flags, which leads to the last branch: the cost object is
  // cleared and locked.
  auto valor = [&](const char* c) {
    return Q_ContaContabil->IsEmpty() ? 0.0 : Q_ContaContabil->FieldByName(c)->AsFloat();
  };
  const double centro = valor("POSSUI_CENTRO_CUSTO");
  const double objetos = valor("POSSUI_OBJETO_CUSTO");
  bool livre = false;
  // Exactly one object leaves nothing to choose, so it is filled in here and livre stays false.
  // The query has a row at this point, since an empty one would have given 0 for both values.
  if (centro == 1 && objetos == 1) {
    Escreve("CODIGO_OBJETO_CUSTO", Q_ContaContabil->FieldByName("CODIGO_OBJETO_CUSTO")->Value());
    Escreve("DESCRICAO_OBJETO_CUSTO", Q_ContaContabil->FieldByName("DESCRICAO")->Value());
  } else if (centro != 0) {
    livre = true;
  } else {
    Escreve("CODIGO_OBJETO_CUSTO", Variant::Null());
    Escreve("DESCRICAO_OBJETO_CUSTO", Variant::Null());
  }
  // Disabling the button also stops F3 in DBEdit4, because that member is bound with kF3ComBotao.
  // Button and field must therefore change together.
  b_objeto_custo->SetEnabled(livre);
  DBEdit4->SetReadOnly(!livre);
}

// ---- the search -----------------------------------------------------------------------------

void Detalhe::Pesquisa(const TCampoCodigo& m) {
  // Focus is settled before the list opens. kFocaCampo sets it without asking, kFocaSePuder only
  // if the control can take it, and kNaoFoca leaves it where it is. kSoCampoHabilitado gives up
  // the whole search when the field is disabled, and otherwise falls through to the careful form.
  switch (m.Foco) {
    case kFocaCampo:
      m.Campo->SetFocus();
      break;
    case kNaoFoca:
      break;
    case kSoCampoHabilitado:
      if (!m.Campo->Enabled()) return;
      [[fallthrough]];
    case kFocaSePuder:
      if (m.Campo->CanFocus()) m.Campo->SetFocus();
      break;
  }
  // The SQL is built at each opening, so it carries the company and the other codes of the row as
  // they are now. Building it can have effects of its own: listaObjetoCusto may rewrite the cost
  // object and its lock.
  const std::string sql = m.Lista();
  const Variant v = F_PesquisaGlobal5->Open(sql, m.Retorno, m.Busca, m.Operador, pgWordSearch, "");
  // Without a choice the row stays as it was, and neither Resolve nor the exit runs.
  if (v.IsNull()) return;
  switch (m.Escolha) {
    // The chosen tag, for instance <taxa>, replaces the memo's selection or goes in at the cursor,
    // and then the whole text is written to the column. The state is tested before SetSelText
    // because Escreve alone would drop the write and leave the screen showing text the row does
    // not hold.
    case kInsereNoMemo: {
      auto* memo = static_cast<TDBMemo*>(m.Campo);
      if (Linha()->State() != dsEdit && Linha()->State() != dsInsert) return;  // a locked window
      memo->SetSelText(VarToStr(v));
      Escreve(m.Coluna, Variant(memo->Text()));
      return;
    }
    // Coluna is not written here in this mode. The member's Resolve must store the code itself
    // along with the key it stands for, and may abort when the key cannot be found.
    case kResolveESai:
      m.Resolve(v);
      break;
    default:
      Escreve(m.Coluna, v);
      break;
  }
  // Running the exit at once fills descriptions and keys for a picked code just as for a typed
  // one. kSoEscreve skips it; the two movement species fields use that, as their exit only checks
  // the code and has no description to fill.
  if (m.Escolha != kSoEscreve && m.Saida) m.Saida();
}

// ---- leaving a field ------------------------------------------------------------------------

void Detalhe::SaidaDescricao(const char* Coluna, const char* Tabela, const char* Campo, const char* Chave,
                             const char* Condicao, const char* Destino, bool SoPreenchido) {
  // Shared exit for codes that only need a description beside them. An empty code clears the
  // description, unless SoPreenchido is true, in which case the old text stays. An unknown code is
  // not refused: whatever BuscaValor returns goes into Destino, and the user can move on.
  TField* f = Linha()->FieldByName(Coluna);
  if (f->IsNull()) {
    if (!SoPreenchido) Escreve(Destino, Variant::Null());
    return;
  }
  Escreve(Destino, BuscaValor(Tabela, Campo, Chave, Condicao, f->Value()));
}

void Detalhe::SaidaHistoricoOP(TWinControl* Campo, const char* Codigo, const char* Descricao,
                               const char* Especie, bool Adiantamento) {
  if (TextoVazio(Campo)) {
    Escreve(Especie, Variant::Null());
    return;
  }
  // The species test is written as EXISTS because BuscaValor takes one table and a condition, with
  // no room for a join. It refers to alias h, which is why the table below is passed as
  // "HISTORICO_BANCARIO h"; dropping the alias there would break the SQL.
  std::string condicao =
      "EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_MOVIMENTO ESP WHERE ESP.CODIGO_ESPECIE_MOVIMENTO = "
      "h.CODIGO_ESPECIE_MOVIMENTO AND ESP.TIPO = 'C')";
  if (Adiantamento) condicao += " AND NVL(h.GERA_CREDITO_INDEFINIDO,0) = 1";
  const Variant codigo = Linha()->FieldByName(Codigo)->Value();
  const Variant desc = BuscaValor("KORVA_FIN.HISTORICO_BANCARIO h", "h.DESCRICAO",
                                  "h.CODIGO_HISTORICO_BANCARIO", condicao, codigo);
  // The code and its species are cleared before Recusa, which does not return. Clearing them
  // afterwards would have no effect and would leave a rejected code in the row.
  if (desc.IsNull()) {
    MessageDlg(kNaoEncontrado, mtError, {mbOK}, 0);
    Escreve(Codigo, Variant::Null());
    Escreve(Especie, Variant::Null());
    Recusa(Campo);
  }
  Escreve(Descricao, desc);
  // Needs neither the species nor the advance condition, since the code has already passed both in
  // the lookup above.
  Escreve(Especie, BuscaValor("KORVA_FIN.HISTORICO_BANCARIO", "CODIGO_ESPECIE_MOVIMENTO",
                              "CODIGO_HISTORICO_BANCARIO", "", codigo));
}

// ---- the members ----------------------------------------------------------------------------

void Detalhe::MontaCamposCodigo() {
  // Fills campos_, where the handlers find their member. It has to run after the controls exist,
  // because the rows copy their pointers, and before a handler fires, because MembroDe throws for
  // a control it cannot find. The lambdas outlive this method, so they capture by value; the const
  // char* arguments they keep are string literals, which stay valid.
  auto desc = [this](const char* coluna, const char* tabela, const char* campo, const char* chave,
                     const char* condicao, const char* destino, bool so) {
    return [=, this] { SaidaDescricao(coluna, tabela, campo, chave, condicao, destino, so); };
  };
  // Wraps a finished text as a list function. The text is fixed when the table is built, so it
  // suits only lists that do not depend on the row; those that need the company or another column
  // use a lambda that reads it at search time.
  auto fixa = [](std::string s) { return [s] { return s; }; };
  auto campo = [this](const char* c) { return Linha()->FieldByName(c); };

  // Auto texts: only the notification texts of process 4.
  auto autoTexto = [this, campo](TWinControl* e, const char* coluna, const char* texto) {
    // The name is written before it is tested, so an unknown code also wipes the description of
    // the previous one. The code itself stays in the row while the focus goes back to the field
    // for correction.
    return [=, this] {
      if (TextoVazio(e)) {
        Escreve(texto, Variant::Null());
        return;
      }
      const Variant nome = BuscaValor("KORVA.AUTO_TEXTO", "NOME", "ID_AUTO_TEXTO",
                                      "ID_PROCESSO_NOTIFICACAO = 4", campo(coluna)->Value());
      Escreve(texto, nome);
      if (nome.IsNull()) {
        MessageDlg("ATENÇÃO! Auto Texto não localizado. Por favor verifique.", mtWarning, {mbOK}, 0);
        Recusa(e);
      }
    };
  };
  auto especieOP = [this, campo](TWinControl* e, const char* coluna) {
    // Looks up the code by itself, as a pure test that it exists with TIPO 'C'. An unknown code is
    // left in place and the focus returns to it.
    return [=, this] {
      if (TextoVazio(e)) {
        Escreve(coluna, Variant::Null());
        return;
      }
      if (BuscaValor("KORVA_FIN.ESPECIE_MOVIMENTO", "CODIGO_ESPECIE_MOVIMENTO", "CODIGO_ESPECIE_MOVIMENTO",
                     "TIPO = 'C'", campo(coluna)->Value())
              .IsNull()) {
        MessageDlg(kNaoEncontrado, mtWarning, {mbOK}, 0);
        Recusa(e);
      }
    };
  };
  // A variation account: the company's or its head office's; unknown only warns.
  auto variacao = [this, campo](const char* coluna, const char* destino) {
    // An empty account is not looked up and counts as Null, so it clears the description and shows
    // the same message as an unknown one. Neither case calls Recusa, so the focus may move on and
    // the account stays as typed.
    return [=, this] {
      const std::string e = Numero("CODIGO_EMPRESA");
      const Variant d =
          campo(coluna)->IsNull()
              ? Variant::Null()
              : BuscaValor("KORVA_FIS.CONTA_CONTABIL", "DESCRICAO", "CONTA",
                           "CODIGO_EMPRESA = " + e +
                               " OR CODIGO_EMPRESA = (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F "
                               "WHERE F.CODIGO_EMPRESA_FILIAL = " +
                               e + ")",
                           campo(coluna)->Value());
      Escreve(destino, d);
      if (d.IsNull()) MessageDlg("Conta não cadastrada para esta empresa!", mtWarning, {mbOK}, 0);
    };
  };
  // Offers accounts of the row's company or its head office, and only those for which
  // possui_filhos returns 0. It is shared by the four exchange variation fields and reads the
  // company at each opening.
  auto listaVariacao = [this] {
    return "select c.conta \"Conta Contábil\", c.descricao \"  Descrição\"\n"
           "  from korva_fis.conta_contabil c\n"
           " where " +
           DaEmpresaOuMatriz("c.codigo_empresa") +
           "\n   and korva_fis.pkg_conta_contabil.possui_filhos(codigo_conta_contabil) = 0";
  };

  // The description is filled first and left alone when the empenho is empty. Under the unified
  // plan the cost object is then re-evaluated, so changing the empenho can replace, clear or
  // unlock an object chosen earlier.
  auto saidaEmpenho = [this, campo] {
    SaidaDescricao("CODIGO_EMPENHO", "KORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "",
                   "DESCRICAO_EMPENHO", true);
    if (plano_contas_unificado == 1) verifica_conta_contabil(campo("CODIGO_EMPENHO")->AsFloat());
  };
  auto listaObjetoCusto = [this] {
    // Without the unified plan the objects come from the links between this empenho and this
    // company. If either code is null, Numero yields "= null" and the list is empty.
    if (plano_contas_unificado == 0)
      return "select /*PRG# 7307*/ o.descricao \"Descrição\", o.codigo_objeto_custo \"Código\"\n"
             "  from korva_ger.objeto_custo o, korva_ger.empenho_conta e\n"
             " where o.codigo_objeto_custo = e.codigo_objeto_custo\n"
             "   and e.codigo_empenho = " +
             Numero("CODIGO_EMPENHO") + "\n   and e.codigo_empresa = " + Numero("CODIGO_EMPRESA") +
             "\n   and o.ativo = 1";
    // Must run before the tests below, which read the Q_ContaContabil it opens. It also refreshes
    // the lock and, when the account has a single object, writes that object into the row.
    verifica_conta_contabil(Linha()->FieldByName("CODIGO_EMPENHO")->AsFloat());
    std::string s =
        "select /*PRG# 7307*/ o.descricao \"Descrição\", o.codigo_objeto_custo \"Código\"\n"
        "  from korva_ger.objeto_custo o\n"
        " where O.Ativo = 1";
    // The list is narrowed to the account's own objects only when it has more than one. With three
    // linked objects the exists clause is added; with none, all active objects are offered.
    if (plano_contas_unificado == 1 && !Q_ContaContabil->IsEmpty() &&
        Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO")->AsFloat() > 1) {
      TField* k = Q_ContaContabil->FieldByName("CODIGO_CONTA_CONTABIL");
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.0f", k->AsFloat());
      s += std::string("\n   AND exists (select 1 from korva_fis.conta_contabil_objeto_custo co ") +
           "where co.codigo_objeto_custo = O.codigo_objeto_custo and co.codigo_conta_contabil = " + buf + ")";
    }
    return s;
  };
  auto listaEmpenho = [this] {
    // Shared tail of both queries below. It starts with "and", so it must follow an existing where
    // clause, and it expects the aliases p and g.
    const std::string grupos =
        "   and p.codigo_grupo_empenho = g.codigo_grupo_empenho\n"
        "   and g.tipo                    in ('D','I')\n"
        "   and p.ativo = 1\n"
        "   and p.tipo_empenho_financeiro = 1";
    // Under the unified plan an empenho is offered when an account with the same number, for which
    // possui_filhos returns 0, exists in the company or its head office. The link table
    // empenho_conta plays no part here.
    if (plano_contas_unificado != 0)
      return "select t.descricao \"Descrição\", t.codigo_empenho \"Código\"\n"
             "  from (select /*PRG# 7307*/ p.descricao, p.codigo_empenho\n"
             "          from korva_ger.empenho p, korva_ger.grupo_empenho g\n"
             "         where exists (select 1 from korva_fis.conta_contabil cc\n"
             "                        where cc.conta = p.codigo_empenho\n"
             "                          and " +
             DaEmpresaOuMatriz("cc.codigo_empresa") +
             "\n                          and "
             "korva_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) "
             "= 0)\n" +
             grupos + ") t";
    // distinct is needed because empenho_conta can hold several rows for one empenho in a company,
    // one per cost object for example, and each would otherwise show up as a separate line.
    return "select /*PRG# 7307*/ distinct p.descricao \"Descrição\", e.codigo_empenho \"Código\"\n"
           "  from korva_ger.empenho_conta e, korva_ger.empenho p, korva_ger.grupo_empenho g\n"
           " where e.codigo_empenho = p.codigo_empenho\n"
           "   and e.codigo_empresa = " +
           Numero("CODIGO_EMPRESA") + "\n" + grupos;
  };

  // The user types the account number, while the row also stores its key and description. Both
  // come from RetornaCC on the head office's plan, the same plan the search list shows. An unknown
  // number is cleared together with its description before the focus is sent back; a blank field
  // clears the key and description.
  auto saidaProvisaoCC = [this, campo] {
    if (TextoVazio(DBE_ProvisaoCC)) {
      Escreve("CONTA_CONTABIL_PROVISAO", Variant::Null());
      Escreve("DESC_CC_PROVISAO", Variant::Null());
      return;
    }
    const int matriz = EmpresaMatriz(campo("CODIGO_EMPRESA")->AsFloat());
    const Variant numero = campo("CONTA_PROVISAO")->Value();
    const Variant d = RetornaCC(numero, matriz, "D");
    const Variant c = RetornaCC(numero, matriz, "C");
    if (d.IsNull()) {
      MessageDlg("Conta Contábil não localizada. Por favor, verifique!", mtError, {mbOK}, 0);
      Escreve("DESC_CC_PROVISAO", Variant::Null());
      Escreve("CONTA_PROVISAO", Variant::Null());
      Recusa(DBE_ProvisaoCC);
    }
    if (c.IsNull()) {
      MessageDlg("Conta Contábil não encontrada. Por favor, verifique!", mtError, {mbOK}, 0);
      Abort();
    }
    Escreve("CONTA_CONTABIL_PROVISAO", c);
    Escreve("DESC_CC_PROVISAO", d);
  };
  // Translates the typed code into ID_HISTORICO, which is kept in HISTORICO_PROVISAO, and fills
  // the description. The description lookup doubles as the existence test, so the key is fetched
  // only for a code known to exist.
  auto saidaProvisaoHistorico = [this, campo] {
    if (TextoVazio(DBE_ProvisaoHistorico)) {
      Escreve("HISTORICO_PROVISAO", Variant::Null());
      Escreve("DESC_HISTORICO_PROVISAO", Variant::Null());
      return;
    }
    const Variant codigo = campo("COD_HISTORICO_PROVISAO")->Value();
    const Variant d = BuscaValor("KORVA_FIS.HISTORICO", "DESCRICAO", "CODIGO_HISTORICO", "", codigo);
    if (d.IsNull()) {
      MessageDlg("Histórico não encontrado. Por favor, verifique!", mtError, {mbOK}, 0);
      Escreve("DESC_HISTORICO_PROVISAO", Variant::Null());
      Escreve("COD_HISTORICO_PROVISAO", Variant::Null());
      Recusa(DBE_ProvisaoHistorico);
    }
    Escreve("HISTORICO_PROVISAO",
            BuscaValor("KORVA_FIS.HISTORICO", "ID_HISTORICO", "CODIGO_HISTORICO", "", codigo));
    Escreve("DESC_HISTORICO_PROVISAO", d);
  };
  auto saidaEspecieTitulo = [this, campo] {
    if (TextoVazio(DBEEspecieTitulo)) {
      Escreve("ESPECIE_TITULO_PAGAR", Variant::Null());
      Escreve("DESC_ESP_PAGAR", Variant::Null());
      return;
    }
    // One lookup brings both columns, and Items(0) and Items(1) follow the order of the column
    // list, so reordering that text would swap key and description. A null record means the code
    // was not found; the key and description are then cleared, while the typed code stays for
    // correction.
    auto r = BuscaRegistro("KORVA_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO, DESCRICAO",
                           "CODIGO_ESPECIE", "", campo("COD_ESP_PAGAR")->Value());
    if (r == nullptr) {
      MessageDlg(kNaoEncontrado, mtError, {mbOK}, 0);
      Escreve("DESC_ESP_PAGAR", Variant::Null());
      Escreve("ESPECIE_TITULO_PAGAR", Variant::Null());
      Recusa(DBEEspecieTitulo);
    }
    Escreve("ESPECIE_TITULO_PAGAR", Variant(r->Items(0)->AsString()));
    Escreve("DESC_ESP_PAGAR", Variant(r->Items(1)->AsString()));
  };
  auto saidaTabelaPreco = [this, campo] {
    if (campo("NUMERO_TABELA")->IsNull()) return;
    // When price tables belong to companies, the number must be looked up within the row's
    // company, for example " CODIGO_EMPRESA = 12"; otherwise the condition is empty. The search
    // list makes the same distinction. The one condition serves both lookups, so key and
    // description come from the same scope.
    const std::string condicao =
        TabelaPrecoDescentralizada() ? " CODIGO_EMPRESA = " + Numero("CODIGO_EMPRESA") : "";
    const Variant numero = campo("NUMERO_TABELA")->Value();
    Escreve("SEQUENCIAL_TABELA_PRECO", BuscaValor("KORVA_VEN.TABELA_PRECO", "SEQUENCIAL_TABELA_PRECO",
                                                  "NUMERO_TABELA", condicao, numero));
    Escreve("DESCRICAO_TABELA_PRECO",
            BuscaValor("KORVA_VEN.TABELA_PRECO", "DESCRICAO", "NUMERO_TABELA", condicao, numero));
  };
  // Fills the key and description of the typed condition. An empty code leaves both as they were,
  // and an unknown one is not refused.
  auto saidaCondicao = [this, campo] {
    if (campo("CODIGO_CONDICAO_PAGAMENTO")->IsNull()) return;
    const Variant codigo = campo("CODIGO_CONDICAO_PAGAMENTO")->Value();
    Escreve("SEQUENCIAL_CONDICAO_PAGAMENTO",
            BuscaValor("KORVA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                       "CODIGO_CONDICAO_PAGAMENTO", "", codigo));
    Escreve("DESCRICAO_CONDICAO_PAGAMENTO",
            BuscaValor("KORVA_VEN.CONDICAO_PAGAMENTO", "DESCRICAO", "CODIGO_CONDICAO_PAGAMENTO", "", codigo));
  };
  auto saidaTipoBaixaSaldo = [this, campo] {
    if (TextoVazio(dbeTipoBaixaInvoiceSaldo)) {
      Escreve("TIPO_BAIXA_INVOICE", Variant::Null());
      Escreve("DESC_BAIXA_OP", Variant::Null());
      return;
    }
    // The condition matches the field's search list, receivable types of kind 'B' or 'N', so a
    // typed code is held to the same set as a picked one. A code outside it is cleared along with
    // its description before the refusal.
    const Variant d = BuscaValor("KORVA_FIN.TIPO_BAIXA", "DESCRICAO", "CODIGO_TIPO_BAIXA",
                                 "receber = 1 and tipo in ('B','N')", campo("TIPO_BAIXA_INVOICE")->Value());
    if (d.IsNull()) {
      MessageDlg(kNaoEncontrado, mtError, {mbOK}, 0);
      Escreve("TIPO_BAIXA_INVOICE", Variant::Null());
      Escreve("DESC_BAIXA_OP", Variant::Null());
      Recusa(dbeTipoBaixaInvoiceSaldo);
    }
    Escreve("DESC_BAIXA_OP", d);
  };
  auto saidaAPI = [this, campo] {
    // A blank field ends the exit without touching the description. The partner integration exit
    // below behaves the same way.
    if (TextoVazio(edtCodigoAPI)) return;
    const Variant n = BuscaValor("KORVA_MAT.INTEGRACAO_API", "NOME", "ID_INTEGRACAO_API", "",
                                 campo("INTEGRACAO_API_DARA")->Value());
    Escreve("DESC_API", n);
    if (n.IsNull()) {
      MessageDlg("ATENÇÃO! API não localizada. Por favor verifique.", mtWarning, {mbOK}, 0);
      Recusa(edtCodigoAPI);
    }
  };
  auto saidaParceiros = [this, campo] {
    if (TextoVazio(edtCodigoParceiros)) return;
    const Variant n = BuscaValor("KORVA_MAT.INTEGRACAO_RECURSO", "NOME_RECURSO", "ID_INTEGRACAO_RECURSO", "",
                                 campo("ID_INTEGRACAO_RECURSO_PARCEIRO")->Value());
    Escreve("NOME_RECURSO", n);
    if (n.IsNull()) {
      MessageDlg("ATENÇÃO! Integração não localizada. Por favor verifique.", mtWarning, {mbOK}, 0);
      Recusa(edtCodigoParceiros);
    }
  };

  const char* kIC = "KORVA_FIN.INSTRUCAO_COBRANCA";
  const char* kOP = "KORVA_FIN.OCORRENCIA_PAGAR";
  const char* kHB = "KORVA_FIN.HISTORICO_BANCARIO";
  // In each row the first of the three numbers follows the place of the code column in its list: 2
  // where the description comes first, 1 where the code does. Reordering a select means changing
  // that number, or the description would be written into the code column. A control should appear
  // in one row only, since MembroDe stops at the first match.
  campos_ = {
      {DBEdit1, b_empresa,
       fixa("select /*PRG# 7307*/ e.razao_social \"Razão Social\", e.codigo_empresa \"Código\"\n"
            "  from korva_fis.empresa e"),
       2, 1, 3, kFocaCampo, kF3ComBotao, kEscreveESai, "CODIGO_EMPRESA",
       desc("CODIGO_EMPRESA", "KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "",
            "RAZAO_SOCIAL_EMPRESA", false),
       nullptr},
      {DBEdit15, SpeedButton1,
       fixa("select /*PRG# 7307*/ e.descricao \"Descrição\", e.codigo_equipe_venda \"Código\"\n"
            "  from korva_ven.equipe_venda e"),
       2, 1, 3, kFocaCampo, kF3ComBotao, kEscreveESai, "CODIGO_EQUIPE_VENDA",
       desc("CODIGO_EQUIPE_VENDA", "KORVA_VEN.EQUIPE_VENDA", "DESCRICAO", "CODIGO_EQUIPE_VENDA", "",
            "DESCRICAO_EQUIPE_VENDA", false),
       nullptr},
      {DBEdit2, b_especie,
       fixa("select /*PRG# 7307*/ e.descricao \"Descrição\", e.codigo_especie \"Código\"\n"
            "  from korva_fin.especie_titulo e"),
       2, 1, 3, kFocaCampo, kF3ComBotao, kEscreveESai, "CODIGO_ESPECIE_TITULO",
       desc("CODIGO_ESPECIE_TITULO", "KORVA_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "",
            "DESCRICAO_ESPECIE_TITULO", false),
       nullptr},
      {DBEdit4, b_objeto_custo, listaObjetoCusto, 2, 1, 3, kFocaCampo, kF3ComBotao, kEscreveESai,
       "CODIGO_OBJETO_CUSTO",
       desc("CODIGO_OBJETO_CUSTO", "KORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "",
            "DESCRICAO_OBJETO_CUSTO", false),
       nullptr},
      {DBEdit5, b_empenho, listaEmpenho, 2, 1, 3, kFocaCampo, kF3ComBotao, kEscreveESai, "CODIGO_EMPENHO",
       saidaEmpenho, nullptr},
      {DBE_ProvisaoCC, B_ProvisaoCC,
       [this, campo] {
         // Lists the head office's accounts, not the branch's own, because the exit and the
         // Resolve below search for the number there too.
         return "select c.conta \"Conta Contábil\", c.descricao \"Descrição\", c.classificacao "
                "\"Classificação\"\n"
                "  from korva_fis.conta_contabil c\n where c.codigo_empresa = " +
                std::to_string(EmpresaMatriz(campo("CODIGO_EMPRESA")->AsFloat()));
       },
       1, 1, 1, kNaoFoca, kSemTecla, kResolveESai, "CONTA_PROVISAO", saidaProvisaoCC,
       [this, campo](const Variant& numero) {
         // The key is fetched before anything is written, so an account without one aborts with
         // the row unchanged. Pesquisa runs saidaProvisaoCC afterwards, and that is where the
         // description gets filled.
         const Variant c = RetornaCC(numero, EmpresaMatriz(campo("CODIGO_EMPRESA")->AsFloat()), "C");
         if (c.IsNull()) {
           MessageDlg("Conta Contábil não encontrada. Por favor, verifique!", mtError, {mbOK}, 0);
           Abort();
         }
         Escreve("CONTA_CONTABIL_PROVISAO", c);
         Escreve("CONTA_PROVISAO", numero);
       }},
      {DBE_ProvisaoHistorico, B_ProvisaoHistorico,
       fixa("select h.codigo_historico \"Código\", h.descricao \"Descrição\"\n"
            "  from korva_fis.historico h"),
       1, 2, 1, kNaoFoca, kSemTecla, kResolveESai, "COD_HISTORICO_PROVISAO", saidaProvisaoHistorico,
       [this](const Variant& codigo) {
         // Stores the key and the visible code; the description follows from
         // saidaProvisaoHistorico, which Pesquisa calls right after.
         Escreve("HISTORICO_PROVISAO",
                 BuscaValor("KORVA_FIS.HISTORICO", "ID_HISTORICO", "CODIGO_HISTORICO", "", codigo));
         Escreve("COD_HISTORICO_PROVISAO", codigo);
       }},
      {DBEdit3, b_instrucao,
       fixa(ListaInstrucao("korva_fin.instrucao_cobranca", "codigo_instrucao_cobranca", "D", "D", "U")), 2, 1,
       3, kFocaCampo, kF3ComBotao, kEscreveESai, "INSTRUCAO_PRORROGACAO_BL",
       desc("INSTRUCAO_PRORROGACAO_BL", kIC, "DESCRICAO", "CODIGO_INSTRUCAO_COBRANCA", "",
            "DESCRICAO_INSTRUCAO_COBRANCA", false),
       nullptr},
      {DBEdit6, b_instrucao_desconto,
       fixa(ListaInstrucao("korva_fin.instrucao_cobranca", "codigo_instrucao_cobranca", "N", "A", "A")), 2, 1,
       3, kFocaCampo, kF3ComBotao, kEscreveESai, "INSTRUCAO_DESCONTO",
       desc("INSTRUCAO_DESCONTO", kIC, "DESCRICAO", "CODIGO_INSTRUCAO_COBRANCA", "",
            "DESCRICAO_INSTRUCAO_DESCONTO", false),
       nullptr},
      {DBEdit16, SpeedButton2,
       fixa(ListaInstrucao("korva_fin.instrucao_cobranca", "codigo_instrucao_cobranca", "D", "O", "U")), 2, 1,
       3, kFocaCampo, kF3Sempre, kEscreveESai, "INSTRUCAO_VENCIMENTO_ORIGINAL",
       desc("INSTRUCAO_VENCIMENTO_ORIGINAL", kIC, "DESCRICAO", "CODIGO_INSTRUCAO_COBRANCA", "",
            "DESC_INSTRUCAO_VENC_ORIGINAL", false),
       nullptr},
      {DBMemo1, b_VariaveisOBS,
       fixa("select '<incoterms>' \"Campo\", 'Claúsula' \"Significado\" from dual union all\n"
            "select '<reserva>', 'Reserva' from dual union all\n"
            "select '<referencia>', 'Contrato' from dual union all\n"
            "select '<nome navio>', 'Navio' from dual union all\n"
            "select '<numero container>', 'Container' from dual union all\n"
            "select '<numero lacre agencia>', 'Lacre' from dual union all\n"
            "select '<numero invoice>', 'Invoice' from dual union all\n"
            "select '<taxa>', 'Indice' from dual"),
       1, 2, 1, kFocaCampo, kF3ComBotao, kInsereNoMemo, "MENSAGEM_NOTA_FISCAL", nullptr, nullptr},
      {DBEdit7, b_categoria,
       fixa("select /*PRG# 7307*/ c.descricao \"Descrição\", c.sequencial_categoria_pedido \"Categoria\"\n"
            "  from korva_ven.categoria_pedido c\n where c.ativa = 1"),
       2, 1, 3, kFocaCampo, kF3Sempre, kEscreveESai, "SEQUENCIAL_CATEGORIA_PEDIDO",
       desc("SEQUENCIAL_CATEGORIA_PEDIDO", "KORVA_VEN.CATEGORIA_PEDIDO", "DESCRICAO",
            "SEQUENCIAL_CATEGORIA_PEDIDO", "ativa = 1", "DESCRICAO_CATEGORIA_PEDIDO", true),
       nullptr},
      {DBEdit8, b_tabelaPreco,
       [this] {
         std::string s =
             "select /*PRG# 7307*/ t.descricao \"Descrição\", t.numero_tabela \"Tabela\"\n"
             "  from korva_ven.tabela_preco t";
         // Same scope as saidaTabelaPreco uses for a typed number. For company 12 the list ends in
         // "where t.codigo_empresa = 12"; with shared price tables it has no filter.
         if (TabelaPrecoDescentralizada()) s += "\n where t.codigo_empresa = " + Numero("CODIGO_EMPRESA");
         return s;
       },
       2, 1, 3, kFocaCampo, kF3Sempre, kEscreveESai, "NUMERO_TABELA", saidaTabelaPreco, nullptr},
      {DBEdit9, b_condicao,
       fixa("select /*PRG# 7307*/ c.descricao \"Descrição\", c.codigo_condicao_pagamento \"Condição "
            "Pagamento\"\n"
            "  from korva_ven.condicao_pagamento c"),
       2, 1, 3, kFocaCampo, kF3Sempre, kEscreveESai, "CODIGO_CONDICAO_PAGAMENTO", saidaCondicao, nullptr},
      {DBEdit10, b_cobranca,
       fixa("select /*PRG# 7307*/ c.descricao \"Descrição\", c.id_especie_cobranca \"Espécie Cobrança\"\n"
            "  from korva_fin.especie_cobranca c"),
       2, 1, 3, kFocaCampo, kF3Sempre, kEscreveESai, "ID_ESPECIE_COBRANCA",
       desc("ID_ESPECIE_COBRANCA", "KORVA_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "",
            "DESCRICAO_ESPECIE_COBRANCA", true),
       nullptr},
      {DBEdit19, SpeedButton3,
       fixa(ListaInstrucao("korva_fin.ocorrencia_pagar", "id_ocorrencia_pagar", "D", "D", "U")), 2, 1, 3,
       kFocaCampo, kF3Sempre, kEscreveESai, "OCORRENCIA_VENCIMENTO",
       desc("OCORRENCIA_VENCIMENTO", kOP, "DESCRICAO", "ID_OCORRENCIA_PAGAR", "",
            "DESC_OCORRENCIA_VENCIMENTO", false),
       nullptr},
      {DBEdit20, SpeedButton4,
       fixa(ListaInstrucao("korva_fin.ocorrencia_pagar", "id_ocorrencia_pagar", "D", "O", "U")), 2, 1, 3,
       kFocaCampo, kF3Sempre, kEscreveESai, "OCORRENCIA_VENCIMENTO_ORIGINAL",
       desc("OCORRENCIA_VENCIMENTO_ORIGINAL", kOP, "DESCRICAO", "ID_OCORRENCIA_PAGAR", "",
            "DESC_OCORRENCIA_VENC_ORIGINAL", false),
       nullptr},
      {DBEdit24, SpeedButton5,
       fixa("select /*PRG#270*/ r.codigo_representante \"Código\", r.razao_social \"Nome\"\n"
            "  from korva_fin.representante r\n order by r.razao_social"),
       1, 2, 1, kFocaCampo, kF3Sempre, kEscreveESai, "CODIGO_AGENTE_PADRAO",
       desc("CODIGO_AGENTE_PADRAO", "KORVA_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE", "",
            "RAZAO_SOCIAL", false),
       nullptr},
      {edtHistoricoPronto, btnHistorico, ListaHistoricoBancario, 1, 2, 1, kFocaCampo, kSemTecla, kEscreveESai,
       "HISTORICO_LIBERACAO_PRONTO",
       desc("HISTORICO_LIBERACAO_PRONTO", kHB, "DESCRICAO", "CODIGO_HISTORICO_BANCARIO", "", "HISTORICO_DESC",
            false),
       nullptr},
      {edtAcc, btnHistoricoACC, ListaHistoricoBancario, 1, 2, 1, kFocaCampo, kSemTecla, kEscreveESai,
       "HISTORICO_LIBERACAO_ACC",
       desc("HISTORICO_LIBERACAO_ACC", kHB, "DESCRICAO", "CODIGO_HISTORICO_BANCARIO", "",
            "HISTORICO_ACC_DESC", false),
       nullptr},
      {edtAce, btnHistoricoACE, ListaHistoricoBancario, 1, 2, 1, kFocaCampo, kSemTecla, kEscreveESai,
       "HISTORICO_LIBERACAO_ACE",
       desc("HISTORICO_LIBERACAO_ACE", kHB, "DESCRICAO", "CODIGO_HISTORICO_BANCARIO", "",
            "HISTORICO_ACE_DESC", false),
       nullptr},
      {edtAutoTexto, btnAutoTexto, fixa(ListaAutoTexto("/*PRG #4773*/ ")), 1, 2, 2, kSoCampoHabilitado,
       kF3Sempre, kEscreveESai, "ID_AUTO_TEXTO", autoTexto(edtAutoTexto, "ID_AUTO_TEXTO", "DESC_AUTO_TEXTO"),
       nullptr},
      {edtAutoTextoProcessoWEBProforma, btnAutoTextoProcessoWEBProforma, fixa(ListaAutoTexto("")), 1, 2, 2,
       kSoCampoHabilitado, kF3Sempre, kEscreveESai, "ID_AUTO_TEXTO_PROC_WEB_PROFOR",
       autoTexto(edtAutoTextoProcessoWEBProforma, "ID_AUTO_TEXTO_PROC_WEB_PROFOR",
                 "DECR_AUTO_TEXTO_PROC_WEB_PRO"),
       nullptr},
      {edtCodigoAPI, btnBuscaAPI,
       fixa("select a.id_integracao_api \"Código\", a.nome \"Descrição\"\n"
            "  from korva_mat.integracao_api a\n order by a.id_integracao_api"),
       1, 2, 2, kNaoFoca, kSemTecla, kEscreveESai, "INTEGRACAO_API_DARA", saidaAPI, nullptr},
      {edtCodigoParceiros, btnBuscaParceiros,
       [this] {
         // Shows only the resources of the API chosen in INTEGRACAO_API_DARA. While that column is
         // null the comparison is with null, and the list comes out empty.
         return "select r.id_integracao_recurso \"ID\", r.id_integracao_api \"API\", r.nome_recurso "
                "\"Recurso\"\n"
                "  from korva_mat.integracao_recurso r\n where r.id_integracao_api = " +
                Numero("INTEGRACAO_API_DARA") + "\n order by r.id_integracao_api, r.id_integracao_recurso";
       },
       1, 2, 2, kNaoFoca, kSemTecla, kEscreveESai, "ID_INTEGRACAO_RECURSO_PARCEIRO", saidaParceiros, nullptr},
      {edtTipoBaixaInvoice, btnTipoBaixaInvoice, fixa(ListaTipoBaixa("TB.RECEBER = 1")), 1, 2, 1, kFocaCampo,
       kF3Sempre, kEscreveESai, "TIPO_BAIXA_REC_CONTRATO_CAMBIO",
       desc("TIPO_BAIXA_REC_CONTRATO_CAMBIO", "KORVA_FIN.TIPO_BAIXA", "DESCRICAO", "CODIGO_TIPO_BAIXA",
            "receber = 1", "DESC_BAIXA_REC_CONTRATO_CAMBIO", false),
       nullptr},
      {edtTipoBaixaContratoCambio, btnTipoBaixaContratoCambio, fixa(ListaTipoBaixa("TB.PAGAR = 1")), 1, 2, 1,
       kFocaCampo, kF3Sempre, kEscreveESai, "TIPO_BAIXA_PAG_CONTRATO_CAMBIO",
       desc("TIPO_BAIXA_PAG_CONTRATO_CAMBIO", "KORVA_FIN.TIPO_BAIXA", "DESCRICAO", "CODIGO_TIPO_BAIXA",
            "pagar = 1", "DESC_BAIXA_PAG_CONTRATO_CAMBIO", false),
       nullptr},
      {dbeTipoBaixaInvoiceSaldo, btnTipoBaixaInvoiceSaldo,
       fixa(ListaTipoBaixa("TB.RECEBER = 1\n   and TB.TIPO IN ('B','N')")), 1, 2, 1, kFocaCampo, kF3Sempre,
       kEscreveESai, "TIPO_BAIXA_INVOICE", saidaTipoBaixaSaldo, nullptr},
      {dbeHistoricoInvoiceSaldo, btnHistoricoInvoiceSaldo, [] { return ListaHistoricoOP(false); }, 1, 2, 1,
       kFocaCampo, kF3Sempre, kEscreveESai, "CODIGO_HISTORICO_SALDO",
       [this] {
         // The false here must agree with the flag given to ListaHistoricoOP in this row; the
         // advance row below passes true in both places. If they differed, a history offered by
         // the list could be refused on leaving the field.
         SaidaHistoricoOP(dbeHistoricoInvoiceSaldo, "CODIGO_HISTORICO_SALDO", "HISTORICO_DESC_OP_SALDO",
                          "ESPECIE_MOVIMENTO_SALDO", false);
       },
       nullptr},
      {dbeHistoricoInvoiceAdiantamento, btnHistoricoInvoiceAdiantamento,
       [] { return ListaHistoricoOP(true); }, 1, 2, 1, kFocaCampo, kF3Sempre, kEscreveESai,
       "CODIGO_HISTORICO_ADIANTAMENTO",
       [this] {
         SaidaHistoricoOP(dbeHistoricoInvoiceAdiantamento, "CODIGO_HISTORICO_ADIANTAMENTO",
                          "HISTORICO_DESC_OP_ADIANT", "ESPECIE_MOVIMENTO_ADIANTAMENTO", true);
       },
       nullptr},
      {dbeEspecieInvoiceSaldo, btnEspecieInvoiceSaldo,
       fixa("select e.codigo_especie_movimento \"Código Espécie\", e.descricao \"Descrição\"\n"
            "  from korva_fin.especie_movimento e\n where e.tipo = 'C'"),
       1, 2, 1, kFocaSePuder, kSemTecla, kSoEscreve, "ESPECIE_MOVIMENTO_SALDO",
       especieOP(dbeEspecieInvoiceSaldo, "ESPECIE_MOVIMENTO_SALDO"), nullptr},
      {dbeEspecieInvoiceAdiantamento, bntEspecieInvoiceAdiantamento,
       fixa("select e.codigo_especie_movimento \"Código Espécie\", e.descricao \"Descrição\"\n"
            "  from korva_fin.especie_movimento e\n where e.tipo = 'C'"),
       1, 2, 1, kFocaSePuder, kSemTecla, kSoEscreve, "ESPECIE_MOVIMENTO_ADIANTAMENTO",
       especieOP(dbeEspecieInvoiceAdiantamento, "ESPECIE_MOVIMENTO_ADIANTAMENTO"), nullptr},
      {DBEEspecieTitulo, BTNEspecieTitulo,
       fixa("select e.codigo_especie \"Código\", e.descricao \"Descrição\"\n"
            "  from korva_fin.especie_titulo e"),
       1, 2, 1, kNaoFoca, kSemTecla, kResolveESai, "COD_ESP_PAGAR", saidaEspecieTitulo,
       [this](const Variant& codigo) {
         // Writes the code and its key; saidaEspecieTitulo then runs, reads the code back from the
         // row and adds the description.
         Escreve("COD_ESP_PAGAR", codigo);
         Escreve("ESPECIE_TITULO_PAGAR", BuscaValor("KORVA_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO",
                                                    "CODIGO_ESPECIE", "", codigo));
       }},
      {edtVariacaoCambialAtivaInvoice, btnVariacaoCambialAtivaInvoice, listaVariacao, 1, 1, 1, kFocaCampo,
       kF3Sempre, kEscreveESai, "CONTA_REC_ACRESCIMO",
       variacao("CONTA_REC_ACRESCIMO", "DESCRICAO_REC_ACRESCIMO"), nullptr},
      {edtVariacaoCambialPassivaInvoice, btnVariacaoCambialPassivaInvoice, listaVariacao, 1, 1, 1, kFocaCampo,
       kF3Sempre, kEscreveESai, "CONTA_REC_DESCONTO",
       variacao("CONTA_REC_DESCONTO", "DESCRICAO_REC_DESCONTO"), nullptr},
      {edtVariacaoCambialAtivaCambio, btnVariacaoCambialAtivaCambio, listaVariacao, 1, 1, 1, kFocaCampo,
       kF3Sempre, kEscreveESai, "CONTA_PAG_ACRESCIMO",
       variacao("CONTA_PAG_ACRESCIMO", "DESCRICAO_PAG_ACRESCIMO"), nullptr},
      {edtVariacaoCambialPassivaCambio, btnVariacaoCambialPassivaCambio, listaVariacao, 1, 1, 1, kFocaCampo,
       kF3Sempre, kEscreveESai, "CONTA_PAG_DESCONTO",
       variacao("CONTA_PAG_DESCONTO", "DESCRICAO_PAG_DESCONTO"), nullptr},
  };
}

// ---- the family's handlers ----------------------------------------------------------------

const Detalhe::TCampoCodigo& Detalhe::MembroDe(TObject* Controle) const {
  // Matches either the edit control or its button, so one handler can serve both. A control with
  // no row in the table raises an error naming its class, which exposes a wrong layout binding at
  // once instead of ignoring the event.
  for (const TCampoCodigo& m : campos_)
    if (m.Campo == Controle || m.Botao == Controle) return m;
  throw EComponentError("TF_ParametroExportacaoDetalhe: no code field of " +
                        std::string(Controle != nullptr ? Controle->ClassName() : "(nil)"));
}

void Detalhe::CampoCodigoPesquisa(TObject* Sender) {
  Pesquisa(MembroDe(Sender));
}

void Detalhe::CampoCodigoExit(TObject* Sender) {
  const TCampoCodigo& m = MembroDe(Sender);
  // A member may have no exit, as with the invoice message memo, and calling an empty function
  // would raise an error.
  if (m.Saida) m.Saida();
}

void Detalhe::CampoCodigoKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  // Tested before MembroDe, so ordinary typing does not cost a search through the table.
  if (Key != VK_F3) return;
  const TCampoCodigo& m = MembroDe(Sender);
  if (m.Tecla == kSemTecla) return;
  // Keeps F3 from opening a list whose button is disabled, as when verifica_conta_contabil locks
  // the cost object. Members marked kF3Sempre skip this test, though Pesquisa may still turn back
  // on a disabled field under kSoCampoHabilitado.
  if (m.Tecla == kF3ComBotao && !m.Botao->Enabled()) return;
  Pesquisa(m);
}
