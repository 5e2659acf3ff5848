/*
 * Lists the export orders of one company, filtered by situation and category, and guards the
 * saving of an order row. Tables describe the controls, columns, queries and event bindings; the
 * constructor hands them to leiaute::Monta, and the filter controls all end in B_LocalizaClick,
 * which reopens MainTable. The detail window receives the same MainTable, so the events here serve
 * its edits: MainTableAfterInsert fills a new row, MainTableBeforePost checks it and turns codes
 * into keys, and MainTableAfterPost offers to replace the products after a proforma change.
 * vNumeroProformaOld carries the earlier proforma number from the check before the post to the
 * steps after it. The advanced search opens a found order, invoice or container directly.
 */
#include "export_orders/lista/U_OrdemVendaExportacao.h"

#include <memory>

#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"

#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/detalhe/AtualizacoesOrdem.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"
#include "export_orders/lista/U_OrdemVendaLocalizaInvoice.h"
#include "framework/U_Dados.h"

TF_OrdemVendaExportacao* F_OrdemVendaExportacao = nullptr;

namespace {

const char* const kTitulo = "Ordem Venda de Exportação";
const char* const kAdvertencia = ".:: Advertência ::.";

// The save's pure checks, in the order their boxes show. Each runs at its step of the save
// (`passo`, the numbers of MainTableBeforePost), between the steps that read the database or
// change the row, which stay as code; `nome` is the case of the save's test table.
enum class TCaixa { Aviso, Erro, ErroComTitulo };
struct TChecagem {
  const char* nome;
  int passo;
  // True means the row is refused. The function only reads; showing the box, moving the focus and
  // stopping the save belong to the checa lambda in MainTableBeforePost.
  bool (*recusa)(TDataSet* Ordem);
  const char* mensagem;
  TCaixa caixa;
  const char* foco = "";  // the record window's control focused, "" for none
  bool focoSoHabilitado = false;
  const char* aba = "";  // the record window's page made active first (its change run)
};

// A null counts as 0, so a missing end of the shipment period compares as earlier than any
// positive start: start year 2024 with no final year gives 0 < 2024 and is refused.
double NumeroOuZero(TDataSet* d, const char* c) {
  TField* f = d->FieldByName(c);
  return f->IsNull() ? 0.0 : f->AsFloat();
}

// One filled year is enough to switch the period checks on. Weeks without any year do not count,
// so such a row passes step 13.
bool EmbarqueInformado(TDataSet* d) {
  return !(d->FieldByName("SHIP_ANO_INICIO")->IsNull() && d->FieldByName("SHIP_ANO_FINAL")->IsNull());
}

// Rows with the same step run in table order and the first refusal ends the save. The year check
// must therefore stay above the week check, so that a period with both faults is reported by its
// year.
const TChecagem kChecagensOrdem[] = {
    {"SemDescricao", 1, [](TDataSet* d) { return Vazio(d->FieldByName("DESCRICAO")); },
     "ATENÇÃO: É necessário informar o Descrição da Ordem de Venda.", TCaixa::Aviso, "DBEdit1"},
    {"SemPais", 5, [](TDataSet* d) { return d->FieldByName("codigo_pais")->IsNull(); },
     "ATENÇÃO: É necessário informar o País.", TCaixa::Aviso, "DBEdit6", true, "TabDados"},
    {"AnoDoEmbarque", 13,
     [](TDataSet* d) {
       // Example: start 2025 and final 2024 is refused; start 2024 and final 2024 goes on to the
       // week check below.
       return EmbarqueInformado(d) && NumeroOuZero(d, "SHIP_ANO_FINAL") < NumeroOuZero(d, "SHIP_ANO_INICIO");
     },
     "O ano do Shipments Date não pode ser maior que o ano do Shipments Date Finish", TCaixa::ErroComTitulo},
    {"SemanaDoEmbarque", 13,
     [](TDataSet* d) {
       // Weeks are compared only inside one year. From week 50 of 2024 to week 2 of 2025 passes
       // although 2 < 50, while week 10 to week 8 of the same year is refused.
       return EmbarqueInformado(d) &&
              NumeroOuZero(d, "SHIP_ANO_FINAL") == NumeroOuZero(d, "SHIP_ANO_INICIO") &&
              NumeroOuZero(d, "SHIP_SEMANA_FINAL") < NumeroOuZero(d, "SHIP_SEMANA_INICIO");
     },
     "A semana do Shipments Date não pode ser maior que a semana do Shipments Date Finish",
     TCaixa::ErroComTitulo},
    {"ProformaObrigatoria", 17,
     [](TDataSet* d) {
       // Reads a flag of the detail window through its global pointer, so that window must exist
       // whenever an order is saved; FormCreate sees to that.
       return F_OrdemVendaExportacaoDetalhe->obrigaInformarProforma &&
              Vazio(d->FieldByName("NUMERO_PROFORMA"));
     },
     "Atenção! É Obrigatório informar a Proforma. Por favor verifique! ", TCaixa::Erro},
};

// A code typed in a party field: set and not 0.
bool CodigoInformado(TField* f) {
  // A 0 is treated like an empty field, so the party checks that call this skip it instead of
  // looking up code 0.
  return !f->IsNull() && f->AsFloat() != 0;
}

// ---- layout -------------------------------------------------------------------------------

using W = TF_OrdemVendaExportacao;
using namespace leiaute;

// The two kMarcado rows decide the first search: with RdBtnAbertas and rbComContrato checked,
// B_LocalizaClick asks for situation "A" and category "C". Names and parents are texts, so
// renaming a control here also means changing the rows of kEventos and the other tables that refer
// to it.
const Controle<W> kControles[] = {
    {em<&W::B_LocalizaInvoice>, "B_LocalizaInvoice", "ToolBar1", "Pes&quisa Avançada", "",
     "Localizar Invoice", kBarra},
    {em<&W::SeparadorInvoice>, "SeparadorInvoice", "ToolBar1", "", "", "", kSeparador},
    // the filter panel
    {em<&W::Panel1>, "Panel1", "", "", "", "", kTopo},
    {em<&W::Label1>, "Label1", "Panel1", "Empresa"},
    {.membro = em<&W::DBLookupComboBox1>,
     .nome = "DBLookupComboBox1",
     .pai = "Panel1",
     .marcas = kTab,
     .lista = "DS_Empresa",
     .chave = "CODIGO_EMPRESA",
     .exibe = "RAZAO_SOCIAL"},
    {em<&W::GroupBox1>, "GroupBox1", "Panel1", "Situação"},
    {em<&W::RdBtnAbertas>, "RdBtnAbertas", "GroupBox1", "Abertas", "", "", kMarcado},
    {em<&W::RdBtnFechadas>, "RdBtnFechadas", "GroupBox1", "Fechadas"},
    {em<&W::RdBtnAmbas>, "RdBtnAmbas", "GroupBox1", "Ambas"},
    {em<&W::GroupBox2>, "GroupBox2", "Panel1", "Categoria"},
    {em<&W::rbComContrato>, "rbComContrato", "GroupBox2", "Com Contrato", "", "", kMarcado},
    {em<&W::rbSemContrato>, "rbSemContrato", "GroupBox2", "Sem Contrato"},
    // the list
    {em<&W::grdOV>, "grdOV", "", "", "", "", kCliente | kTab},
    // the weeks the detail window's shipment-week boxes list
    {em<&W::cdsSemanas>, "cdsSemanas"},
    {em<&W::dsSemanas>, "dsSemanas"},
};

// The grid does not insert, delete or edit rows itself; those go through the toolbar buttons and
// the detail window, so that the order is changed in one place.
const Visao<W> kVisoes[] = {
    {em<&W::grdOVDBTableView1>, "grdOVDBTableView1", "grdOV", "DS_MainTable",
     kSemIncluir | kSemExcluir | kSemEditar},
};

// Only the integration column is tied to a member, because MainTableAfterOpen shows or hides it on
// each open. The other columns need no access from code after they are built.
const Coluna<W> kColunas[] = {
    {em<&W::grdOVDBTableView1STATUS_INTEGRACAO>, "grdOVDBTableView1", "STATUS_INTEGRACAO", "Integração"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "ID_ORDEM_VENDA", "Nº. Ordem V."},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "DESCRICAO", "Descrição"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "CODIGO_CLIENTE", "Cliente"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "RAZAO_SOCIAL_CLIENTE", "Razão Social"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorifico"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "NUMERO_REFERENCIA_CLIENTE", "No. Referência Cliente"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "DATA_CRIACAO", "Data Criação"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "CONTAINER", "Containers"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "CODIGO_CONSIGNATARIO", "Consignatário"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "RAZAO_SOCIAL_CONSIGNATARIO", "Razão Social"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "CODIGO_NOTIFICADO", "Notificado"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "RAZAO_SOCIAL_NOTIFICADO", "Razão Social"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "DESCRICAO_PAIS", "País"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "DESCRICAO_PORTO", "Porto"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "FECHAMENTO", "Fechamento"},
    {so<TcxGridDBColumn>, "grdOVDBTableView1", "descricao_produto", "Produtos", 0, kEditorSoLeitura,
     kMemoPopup},
};

// MainTable, the base's list query.
const char* const kSqlLista =
    "SELECT /*PROG# 7314*/ *\n"
    "  FROM (SELECT O.ID_ORDEM_VENDA, O.CODIGO_EMPRESA, O.DESCRICAO, O.NUMERO_REFERENCIA_FRIGORIFICO,\n"
    "               O.NUMERO_REFERENCIA_CLIENTE, O.CODIGO_CLIENTE, O.CODIGO_CONSIGNATARIO, "
    "O.TIPO_CONSIGNATARIO,\n"
    "               O.CODIGO_NOTIFICADO, O.PAIS_DESTINO, O.PORTO_DESTINO, O.ID_INCOTERMS, "
    "O.SHIPPING_MARKS,\n"
    "               O.ID_FORMA_PAGAMENTO_EXPORTACAO, O.CODIGO_MOEDA, O.CODIGO_AGENTE, "
    "O.PERCENTUAL_COMISSAO,\n"
    "               O.TIPO_COMISSAO, O.DADOS_BANCO, O.CODIGO_DESPACHANTE, O.CODIGO_BANCO, O.OBSERVACAO,\n"
    "               O.BANCO_EXTERIOR, O.BANCO_CO_RESPONSAVEL, O.OBSERVACAO_INCOTERMS, "
    "O.VALOR_ADIANTAMENTO,\n"
    "               O.ENDERECO_CLIENTE, O.ENDERECO_NOTIFICADO, O.ENDERECO_CONSIGNATARIO,\n"
    "               O.ID_CONTRATO_CAMBIO_PREFERENCIA, O.ID_DESTINO_ABATE, O.TEXTO_ETIQUETA_INTERNA,\n"
    "               O.BANCO_BRASIL, O.SHIPPER_BL, O.VALIDITY, O.TEMPERATURE, O.PACKING, O.SHIPMENTS_DATE,\n"
    "               O.INSURANCE, O.EXIGENCIA, O.REQUER_INSPECAO, O.INSPETOR, O.LICENCA_IMPORTACAO,\n"
    "               O.OUTRAS_INSTRUCOES, O.OBSERVACAO_EXIGENCIA, O.OBSERVACAO_CONDICAO, "
    "O.USUARIO_CRIACAO,\n"
    "               O.SHIP_ANO_INICIO, O.SHIP_ANO_FINAL, O.SHIP_SEMANA_INICIO, O.SHIP_SEMANA_FINAL,\n"
    "               O.ID_PROFORMA, O.ID_IDIOMA, O.CATEGORIA, O.MARCA, O.TIPO, O.CODIGO_COMPRADOR,\n"
    "               O.DATA_CRIACAO, O.DATA_CONCLUSAO_EXPEDICAO, O.USUARIO_CONCLUSAO_EXPEDICAO,\n"
    "               O.SITUACAO_CONCLUSAO_EXPEDICAO,\n"
    "               NVL(O.TIPO_EXPORTACAO_DARA, '08') TIPO_EXPORTACAO_DARA,\n"
    "               DECODE(PE.VALIDA_PRE_PAGTO_FATURAMENTO, 1, NVL(O.PRE_PAGAMENTO, 'P'), O.PRE_PAGAMENTO) "
    "PRE_PAGAMENTO,\n"
    "               E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.NOME_FANTASIA,\n"
    "               CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CO.RAZAO_SOCIAL RAZAO_SOCIAL_CONSIGNATARIO,\n"
    "               NT.RAZAO_SOCIAL RAZAO_SOCIAL_NOTIFICADO,\n"
    "               PA.CODIGO_PAIS, PA.DESCRICAO DESCRICAO_PAIS, PO.DESCRICAO DESCRICAO_PORTO,\n"
    "               IC.CODIGO_INCOTERMS, IC.DESCRICAO DESCRICAO_INCOTERMS,\n"
    "               FP.CODIGO_FORMA_PAGAMENTO, FP.DESCRICAO DESCRICAO_FORMA_PAGAMENTO,\n"
    "               MO.DESCRICAO DESCRICAO_MOEDA, MO.CIFRA CIFRA_MOEDA,\n"
    "               AG.RAZAO_SOCIAL RAZAO_SOCIAL_AGENTE, DE.RAZAO_SOCIAL RAZAO_SOCIAL_DESPACHANTE,\n"
    "               BA.NOME NOME_BANCO, CC.NUMERO_CONTRATO NUMERO_CONTRATO_PREFERENCIA,\n"
    "               CC.CODIGO_BANCO CODIGO_BANCO_PREFERENCIA, BC.NOME NOME_BANCO_PREFERENCIA,\n"
    "               DA.DESCRICAO DESCRICAO_DESTINO_ABATE, DA.EXIGE_CONTROLE_CONTRA_MARCA,\n"
    "               DA.VOLUME_MAXIMO_CONTRA_MARCA QUANTIDADE_MAXIMA_VOLUME,\n"
    "               DA.PESO_MAXIMO_CONTRA_MARCA QUANTIDADE_MAXIMA_PESO,\n"
    "               PF.NUMERO_PROFORMA, NVL(PF.IMPORTADOR, EI.NOME) IMPORTADOR_PROFORMA,\n"
    "               ID.DESCRICAO DESCRICAO_IDIOMA, EC.NOME NOME_COMPRADOR,\n"
    "               DECODE(O.TIPO_CONSIGNATARIO, 'N', 'Nominal', 'Ao Portador') "
    "DESCRICAO_TIPO_CONSIGNATARIO,\n"
    "               DECODE(O.TIPO_COMISSAO, 'G', 'Conta Gráfica', 'R', 'Remeter', 'S', 'Sem Comissão',\n"
    "                      'P', 'Pago em Território Nacional', 'D', 'Deduzido da Fatura') "
    "DESCRICAO_TIPO_COMISSAO,\n"
    "               (SELECT COUNT(1) FROM KORVA_VEN.INVOICE I\n"
    "                 WHERE I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA) QTD_INVOICE,\n"
    "               (SELECT COUNT(1) FROM KORVA_VEN.CONTAINER C, KORVA_VEN.INVOICE I\n"
    "                 WHERE C.ID_INVOICE = I.ID_INVOICE AND I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA) "
    "CONTAINER,\n"
    "               NVL2(O.DATA_CONCLUSAO_EXPEDICAO, O.USUARIO_CONCLUSAO_EXPEDICAO || ' - ' ||\n"
    "                    TO_CHAR(O.DATA_CONCLUSAO_EXPEDICAO, 'DD/MM/YYYY HH24:MI:SS'), NULL) FECHAMENTO,\n"
    "               SUBSTR((SELECT WM_CONCAT(P.DESCRICAO_FATURAMENTO)\n"
    "                         FROM KORVA_VEN.ORDEM_VENDA_ITEM OI, KORVA_VEN.PRODUTO P\n"
    "                        WHERE OI.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA\n"
    "                          AND P.SEQUENCIAL_PRODUTO = OI.SEQUENCIAL_PRODUTO), 1, 500) "
    "DESCRICAO_PRODUTO,\n"
    "               (SELECT DECODE(D.STATUS_INTEGRACAO, 'P', 'PENDENTE', 'I', 'REALIZADA', 'E', 'ERRO')\n"
    "                  FROM KORVA_VEN.INTEGRACAO_DARA D\n"
    "                 WHERE D.ID_INTEGRACAO_DARA = (SELECT MAX(D2.ID_INTEGRACAO_DARA)\n"
    "                                                 FROM KORVA_VEN.INTEGRACAO_DARA D2\n"
    "                                                WHERE D2.TABELA = 'ORDEM_VENDA'\n"
    "                                                  AND D2.CHAVE = O.ID_ORDEM_VENDA)) "
    "STATUS_INTEGRACAO,\n"
    "               PE.UTILIZA_INTEGRACAO_DARA,\n"
    "               MN.CIFRA CIFRA_MOEDA_NACIONAL\n"
    "          FROM KORVA_VEN.ORDEM_VENDA O, KORVA_FIS.EMPRESA E, KORVA.CONFIG_KORVA CK,\n"
    "               KORVA_FIN.INDICE MN, KORVA_VEN.PARAMETRO_EXPORTACAO PE,\n"
    "               KORVA_FIN.CLIENTE CL, KORVA_FIN.CLIENTE CO, KORVA_FIN.CLIENTE NT,\n"
    "               KORVA_FIS.PAIS PA, KORVA_VEN.PORTO PO, KORVA_VEN.INCOTERMS IC,\n"
    "               KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO FP, KORVA_FIN.INDICE MO,\n"
    "               KORVA_FIN.REPRESENTANTE AG, KORVA_MAT.FORNECEDOR DE, KORVA_FIN.BANCO BA,\n"
    "               KORVA_FIN.CONTRATO_CAMBIO CC, KORVA_FIN.BANCO BC, KORVA_PEC.DESTINO_ABATE DA,\n"
    "               KORVA_VEN.PROFORMA PF, KORVA_VEN.ENTIDADE EI, KORVA_PCP.IDIOMA ID,\n"
    "               KORVA_VEN.ENTIDADE EC\n"
    "         WHERE E.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
    "           AND MN.CODIGO_INDICE = CK.MOEDA_NACIONAL\n"
    "           AND PE.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
    "           AND O.CODIGO_CLIENTE = CL.CODIGO_CLIENTE(+)\n"
    "           AND O.CODIGO_CONSIGNATARIO = CO.CODIGO_CLIENTE(+)\n"
    "           AND O.CODIGO_NOTIFICADO = NT.CODIGO_CLIENTE(+)\n"
    "           AND O.PAIS_DESTINO = PA.ID_PAIS(+)\n"
    "           AND O.PORTO_DESTINO = PO.SEQUENCIAL_PORTO(+)\n"
    "           AND O.ID_INCOTERMS = IC.ID_INCOTERMS(+)\n"
    "           AND O.ID_FORMA_PAGAMENTO_EXPORTACAO = FP.ID_FORMA_PAGAMENTO_EXPORTACAO(+)\n"
    "           AND O.CODIGO_MOEDA = MO.CODIGO_INDICE(+)\n"
    "           AND O.CODIGO_AGENTE = AG.CODIGO_REPRESENTANTE(+)\n"
    "           AND O.CODIGO_DESPACHANTE = DE.CODIGO_FORNECEDOR(+)\n"
    "           AND O.CODIGO_BANCO = BA.CODIGO_BANCO(+)\n"
    "           AND O.ID_CONTRATO_CAMBIO_PREFERENCIA = CC.ID_CONTRATO_CAMBIO(+)\n"
    "           AND CC.CODIGO_BANCO = BC.CODIGO_BANCO(+)\n"
    "           AND O.ID_DESTINO_ABATE = DA.ID_DESTINO_ABATE(+)\n"
    "           AND O.ID_PROFORMA = PF.ID_PROFORMA(+)\n"
    "           AND PF.CODIGO_IMPORTADOR = EI.ID_ENTIDADE(+)\n"
    "           AND O.ID_IDIOMA = ID.ID_IDIOMA(+)\n"
    "           AND O.CODIGO_COMPRADOR = EC.ID_ENTIDADE(+)\n"
    "           AND O.CODIGO_EMPRESA = :codigo_empresa\n"
    "           AND O.ID_ORDEM_VENDA = DECODE(:CHAVE, 0, O.ID_ORDEM_VENDA, :CHAVE)\n"
    "           AND NVL(O.CATEGORIA, 'C') = :CATEGORIA\n"
    "           AND DECODE(:Situacao, 'AB', 1, 'A', NVL2(O.DATA_CONCLUSAO_EXPEDICAO, 0, 1),\n"
    "                      'F', NVL2(O.DATA_CONCLUSAO_EXPEDICAO, 1, 0), 0) = 1\n"
    "         ORDER BY O.ID_ORDEM_VENDA DESC\n"
    "       )";

// The distribution block acts only when the order has exactly one production company: it copies
// each product's summed quantity to that company and deletes the row of a product whose sum is 0.
// With two or more companies the split is left as entered. Q_VerificaDistribuicao then adds the
// ordered quantities and subtracts the distributed ones: 1000 ordered against 600 and 300
// distributed gives a DIFERENCA of 100.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_Empresa>, "Q_Empresa",
     "select codigo_empresa, uf, '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social,\n"
     "       desc_empresa_faturamento, nome_fantasia\n"
     "  from korva_fis.empresa\n"
     " where korva.permissao_empresa(codigo_empresa) = 1\n"
     " order by 3",
     "Data_Base", kDireta, em<&W::DS_Empresa>, "DS_Empresa"},
    // Commits after each product: production planning reads these rows, and they stay when
    // a later step refuses the save.
    {em<&W::Q_AtualizaDistribuicao>, "Q_AtualizaDistribuicao",
     "DECLARE\n"
     "  V_EMPRESAS NUMBER;\n"
     "  V_EMPRESA  NUMBER;\n"
     "  V_EXISTE   NUMBER;\n"
     "BEGIN\n"
     "  /*PROG# 7314*/\n"
     "  SELECT COUNT(1), MAX(CODIGO_EMPRESA) INTO V_EMPRESAS, V_EMPRESA\n"
     "    FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO\n"
     "   WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA;\n"
     "  IF V_EMPRESAS = 1 THEN\n"
     "    FOR R IN (SELECT SEQUENCIAL_PRODUTO, NVL(SUM(QUANTIDADE), 0) QUANTIDADE\n"
     "                FROM KORVA_VEN.ORDEM_VENDA_ITEM\n"
     "               WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
     "                 AND SEQUENCIAL_PRODUTO IS NOT NULL\n"
     "               GROUP BY SEQUENCIAL_PRODUTO) LOOP\n"
     "      IF R.QUANTIDADE = 0 THEN\n"
     "        DELETE FROM KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO\n"
     "         WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
     "           AND CODIGO_EMPRESA = V_EMPRESA\n"
     "           AND SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO;\n"
     "      ELSE\n"
     "        SELECT COUNT(1) INTO V_EXISTE\n"
     "          FROM KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO\n"
     "         WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
     "           AND CODIGO_EMPRESA = V_EMPRESA\n"
     "           AND SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO;\n"
     "        IF V_EXISTE = 0 THEN\n"
     "          INSERT INTO KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO\n"
     "            (ID_ITEM_DISTRIBUICAO_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, "
     "QUANTIDADE)\n"
     "          VALUES (KORVA_VEN.SQ_ITEM_DISTRIBUICAO_PRODUCAO.NEXTVAL, :ID_ORDEM_VENDA, V_EMPRESA,\n"
     "                  R.SEQUENCIAL_PRODUTO, R.QUANTIDADE);\n"
     "        ELSE\n"
     "          UPDATE KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO\n"
     "             SET QUANTIDADE = R.QUANTIDADE\n"
     "           WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
     "             AND CODIGO_EMPRESA = V_EMPRESA\n"
     "             AND SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO;\n"
     "        END IF;\n"
     "      END IF;\n"
     "      COMMIT;\n"
     "    END LOOP;\n"
     "  END IF;\n"
     "END;"},
    {em<&W::Q_VerificaDistribuicao>, "Q_VerificaDistribuicao",
     "SELECT /*PROG# 7314*/ NVL(SUM(QUANTIDADE), 0) DIFERENCA\n"
     "  FROM (SELECT ID_ORDEM_VENDA, QUANTIDADE FROM KORVA_VEN.ORDEM_VENDA_ITEM\n"
     "        UNION ALL\n"
     "        SELECT ID_ORDEM_VENDA, -QUANTIDADE FROM KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO)\n"
     " WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA"},
    {em<&W::Q_InseriProdutosProforma>, "Q_InseriProdutosProforma",
     "BEGIN\n"
     "  /*PROG# 7314*/\n"
     "  DELETE FROM KORVA_VEN.ORDEM_VENDA_ITEM\n"
     "   WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
     "     AND SEQUENCIAL_PRODUTO IN (SELECT PI.SEQUENCIAL_PRODUTO\n"
     "                                  FROM KORVA_VEN.PROFORMA_ITEM PI, KORVA_VEN.PROFORMA P\n"
     "                                 WHERE PI.ID_PROFORMA = P.ID_PROFORMA\n"
     "                                   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
     "                                   AND P.NUMERO_PROFORMA = :NUMERO_PROFORMA_OLD);\n"
     "  FOR R IN (SELECT PI.SEQUENCIAL_PRODUTO, PI.PESO_LIQUIDO, PI.VALOR, PI.DESCRICAO_PRODUTO,\n"
     "                   PR.ID_FICHA_TECNICA\n"
     "              FROM KORVA_VEN.PROFORMA_ITEM PI, KORVA_VEN.PROFORMA P, KORVA_VEN.PRODUTO PR\n"
     "             WHERE PI.ID_PROFORMA = P.ID_PROFORMA\n"
     "               AND PR.SEQUENCIAL_PRODUTO = PI.SEQUENCIAL_PRODUTO\n"
     "               AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
     "               AND P.NUMERO_PROFORMA = :NUMERO_PROFORMA\n"
     "               AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ORDEM_VENDA_ITEM I\n"
     "                                WHERE I.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
     "                                  AND I.SEQUENCIAL_PRODUTO = PI.SEQUENCIAL_PRODUTO)\n"
     "             ORDER BY PI.ID_PROFORMA_ITEM) LOOP\n"
     "    INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM\n"
     "      (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE,\n"
     "       VALOR_UNITARIO, VALOR_UNITARIO_FOB, VALOR_FRETE, RESUMIDO, NOME, ID_FICHA_TECNICA)\n"
     "    VALUES (KORVA_VEN.SQ_ORDEM_VENDA_ITEM.NEXTVAL, :ID_ORDEM_VENDA, R.SEQUENCIAL_PRODUTO, 'P',\n"
     "            R.PESO_LIQUIDO * 1000, R.VALOR / 1000, R.VALOR / 1000, 0, 0, R.DESCRICAO_PRODUTO,\n"
     "            R.ID_FICHA_TECNICA);\n"
     "  END LOOP;\n"
     "  COMMIT;\n"
     "END;"},
};

