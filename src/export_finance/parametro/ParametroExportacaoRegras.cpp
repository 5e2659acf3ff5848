// The checks and fillings that run each time a parameter row is posted. The first check
// that fails tells the user, moves the focus and aborts the post silently; the record
// window's save then rolls back and keeps the row in editing.
#include <array>
#include <memory>
#include <string>

#include "export_finance/parametro/U_ParametroExportacao.h"
#include "export_finance/parametro/U_ParametroExportacaoDetalhe.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

// How Recusa moves the focus: not at all, only if the control can take it now, or through
// FocaControle without asking CanFocus first. A control on a hidden page cannot take the focus, so
// kSePuder then leaves it where it is.
enum class Foco { kNenhum, kSePuder, kComAbas };

// FieldByName raises an exception for an unknown name, so a misspelt column in one of the tables
// below stops the post when its turn comes.
TField* Coluna(TDataSet* d, const char* nome) {
  return d->FieldByName(nome);
}

// An empty string counts as missing, but a string of blanks does not, because nothing is trimmed
// here.
bool Nulo(TField* f) {
  return f->IsNull() || f->AsString().empty();
}

// For codes and amounts where 0 means not filled in, as with the container coverage value.
bool NuloOuZero(TField* f) {
  return f->IsNull() || f->AsFloat() == 0;
}

// The message comes before the focus change, so the user lands on the field after closing the
// dialog. Abort then raises the silent exception that cancels the post, so no code after a call to
// this function runs.
[[noreturn]] void Recusa(const std::string& mensagem, TMsgDlgType tipo, TWinControl* campo, Foco foco) {
  MessageDlg(mensagem, tipo, {mbOK}, 0);
  if (campo != nullptr && foco == Foco::kSePuder && campo->CanFocus()) campo->SetFocus();
  if (campo != nullptr && foco == Foco::kComAbas) FocaControle(campo);
  Abort();
}

// Without a control the focus stays where it is. The commitment, cost object and instruction
// checks use it that way.
[[noreturn]] void Erro(const std::string& mensagem, TWinControl* campo = nullptr) {
  Recusa(mensagem, mtError, campo, campo != nullptr ? Foco::kSePuder : Foco::kNenhum);
}

// Opens the query, so its parameters must be set before the call. The query stays open, which lets
// check 17 read the description from the same row.
bool TemLinha(TQuery& q) {
  q.Open();
  return !q.IsEmpty();
}

// Needs the ledger account table under the alias CC. It accepts accounts of the company itself and
// of the company it is a branch of: if 12 is a branch of 1, a row for 12 may use accounts of 12 or
// of 1.
const char* const kEmpresaOuMatriz =
    "(CC.CODIGO_EMPRESA = :CODIGO_EMPRESA OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM "
    "KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))";

// Needs the history table under the alias H, so the BuscaValor call that uses it writes the alias
// into its table and column names.
const char* const kHistoricoCredito =
    "EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_MOVIMENTO ESP WHERE ESP.CODIGO_ESPECIE_MOVIMENTO = "
    "H.CODIGO_ESPECIE_MOVIMENTO AND ESP.TIPO = 'C')";

// Ends in a space; the callers add the article and the field name.
const char* const kAtivaOP =
    "Ao marcar \"Ativa Controle Financeiro na Ordem de Pagamento\", é obrigatório informar ";

}  // namespace

namespace parametro_exportacao {

// An account is looked up by its typed number within the company or its head office. No row means
// the number is unknown there, and possui_filhos above 0 means the account has others below it.
// The parameter and column names are those check 13 uses on Q_ValidaConta, so they have to change
// together.
const char* TextoValidaConta() {
  return "select c.codigo_conta_contabil,\n"
         "       korva_fis.pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) possui_filhos\n"
         "  from korva_fis.conta_contabil c\n"
         " where c.conta = :numero_conta\n"
         "   and (c.codigo_empresa = :codigo_empresa\n"
         "        or c.codigo_empresa in (select f.codigo_empresa from korva_fis.filial f\n"
         "                                 where f.codigo_empresa_filial = :codigo_empresa))";
}

}  // namespace parametro_exportacao

