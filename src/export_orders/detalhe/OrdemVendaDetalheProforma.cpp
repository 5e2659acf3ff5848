// The proforma link of an order in its detail window: the lookup of eligible proformas,
// the checks of an entered number, the copy of the proforma's terms and production
// companies, and the lock of what the proforma dictates.
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

using namespace leiaute;
using W = OrdemVendaVenda;

// The eligible proforma of a number: of the order's company, in a situation the company's
// web acceptance admits, held by no other order.
const char* const kSqlProforma =
    "SELECT /*PRG# 7313*/ PF.ID_PROFORMA, PF.NUMERO_PROFORMA,\n"
    "       NVL(PF.IMPORTADOR, ET.NOME) IMPORTADOR_PROFORMA, PF.CODIGO_IMPORTADOR, PF.CODIGO_EMPRESA,\n"
    "       PF.CODIGO_MOEDA, PA.CODIGO_PAIS, PF.PORTO_ORIGEM, PF.PORTO_DESTINO,\n"
    "       PO.DESCRICAO DESCRICAO_PORTO_ORIGEM, PD.DESCRICAO DESCRICAO_PORTO_DESTINO,\n"
    "       FP.CODIGO_FORMA_PAGAMENTO, IC.CODIGO_INCOTERMS,\n"
    "       NVL(PF.PRE_PAGAMENTO, 'P') PRE_PAGAMENTO, NVL(PF.SITUACAO, 'A') SITUACAO,\n"
    "       NVL(PF.SITUACAO_APROVACAO, 'A') SITUACAO_APROVACAO, NVL(PF.REGULARIZADO, 'N') REGULARIZADO,\n"
    "       (SELECT COUNT(1) FROM KORVA_VEN.PROFORMA_ITEM I\n"
    "         WHERE I.ID_PROFORMA = PF.ID_PROFORMA) QTDE_ITENS,\n"
    "       (SELECT COUNT(1) FROM KORVA_VEN.PROFORMA_ITEM I\n"
    "         WHERE I.ID_PROFORMA = PF.ID_PROFORMA AND I.SEQUENCIAL_PRODUTO IS NULL) "
    "QTDE_ITENS_SEM_PRODUTO,\n"
    "       (SELECT COUNT(1) FROM KORVA_VEN.PROFORMA_LINHA_PRODUCAO L\n"
    "         WHERE L.ID_PROFORMA = PF.ID_PROFORMA) QTDE_EMPRESAS_PRODUCAO\n"
    "  FROM KORVA_VEN.PROFORMA PF, KORVA_VEN.PARAMETRO_EXPORTACAO PE, KORVA_FIS.PAIS PA,\n"
    "       KORVA_VEN.ENTIDADE ET, KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO FP, KORVA_VEN.INCOTERMS IC,\n"
    "       KORVA_VEN.PORTO PO, KORVA_VEN.PORTO PD\n"
    " WHERE PE.CODIGO_EMPRESA = PF.CODIGO_EMPRESA\n"
    "   AND PA.ID_PAIS = PF.PAIS_DESTINO\n"
    "   AND ET.ID_ENTIDADE(+) = PF.CODIGO_IMPORTADOR\n"
    "   AND FP.ID_FORMA_PAGAMENTO_EXPORTACAO(+) = PF.ID_FORMA_PAGAMENTO_EXPORTACAO\n"
    "   AND IC.ID_INCOTERMS(+) = PF.ID_INCOTERMS\n"
    "   AND PO.SEQUENCIAL_PORTO(+) = PF.PORTO_ORIGEM\n"
    "   AND PD.SEQUENCIAL_PORTO(+) = PF.PORTO_DESTINO\n"
    "   AND PF.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "   AND PF.NUMERO_PROFORMA = :NUMERO_PROFORMA\n"
    "   AND (PF.SITUACAO = 'V'\n"
    "        OR PF.SITUACAO = DECODE(NVL(PE.UTILIZA_PROCESSO_WEB_PROFORMA, 0), 1, 'O', 'F'))\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ORDEM_VENDA O\n"
    "                    WHERE O.ID_PROFORMA = PF.ID_PROFORMA\n"
    "                      AND O.ID_ORDEM_VENDA <> :ID_ORDEM_VENDA)\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ORDEM_VENDA_PROFORMA OP\n"
    "                    WHERE OP.ID_PROFORMA = PF.ID_PROFORMA\n"
    "                      AND OP.ID_ORDEM_VENDA <> :ID_ORDEM_VENDA)";