// The category buttons share the handlers of the situation buttons, since those handlers merely
// press B_Localiza and the search reads the state of all the buttons itself. Code added to one of
// these handlers would thus run for both groups.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnDestroy, &W::FormDestroy>},
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Altera", Clique<&W::B_AlteraClick>},
    {"B_Exclui", Clique<&W::B_ExcluiClick>},
    {"B_Localiza", Clique<&W::B_LocalizaClick>},
    {"B_LocalizaInvoice", Clique<&W::B_LocalizaInvoiceClick>},
    {"DBLookupComboBox1", ao<&TDBLookupComboBox::OnCloseUp, &W::DBLookupComboBox1CloseUp>},
    // The start-up checks come with the rows, before these bindings: they must not reload.
    {"RdBtnAbertas", Clique<&W::RdBtnAbertasClick>},
    {"RdBtnFechadas", Clique<&W::RdBtnFechadasClick>},
    {"RdBtnAmbas", Clique<&W::RdBtnAmbasClick>},
    {"rbComContrato", Clique<&W::RdBtnAbertasClick>},
    {"rbSemContrato", Clique<&W::RdBtnFechadasClick>},
    {"MainTable", ao<&TDataSet::AfterOpen, &W::MainTableAfterOpen>},
    {"MainTable", ao<&TDataSet::AfterInsert, &W::MainTableAfterInsert>},
    {"MainTable", ao<&TDataSet::BeforePost, &W::MainTableBeforePost>},
    {"MainTable", ao<&TDataSet::AfterPost, &W::MainTableAfterPost>},
    {"grdOVDBTableView1", ao<&TcxCustomGridView::OnDblClick, &W::grdOVDblClick>},
};

}  // namespace

