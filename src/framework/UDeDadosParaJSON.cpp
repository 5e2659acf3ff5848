/*
 * Builds five global tables that tell which dataset column feeds which JSON field and what kind of
 * value it holds. UDeDadosParaJSON_Initialization has to run before the first lookup; ItemDoMapa
 * then finds an entry by its key, and UDeDadosParaJSON_Finalization frees the tables. Each entry
 * is a string with a description object attached. The title and print-type tables are keyed by
 * column, the other three by JSON field name.
 */
#include "framework/UDeDadosParaJSON.h"

TStringList* MapaTitulo = nullptr;
TStringList* MapaTipoImpressao = nullptr;
TStringList* MapaCedente = nullptr;
TStringList* MapaConta = nullptr;
TStringList* MapaConvenio = nullptr;

TDeDadosParaJSON::TDeDadosParaJSON(const std::string& ANomeColunaDataSet, const std::string& ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(ANomeColunaDataSet),
      FNomeColunaAPI(ANomeColunaAPI),
      FTipoDoCampoJSON(ATipoDoCampoJSon) {}

void TDeDadosParaJSON::SetNomeColunaDataSet(const std::string& Value) {
  FNomeColunaDataSet = Value;
}
void TDeDadosParaJSON::SetNomeColunaAPI(const std::string& Value) {
  FNomeColunaAPI = Value;
}
void TDeDadosParaJSON::SetTipoDoCampoJSON(TJSONTipoCampo Value) {
  FTipoDoCampoJSON = Value;
}

namespace {

void Adiciona(TStringList* Mapa, const std::string& Chave, const std::string& Coluna, const std::string& Api,
              TJSONTipoCampo Tipo) {
  // A string list does not own the objects attached to it by default, so each item created here
  // lives until LiberaMapa deletes it.
  Mapa->AddObject(Chave, new TDeDadosParaJSON(Coluna, Api, Tipo));
}

// Column-fed field: the key is the column.
void Coluna(TStringList* Mapa, const std::string& ColunaDataSet, const std::string& Api,
            TJSONTipoCampo Tipo = tpString) {
  // The kind is text unless given. In the title table only VALOR is given another one, so the
  // dates are marked as text too.
  Adiciona(Mapa, ColunaDataSet, ColunaDataSet, Api, Tipo);
}

// Field without a column: empty key and column.
void SemColuna(TStringList* Mapa, const std::string& Api) {
  // These entries all share one key, which an unsorted list accepts. A lookup by that key gives
  // only the first of them; the others can be reached by walking the list by index.
  Adiciona(Mapa, "", "", Api, tpString);
}

// Maps whose key is the JSON field and whose items only carry the kind.
void SoTipo(TStringList* Mapa, const std::string& Chave, TJSONTipoCampo Tipo) {
  Adiciona(Mapa, Chave, "", "", Tipo);
}

// Looking up "VALOR" here gives an item with column VALOR, JSON field TituloValor and kind
// tpMoney. A lookup by the JSON name would miss it, because the key is the column.
void CriaMapaTitulo() {
  MapaTitulo = new TStringList();
  TStringList* m = MapaTitulo;
  Coluna(m, "LOCAL_PAGAMENTO", "TituloLocalPagamento");
  Coluna(m, "CONTA_CORRENTE_DEFAULT", "CedenteContaNumero");
  Coluna(m, "DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV");
  Coluna(m, "ID_ESPECIE_COBRANCA", "CedenteConvenioNumero");
  Coluna(m, "CODIGO_BANCO", "CedenteContaCodigoBanco");
  Coluna(m, "CNPJ_CLIENTE", "SacadoCPFCNPJ");
  Coluna(m, "EMAIL_FINANCEIRO", "SacadoEmail");
  Coluna(m, "ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero");
  Coluna(m, "BAIRRO", "SacadoEnderecoBairro");
  Coluna(m, "CEP", "SacadoEnderecoCep");
  Coluna(m, "CIDADE", "SacadoEnderecoCidade");
  Coluna(m, "COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento");
  Coluna(m, "ENDERECO", "SacadoEnderecoLogradouro");
  // Column and JSON field have the same name in this entry, so the dataset has to offer a column
  // called exactly that.
  Coluna(m, "SacadoEnderecoPais", "SacadoEnderecoPais");
  Coluna(m, "UF", "SacadoEnderecoUf");
  Coluna(m, "NOME_CLIENTE", "SacadoNome");
  Coluna(m, "SacadoTelefone", "SacadoTelefone");
  Coluna(m, "SacadoCelular", "SacadoCelular");
  Coluna(m, "DATA_EMISSAO", "TituloDataEmissao");
  Coluna(m, "DATA_VENCIMENTO", "TituloDataVencimento");
  Coluna(m, "NUMERO_TITULO_BANCO", "TituloNossoNumero");
  Coluna(m, "NUMERO_TITULO", "TituloNumeroDocumento");
  Coluna(m, "VALOR", "TituloValor", tpMoney);
  Coluna(m, "ACEITE_COBRANCA", "TituloAceite");
  Coluna(m, "TituloDocEspecie", "TituloDocEspecie");
  SemColuna(m, "TituloCodDesconto");
  Coluna(m, "DATA_DESCONTO", "TituloDataDesconto");
  Coluna(m, "DESCONTO", "TituloValorDescontoTaxa");
  for (const char* api : {"TituloCodDesconto2", "TituloDataDesconto2", "TituloValorDescontoTaxa2",
                          "TituloCodigoJuros", "TituloDataJuros", "TituloValorJuros"})
    SemColuna(m, api);
  Coluna(m, "TituloCodigoMulta", "TituloCodigoMulta");
  Coluna(m, "TituloDataMulta", "TituloDataMulta");
  Coluna(m, "MULTA", "TituloValorMultaTaxa");
  Coluna(m, "TituloCodProtesto", "TituloCodProtesto");
  Coluna(m, "DIAS_PROTESTO", "TituloPrazoProtesto");
  for (const char* api :
       {"TituloCodBaixaDevolucao", "TituloPrazoBaixa", "TituloSacadorAvalista",
        "TituloSacadorAvalistaEndereco", "TituloSacadorAvalistaCidade", "TituloSacadorAvalistaCEP",
        "TituloSacadorAvalistaUF", "TituloInscricaoSacadorAvalista", "TituloEmissaoBoleto", "TituloCategoria",
        "TituloPostagemBoleto", "TituloCodEmissaoBloqueto", "TituloOutrosAcrescimos",
        "TituloInformacoesAdicionais", "TituloInstrucoes", "TituloParcela", "TituloVariacaoCarteira",
        "TituloCodigoReferencia", "TituloTipoCobranca"})
    SemColuna(m, api);
}

void CriaMapaTipoImpressao() {
  MapaTipoImpressao = new TStringList();
  Adiciona(MapaTipoImpressao, "TIPO_IMPRESSAO_PLUGBOLETO", "TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao",
           tpInteger);
}

void CriaMapaCedente() {
  MapaCedente = new TStringList();
  for (const char* k :
       {"CedenteRazaoSocial", "CedenteNomeFantasia", "CedenteCPFCNPJ", "CedenteEnderecoLogradouro",
        "CedenteEnderecoNumero", "CedenteEnderecoComplemento", "CedenteEnderecoBairro", "CedenteEnderecoCEP",
        "CedenteEnderecoCidadeIBGE", "CedenteTelefone", "CedenteEmail"})
    SoTipo(MapaCedente, k, tpString);
}

void CriaMapaConta() {
  MapaConta = new TStringList();
  for (const char* k : {"ContaCodigoBanco", "ContaAgencia", "ContaAgenciaDV", "ContaNumero", "ContaNumeroDV",
                        "ContaTipo", "ContaCodigoBeneficiario", "ContaCodigoEmpresa"})
    SoTipo(MapaConta, k, tpString);
  // The loop above marks its fields as text, so a yes/no field needs its own line with tpBoolean.
  SoTipo(MapaConta, "ContaValidacaoAtiva", tpBoolean);
  SoTipo(MapaConta, "ContaImpressaoAtualizada", tpBoolean);
}

void CriaMapaConvenio() {
  MapaConvenio = new TStringList();
  TStringList* m = MapaConvenio;
  for (const char* k :
       {"ConvenioNumero", "ConvenioDescricao", "ConvenioCarteira", "ConvenioEspecie", "ConvenioPadraoCNAB"})
    SoTipo(m, k, tpString);
  SoTipo(m, "ConvenioReiniciarDiariamente", tpBoolean);
  SoTipo(m, "ConvenioNumeroRemessa", tpString);
  SoTipo(m, "ConvenioUtilizaVan", tpBoolean);
  SoTipo(m, "Conta", tpInteger);
  SoTipo(m, "ConvenioDensidaDeRemessa", tpInteger);
  for (const char* k : {"ConvenioApiId", "ConvenioApiKey", "ConvenioApiSecret", "ConvenioEstacao"})
    SoTipo(m, k, tpString);
  SoTipo(m, "ConvenioNossoNumeroBanco", tpBoolean);
}

// The pointer comes by reference so that it can be set to null at the end. That makes a second
// call harmless and lets the tables be built again later.
void LiberaMapa(TStringList*& Mapa) {
  if (Mapa == nullptr) return;
  for (int i = 0; i < Mapa->Count(); ++i) {
    try {
      delete Mapa->Objects(i);
      // The slot is emptied right after the delete, so the list does not keep a pointer to a freed
      // item.
      Mapa->SetObjects(i, nullptr);
    } catch (...) {
      // one item that fails to go must not keep the others alive
    }
  }
  delete Mapa;
  Mapa = nullptr;
}

}  // namespace

void UDeDadosParaJSON_Initialization() {
  // The title table is created first and stands for all five: while it exists, a further call does
  // nothing, so repeated calls neither leak nor duplicate entries.
  if (MapaTitulo != nullptr) return;
  CriaMapaTitulo();
  CriaMapaTipoImpressao();
  CriaMapaCedente();
  CriaMapaConta();
  CriaMapaConvenio();
}

// Pointers obtained from ItemDoMapa become invalid here, so nothing may keep using them after this
// call.
void UDeDadosParaJSON_Finalization() {
  LiberaMapa(MapaTitulo);
  LiberaMapa(MapaTipoImpressao);
  LiberaMapa(MapaCedente);
  LiberaMapa(MapaConta);
  LiberaMapa(MapaConvenio);
}

// Returns null both for a table that has not been built and for an unknown key, so callers must
// test the result. The item still belongs to the table and must not be deleted by the caller.
TDeDadosParaJSON* ItemDoMapa(const TStringList* Mapa, const std::string& Chave) {
  if (Mapa == nullptr) return nullptr;
  int i = Mapa->IndexOf(Chave);
  if (i < 0) return nullptr;
  // The cast is unchecked. It holds for the five tables because Adiciona attaches only
  // TDeDadosParaJSON objects; a list filled in another way must keep to the same rule.
  return static_cast<TDeDadosParaJSON*>(Mapa->Objects(i));
}