// Written at once: a later cancel of the order row does not bring the old ones back.
const char* const kSqlEmpresaProducaoProforma =
    "BEGIN\n"
    "  /*PRG# 7313*/\n"
    "  DELETE FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO\n"
    "   WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA;\n"
    "  INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO\n"
    "    (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_LINHA_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA)\n"
    "  SELECT KORVA_VEN.SQ_ORDEM_VENDA_LINHA_PRODUCAO.NEXTVAL, NULL, :ID_ORDEM_VENDA, L.CODIGO_EMPRESA\n"
    "    FROM KORVA_VEN.PROFORMA_LINHA_PRODUCAO L\n"
    "   WHERE L.ID_PROFORMA = :ID_PROFORMA;\n"
    "  COMMIT;\n"
    "END;";

// The second entry is a PL/SQL block that returns no rows, so AplicaProforma runs it with ExecSQL,
// while Q_Proforma is opened and read field by field.
const Consulta<W> kConsultas[] = {
    {.membro = em<&W::Q_Proforma>, .nome = "Q_Proforma", .sql = kSqlProforma, .marcas = kCache},
    {em<&W::Q_AtualizaEmpresaProducaoProforma>, "Q_AtualizaEmpresaProducaoProforma",
     kSqlEmpresaProducaoProforma},
};

const Controle<W> kControles[] = {
    {em<&W::txtProforma>, "txtProforma", "tabNegociacao", "", "IMPORTADOR_PROFORMA"},
};

// The ways into the checks meet in edtProformaExit: leaving the field calls it directly, and the
// button, clicked or fired by the key handler, calls it after storing the chosen number.
const Evento<W> kEventos[] = {
    {"btnProforma", Clique<&W::btnProformaClick>},
    {"edtProforma", TeclaBaixa<&W::edtProformaKeyDown>},
    {"edtProforma", Saida<&W::edtProformaExit>},
};

// A whole number of the row written into a lookup's text; null reads as 0.
void Trava(TDBEdit* e, bool Livre) {
  // Locking uses read-only rather than disabling, and the colour shows the lock: window colour
  // when free, button face when held.
  e->SetReadOnly(!Livre);
  // A disabled field keeps the menu colour of its own lock (the currency's).
  if (e->Enabled()) e->Color = Livre ? clWindow : clBtnFace;
}

}  // namespace

void OrdemVendaVenda::MontaProforma() {
  leiaute::Monta(
      janela.Dono(), *this,
      {.consultas = kConsultas, .controles = kControles, .eventos = kEventos, .fonte_posterior = true});
}

// Q_Proforma is closed first so that the new parameters take effect on the next open. The order's
// own id is bound so that a proforma this order already holds still qualifies. Callers must test
// IsEmpty before reading a field, because a number that is unknown, taken or in another situation
// simply gives no row.
void OrdemVendaVenda::AbreProforma(const std::string& Numero) {
  Q_Proforma->Close();
  Q_Proforma->ParamByName("CODIGO_EMPRESA")->SetValue(janela.Ordem()->FieldByName("CODIGO_EMPRESA")->Value());
  Q_Proforma->ParamByName("NUMERO_PROFORMA")->SetAsString(Numero);
  Q_Proforma->ParamByName("ID_ORDEM_VENDA")->SetValue(janela.Ordem()->FieldByName("ID_ORDEM_VENDA")->Value());
  Q_Proforma->Open();
}