// The order matters: Monta creates and names the controls from the tables, so everything that
// touches the grid or cdsSemanas has to come after it.
TF_OrdemVendaExportacao::TF_OrdemVendaExportacao(TComponent* AOwner) : TF_EntryGrid5(AOwner) {
  SetName("F_OrdemVendaExportacao");
  SetCaption(kTitulo);
  B_Print->SetVisible(false);
  Imprime1->SetVisible(false);
  // The query has four parameters: codigo_empresa, CHAVE, CATEGORIA and Situacao. B_LocalizaClick
  // sets all of them before it opens the table, and a new parameter must be set there too.
  MainTable->SQL()->SetText(kSqlLista);
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::Lista());
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .visoes = kVisoes,
                        .colunas = kColunas,
                        .eventos = kEventos});
  // The level exists only once Monta has built the grid with its view; it has no row of its own in
  // the tables, so it is fetched and named here.
  grdOVLevel1 = grdOV->Levels(0);
  grdOVLevel1->SetName("grdOVLevel1");
  cxGridTV = grdOVDBTableView1;
  // Only the structure is declared here; the data set itself is created and filled in FormShow,
  // which needs these definitions to be in place.
  cdsSemanas->FieldDefs()->Add("NUMERO_SEMANA", ftInteger);
  cdsSemanas->FieldDefs()->Add("SEMANA", ftString, 20);
  dsSemanas->SetDataSet(cdsSemanas);
}