// Runs before the row is written, so it can still change fields: keys, cleared values and
// descriptions set here are saved by the same post. The order matters, since check 10 relies on
// the commitment and cost object having passed 7 and 8, and may then clear the cost object.
void TF_ParametroExportacao::MainTableBeforePost(TDataSet* DataSet) {
  TDataSet* d = DataSet;
  TF_ParametroExportacaoDetalhe* det = F_ParametroExportacaoDetalhe;
  auto c = [d](const char* nome) { return Coluna(d, nome); };
  // Checks 7 and 8 take any value other than 0 as the unified chart, while check 10 asks for
  // exactly 1.
  const int plano = det->plano_contas_unificado;

  // 1. Order category: only a new or changed one is checked (the routine tells the user).
  TField* categoria = c("SEQUENCIAL_CATEGORIA_PEDIDO");
  // Null is compared apart from the text, so going from empty to a value or back counts as a
  // change. From 5 to 7 the texts differ and the category is checked; from 5 to 5 it is not, so an
  // old row can be saved again without a new check of its category.
  auto mudou = [categoria] {
    const Variant antes = categoria->OldValue();
    return antes.IsNullOrEmpty() != categoria->IsNull() || VarToStr(antes) != VarToStr(categoria->Value());
  };
  if (d->State() == dsInsert || mudou()) {
    // An empty category is sent as 0 and has to pass the same routine. No message is shown here,
    // because a second one would follow the routine's own.
    if (!CategoriaPedidoAtiva(categoria->IsNull() ? 0 : categoria->AsFloat())) {
      if (det->DBEdit7->CanFocus()) det->DBEdit7->SetFocus();
      Abort();
    }
  }

  // 2 and 3. The stored keys of the typed codes; an unknown code keeps the stored key.
  const std::pair<const char*, std::array<const char*, 4>> codigos[] = {
      {"CODIGO_EQUIPE_VENDA",
       {"ID_EQUIPE_VENDA", "KORVA_VEN.EQUIPE_VENDA", "ID_EQUIPE_VENDA", "CODIGO_EQUIPE_VENDA"}},
      {"CODIGO_ESPECIE_TITULO",
       {"SEQUENCIAL_ESPECIE_TITULO", "KORVA_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO",
        "CODIGO_ESPECIE"}},
  };
  for (const auto& [codigo, alvo] : codigos) {
    // The order in the table is target field, lookup table, column to return and column to search
    // by.
    const auto& [destino, tabela, campo, chave] = alvo;
    if (Trim(c(codigo)->AsString()).empty()) {
      // A blank code stores 0, not null, so the key of an earlier code does not stay behind.
      c(destino)->SetAsFloat(0);
      continue;
    }
    const Variant v = BuscaValor(tabela, campo, chave, "", c(codigo)->Value());
    if (!v.IsNull()) c(destino)->SetValue(v);
  }

  // 4. Proforma notification.
  if (!c("ID_AUTO_TEXTO")->IsNull() && Nulo(c("EMAIL_PROFORMA")))
    Erro("Não foi informado o e-mail para o destinatário da proforma! ", det->dbeEmail);

  // 5. Container coverage.
  if (c("INCLUI_VALOR_CONTAINER_XML")->AsFloat() > 0 && NuloOuZero(c("VALOR_COBERTURA_CONTAINER")))
    Erro(
        "Ao marcar \"Inclui Valor do Seguro de Carga do Container no XML da Nota de Venda\", é obrigatório "
        "informar o \"Valor Cobertura Container\"! ",
        det->dbeValorCoberturaContainer);

  // 6. Payment-order financial control.
  if (c("ATIVA_CONTROLE_FINANCEIRO_OP")->AsFloat() > 0) {
    // The missing value is tested before the invalid one, so the user is told which of the two it
    // is. The settlement type must be one for receivables, of type B or N.
    if (NuloOuZero(c("TIPO_BAIXA_INVOICE")))
      Erro(std::string(kAtivaOP) + "o \"Tipo de Baixa\" em \"Liquidação Invoices - Saldo\".",
           det->dbeTipoBaixaInvoiceSaldo);
    if (BuscaValor("KORVA_FIN.TIPO_BAIXA", "CODIGO_TIPO_BAIXA", "CODIGO_TIPO_BAIXA",
                   "receber = 1 and tipo in ('B','N')", c("TIPO_BAIXA_INVOICE")->Value())
            .IsNull())
      Erro(
          "O \"Tipo Baixa Invoice\" informado em \"Liquidação Invoices - Saldo\" é inválido, por favor "
          "verifique!",
          det->dbeTipoBaixaInvoiceSaldo);
    // Names the two columns of a settlement group, its title in the messages, and the edits that
    // get the focus. The aspas text goes only into the last message of the loop.
    struct Liquidacao {
      const char *historico, *especie, *grupo, *aspas;
      TDBEdit *campoHistorico, *campoEspecie;
    };
    const Liquidacao liquidacoes[] = {
        {"CODIGO_HISTORICO_SALDO", "ESPECIE_MOVIMENTO_SALDO", "Liquidação Invoices - Saldo", "\"",
         det->dbeHistoricoInvoiceSaldo, det->dbeEspecieInvoiceSaldo},
        // the second species message carries two quotes before its group's name
        {"CODIGO_HISTORICO_ADIANTAMENTO", "ESPECIE_MOVIMENTO_ADIANTAMENTO",
         "Liquidação Invoices - Adiantamentos", "\"\"", det->dbeHistoricoInvoiceAdiantamento,
         det->dbeEspecieInvoiceAdiantamento},
    };
    // Both groups go through the same four tests: history present, history of a credit species,
    // species present, species of type C. The first failure aborts, so the advances group is
    // reached only when the balance group is in order.
    for (const Liquidacao& l : liquidacoes) {
      const std::string grupo = std::string("\"") + l.grupo + "\"";
      if (NuloOuZero(c(l.historico)))
        Erro(std::string(kAtivaOP) + "o \"Histórico\" em " + grupo + ".", l.campoHistorico);
      if (BuscaValor("KORVA_FIN.HISTORICO_BANCARIO H", "H.CODIGO_HISTORICO_BANCARIO",
                     "H.CODIGO_HISTORICO_BANCARIO", kHistoricoCredito, c(l.historico)->Value())
              .IsNull())
        Erro("O \"Histórico\" informado em " + grupo + " é inválido, por favor verifique!", l.campoHistorico);
      if (Nulo(c(l.especie))) Erro(std::string(kAtivaOP) + "a \"Espécie\" em " + grupo + ".", l.campoEspecie);
      // The species is checked by itself as well, since the history's test looks at the species
      // linked to the history and not at the one typed here.
      if (BuscaValor("KORVA_FIN.ESPECIE_MOVIMENTO", "CODIGO_ESPECIE_MOVIMENTO", "CODIGO_ESPECIE_MOVIMENTO",
                     "TIPO = 'C'", c(l.especie)->Value())
              .IsNull())
        Recusa(std::string("A \"Espécie\" informada em ") + l.aspas + l.grupo +
                   "\" é inválida, por favor verifique!",
               mtWarning, l.campoEspecie, Foco::kSePuder);
    }
  }

  // Sets the two parameters both commitment queries share. Parameter names are matched without
  // regard to case, so the upper-case names also serve the lower-case SQL. A query passed here
  // must contain both.
  auto empresaEEmpenho = [&](TQuery& q) {
    q.ParamByName("CODIGO_EMPENHO")->SetValue(c("CODIGO_EMPENHO")->Value());
    q.ParamByName("CODIGO_EMPRESA")->SetValue(c("CODIGO_EMPRESA")->Value());
  };

  // 7. Commitment: under the unified chart a ledger account of the company's chart.
  if (!c("CODIGO_EMPENHO")->IsNull()) {
    // Under the unified chart the commitment code is itself an account number, hence the join on
    // CC.CONTA. The account must have no children and belong to the company or its head office;
    // the commitment must be active, financial and in a group of type D or I.
    if (plano != 0) {
      auto q = ConsultaAvulsa(
          std::string(" SELECT /*PRG #7306*/ E.CODIGO_EMPENHO \n"
                      "   FROM KORVA_GER.EMPENHO E, KORVA_FIS.CONTA_CONTABIL CC, "
                      "KORVA_GER.GRUPO_EMPENHO G\n"
                      "  WHERE E.CODIGO_GRUPO_EMPENHO = G.CODIGO_GRUPO_EMPENHO\n"
                      "    AND E.CODIGO_EMPENHO = CC.CONTA\n"
                      "    AND E.ATIVO = 1\n"
                      "    AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                      "    AND G.TIPO IN ('D','I')\n"
                      "    AND ") +
          kEmpresaOuMatriz +
          "\n    AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0\n"
          "    AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO");
      empresaEEmpenho(*q);
      if (!TemLinha(*q))
        Erro(
            "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
            "necessário configurá-la no cadastro de Plano de Contas! ");
    } else {
      // Without the unified chart the commitment is tied to the company through EMPENHO_CONTA. The
      // head office is not considered on this path.
      auto q = ConsultaAvulsa(
          "select p.codigo_empenho\n"
          "  from korva_ger.empenho_conta e, korva_ger.empenho p, korva_ger.grupo_empenho g\n"
          " where e.codigo_empresa = :codigo_empresa\n"
          "   and e.codigo_empenho = p.codigo_empenho\n"
          "   and p.codigo_grupo_empenho = g.codigo_grupo_empenho\n"
          "   and g.tipo in ('D','I')\n"
          "   and p.ativo = 1\n"
          "   and p.tipo_empenho_financeiro = 1\n"
          "   and p.codigo_empenho = :codigo_empenho");
      empresaEEmpenho(*q);
      if (!TemLinha(*q))
        Erro(
            "Empenho inválido!\rVerifique se o mesmo está ativo para esta empresa, se é do tipo financeiro e "
            "se "
            "pertence a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais'.");
    }
  }

  // 8. Cost object.
  if (!c("CODIGO_OBJETO_CUSTO")->IsNull()) {
    // Here the object only has to be active; whether the account allows it is left to check 10.
    if (plano != 0) {
      auto q = ConsultaAvulsa(
          "select O.codigo_objeto_custo\n"
          "  from KORVA_GER.Objeto_Custo O\n"
          " where O.Ativo = 1\n"
          "   and O.codigo_objeto_custo = :codigo_objeto_custo");
      q->ParamByName("codigo_objeto_custo")->SetValue(c("CODIGO_OBJETO_CUSTO")->Value());
      if (!TemLinha(*q)) Erro("Objeto custo inválido!\rVerifique se o mesmo está ativo.");
    } else {
      // The object must be linked to this same commitment and company. With an empty commitment
      // the comparison with null finds no row, so a cost object alone is refused.
      auto q = ConsultaAvulsa(
          "select O.codigo_objeto_custo\n"
          "  from KORVA_GER.Objeto_Custo O\n"
          "  join KORVA_GER.Empenho_Conta E on E.Codigo_Objeto_Custo = O.Codigo_Objeto_Custo\n"
          " where E.Codigo_Empenho = :codigo_empenho\n"
          "   and E.Codigo_Empresa = :codigo_empresa\n"
          "   and O.Ativo = 1\n"
          "   and O.codigo_objeto_custo = :codigo_objeto_custo");
      empresaEEmpenho(*q);
      q->ParamByName("codigo_objeto_custo")->SetValue(c("CODIGO_OBJETO_CUSTO")->Value());
      if (!TemLinha(*q))
        Erro(
            "Objeto custo inválido!\rVerifique se o mesmo está habilitado para o empenho e empresa "
            "informados e "
            "se está ativo.");
    }
  }

  // 9. Collection instructions and the complement each field needs.
  struct Instrucao {
    // The three letters go into the SQL as the required complement type, target field and
    // operation; mensagem spells the same demand out for the user, so the two must be kept in
    // step.
    const char *coluna, *complemento, *campo, *modificacao, *mensagem;
  };
  const Instrucao instrucoes[] = {
      {"INSTRUCAO_PRORROGACAO_BL", "D", "D", "U",
       "Instrução de correçao de vencimento inválida!\rVerifique na configuraçao do complemento da mesma, se "
       "o "
       "tipo é data, campo = data vencimento e operação = sobrepor."},
      {"INSTRUCAO_VENCIMENTO_ORIGINAL", "D", "O", "U",
       "Instrução de correçao de Vencimento Original inválida!\rVerifique na configuraçao do complemento da "
       "mesma, se o tipo é data, campo = Vencimento Original e operação = sobrepor."},
      {"INSTRUCAO_DESCONTO", "N", "A", "A",
       "Instrução de desconto inválida!\rVerifique na configuraçao do complemento da mesma, se o tipo é "
       "número, "
       "campo = abatimento e operação = somar."},
  };
  // An empty instruction is allowed and skipped. A discount instruction is searched with
  // complement 'N', field 'A' and operation 'A', so a code that exists with another setup is
  // refused just like an unknown one.
  for (const Instrucao& i : instrucoes) {
    if (c(i.coluna)->IsNull()) continue;
    auto q = ConsultaAvulsa(std::string("select codigo_instrucao_cobranca\n"
                                        "  from korva_fin.instrucao_cobranca\n"
                                        " where tipo_complemento = '") +
                            i.complemento + "'\n   and campo_modificacao = '" + i.campo +
                            "'\n   and tipo_modificacao = '" + i.modificacao +
                            "'\n   and codigo_instrucao_cobranca = :codigo_instrucao_cobranca");
    q->ParamByName("codigo_instrucao_cobranca")->SetValue(c(i.coluna)->Value());
    if (!TemLinha(*q)) Erro(i.mensagem);
  }

  // 10. Under the unified chart the commitment's account rules the cost object.
  if (plano == 1) {
    // Called before Q_ContaContabil is read, so that the answers below belong to the commitment
    // now on the row. An empty commitment is passed as 0.
    det->verifica_conta_contabil(c("CODIGO_EMPENHO")->IsNull() ? 0 : c("CODIGO_EMPENHO")->AsFloat());
    TQuery* conta = det->Q_ContaContabil;
    // With no account found, every flag reads as 0: no object is demanded, but one already filled
    // in is cleared further down.
    auto daConta = [conta](const char* campo) {
      return conta->IsEmpty() ? 0.0 : conta->FieldByName(campo)->AsFloat();
    };
    if (daConta("POSSUI_OBJETO_CUSTO") >= 1) {
      auto q = ConsultaAvulsa(
          "select o.codigo_objeto_custo\n"
          "  from KORVA_GER.OBJETO_CUSTO O\n"
          " where O.ATIVO = 1\n"
          "   and EXISTS (SELECT 1 FROM korva_fis.conta_contabil_objeto_custo co WHERE "
          "co.codigo_objeto_custo = "
          "o.codigo_objeto_custo\n"
          "                  AND co.codigo_conta_contabil = :codigo_conta_contabil)\n"
          "   and O.codigo_objeto_custo = :codigo_objeto_custo");
      q->ParamByName("codigo_conta_contabil")->SetAsFloat(daConta("CODIGO_CONTA_CONTABIL"));
      // An empty cost object is searched as 0 and not skipped, so an account that works with cost
      // objects does not let a missing one pass unchecked.
      q->ParamByName("codigo_objeto_custo")
          ->SetAsFloat(c("CODIGO_OBJETO_CUSTO")->IsNull() ? 0 : c("CODIGO_OBJETO_CUSTO")->AsFloat());
      if (!TemLinha(*q))
        Erro("Objeto de Custo não permitido para este Empenho! Verificar Tabela de Rateio! ");
    }
    // An account without cost centres cannot keep a cost object. It is removed without a message,
    // and the row is saved with the field null.
    if (daConta("POSSUI_CENTRO_CUSTO") == 0 && !c("CODIGO_OBJETO_CUSTO")->IsNull())
      c("CODIGO_OBJETO_CUSTO")->Clear();
  }

  // 11 and 12. Settlement types of the exchange contracts.
  const std::array<const char*, 3> baixas[] = {
      {"TIPO_BAIXA_REC_CONTRATO_CAMBIO", "TB.RECEBER = 1",
       "Tipo de Baixa Título Receber Invoce não localizado. Por favor verifique!"},
      {"TIPO_BAIXA_PAG_CONTRATO_CAMBIO", "TB.PAGAR = 1",
       "Tipo de Baixa Título Pagar Contrato Câmbio não localizado. Por favor verifique!"},
  };
  // Both types are optional. The condition comes from the table above: the first must be a type
  // for receivables, the second one for payables.
  for (const auto& [coluna, condicao, mensagem] : baixas) {
    if (c(coluna)->IsNull()) continue;
    auto q = ConsultaAvulsa(std::string("SELECT TB.CODIGO_TIPO_BAIXA\n"
                                        "  FROM KORVA_FIN.TIPO_BAIXA TB\n"
                                        " WHERE ") +
                            condicao + "\n   AND TB.CODIGO_TIPO_BAIXA = :CODIGO_TIPO_BAIXA");
    q->ParamByName("CODIGO_TIPO_BAIXA")->SetValue(c(coluna)->Value());
    if (!TemLinha(*q)) Erro(mensagem);
  }

  // 13. Exchange variation accounts: the typed number becomes the stored account (null
  // for a number no account of the company or its head office has).
  const std::array<const char*, 3> variacoes[] = {
      {"CONTA_REC_ACRESCIMO", "CONTA_CONTABIL_REC_ACRESCIMO",
       "Variação Cambial Ativa (Liquidação Invoice) não é do último nível !"},
      {"CONTA_REC_DESCONTO", "CONTA_CONTABIL_REC_DESCONTO",
       "Variação Cambial Passiva (Liquidação Invoice) não é do último nível !"},
      {"CONTA_PAG_ACRESCIMO", "CONTA_CONTABIL_PAG_ACRESCIMO",
       "Variação Cambial Ativa (Liquidação Contrato Câmbio) não é do último nível !"},
      {"CONTA_PAG_DESCONTO", "CONTA_CONTABIL_PAG_DESCONTO",
       "Variação Cambial Passiva (Liquidação Contrato Câmbio) não é do último nível !"},
  };
  for (const auto& [numero, destino, mensagem] : variacoes) {
    // Without a typed number the stored account is cleared too, so the row does not keep the
    // account of an earlier number.
    if (c(numero)->IsNull()) {
      c(destino)->Clear();
      continue;
    }
    // The same query serves all four accounts, so it is closed and given new parameters on each
    // turn, and its row is used before the next one. A number found with POSSUI_FILHOS at 0 stores
    // its account key; one found with 3 is refused.
    Q_ValidaConta->Close();
    Q_ValidaConta->ParamByName("numero_conta")->SetAsFloat(c(numero)->AsFloat());
    Q_ValidaConta->ParamByName("codigo_empresa")->SetAsFloat(c("CODIGO_EMPRESA")->AsFloat());
    Q_ValidaConta->Open();
    if (!Q_ValidaConta->IsEmpty() && Q_ValidaConta->FieldByName("POSSUI_FILHOS")->AsFloat() > 0)
      Erro(mensagem);
    if (Q_ValidaConta->IsEmpty())
      c(destino)->Clear();
    else
      c(destino)->SetValue(Q_ValidaConta->FieldByName("CODIGO_CONTA_CONTABIL")->Value());
  }

  // 15. Web acceptance of proformas.
  if (c("UTILIZA_PROCESSO_WEB_PROFORMA")->AsFloat() == 1) {
    // The order of the rows decides which missing field is reported first, since the first refusal
    // ends the post.
    const std::pair<const char*, std::pair<TWinControl*, const char*>> web[] = {
        {"URL_CRIPTOGRAFIA_PROFORMA",
         {det->edtURLCriptograficaProforma,
          "Atenção! É obrigatório informar a URL Criptografia do Processo Aceite WEB. Por favor verifique."}},
        {"URL_PROCESSO_WEB_PROFORMA",
         {det->edtURLAplicacaoWEBProforma,
          "Atenção! É obrigatório informar a URL Aplicação WEB do Processo Aceite WEB. Por favor "
          "verifique."}},
        {"ID_AUTO_TEXTO_PROC_WEB_PROFOR",
         {det->edtAutoTextoProcessoWEBProforma,
          "Atenção! É obrigatório informar o Auto Texto do Processo Aceite WEB. Por favor verifique."}},
    };
    // These controls are reached through FocaControle, so the focus does not depend on CanFocus as
    // it does in the earlier checks.
    for (const auto& [coluna, alvo] : web)
      if (Nulo(c(coluna))) Recusa(alvo.second, mtWarning, alvo.first, Foco::kComAbas);
  }

  // 16. DARA integration.
  if (c("UTILIZA_INTEGRACAO_DARA")->IsNull() || c("UTILIZA_INTEGRACAO_DARA")->AsFloat() != 1) {
    // The fields are cleared only if the check box is off as well as the stored flag; while the
    // box is still ticked, what the user typed stays.
    if (!det->cxUtilizaIntegracaoDARA->Checked())
      for (const char* coluna :
           {"INTEGRACAO_API_DARA", "ID_INTEGRACAO_RECURSO_PARCEIRO", "NOME_RECURSO", "DESC_API"})
        c(coluna)->Clear();
  } else {
    // Both codes are required once the integration is on. NOME_RECURSO and DESC_API are not asked
    // for, though they are cleared with the codes when it is off.
    const std::pair<const char*, std::pair<TDBEdit*, const char*>> dara[] = {
        {"INTEGRACAO_API_DARA",
         {det->edtCodigoAPI, "Atenção! É obrigatório informar a API para integração. Por favor verifique."}},
        {"ID_INTEGRACAO_RECURSO_PARCEIRO",
         {det->edtCodigoParceiros,
          "Atenção! É obrigatório informar o recurso de parceiros. Por favor verifique."}},
    };
    for (const auto& [coluna, alvo] : dara) {
      if (!c(coluna)->IsNull()) continue;
      // Recusa is not used because the edit has to be emptied between the message and the focus
      // change.
      MessageDlg(alvo.second, mtWarning, {mbOK}, 0);
      alvo.first->Clear();
      FocaControle(alvo.first);
      Abort();
    }
  }

  // 17. Credit-release histories and their descriptions.
  const std::array<const char*, 3> historicos[] = {
      {"HISTORICO_LIBERACAO_PRONTO", "HISTORICO_DESC",
       "Código Histórico Bancário do Contrato Pronto Não Cadastrado. Por favor verifique!"},
      {"HISTORICO_LIBERACAO_ACC", "HISTORICO_ACC_DESC",
       "Código Histórico Bancário do Contrato ACC Não Cadastrado. Por favor verifique!"},
      {"HISTORICO_LIBERACAO_ACE", "HISTORICO_ACE_DESC",
       "Código Histórico Bancário do Contrato ACE Não Cadastrado. Por favor verifique!"},
  };
  for (const auto& [coluna, descricao, mensagem] : historicos) {
    // The code and its description are cleared together, so a description never outlives its code.
    // Clear also turns an empty string into null.
    if (Nulo(c(coluna))) {
      c(coluna)->Clear();
      c(descricao)->Clear();
      continue;
    }
    auto q = ConsultaAvulsa(
        "SELECT H.CODIGO_HISTORICO, H.CODIGO_HISTORICO_BANCARIO, H.DESCRICAO\n"
        "  FROM KORVA_FIN.HISTORICO_BANCARIO H\n"
        " WHERE H.CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO");
    // Despite its name, this parameter is compared with CODIGO_HISTORICO_BANCARIO, not with the
    // CODIGO_HISTORICO column that the query also returns.
    q->ParamByName("CODIGO_HISTORICO")->SetValue(c(coluna)->Value());
    if (!TemLinha(*q)) Erro(mensagem);
    // The description is copied again at each post, so a text changed in the history table reaches
    // the row the next time it is saved.
    c(descricao)->SetValue(q->FieldByName("DESCRICAO")->Value());
  }
}