void OrdemVendaVenda::btnProformaClick(TObject* Sender) {
  TField* atual = janela.Ordem()->FieldByName("ID_PROFORMA");
  const std::string ordem = Inteiro(janela.Ordem()->FieldByName("ID_ORDEM_VENDA"));
  // The lookup applies the same company, situation and "held by no other order" rules as
  // kSqlProforma, and also demands approval 'A' and REGULARIZADO 'S'. A typed number skips those
  // last two filters, which is why edtProformaExit tests them itself with a message for each. The
  // "or" branch lets the order's current proforma pass the first "not exists", but the other
  // filters still apply to it.
  const Variant numero = F_PesquisaGlobal5->Open(
      "/*PRG# 7313*/ select pf.id_proforma \"Código\", pf.numero_proforma \"Proforma\",\n"
      "       nvl(pf.importador, et.nome) \"Importador\"\n"
      "  from korva_ven.proforma pf, korva_ven.parametro_exportacao pe, korva_ven.entidade et\n"
      " where pe.codigo_empresa = pf.codigo_empresa\n"
      "   and et.id_entidade(+) = pf.codigo_importador\n"
      "   and pf.codigo_empresa = " +
          Inteiro(janela.Ordem()->FieldByName("CODIGO_EMPRESA")) +
          "\n"
          "   and (not exists (select 1 from korva_ven.ordem_venda o\n"
          "                     where o.id_proforma = pf.id_proforma\n"
          "                       and o.id_ordem_venda <> " +
          ordem +
          ")\n"
          "        or pf.id_proforma = " +
          Inteiro(atual) +
          ")\n"
          "   and not exists (select 1 from korva_ven.ordem_venda_proforma op\n"
          "                    where op.id_proforma = pf.id_proforma\n"
          "                      and op.id_ordem_venda <> " +
          ordem +
          ")\n"
          "   and (pf.situacao = 'V'\n"
          "        or pf.situacao = decode(nvl(pe.utiliza_processo_web_proforma, 0), 1, 'O', 'F'))\n"
          "   and nvl(pf.situacao_aprovacao, 'A') = 'A'\n"
          "   and nvl(pf.regularizado, 'N') = 'S'",
      2, 2, 3, pgWordSearch, "");
  // A null result leaves the order row as it was.
  if (numero.IsNull()) return;
  janela.Ordem()->FieldByName("NUMERO_PROFORMA")->SetValue(numero);
  // Setting the field from code does not take the focus through the edit, so the exit handler is
  // called by hand; the chosen number then passes the same checks as a typed one.
  edtProformaExit(Sender);
}

void OrdemVendaVenda::edtProformaKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && btnProforma->Enabled()) btnProforma->Click();
}