// ---- record window ------------------------------------------------------------------------

TComponent* TF_OrdemVendaExportacao::ControleDetalhe(const std::string& Nome) const {
  // Finds a control or query of the detail window by its component name, which keeps this unit
  // free of that window's members. The result is null when there is no window or no such name, so
  // callers cast it and test it before use.
  return Detalhe != nullptr ? FindOwnedComponent(Detalhe, Nome) : nullptr;
}

void TF_OrdemVendaExportacao::FocaDetalhe(const std::string& Nome, bool SoHabilitado) {
  // The cast of a null pointer is null again, so a missing window, an unknown name and a component
  // that cannot hold the focus all end in the same quiet return. A focus request never hides the
  // message that was just shown.
  auto* c = dynamic_cast<TWinControl*>(ControleDetalhe(Nome));
  if (c == nullptr) return;
  // Two ways to focus: by default the work is left to FocaControle, while SoHabilitado asks for
  // the focus only if the control can take it now. The second suits fields that may be disabled or
  // out of sight, where SetFocus would raise an error.
  if (!SoHabilitado) {
    FocaControle(c);
    return;
  }
  if (c->CanFocus()) c->SetFocus();
}

// Brings a page of the detail window to the front. RodaMudanca chooses whether the page's change
// handler runs too, which matters where that handler loads data.
void TF_OrdemVendaExportacao::AtivaAbaDetalhe(const std::string& Aba, bool RodaMudanca) {
  auto* aba = dynamic_cast<TTabSheet*>(ControleDetalhe(Aba));
  if (aba == nullptr || aba->PageControl() == nullptr) return;
  TPageControl* pc = aba->PageControl();
  pc->SetActivePage(aba);
  // Setting the active page from code does not fire OnChange, so the handler is called by hand
  // when the caller wants what a user's click on the tab would have done.
  if (RodaMudanca && pc->OnChange) pc->OnChange(pc);
}

// Abort raises the silent exception, so no second box follows the one already shown. Nothing after
// a call to Recusa runs, and when it is called from the before-post event the row is not posted
// and stays in edit for correction.
void TF_OrdemVendaExportacao::Recusa() {
  Abort();
}

// ---- lifecycle ----------------------------------------------------------------------------

void TF_OrdemVendaExportacao::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  // The detail window may already exist. DetalheCriado is set only when it is created here, and so
  // records who has to free it; Detalhe is just the pointer used for calls.
  if (F_OrdemVendaExportacaoDetalhe == nullptr) {
    F_OrdemVendaExportacaoDetalhe = CreateForm<TF_OrdemVendaExportacaoDetalhe>(Application);
    DetalheCriado = F_OrdemVendaExportacaoDetalhe;
  }
  Detalhe = F_OrdemVendaExportacaoDetalhe;
}

void TF_OrdemVendaExportacao::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  // Frees the window only if this form created it and the global still points to it. The global is
  // cleared before the Free, so code that runs during the destruction does not reach a
  // half-destroyed window through it.
  if (DetalheCriado != nullptr && DetalheCriado == F_OrdemVendaExportacaoDetalhe) {
    F_OrdemVendaExportacaoDetalhe = nullptr;
    DetalheCriado->Free();
  }
  DetalheCriado = nullptr;
  Detalhe = nullptr;
  // Another instance may have taken over the global by now, so it is cleared only when it still
  // names this form.
  if (F_OrdemVendaExportacao == this) F_OrdemVendaExportacao = nullptr;
}

void TF_OrdemVendaExportacao::FormShow(TObject* Sender) {
  // The in-memory table is created at the first show only; later shows find it active. Emptying it
  // next keeps a second show from ending with 104 weeks instead of 52.
  if (!cdsSemanas->Active()) cdsSemanas->CreateDataSet();
  cdsSemanas->EmptyDataSet();
  // Counts down, so the list starts with week 52 and ends with week 1. The text is padded to two
  // digits: 5 becomes "Week 05". The number is kept in a field of its own, so that nothing has to
  // parse it from the text.
  for (int semana = 52; semana >= 1; --semana) {
    cdsSemanas->Append();
    cdsSemanas->FieldByName("NUMERO_SEMANA")->SetAsInteger(semana);
    cdsSemanas->FieldByName("SEMANA")->SetAsString(Format("Week %.2d", {Variant(semana)}));
    cdsSemanas->Post();
  }
  // Taking the button out of the toolbar and putting it back makes it the last child, behind the
  // buttons that the layout tables added.
  B_Sair->SetParent(nullptr);
  B_Sair->SetParent(ToolBar1);
  // With 0 the DECODE in the list query compares each order's number with itself, so no order is
  // left out by its key. Another value would narrow the list to that one order.
  MainTable->ParamByName("CHAVE")->SetAsFloat(0);
  TF_EntryGrid5::FormShow(Sender);
  Q_Empresa->Close();
  Q_Empresa->Open();
  // The company must be selected before the search below, because B_LocalizaClick takes it from
  // this box.
  DBLookupComboBox1->SetKeyValue(EmpresaAtual());
  // Pressing the button runs the same path as a user's search, so the first list and all later
  // ones are built alike.
  B_Localiza->Click();
  WindowState = wsMaximized;
}

