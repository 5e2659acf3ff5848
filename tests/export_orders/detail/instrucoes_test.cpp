// Every statement and query of the built order windows against the suite's schema, and the
// update statements of the order windows not built yet, run on it row by row.
#include <map>
#include <set>

#include "detalhe_fixture.h"
#include "export_orders/detalhe/AtualizacoesOrdem.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoDetalheContraMarca.h"

namespace {

// The text of every query and update statement a window owns, named "Component[kind]".
std::map<std::string, std::string> InstrucoesDe(TComponent* janela) {
  // Walks the components the window owns and keeps the ones that carry SQL. Blank texts are left
  // out, so a query or a kind of update with no statement has no entry and is not prepared as an
  // empty string.
  std::map<std::string, std::string> out;
  for (int i = 0; i < janela->ComponentCount(); ++i) {
    TComponent* c = janela->Components(i);
    if (auto* q = dynamic_cast<TQuery*>(c)) {
      if (!Trim(q->SQL()->Text()).empty()) out[janela->Name() + "." + q->Name()] = q->SQL()->Text();
    } else if (auto* u = dynamic_cast<TUpdateSQL*>(c)) {
      // Indexed by the TUpdateKind value itself, so the names must stay in the enumeration's
      // order: modify, insert, delete.
      const char* tipos[] = {"modify", "insert", "delete"};
      for (TUpdateKind k : {ukModify, ukInsert, ukDelete})
        if (!Trim(u->SQL(k)->Text()).empty())
          out[janela->Name() + "." + u->Name() + "[" + tipos[k] + "]"] = u->SQL(k)->Text();
    }
  }
  return out;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Instrucoes : public DetalheOrdem {};

// Prepares each statement without running it. The database then checks tables and columns, no
// parameter values are needed and no row is touched.
TEST_F(Instrucoes, CadaConsultaEInstrucaoDasJanelasCompilaNoEsquema) {
  // The walk itself finds a missing column.
  EXPECT_ANY_THROW(db->Sess().Prepare("SELECT NAO_EXISTE FROM KORVA_VEN.ORDEM_VENDA"));

  std::map<std::string, std::string> todas;
  // The keys begin with the window's name, so components named alike in two windows do not
  // overwrite each other in the joint map.
  for (TComponent* janela : std::initializer_list<TComponent*>{
           lista, detalhe, F_OrdemVendaExportacaoComplemento, F_OrdemVendaExportacaoDetalheContraMarca})
    for (auto& [nome, texto] : InstrucoesDe(janela)) todas[nome] = texto;
  // The list's query and both blocks, the detail window's queries and update objects.
  EXPECT_GT(todas.size(), 60u);
  // One look at each sort of entry: the list, the detail window and the counter-mark window,
  // queries as well as update statements. Together with the minimum size above, this keeps the
  // loop below from passing because the walk found too little.
  for (const char* esperado :
       {"F_OrdemVendaExportacao.MainTable", "F_OrdemVendaExportacao.Q_AtualizaDistribuicao",
        "F_OrdemVendaExportacao.Q_InseriProdutosProforma", "F_OrdemVendaExportacaoDetalhe.Q_TipoExportacao",
        "F_OrdemVendaExportacaoDetalhe.Upd_ContainerProduto[modify]",
        "F_OrdemVendaExportacaoDetalheContraMarca.Q_ContraMarcaItem",
        "F_OrdemVendaExportacaoDetalheContraMarca.upd_ContraMarcaItem[insert]"})
    EXPECT_EQ(todas.count(esperado), 1u) << esperado;
  for (auto& [nome, texto] : todas) {
    SCOPED_TRACE(nome);
    // A failure is noted with its SQL and the loop goes on, so one run reports all the statements
    // that do not compile.
    try {
      db->Sess().Prepare(texto);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << texto;
    }
  }
}

// Ties the windows to the tables in AtualizacoesOrdem: a text changed in one place and not in the
// other fails here.
TEST_F(Instrucoes, AsJanelasUsamAsInstrucoesDaTabela) {
  // Each update object holds its table's text, and every text carries the window's tag.
  struct Caso {
    TComponent* janela;
    const std::vector<TInstrucaoAtualizacao>* tabela;
    const char* marca;
  } casos[] = {{lista, &atualizacoes_ordem::Lista(), "/*PRG #7314*/"},
               {detalhe, &atualizacoes_ordem::Detalhe(), "/*PRG #7313*/"},
               {F_OrdemVendaExportacaoDetalheContraMarca, &atualizacoes_ordem::ContraMarca(), ""}};
  for (const Caso& c : casos) {
    for (const TInstrucaoAtualizacao& i : *c.tabela) {
      SCOPED_TRACE(std::string(i.Objeto) + " " + i.Texto);
      // The result is null both when the window has no component of that name and when the
      // component is not an update object; the check below stops the test before either is used.
      auto* upd = dynamic_cast<TUpdateSQL*>(FindOwnedComponent(c.janela, i.Objeto));
      ASSERT_NE(upd, nullptr);
      // The component's text is brought to the table's form before comparing: line breaks to a
      // plain newline, and blanks at both ends trimmed, including the break that a string list
      // puts after its last line.
      EXPECT_EQ(StringReplace(Trim(upd->SQL(i.Tipo)->Text()), "\r\n", "\n", rfReplaceAll), Trim(i.Texto));
      // A table entry may be empty, for a kind of update the object does not support. The
      // comparison above has then already required the component to be empty too, and there is no
      // text to carry a tag.
      if (*i.Texto != '\0') {
        EXPECT_NE(std::string(i.Texto).find(c.marca), std::string::npos);
      }
    }
  }
  // Values only as parameters: no statement has a literal beyond NVL's 1.
  for (const auto* t :
       {&atualizacoes_ordem::Lista(), &atualizacoes_ordem::Detalhe(), &atualizacoes_ordem::ContraMarca()})
    for (const TInstrucaoAtualizacao& i : *t) EXPECT_EQ(std::string(i.Texto).find('\''), std::string::npos);
}

// The statements kept for the windows not built yet, each run on the schema: a row
// inserted, read back, modified, read back and deleted through the table's statements.
struct LinhaDeTeste {
  // Together with the kind of update, picks the statement out of its table.
  const char* objeto;
  const char* tabela;
  std::map<std::string, Variant> valores;  // the insert's parameters by column
  // Must be one of the columns in valores, with a whole number as its value: it is looked up there
  // and written into the read-back query without quotes.
  const char* chave;                       // the column the row is read back by
  // Must also appear in valores, since the value read after the insert is compared with the one
  // given there.
  std::string coluna;                      // a column the modify sets
  Variant alterado;
  // Set when the statement itself changes what it is given; otherwise the read after the modify
  // must return alterado.
  const char* lido = nullptr;  // what the modify stores, when not the value given
};

// The texts are day first, as 28/02/2026 shows, so they count on the date format in force reading
// them that way.
Variant Data(const char* texto) {
  return Variant(StrToDateTime(texto));
}

// Takes each row through insert, modify and delete, with a separate SELECT after each step, so a
// statement is judged by what is in the table and not by its own success. Each case removes its
// own row at the end, which lets two cases share a table.
TEST_F(Instrucoes, InstrucoesDasJanelasAindaNaoConstruidasGravamNoEsquema) {
  const Variant um(1), dez(10);
  // Each case pairs a statement table with its row. Both are needed: UPD_MainTable is the name of
  // an object in ObservacaoBanco and in Exigencia alike, so the name alone would not say which
  // statement is meant.
  const std::vector<std::pair<const std::vector<TInstrucaoAtualizacao>*, LinhaDeTeste>> casos = {
      {&atualizacoes_ordem::Invoice(),
       {"Upd_InvoiceEnvioBanco",
        "KORVA_VEN.INVOICE_ENVIO_BANCO",
        {{"ID_INVOICE_ENVIO_BANCO", um},
         {"ID_INVOICE", Variant(70)},
         {"NUMERO_COURRIER", Variant("DHL-1")},
         {"DETALHES", Variant("Originais")}},
        "ID_INVOICE_ENVIO_BANCO",
        "NUMERO_COURRIER",
        Variant("DHL-2")}},
      {&atualizacoes_ordem::Invoice(),
       {"Upd_OrdemVendaHistorico",
        "KORVA_VEN.ORDEM_VENDA_HISTORICO",
        {{"ID_ORDEM_VENDA_HISTORICO", um},
         {"ID_INVOICE", Variant(70)},
         {"DESCRICAO", Variant("Embarcada")},
         {"DATA", Data("01/03/2026")},
         {"DATA_CRIACAO", Data("01/03/2026")},
         {"USUARIO_CRIACAO", Variant("ANA")},
         {"DATA_ALTERACAO", Variant::Null()},
         {"USUARIO_ALTERACAO", Variant::Null()},
         {"ID_SITUACAO_INVOICE", Variant(2)}},
        "ID_ORDEM_VENDA_HISTORICO",
        "DESCRICAO",
        Variant("Chegou")}},
      {&atualizacoes_ordem::Invoice(),
       {"UPD_DespesasPrevisao",
        "KORVA_VEN.INVOICE_DESPESA_PREVISAO",
        {{"ID_INVOICE_DESPESA_PREVISAO", um},
         {"ID_INVOICE", Variant(70)},
         {"CODIGO_EMPRESA", um},
         {"CODIGO_CONTA_CONTABIL", Variant(3101)},
         {"DATA_CRIACAO", Data("01/03/2026")},
         {"DATA_PREVISAO", Data("10/03/2026")},
         {"USUARIO_CRIACAO", Variant("ANA")},
         {"VALOR", Variant(150.5)}},
        "ID_INVOICE_DESPESA_PREVISAO",
        "VALOR",
        Variant(99)}},
      {&atualizacoes_ordem::Invoice(),
       {"Upd_Adiantamento",
        "KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO",
        {{"ID_MOVIMENTO_CONTRATO_CAMBIO", um},
         {"ID_CONTRATO_CAMBIO", Variant(900)},
         {"ID_INVOICE", Variant(70)},
         {"CODIGO_EMPRESA", um},
         {"DATA_MOVIMENTO", Data("02/03/2026")},
         {"VALOR", Variant(1000)},
         {"ADIANTAMENTO", um},
         {"OBSERVACAO", Variant("Adto")}},
        "ID_MOVIMENTO_CONTRATO_CAMBIO",
        "VALOR",
        Variant(1200)}},
      {&atualizacoes_ordem::Invoice(),
       {"Upd_Aplicacao",
        "KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO",
        {{"ID_MOVIMENTO_CONTRATO_CAMBIO", Variant(2)},
         {"ID_CONTRATO_CAMBIO", Variant(900)},
         {"ID_INVOICE", Variant(70)},
         {"CODIGO_EMPRESA", um},
         {"DATA_MOVIMENTO", Data("02/03/2026")},
         {"VALOR", Variant(500)},
         {"ADIANTAMENTO", Variant(0)},
         {"OBSERVACAO", Variant("Aplicação")}},
        "ID_MOVIMENTO_CONTRATO_CAMBIO",
        "OBSERVACAO",
        Variant("Revista")}},
      {&atualizacoes_ordem::Container(),
       {"Upd_ContainerProduto",
        "KORVA_VEN.CONTAINER_PRODUTO",
        {{"ID_CONTAINER_PRODUTO", um},
         {"ID_CONTAINER", Variant(80)},
         {"SEQUENCIAL_PRODUTO", Variant(11)},
         {"TIPO_UNIDADE", Variant("P")},
         {"QUANTIDADE", dez},
         {"VALOR", Variant(5)},
         {"VALOR_UNITARIO_FOB", Variant(4)},
         {"VALOR_FRETE", um},
         {"QUANTIDADE_EXPEDIDO", Variant(0)},
         {"PESO_EXPEDIDO", Variant(0)},
         {"PERMITE_CARREGAR_PRODUCAO_DIA", Variant(0)},
         {"DESATIVAR_CONTRATO", Variant(0)},
         {"DESATIVAR_TOLERANCIA_EXPEDICAO", Variant(0)},
         {"SEQUENCIA_EMBARQUE", Variant::Null()},
         {"CODIGO_EMPRESA", um},
         {"VALOR_DESCONTO_TRANSFERENCIA", Variant(0)},
         {"PESO_BRUTO_EXPEDIDO", Variant(0)},
         {"DESCRICAO_CLIENTE", Variant("Beef")},
         {"NUMERO_RE", Variant("RE-1")},
         {"DRAWBACK", Variant(0)},
         {"LOCAL_EXPEDICAO", Variant("L")}},
        // an empty shipping sequence is stored as 1
        "ID_CONTAINER_PRODUTO",
        "SEQUENCIA_EMBARQUE",
        Variant::Null(),
        "1"}},
      {&atualizacoes_ordem::Container(),
       {"Upd_ContainerCertificado",
        "KORVA_VEN.CONTAINER_CERTIFICADO",
        {{"ID_CONTAINER_CERTIFICADO", um},
         {"ID_CONTAINER", Variant(80)},
         {"TIPO", Variant("SA")},
         {"NUMERO", Variant("C-1")}},
        "ID_CONTAINER_CERTIFICADO",
        "NUMERO",
        Variant("C-2")}},
      {&atualizacoes_ordem::Container(),
       {"Upd_ExportIndireta",
        "KORVA_VEN.CONTAINER_EXPORT_INDIRETA",
        {{"ID_CONTAINER_EXPORT_INDIRETA", um},
         {"ID_CONTAINER", Variant(80)},
         {"SEQUENCIAL_NOTA_ENTRADA", dez}},
        "ID_CONTAINER_EXPORT_INDIRETA",
        "SEQUENCIAL_NOTA_ENTRADA",
        Variant(11)}},
      {&atualizacoes_ordem::Container(),
       {"updShipingMarks",
        "KORVA_VEN.CONTAINER_SHIPING",
        {{"ID_CONTAINER_SHIPING", um}, {"ID_CONTAINER", Variant(80)}, {"SHIPING_MARK", Variant("KORVA")}},
        "ID_CONTAINER_SHIPING",
        "SHIPING_MARK",
        Variant("KORVA 2")}},
      {&atualizacoes_ordem::CriterioExpedicao(),
       {"Upd_CriterioExpedicao",
        "KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER",
        {{"ID_CRITERIO_EXP_CONTAINER", um},
         {"ID_CONTAINER_PRODUTO", um},
         {"ID_CONTAINER", Variant(80)},
         {"CODIGO_EMPRESA", um},
         {"SEQUENCIAL_PRODUTO", Variant(11)},
         {"DATA_INICIAL", Data("01/02/2026")},
         {"DATA_FINAL", Data("28/02/2026")},
         {"QUANTIDADE", dez},
         {"USUARIO_CRIACAO", Variant("ANA")}},
        "ID_CRITERIO_EXP_CONTAINER",
        "QUANTIDADE",
        Variant(12)}},
      {&atualizacoes_ordem::ObservacaoBanco(),
       {"UPD_MainTable",
        "KORVA_VEN.ORDEM_VENDA_OBS_BANCO",
        {{"ID_ORDEM_VENDA_OBS_BANCO", um},
         {"CODIGO_BANCO", Variant(341)},
         {"OBSERVACAO", Variant("Swift X")}},
        "ID_ORDEM_VENDA_OBS_BANCO",
        "OBSERVACAO",
        Variant("Swift Y")}},
      {&atualizacoes_ordem::Exigencia(),
       {"UPD_MainTable",
        "KORVA_VEN.ORDEM_VENDA_EXIGENCIA",
        {{"ID_ORDEM_VENDA_EXIGENCIA", um}, {"OBSERVACAO", Variant("Halal")}},
        "ID_ORDEM_VENDA_EXIGENCIA",
        "OBSERVACAO",
        Variant("Kosher")}},
  };
  // Gives the first text that matches both object and kind, or an empty string when the table has
  // none.
  auto texto = [](const std::vector<TInstrucaoAtualizacao>& t, const std::string& objeto, TUpdateKind k) {
    for (const TInstrucaoAtualizacao& i : t)
      if (objeto == i.Objeto && i.Tipo == k) return std::string(i.Texto);
    return std::string();
  };
  // Runs one statement with its parameters bound by name from the row, as an update object would
  // fill them from its dataset's fields.
  auto executa = [&](const std::string& sql, const std::map<std::string, Variant>& valores) {
    auto st = db->Sess().Prepare(sql);
    for (int p = 0; p < st->ParamCount(); ++p) {
      std::string nome = st->ParamName(p);
      // The name may come with its leading colon; the column names in the map have none.
      if (!nome.empty() && nome[0] == ':') nome = nome.substr(1);
      // OLD_ is the update object's mark for a field's value before the edit. It is cut off and
      // the column looked up in the same map: OLD_ID_CONTAINER_SHIPING binds ID_CONTAINER_SHIPING,
      // that is 1. This works because the modify changes a column other than the key, so the key's
      // old and new values are the same.
      const bool velho = nome.rfind("OLD_", 0) == 0;
      auto it = valores.find(velho ? nome.substr(4) : nome);
      // A parameter with no column in the row is an error in the statement or in the case. The
      // fatal check leaves this lambda before the iterator is used, and the name shows which one
      // it was.
      ASSERT_NE(it, valores.end()) << nome;
      st->Bind(p, it->second);
    }
    st->Execute();
    // Exactly one row: 0 would mean that the key did not find the row, more than 1 that the
    // condition reaches rows of others.
    EXPECT_EQ(st->RowsAffected(), 1);
  };
  for (auto& [tabela, c] : casos) {
    SCOPED_TRACE(c.objeto);
    // For the first case this reads SELECT NUMERO_COURRIER FROM KORVA_VEN.INVOICE_ENVIO_BANCO
    // WHERE ID_INVOICE_ENVIO_BANCO = 1, and should give DHL-1, then DHL-2, then no row.
    const std::string leitura = std::string("SELECT ") + c.coluna + " FROM " + c.tabela + " WHERE " +
                                c.chave + " = " + VarToStr(c.valores.at(c.chave));
    executa(texto(*tabela, c.objeto, ukInsert), c.valores);
    EXPECT_EQ(Valor(leitura), c.valores.at(c.coluna).IsNull() ? "<null>" : VarToStr(c.valores.at(c.coluna)));
    // The whole row is copied and one column replaced, because the modify binds the other columns
    // as well and each must find its value.
    std::map<std::string, Variant> novos = c.valores;
    novos[c.coluna] = c.alterado;
    executa(texto(*tabela, c.objeto, ukModify), novos);
    // For the shipping sequence null is bound once more, but lido asks for "1": the modify
    // statement fills in the default, whereas the insert stored the null as given.
    EXPECT_EQ(Valor(leitura), c.lido != nullptr ? std::string(c.lido) : VarToStr(c.alterado));
    executa(texto(*tabela, c.objeto, ukDelete), novos);
    // The row must be gone, not just emptied.
    EXPECT_EQ(Valor(leitura), "<none>");
  }
}

}  // namespace