// Compares the row's number with the last accepted one and either returns, puts the old number
// back, unlinks, or checks and links the new proforma. NumeroProformaAnterior is the reference for
// all of this and moves to a new number only at the very end, after AplicaProforma has returned.
void OrdemVendaVenda::edtProformaExit(TObject*) {
  TField* numero = janela.Ordem()->FieldByName("NUMERO_PROFORMA");
  auto desliga = [this] {
    // Clearing just the fields that hold something spares a row that is already unlinked a
    // needless change.
    for (const char* c : {"ID_PROFORMA", "IMPORTADOR_PROFORMA"})
      if (!janela.Ordem()->FieldByName(c)->IsNull()) janela.Ordem()->FieldByName(c)->Clear();
  };
  const std::string novo = numero->AsString();
  // 1. the number accepted last: nothing to do
  if (novo == janela.NumeroProformaAnterior()) {
    // With no number before and none now there can still be a leftover ID_PROFORMA or importer
    // name in the row, and this drops them.
    if (novo.empty()) {
      desliga();
      janela.NumeroProformaAnterior().clear();
    }
    return;
  }
  // 2. production planned: the previous number back
  if (!janela.permiteAlterarProforma()) {
    MessageDlg(
        "Operação não Permitida! Não é possível alterar a Proforma, pois a Ordem de Venda já está "
        "relacionada "
        "a uma Ordem de Produção.",
        mtWarning, {mbOK}, 0);
    // The old number goes back before Abort, which leaves by exception; the row therefore still
    // matches its ID_PROFORMA, and the next exit finds nothing changed.
    numero->SetAsString(janela.NumeroProformaAnterior());
    Abort();
  }
  if (novo.empty()) {
    // 3. unlinked
    desliga();
  } else {
    // 4. the proforma and its company's rules
    AbreProforma(novo);
    // The company is read before the emptiness check below, so an empty result needs a stand-by
    // key: "0" lets the two parameter lookups run without touching a field of a missing row.
    const std::string empresa =
        Q_Proforma->IsEmpty() ? "0" : Inteiro(Q_Proforma->FieldByName("CODIGO_EMPRESA"));
    auto parametro = [&](const char* coluna) {
      const Variant v =
          BuscaValor("KORVA_VEN.PARAMETRO_EXPORTACAO", coluna, "CODIGO_EMPRESA", "", Variant(empresa));
      // A flag counts as on just for the value 1; a missing parameter row or an empty column reads
      // as off.
      return !v.IsNullOrEmpty() && v.AsFloat() == 1;
    };
    vUtilizaAprovacaoWorkflow = parametro("UTILIZA_WORKFLOW_PROFORMA");
    vUtilizaProcessoAceiteWEB = parametro("UTILIZA_PROCESSO_WEB_PROFORMA");
    // 5. the checks, in order
    auto recusa = [&](const char* aviso) {
      // A refusal clears the number together with the link, then Abort ends the handler, so each
      // later check can rely on the earlier ones having passed. NumeroProformaAnterior keeps the
      // old value: if the order had "100" and "200" is refused, the next exit compares an empty
      // number with "100" and takes the unlink path.
      MessageDlg(aviso, mtWarning, {mbOK}, 0);
      for (const char* c : {"id_proforma", "NUMERO_PROFORMA", "IMPORTADOR_PROFORMA"})
        janela.Ordem()->FieldByName(c)->Clear();
      Abort();
    };
    if (Q_Proforma->IsEmpty())
      recusa(
          "Atenção! Proforma não localizada no Sistema ou relacionada a uma Ordem de Venda! Por favor, "
          "verifique!");
    // From here on the query holds a row, since the empty case has just left through Abort.
    auto F = [this](const char* c) { return Q_Proforma->FieldByName(c); };
    if (F("CODIGO_IMPORTADOR")->IsNull() || Trim(F("CODIGO_IMPORTADOR")->AsString()).empty())
      recusa(
          "Atenção! Código do Importador não informado na Proforma! Regularize o Cadastro da Proforma antes "
          "de "
          "prosseguir.");
    if (F("QTDE_ITENS")->AsInteger() <= 0)
      recusa(
          "Atenção! Não existem Itens Cadastrados na Proforma! Regularize o Cadastro da Proforma antes de "
          "prosseguir.");
    if (F("QTDE_ITENS_SEM_PRODUTO")->AsInteger() > 0)
      recusa(
          "Atenção! Existem Itens Cadastrados na Proforma com Código do Produto vazio ! Regularize o "
          "Cadastro "
          "da Proforma antes de prosseguir.");
    // Missing production companies block the link just when the export parameter
    // DISTRIBUI_PRODUCAO_ENCOMENDADA is 1; otherwise the order is linked and the copy in
    // AplicaProforma inserts no company.
    if (F("QTDE_EMPRESAS_PRODUCAO")->AsInteger() <= 0 &&
        janela.ParametroExportacao()->FieldByName("DISTRIBUI_PRODUCAO_ENCOMENDADA")->AsInteger() == 1)
      recusa(
          "Atenção! Deve ser informado a(s) empresa(s) produção na aba Produção! Regularize o Cadastro da "
          "Proforma antes de prosseguir.");
    const std::string aprovacao = F("SITUACAO_APROVACAO")->AsString();
    // Approval matters here when the company's workflow flag is on. The query turns a null
    // approval into 'A', so a proforma without one is accepted.
    if (vUtilizaAprovacaoWorkflow && (aprovacao == "P" || aprovacao == "R"))
      recusa(
          "A Proforma informada não poderá ser vinculada a essa Ordem de Venda porque não se encontra "
          "Aprovada! Por favor, verifique!");
    const std::string situacao = F("SITUACAO")->AsString();
    if (vUtilizaProcessoAceiteWEB && situacao != "O" && situacao != "V")
      recusa(
          "A Proforma informada não poderá ser vinculada a essa Ordem de Venda porque não se encontra "
          "Aprovada pelo Cliente (Proforma Aceita)! Por favor, verifique!");
    // The query reads a null REGULARIZADO as 'N', so a proforma that was never marked is refused
    // as well.
    if (F("REGULARIZADO")->AsString() != "S")
      recusa(
          "A Proforma informada não poderá ser vinculada a essa Ordem de Venda porque não se encontra "
          "Regularizada! Por favor, verifique!");
    // 6. linked; the items tab reloads at its next display
    janela.Ordem()->FieldByName("ID_PROFORMA")->SetValue(F("ID_PROFORMA")->Value());
    // ID_PROFORMA must be in the order row before AplicaProforma runs, because the replacement of
    // the production companies takes the proforma's id from the order and not from Q_Proforma.
    janela.Ordem()->FieldByName("IMPORTADOR_PROFORMA")->SetValue(F("IMPORTADOR_PROFORMA")->Value());
    janela.ReleItensNaProximaExibicao();
  }
  // 7. the copy; an exit that refuses a copied value stops here, the old number kept
  AplicaProforma(novo, janela.NumeroProformaAnterior());
  janela.NumeroProformaAnterior() = numero->AsString();
}