// ---- toolbar and filters ------------------------------------------------------------------

void TF_OrdemVendaExportacao::B_LocalizaClick(TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  // The table is closed first, so that the new parameter values take effect when it is opened
  // again.
  MainTable->Close();
  MainTable->ParamByName("codigo_empresa")->SetValue(DBLookupComboBox1->KeyValue());
  // "A" keeps orders without a conclusion date, "F" those with one, and "AB" makes the DECODE in
  // the query yield 1 for both. "AB" is also the result when neither of the first two buttons is
  // checked.
  std::string situacao = RdBtnAbertas->Checked() ? "A" : RdBtnFechadas->Checked() ? "F" : "AB";
  MainTable->ParamByName("situacao")->SetAsString(situacao);
  MainTable->ParamByName("chave")->SetAsFloat(0);
  // The query reads a null category as "C", so orders without a category appear under "Com
  // Contrato".
  MainTable->ParamByName("categoria")->SetAsString(rbComContrato->Checked() ? "C" : "S");
  MainTable->Open();
}

// The detail window does the whole entry on MainTable; the search afterwards rereads the joined
// names and counts. A new order gets category "C" and no conclusion date, so it shows up only
// while the filters include such orders.
void TF_OrdemVendaExportacao::B_NovoClick(TObject* Sender) {
  if (Detalhe != nullptr) Detalhe->NovoRegistro(MainTable);
  B_LocalizaClick(Sender);
}

void TF_OrdemVendaExportacao::B_AlteraClick(TObject* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  // The integration query belongs to the detail window and is reloaded for the current order
  // before that window opens, so it does not show the previous order's rows. If the window has no
  // such query, this step is skipped.
  if (auto* q = dynamic_cast<TQuery*>(ControleDetalhe("Q_Integracao_DARA"))) {
    q->Close();
    q->ParamByName("chave")->SetValue(MainTable->FieldByName("id_ordem_venda")->Value());
    q->ParamByName("codigo_empresa")->SetValue(MainTable->FieldByName("codigo_empresa")->Value());
    q->Open();
  }
  if (Detalhe != nullptr) Detalhe->AlteraRegistro(MainTable);
  // Rereads the list after the edit, because names, counts and the integration status come from
  // joins and subqueries that the edited row does not recalculate.
  B_LocalizaClick(Sender);
}

void TF_OrdemVendaExportacao::B_ExcluiClick(TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  if (Detalhe != nullptr) Detalhe->ExcluiRegistro(MainTable, true, 0);
}

void TF_OrdemVendaExportacao::B_LocalizaInvoiceClick(TObject* Sender) {
  // Released in every case, also when the window it opens fails.
  std::unique_ptr<TF_OrdemVendaLocalizaInvoice, void (*)(TF_OrdemVendaLocalizaInvoice*)> busca(
      CreateForm<TF_OrdemVendaLocalizaInvoice>(this), [](TF_OrdemVendaLocalizaInvoice* f) { f->Free(); });
  // Any other answer, closing the window included, leaves the list as it was.
  if (busca->ShowModal() != mrYes) return;
  TQuery* achado = busca->Q_Pesquisa;
  // The action is compared in upper case, so the spelling of the box's items may differ in case. A
  // text other than the three handled below does nothing.
  const std::string acao = AnsiUpperCase(busca->cbAcao->Text());
  if (acao == "ORDEM VENDA") {
    const Variant id = achado->FieldByName("ID_ORDEM_VENDA")->Value();
    // First looks in the rows already loaded; only a miss costs a new search. An order that the
    // current company, situation or category filter excludes is still not found after it, and the
    // method then ends without a message.
    if (!MainTable->Locate("ID_ORDEM_VENDA", id, 0)) {
      B_LocalizaClick(Sender);
      if (!MainTable->Locate("ID_ORDEM_VENDA", id, 0)) return;
    }
    // Goes through the button, so the located order is opened by B_AlteraClick with its
    // integration rows, just as from the list.
    B_Altera->Click();
    return;
  }
  TF_OrdemVendaExportacaoDetalhe* detalhe = F_OrdemVendaExportacaoDetalhe;
  if (detalhe == nullptr || (acao != "INVOICE" && acao != "CONTAINER")) return;
  // The company and order come from the search result, not from the filter box, since the list
  // need not contain the order that was found.
  const Variant empresa = achado->FieldByName("Cód. Empresa OV")->Value();
  const Variant ordem = achado->FieldByName("ID_ORDEM_VENDA")->Value();
  detalhe->Q_ParametroExportacao->Close();
  detalhe->Q_ParametroExportacao->ParamByName("codigo_empresa")->SetValue(empresa);
  detalhe->Q_ParametroExportacao->Open();
  // The company's setting on FOB base values is read first, because the invoice query takes it as
  // a parameter.
  const int fob = detalhe->Q_ParametroExportacao->FieldByName("utiliza_valor_base_fob")->AsInteger();
  TQuery* invoices = detalhe->invoices.Q_Invoice;
  invoices->Close();
  invoices->ParamByName("id_ordem_venda")->SetValue(ordem);
  // A null invoice number stands for all invoices of the order, which the container path needs;
  // the invoice path loads just the one found.
  invoices->ParamByName("id_invoice")
      ->SetValue(acao == "INVOICE" ? achado->FieldByName("ID_INVOICE")->Value() : Variant::Null());
  invoices->ParamByName("utiliza_valor_base_fob")->SetAsInteger(fob);
  invoices->Open();

  if (acao == "INVOICE") {
    TF_OrdemVendaExportacaoDetalheInvoice* janela = F_OrdemVendaExportacaoDetalheInvoice;
    // An existing window is reused and left alive. One created here is also bound to the invoice
    // rows, and is released again at the end.
    const bool criada = janela == nullptr;
    if (criada) {
      janela = CreateForm<TF_OrdemVendaExportacaoDetalheInvoice>(this);
      F_OrdemVendaExportacaoDetalheInvoice = janela;
      janela->LigaInvoice(detalhe->invoices.DS_Invoice);
    }
    // New records are blocked while the window is opened from the search, and allowed again after
    // it closes, since a reused window is also opened from elsewhere.
    janela->B_Novo->SetEnabled(false);
    janela->MainTable = invoices;
    // Edit is called only when the row is not being edited or inserted already; the window expects
    // to open on a row that can be changed.
    if (invoices->State() != dsEdit && invoices->State() != dsInsert) invoices->Edit();
    janela->ShowModal();
    janela->B_Novo->SetEnabled(true);
    // The order window's next order lists all its invoices again.
    invoices->ParamByName("id_invoice")->Clear();
    if (criada) {
      // The global is cleared before the window is freed, so the next caller creates a new one
      // instead of using a dead pointer.
      F_OrdemVendaExportacaoDetalheInvoice = nullptr;
      janela->Free();
    }
    return;
  }
  TF_OrdemVendaExportacaoDetalheContainer* janela = F_OrdemVendaExportacaoDetalheContainer;
  const bool criada = janela == nullptr;
  if (criada) {
    janela = CreateForm<TF_OrdemVendaExportacaoDetalheContainer>(this);
    F_OrdemVendaExportacaoDetalheContainer = janela;
    janela->LigaContainer(detalhe->invoices.DS_Container);
  }
  janela->B_Novo->SetEnabled(false);
  // The containers and their products are two separate queries, and both must be moved to the
  // found order; otherwise the window would mix the containers of one order with the products of
  // another.
  for (TQuery* q : {detalhe->invoices.Q_Container, detalhe->invoices.Q_ContainerProduto}) {
    q->Close();
    q->ParamByName("id_ordem_venda")->SetValue(ordem);
    q->Open();
  }
  if (!detalhe->invoices.Q_Container->IsEmpty()) {
    try {
      // All containers of the order are loaded, and the found one is made current so that the
      // window opens on it.
      detalhe->invoices.Q_Container->Locate("ID_CONTAINER", achado->FieldByName("ID_CONTAINER")->Value(), 0);
    } catch (const Exception&) {
      // the container is opened on the row it is on
    }
  }
  janela->AlteraRegistro(detalhe->invoices.Q_Container);
  janela->B_Novo->SetEnabled(true);
  if (criada) {
    F_OrdemVendaExportacaoDetalheContainer = nullptr;
    janela->Free();
  }
}

void TF_OrdemVendaExportacao::grdOVDblClick(TObject*) {
  // The double click comes from the grid and knows nothing of the button, so its state is tested
  // here; a user who may not press the button cannot get round it by the list.
  if (B_Altera->Enabled()) B_Altera->Click();
}

// The filter events press the search button rather than open the table themselves, so the
// parameters are set in one place.
void TF_OrdemVendaExportacao::DBLookupComboBox1CloseUp(TObject*) {
  B_Localiza->Click();
}
void TF_OrdemVendaExportacao::RdBtnAbertasClick(TObject*) {
  B_Localiza->Click();
}
void TF_OrdemVendaExportacao::RdBtnFechadasClick(TObject*) {
  B_Localiza->Click();
}
void TF_OrdemVendaExportacao::RdBtnAmbasClick(TObject*) {
  B_Localiza->Click();
}

// ---- the order row ------------------------------------------------------------------------

void TF_OrdemVendaExportacao::MainTableAfterOpen(TDataSet* DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  // FindField returns null for a column that is not there, so the format is simply skipped. The
  // pattern shows 1234.5 with a thousands separator and two decimals.
  for (const char* c : {"percentual_comissao", "valor_adiantamento"})
    if (TField* f = DataSet->FindField(c)) f->SetDisplayFormat(",0.00");
  // An empty list has no company with the integration: the column goes.
  grdOVDBTableView1STATUS_INTEGRACAO->SetVisible(
      DataSet->FieldByName("utiliza_integracao_dara")->AsInteger() == 1);
  // The masks are looked up by the company of the current row, and an empty list has none.
  if (DataSet->IsEmpty()) return;
  // The list holds the orders of a single company, so one lookup serves all its rows. The query
  // appends ";0" to the contract mask, which tells the edit mask not to store its literal
  // characters; a null mask stays empty, without the suffix.
  auto q = ConsultaAvulsa(
      "select mascara_referencia_frigorifico, \n"
      "       DECODE(mascara_contrato_cambio,null,'',mascara_contrato_cambio||';0') MASCARA_CONTRATO_CAMBIO "
      "\n"
      "  from korva_ven.parametro_exportacao \n"
      " where codigo_empresa = :codigo_empresa ");
  q->ParamByName("codigo_empresa")->SetValue(DataSet->FieldByName("codigo_empresa")->Value());
  q->Open();
  if (!q->IsEmpty()) {
    std::string ref = q->FieldByName("mascara_referencia_frigorifico")->AsString();
    // A blank mask is not applied, so the field remains free text for companies that have not set
    // one.
    if (!Trim(ref).empty()) DataSet->FieldByName("numero_referencia_frigorifico")->SetEditMask(ref);
    std::string contrato = q->FieldByName("MASCARA_CONTRATO_CAMBIO")->AsString();
    if (!Trim(contrato).empty()) DataSet->FieldByName("NUMERO_CONTRATO_PREFERENCIA")->SetEditMask(contrato);
  }
}

void TF_OrdemVendaExportacao::MainTableAfterInsert(TDataSet* DataSet) {
  auto F = [DataSet](const char* n) { return DataSet->FieldByName(n); };
  // The order number is drawn from the sequence at insert, not at post, so that items and
  // production companies can refer to the order before it is saved. A cancelled insert leaves a
  // gap in the numbers.
  F("id_ordem_venda")->SetAsFloat(ProximoSequencial("korva_ven.sq_ordem_venda"));
  // A new order belongs to the company chosen in the filter box at that moment.
  F("codigo_empresa")->SetValue(DBLookupComboBox1->KeyValue());
  F("tipo_consignatario")->SetAsString("N");
  F("tipo_comissao")->SetAsString("G");
  F("percentual_comissao")->SetAsFloat(0);
  F("valor_adiantamento")->SetAsFloat(0);
  F("exigencia")->SetAsFloat(0);
  F("usuario_criacao")->SetAsString(UsuarioAtual());
  F("pre_pagamento")->SetAsString("P");
  F("categoria")->SetAsString("C");
  F("TIPO")->SetAsString("ED");
  // The export-type box stores a code; its shown text is a description.
  F("TIPO_EXPORTACAO_DARA")->SetValue(F_OrdemVendaExportacaoDetalhe->venda.dbTipoExportacao->KeyValue());
  // The national currency sign is a joined column in the list query, so a row that was just
  // inserted does not have it yet and it is fetched separately.
  auto q = ConsultaAvulsa(
      "select /*PROG# 7314*/  I.cifra from korva.config_korva C, korva_fin.indice I\n"
      " where I.codigo_indice = C.moeda_nacional ");
  q->Open();
  F("cifra_moeda_nacional")->SetValue(q->IsEmpty() ? Variant::Null() : q->Fields()->Fields(0)->Value());
  F_OrdemVendaExportacaoDetalhe->reiniciaControlesTela();
}

// Turns the contract number typed by the user into the key stored with the order. An empty number
// clears the key and lets the save go on; a number that is not found clears the key and stops it.
void TF_OrdemVendaExportacao::ValidaContratoPreferencial(TDataSet* DataSet) {
  TField* numero = DataSet->FieldByName("numero_contrato_preferencia");
  TField* id = DataSet->FieldByName("id_contrato_cambio_preferencia");
  if (Vazio(numero)) {
    id->Clear();
    return;
  }
  TField* banco = DataSet->FieldByName("codigo_banco_preferencia");
  // The bank narrows the search only when one is given. Without it the number alone decides, and
  // the first contract found is taken.
  const bool comBanco = !banco->IsNull();
  // Accepts contracts of the order's own company and of the companies under the same parent. If
  // FILIAL lists companies 3, 4 and 5 under parent 1, an order of company 3 may use a contract of
  // any of the three. The union keeps the company itself valid even when it has no row there.
  auto q = ConsultaAvulsa(
      "select c.id_contrato_cambio\n"
      "  from korva_fin.contrato_cambio c\n"
      " where c.numero_contrato = :numero_contrato\n"
      "   and c.codigo_empresa in (select :codigo_empresa from dual\n"
      "                            union\n"
      "                            select f.codigo_empresa_filial\n"
      "                              from korva_fis.filial f, korva_fis.filial m\n"
      "                             where f.codigo_empresa = m.codigo_empresa\n"
      "                               and m.codigo_empresa_filial = :codigo_empresa_filial)" +
      std::string(comBanco ? "\n   and c.codigo_banco = :codigo_banco" : ""));
  q->ParamByName("numero_contrato")->SetAsString(numero->AsString());
  q->ParamByName("codigo_empresa")->SetValue(DataSet->FieldByName("codigo_empresa")->Value());
  // Both company parameters take the same value: one feeds the union's first half, the other finds
  // the parent.
  q->ParamByName("codigo_empresa_filial")->SetValue(DataSet->FieldByName("codigo_empresa")->Value());
  if (comBanco) q->ParamByName("codigo_banco")->SetValue(banco->Value());
  q->Open();
  if (q->IsEmpty()) {
    // The old key is removed before the refusal, so the row does not keep a key that no longer
    // belongs to the number shown.
    id->Clear();
    MessageDlg(
        comBanco
            ? "Contrato câmbio preferêncial inexistente nesta empresa para o banco preferêncial informado !"
            : "Contrato câmbio preferêncial inexistente nesta empresa!",
        mtError, {mbOK}, 0);
    Recusa();
  }
  id->SetValue(q->Fields()->Fields(0)->Value());
}

// Checks one party of the order: its code leads to the entity behind it, and an entity that is not
// active stops the save. Papel only completes the message; the table and key column let the same
// code serve clients, suppliers and representatives.
void TF_OrdemVendaExportacao::ValidaEntidade(TDataSet* DataSet, const std::string& CampoCodigo,
                                             const std::string& Tabela, const std::string& CampoChave,
                                             const std::string& Papel) {
  TField* codigo = DataSet->FieldByName(CampoCodigo);
  if (!CodigoInformado(codigo)) return;
  Variant entidade = BuscaValor(Tabela, "id_entidade", CampoChave, "", codigo->Value());
  // A party without an entity has nothing to be inactive in.
  if (Trim(VarToStr(entidade)).empty()) return;
  // Only the answer 1 counts as active. The conversion to a number cannot meet a blank text,
  // because the line above has returned by then.
  if (EntidadeAtiva(StrToFloat(VarToStr(entidade))) == 1) return;
  MessageDlg(
      "Atenção! Esse " + Papel + " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
      mtError, {mbOK}, 0);
  Recusa();
}