// Copies the proforma's terms when the number has changed, and recomputes the lock in either case.
// Equal numbers therefore refresh the lock alone, and a number that finds no proforma does the
// same without touching the order's terms or companies.
void OrdemVendaVenda::AplicaProforma(const std::string& NumeroNovo, const std::string& NumeroAnterior) {
  if (NumeroNovo != NumeroAnterior) {
    AbreProforma(NumeroNovo);
    if (!Q_Proforma->IsEmpty()) {
      // The fields can be written just while the row is in edit or insert state; the production
      // companies below are replaced regardless, since they go to their own table.
      if (janela.Ordem()->State() == dsEdit || janela.Ordem()->State() == dsInsert) {
        auto copia = [this](const char* origem, const char* destino) {
          janela.Ordem()->FieldByName(destino)->SetValue(Q_Proforma->FieldByName(origem)->Value());
        };
        // Each code is followed by the exit handler of its edit, as if the user had typed it and
        // left the field, before the next code is copied. If one of these handlers raises, the
        // values copied so far stay in the row, but the companies are not replaced and the lock is
        // not recomputed.
        copia("PRE_PAGAMENTO", "PRE_PAGAMENTO");
        copia("CODIGO_MOEDA", "CODIGO_MOEDA");
        DBEdit11Exit(DBEdit11);
        copia("CODIGO_IMPORTADOR", "CODIGO_CLIENTE");
        DBEdit4Exit(DBEdit4);
        copia("CODIGO_PAIS", "CODIGO_PAIS");
        DBEdit6Exit(DBEdit6);
        copia("PORTO_DESTINO", "porto_destino");
        edtPortoDestinoExit(edtPortoDestino);
        copia("CODIGO_FORMA_PAGAMENTO", "CODIGO_FORMA_PAGAMENTO");
        DBEdit10Exit(DBEdit10);
        copia("CODIGO_INCOTERMS", "CODIGO_INCOTERMS");
        DBEdit8Exit(DBEdit8);
      }
      // This comes after the copies on purpose: the block commits, so it must not run when an exit
      // handler has refused one of the terms.
      Q_AtualizaEmpresaProducaoProforma->ParamByName("ID_ORDEM_VENDA")
          ->SetValue(janela.Ordem()->FieldByName("ID_ORDEM_VENDA")->Value());
      Q_AtualizaEmpresaProducaoProforma->ParamByName("ID_PROFORMA")
          ->SetValue(janela.Ordem()->FieldByName("ID_PROFORMA")->Value());
      Q_AtualizaEmpresaProducaoProforma->ExecSQL();
    }
  }
  BloqueiaCamposProforma();
}

void OrdemVendaVenda::BloqueiaCamposProforma() {
  // FindField gives null where FieldByName would raise, so a row without the column counts as
  // unlinked, just like a null or zero id.
  TField* proforma = janela.Ordem()->FindField("ID_PROFORMA");
  const bool livre = proforma == nullptr || proforma->IsNull() || proforma->AsFloat() == 0;
  for (TDBEdit* e : {DBEdit11, DBEdit6, edtPortoDestino, DBEdit10, DBEdit8}) Trava(e, livre);
  // The buttons follow the same flag as the edits, because a lookup button left enabled could
  // still change a value that the edit protects.
  for (TSpeedButton* b : {b_incoterms, b_pais, b_FormaPagamento, btnPortoDestino}) b->SetEnabled(livre);
  // The currency's button also follows the currency's own lock.
  b_moeda->SetEnabled(livre && DBEdit11->Enabled());
  // The items tab's grid and buttons, and the item window's panels, follow the same lock.
  janela.AjustaItensProforma();
  // The importer a proforma brought stays; an order linked without one may still get one.
  const bool importador = livre || janela.Ordem()->FieldByName("CODIGO_CLIENTE")->IsNull() ||
                          Trim(janela.Ordem()->FieldByName("CODIGO_CLIENTE")->AsString()).empty();
  // The importer has its own rule. With a proforma linked and CODIGO_CLIENTE "123" the edit is
  // locked; with the code blank it stays open, and the next call of this method locks it once a
  // code is there.
  Trava(DBEdit4, importador);
  b_cliente->SetEnabled(importador);
  SpeedButton9->SetEnabled(importador);
}