// Only the newest entry of the client's blocking history counts. A client with a "B" entry
// followed by a later entry of another type passes, and so does one without any history.
void TF_OrdemVendaExportacao::ValidaBloqueioCliente(TDataSet* DataSet) {
  TField* cliente = DataSet->FieldByName("codigo_cliente");
  if (!CodigoInformado(cliente)) return;
  // The sort sits in an inner query because Oracle numbers the rows before it orders them; with
  // ROWNUM beside the ORDER BY, an arbitrary entry would be picked. The history number settles
  // entries of the same date.
  auto q = ConsultaAvulsa(
      "select /*PRG# 0263*/ tipo\n"
      "  from (select h.tipo\n"
      "          from korva_fin.historico_bloqueio_cliente h\n"
      "         where h.codigo_cliente = :codigo_cliente\n"
      "         order by h.data desc, h.id_historico_bloqueio desc)\n"
      " where rownum = 1");
  q->ParamByName("codigo_cliente")->SetValue(cliente->Value());
  q->Open();
  if (q->IsEmpty() || q->FieldByName("tipo")->AsString() != "B") return;
  MessageDlg("Não é possível realizar esta operação com um Cliente Bloqueado!", mtError, {mbOK}, 0);
  Recusa();
}

// Runs the save's checks in numbered order. Later steps rely on earlier ones: the country key from
// step 6 is compared in step 11, and the distribution is refreshed before it is measured in step
// 9. The first refusal leaves the method through Recusa, so only one problem is reported per
// attempt.
void TF_OrdemVendaExportacao::MainTableBeforePost(TDataSet* DataSet) {
  auto F = [DataSet](const char* n) { return DataSet->FieldByName(n); };
  // Steps 12 and 19 read the settings of the company selected in the filter, while the other
  // company lookups use the row's own code. The list is loaded for that company and a new row
  // takes it over, so the two agree as long as the box is not changed in between.
  const Variant empresaFiltro = DBLookupComboBox1->KeyValue();
  // Runs the table's checks for one step and simply returns when none of them refuses. A step
  // number without rows in the table does nothing, so a new check must use a number that is called
  // below.
  auto checa = [&](int passo) {
    for (const TChecagem& c : kChecagensOrdem) {
      if (c.passo != passo || !c.recusa(DataSet)) continue;
      switch (c.caixa) {
        case TCaixa::Aviso:
          MessageDlg(c.mensagem, mtWarning, {mbOK}, 0);
          break;
        case TCaixa::Erro:
          MessageDlg(c.mensagem, mtError, {mbOK}, 0);
          break;
        case TCaixa::ErroComTitulo:
          Application->MessageBox(c.mensagem, kTitulo, MB_OK | MB_ICONERROR);
          break;
      }
      // The page has to come forward before the focus is set, because a control on a hidden page
      // cannot receive it.
      if (*c.aba != '\0') AtivaAbaDetalhe(c.aba, true);
      if (*c.foco != '\0') FocaDetalhe(c.foco, c.focoSoHabilitado);
      Recusa();
    }
  };

  // 1. description
  checa(1);
  // 2. Incoterms under the foreign-trade integration; a new row has no joined parameter yet.
  Variant integracao = F("utiliza_integracao_dara")->Value();
  if (integracao.IsNull())
    integracao = BuscaValor("korva_ven.parametro_exportacao", "utiliza_integracao_dara", "codigo_empresa", "",
                            F("codigo_empresa")->Value());
  // A company without the setting counts as not integrated, and the Incoterms code then stays
  // optional.
  if (!integracao.IsNull() && integracao.AsFloat() == 1 && Vazio(F("codigo_incoterms"))) {
    MessageDlg("ATENÇÃO: É necessário informar o código Incoterms.", mtWarning, {mbOK}, 0);
    FocaDetalhe("DBEdit8", false);
    Recusa();
  }
  // 3, 4. kind descriptions
  F("descricao_tipo_consignatario")
      ->SetAsString(F("tipo_consignatario")->AsString().rfind("N", 0) == 0 ? "Nominal" : "Ao Portador");
  // The descriptions are joined columns that the database will not recalculate until the next
  // search, so they are set by hand here. They repeat the texts of the DECODE in the list query,
  // and both places must be changed together. A code outside these five leaves the description as
  // it was.
  const std::string comissao = F("tipo_comissao")->AsString().substr(0, 1);
  if (comissao == "D") F("descricao_tipo_comissao")->SetAsString("Deduzido da Fatura");
  if (comissao == "G") F("descricao_tipo_comissao")->SetAsString("Conta Gráfica");
  if (comissao == "P") F("descricao_tipo_comissao")->SetAsString("Pago em Território Nacional");
  if (comissao == "R") F("descricao_tipo_comissao")->SetAsString("Remeter");
  if (comissao == "S") F("descricao_tipo_comissao")->SetAsString("Sem Comissão");
  // 5. country
  checa(5);
  // 6. codes to keys
  F("pais_destino")
      ->SetValue(BuscaValor("korva_fis.pais", "id_pais", "codigo_pais", "", F("codigo_pais")->Value()));
  // The user types codes while the order stores keys, so each code is translated on every save,
  // even if it was not touched. This has to happen before the post, or the row would keep the key
  // of the earlier code.
  F("id_forma_pagamento_exportacao")
      ->SetValue(BuscaValor("korva_ven.forma_pagamento_exportacao", "id_forma_pagamento_exportacao",
                            "codigo_forma_pagamento", "", F("codigo_forma_pagamento")->Value()));
  F("id_incoterms")
      ->SetValue(BuscaValor("korva_ven.incoterms", "id_incoterms", "codigo_incoterms", "",
                            F("codigo_incoterms")->Value()));
  // 7. preferred exchange contract
  ValidaContratoPreferencial(DataSet);
  // 8. importer of an order with invoices
  if (F("CODIGO_CLIENTE")->IsNull()) {
    auto* invoices = dynamic_cast<TDataSet*>(ControleDetalhe("Q_Invoice"));
    // Works on the rows loaded in the detail window, so an invoice query that is closed or empty
    // raises no objection to a missing importer.
    if (invoices != nullptr && invoices->Active() && !invoices->IsEmpty()) {
      MessageDlg("O importador não pode ser nulo se existir invoice cadastrada!", mtInformation, {mbOK}, 0);
      // Only the page: its data is not reloaded here.
      AtivaAbaDetalhe("TabDados", false);
      auto* cliente = dynamic_cast<TWinControl*>(ControleDetalhe("DBEdit4"));
      if (cliente != nullptr && cliente->Enabled() && cliente->CanFocus()) cliente->SetFocus();
      Recusa();
    }
  }
  // 9. production companies and their distribution
  auto* producao = dynamic_cast<TTabSheet*>(ControleDetalhe("TabLinhaProducao"));
  // The production step applies only while its page is visible; otherwise neither the company
  // count nor the distribution is touched.
  if (producao != nullptr && producao->TabVisible()) {
    auto q = ConsultaAvulsa(
        "SELECT COUNT(1) QTD_EMPRESA FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO\n"
        " WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA");
    q->ParamByName("ID_ORDEM_VENDA")->SetValue(F("ID_ORDEM_VENDA")->Value());
    q->Open();
    if (q->FieldByName("QTD_EMPRESA")->AsInteger() == 0) {
      MessageDlg("É necessário selecionar pelo menos uma empresa para liberar a produção!", mtWarning, {mbOK},
                 0);
      AtivaAbaDetalhe("TabLinhaProducao", true);
      Recusa();
    }
    // The block runs before the check, so an order with a single production company has its
    // quantities brought up to date first, and the check then mostly concerns orders split among
    // several.
    Q_AtualizaDistribuicao->ParamByName("ID_ORDEM_VENDA")->SetValue(F("ID_ORDEM_VENDA")->Value());
    ExecutaBlocoQueConfirma(Q_AtualizaDistribuicao);
    Q_VerificaDistribuicao->Close();
    Q_VerificaDistribuicao->ParamByName("ID_ORDEM_VENDA")->SetValue(F("ID_ORDEM_VENDA")->Value());
    Q_VerificaDistribuicao->Open();
    // A difference is only pointed out and the save goes on, unlike the missing company above,
    // which stops it.
    if (Q_VerificaDistribuicao->FieldByName("DIFERENCA")->AsFloat() != 0)
      MessageDlg("ATENÇÃO: É necessário ajustar a distribuição de volume a produzir.", mtInformation, {mbOK},
                 0);
    Q_VerificaDistribuicao->Close();
  }
  // 10. the agent's commission type
  if (!F("codigo_agente")->IsNull() && F("tipo_comissao")->AsString() != "S" &&
      !F_OrdemVendaExportacaoDetalhe->AgentePossuiTipoComissao(F("codigo_agente")->AsFloat())) {
    // Reached only for an order with an agent and a commission type other than "S" whose agent has
    // no commission type in the register. Orders without commission do not need one.
    Application->MessageBox(
        "Agente não possui \"Tipo de Comissão\" informada no seu cadastro.\rSomente agentes com Tipo de "
        "Comissão "
        "serão aceitos!",
        kAdvertencia, MB_OK | MB_ICONWARNING);
    Recusa();
  }
  // 11. destination market of an order with labels
  if (DataSet->State() == dsEdit &&
      (VarToStr(F("ID_DESTINO_ABATE")->Value()) != VarToStr(F("ID_DESTINO_ABATE")->OldValue()) ||
       VarToStr(F("pais_destino")->Value()) != VarToStr(F("pais_destino")->OldValue()))) {
    // Reached only for an existing order whose slaughter destination or country changed. The
    // country key was rewritten in step 6, so a newly typed country code already shows here. Both
    // sides are compared as texts, so two nulls count as equal.
    auto q = ConsultaAvulsa(
        "SELECT count(1) QTD_ETQ                    FROM KORVA_PCP.LOTE_ENTRADA L           WHERE "
        "L.ID_ORDEM_VENDA = :ID_ORDEM_VENDA");
    q->ParamByName("ID_ORDEM_VENDA")->SetValue(F("ID_ORDEM_VENDA")->Value());
    q->Open();
    const int etiquetas = q->FieldByName("QTD_ETQ")->AsInteger();
    // A single label already produced for the order is enough to fix its market; the count goes
    // into the message.
    if (etiquetas > 0) {
      Application->MessageBox("Alteração do \"Mercado Destino\" não é permitida pois já existem " +
                                  std::to_string(etiquetas) + " etiquetas produzidas!",
                              kAdvertencia, MB_OK | MB_ICONWARNING);
      Recusa();
    }
  }
  // 12. slaughter destination for companies enabled for the EU
  {
    auto q = ConsultaAvulsa(
        "select habilitado_ue from korva_pec.parametros t \n where codigo_empresa = :codigo_empresa ");
    q->ParamByName("codigo_empresa")->SetValue(empresaFiltro);
    q->Open();
    // A company without a parameter row is treated like one not enabled, and the destination stays
    // optional for it.
    if (!q->IsEmpty() && q->FieldByName("habilitado_ue")->AsInteger() == 1 &&
        F("id_destino_abate")->IsNull()) {
      Application->MessageBox("É Necessário Informar o Destino do Abate !", "", MB_OK | MB_ICONWARNING);
      FocaDetalhe("dbedtDestinoAbate", true);
      Recusa();
    }
  }
  // 13. shipment period
  checa(13);
  // 14, 15. inactive parties, blocked importer
  ValidaEntidade(DataSet, "codigo_cliente", "korva_fin.cliente", "codigo_cliente", "Importador");
  ValidaBloqueioCliente(DataSet);
  ValidaEntidade(DataSet, "codigo_notificado", "korva_fin.cliente", "codigo_cliente", "Notificador");
  ValidaEntidade(DataSet, "codigo_consignatario", "korva_fin.cliente", "codigo_cliente", "Consignatário");
  ValidaEntidade(DataSet, "codigo_despachante", "korva_mat.fornecedor", "codigo_fornecedor", "Despachante");
  ValidaEntidade(DataSet, "codigo_agente", "korva_fin.representante", "codigo_representante", "Agente");
  // 16. proforma change
  TField* proforma = F("NUMERO_PROFORMA");
  // Kept in a member because MainTableAfterPost and the product re-import need it after this
  // method has ended. A new row has no earlier number, so any proforma entered on it counts as a
  // change.
  vNumeroProformaOld = DataSet->State() == dsInsert ? "" : VarToStr(proforma->OldValue());
  if (proforma->AsString() != vNumeroProformaOld &&
      !F_OrdemVendaExportacaoDetalhe->permiteAlterarProforma()) {
    MessageDlg(
        "Operação não Permitida! Não é possível alterar a Proforma, pois a Ordem de Venda já está "
        "relacionada a uma "
        "Ordem de Produção.",
        mtWarning, {mbOK}, 0);
    // The old number is put back before the refusal, so that the next attempt to save does not
    // fail on the same change.
    proforma->SetAsString(vNumeroProformaOld);
    Recusa();
  }
  // 17. proforma required
  checa(17);
  // 18. the proforma's key; numbers are the company's own
  F("ID_PROFORMA")
      ->SetValue(BuscaValor("korva_ven.proforma", "id_proforma", "numero_proforma",
                            "codigo_empresa = " + Inteiro(F("codigo_empresa")->AsFloat()),
                            proforma->Value()));
  // 19. buyer
  {
    auto q = ConsultaAvulsa(
        "select nvl(OBRIGA_COMPRADOR_ORDEM_VENDA,0) OBRIGA_COMPRADOR_ORDEM_VENDA from "
        "KORVA_VEN.PARAMETRO_EXPORTACAO t \n where codigo_empresa = :codigo_empresa ");
    // As in step 12, the company of the filter box decides, and no parameter row or a null setting
    // means that the buyer may stay empty.
    q->ParamByName("codigo_empresa")->SetValue(empresaFiltro);
    q->Open();
    if (!q->IsEmpty() && q->FieldByName("OBRIGA_COMPRADOR_ORDEM_VENDA")->AsInteger() == 1 &&
        F("codigo_comprador")->IsNull()) {
      MessageDlg("É necessário informar o campo Comprador!", mtWarning, {mbOK}, 0);
      FocaDetalhe("dbeComprador", true);
      Recusa();
    }
  }
}

void TF_OrdemVendaExportacao::MainTableAfterPost(TDataSet* DataSet) {
  TF_EntryGrid5::MainTableAfterPost(DataSet);
  const std::string numero = DataSet->FieldByName("NUMERO_PROFORMA")->AsString();
  // An unchanged number needs no new products. A number that was removed does not either, so the
  // items already in the order stay.
  if (numero == vNumeroProformaOld || numero.empty()) return;
  if (MessageDlg("O número do proforma foi alterado, essa alteração irá alterar os produtos conforme a nova "
                 "Proforma, deseja continuar? ",
                 mtConfirmation, mbYesNo, 0) == mrYes) {
    ReimportaProdutosProforma(DataSet);
    return;
  }
  // When the user declines, the row goes back into edit with the earlier number and the products
  // are left alone. The proforma key is derived from the number in step 18, so it follows at the
  // next post.
  DataSet->Edit();
  DataSet->FieldByName("NUMERO_PROFORMA")->SetAsString(vNumeroProformaOld);
}

// Replaces the products that came from the old proforma with those of the new one. Items that
// belong to neither stay in the order, and a product already present is not inserted a second
// time.
void TF_OrdemVendaExportacao::ReimportaProdutosProforma(TDataSet* DataSet) {
  // The cached order row must reach the database first: the block writes items that refer to it,
  // and its commit then makes the row and the items permanent together.
  MainTable->ApplyUpdates();
  Q_InseriProdutosProforma->ParamByName("CODIGO_EMPRESA")
      ->SetValue(DataSet->FieldByName("CODIGO_EMPRESA")->Value());
  Q_InseriProdutosProforma->ParamByName("ID_ORDEM_VENDA")
      ->SetValue(DataSet->FieldByName("ID_ORDEM_VENDA")->Value());
  Q_InseriProdutosProforma->ParamByName("NUMERO_PROFORMA")
      ->SetAsString(DataSet->FieldByName("NUMERO_PROFORMA")->AsString());
  // The old number tells the block which products to remove before it inserts the new ones;
  // without it the items of both proformas would pile up.
  Q_InseriProdutosProforma->ParamByName("NUMERO_PROFORMA_OLD")->SetAsString(vNumeroProformaOld);
  // The block converts units on the way: quantity is the proforma weight times 1000 and price is
  // its value divided by 1000. A weight of 25 at 4000 becomes 25000 at 4, and both give a total of
  // 100000.
  ExecutaBlocoQueConfirma(Q_InseriProdutosProforma);
  // Only now, with the row committed by the block, does its cached change end: when the
  // block fails the save rolls back and the change stays pending for the retry.
  MainTable->CommitUpdates();
}

// Runs a block that commits by itself and restores the transaction state the caller had. The
// production step and the proforma re-import both use it in the middle of a save, which goes on to
// write more afterwards.
void TF_OrdemVendaExportacao::ExecutaBlocoQueConfirma(TQuery* Bloco) {
  TDatabase* db = MainTable->Database();
  // Remembered before the block runs, because its commit may end the transaction. Without a
  // database or an open transaction the flag stays false, and no transaction is started for a
  // caller that had none.
  const bool emTransacao = db != nullptr && db->InTransaction();
  Bloco->ExecSQL();
  // The block's commit ended the save's transaction; the rest of the save runs in a new one.
  if (emTransacao && !db->InTransaction()) db->StartTransaction();
}
