// The sale tab of the order detail window: the lookups of its code fields, the country
// and payment-form exits, the pre-payment choice and the text pickers.
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

using Detalhe = TF_OrdemVendaExportacaoDetalhe;

// A whole number of the row written into a lookup's text.
std::string Inteiro(TField* f) {
  return std::to_string(static_cast<long long>(f->AsFloat()));
}

bool Vazio(TField* f) {
  return f->IsNull() || Trim(f->AsString()).empty();
}

TDBEdit* Edit(TComponent* owner, TWinControl* parent, const std::string& nome, const std::string& campo,
              int maximo = 0) {
  auto* e = NewControl<TDBEdit>(owner, parent, nome);
  e->SetDataField(campo);
  e->MaxLength = maximo;
  e->TabStop = true;
  return e;
}

TDBMemo* Memo(TComponent* owner, TWinControl* parent, const std::string& nome, const std::string& campo,
              int maximo) {
  auto* m = NewControl<TDBMemo>(owner, parent, nome);
  m->SetDataField(campo);
  m->MaxLength = maximo;
  m->ScrollBars = ssVertical;
  m->TabStop = true;
  return m;
}

TSpeedButton* Botao(TComponent* owner, TWinControl* parent, const std::string& nome, const std::string& dica,
                    TNotifyEvent onClick) {
  auto* b = NewControl<TSpeedButton>(owner, parent, nome);
  b->SetCaption("...");
  b->Hint = dica;
  b->ShowHint = true;
  b->OnClick = std::move(onClick);
  return b;
}

TcxDBSpinEdit* Ano(TComponent* owner, TWinControl* parent, const std::string& nome,
                   const std::string& campo) {
  auto* s = NewControl<TcxDBSpinEdit>(owner, parent, nome);
  s->DataBinding.SetDataField(campo);
  s->Properties.MinValue = 2003;
  s->Properties.MaxValue = 2100;
  s->TabStop = true;
  return s;
}

TDBLookupComboBox* Semana(TComponent* owner, TWinControl* parent, const std::string& nome,
                          const std::string& campo) {
  auto* c = NewControl<TDBLookupComboBox>(owner, parent, nome);
  c->SetDataField(campo);
  c->KeyField = "NUMERO_SEMANA";
  c->ListField = "SEMANA";
  c->TabStop = true;
  return c;
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

void Detalhe::CriaCamposVenda() {
  auto clique = [this](void (Detalhe::*h)(TObject*)) { return [this, h](TObject* s) { (this->*h)(s); }; };
  auto tecla = [this](void (Detalhe::*h)(TObject*, uint16_t&, TShiftState)) {
    return [this, h](TObject* s, uint16_t& k, TShiftState sh) { (this->*h)(s, k, sh); };
  };

  // "Negociação"
  b_cliente =
      Botao(this, tabNegociacao, "b_cliente", "Pesquisa Importador", clique(&Detalhe::b_clienteClick));
  b_consignatario = Botao(this, tabNegociacao, "b_consignatario", "Pesquisa Consignatário",
                          clique(&Detalhe::b_consignatarioClick));
  b_notificado =
      Botao(this, tabNegociacao, "b_notificado", "Pesquisa Notificado", clique(&Detalhe::b_notificadoClick));
  b_despachante = Botao(this, tabNegociacao, "b_despachante", "Pesquisa Despachante",
                        clique(&Detalhe::b_despachanteClick));
  b_Comprador =
      Botao(this, tabNegociacao, "b_Comprador", "Pesquisa Comprador", clique(&Detalhe::b_CompradorClick));
  b_agente->OnClick = clique(&Detalhe::b_agenteClick);
  dbeReferenciaFrigorifico =
      Edit(this, tabNegociacao, "dbeReferenciaFrigorifico", "NUMERO_REFERENCIA_FRIGORIFICO");
  dbeReferenciaCliente = Edit(this, tabNegociacao, "dbeReferenciaCliente", "NUMERO_REFERENCIA_CLIENTE");
  dbeMarca = Edit(this, tabNegociacao, "dbeMarca", "MARCA");
  dbeMarca->CharCase = ecUpperCase;
  dbeShipper = Edit(this, tabNegociacao, "dbeShipper", "SHIPPER_BL");
  AdrockDBRadioGroup1 = NewControl<TDBRadioGroup>(this, tabNegociacao, "AdrockDBRadioGroup1");
  AdrockDBRadioGroup1->SetCaption("Tipo Consignatário");
  AdrockDBRadioGroup1->SetDataField("TIPO_CONSIGNATARIO");
  for (auto [titulo, valor] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Normal", "N"}, {"Ao Portador", "P"}, {"A Ordem de", "O"}}) {
    AdrockDBRadioGroup1->Items().Add(titulo);
    AdrockDBRadioGroup1->Values.Add(valor);
  }
  AdrockDBRadioGroup1->TabStop = true;
  dbmShippingMarks = Memo(this, tabNegociacao, "dbmShippingMarks", "SHIPPING_MARKS", 500);
  dbtBrand = NewControl<TDBText>(this, tabNegociacao, "dbtBrand");
  dbtBrand->DataField = "NOME_FANTASIA";
  speShipAnoInicio = Ano(this, tabNegociacao, "speShipAnoInicio", "SHIP_ANO_INICIO");
  cbShipSemanaInicio = Semana(this, tabNegociacao, "cbShipSemanaInicio", "SHIP_SEMANA_INICIO");
  speShipAnoFinal = Ano(this, tabNegociacao, "speShipAnoFinal", "SHIP_ANO_FINAL");
  cbShipSemanaFinal = Semana(this, tabNegociacao, "cbShipSemanaFinal", "SHIP_SEMANA_FINAL");

  // "Venda" header
  b_pais = Botao(this, TabDados, "b_pais", "Pesquisa País", clique(&Detalhe::b_paisClick));
  btnDestinoAbate = Botao(this, tabNegociacao, "btnDestinoAbate", "Pesquisa Destino Abate",
                          clique(&Detalhe::btnDestinoAbateClick));
  b_moeda->OnClick = clique(&Detalhe::b_moedaClick);
  btnIdioma = Botao(this, TabDados, "btnIdioma", "Pesquisa Idioma", clique(&Detalhe::btnIdiomaClick));

  // "Condições"
  b_incoterms =
      Botao(this, tabCondicao, "b_incoterms", "Pesquisa Incoterms", clique(&Detalhe::b_incotermsClick));
  dbmObservacaoIncoterms = Memo(this, tabCondicao, "dbmObservacaoIncoterms", "OBSERVACAO_INCOTERMS", 500);
  DBEdit10 = Edit(this, tabCondicao, "DBEdit10", "CODIGO_FORMA_PAGAMENTO");
  b_FormaPagamento = Botao(this, tabCondicao, "b_FormaPagamento", "Pesquisa Forma Pagamento",
                           clique(&Detalhe::b_FormaPagamentoClick));
  rgPrePagamento = NewControl<TDBRadioGroup>(this, tabCondicao, "rgPrePagamento");
  rgPrePagamento->SetCaption("Pré-Pagamento");
  rgPrePagamento->SetDataField("PRE_PAGAMENTO");
  rgPrePagamento->Items().Add("Produção");
  rgPrePagamento->Values.Add("P");
  rgPrePagamento->Items().Add("Faturamento");
  rgPrePagamento->Values.Add("F");
  rgPrePagamento->TabStop = true;
  btnPortoDestino = Botao(this, tabCondicao, "btnPortoDestino", "Pesquisa Porto Destino",
                          clique(&Detalhe::btnPortoDestinoClick));
  dbeValidity = Edit(this, tabCondicao, "dbeValidity", "VALIDITY");
  dbeTemperature = Edit(this, tabCondicao, "dbeTemperature", "TEMPERATURE");
  dbePacking = Edit(this, tabCondicao, "dbePacking", "PACKING");
  dbeInsurance = Edit(this, tabCondicao, "dbeInsurance", "INSURANCE");
  dbmObservacaoCondicao = Memo(this, tabCondicao, "dbmObservacaoCondicao", "OBSERVACAO_CONDICAO", 500);

  // "Dados Bancários"
  b_banco = Botao(this, tabDadosBancarios, "b_banco", "Pesquisa Banco", clique(&Detalhe::b_bancoClick));
  DBMemo2 = Memo(this, tabDadosBancarios, "DBMemo2", "BANCO_BRASIL", 500);
  SpeedButton13 = Botao(this, tabDadosBancarios, "SpeedButton13", "Pesquisa Observação",
                        clique(&Detalhe::SpeedButton13Click));
  DBMemo3 = Memo(this, tabDadosBancarios, "DBMemo3", "BANCO_EXTERIOR", 500);
  btnBancoCliente = Botao(this, tabDadosBancarios, "btnBancoCliente", "Pesquisa Observação",
                          clique(&Detalhe::btnBancoClienteClick));
  DBMemo4 = Memo(this, tabDadosBancarios, "DBMemo4", "BANCO_CO_RESPONSAVEL", 500);
  SpeedButton14 = Botao(this, tabDadosBancarios, "SpeedButton14", "Pesquisa Observação",
                        clique(&Detalhe::SpeedButton14Click));

  // "Exigências"
  chkExigencia = NewControl<TDBCheckBox>(this, tabExigencias, "chkExigencia");
  chkExigencia->SetCaption("Possui Exigências");
  chkExigencia->SetDataField("EXIGENCIA");
  chkExigencia->ValueChecked = "1";
  chkExigencia->ValueUnchecked = "0";
  chkExigencia->TabStop = true;
  chkRequerInspecao = NewControl<TDBCheckBox>(this, tabExigencias, "chkRequerInspecao");
  chkRequerInspecao->SetCaption("Requer Inspeção");
  chkRequerInspecao->SetDataField("REQUER_INSPECAO");
  chkRequerInspecao->ValueChecked = "1";
  chkRequerInspecao->ValueUnchecked = "0";
  chkRequerInspecao->TabStop = true;
  dbeInspetor = Edit(this, tabExigencias, "dbeInspetor", "INSPETOR");
  dbeLicencaImportacao = Edit(this, tabExigencias, "dbeLicencaImportacao", "LICENCA_IMPORTACAO");
  dbmOutrasInstrucoes = Memo(this, tabExigencias, "dbmOutrasInstrucoes", "OUTRAS_INSTRUCOES", 500);
  edtObservacaoExigencia = Memo(this, tabExigencias, "edtObservacaoExigencia", "OBSERVACAO_EXIGENCIA", 500);
  btnObservacaoExigencia = Botao(this, tabExigencias, "btnObservacaoExigencia", "Pesquisa Exigência",
                                 clique(&Detalhe::btnObservacaoExigenciaClick));

  // ---- handlers ----
  DBEdit6->OnExit = clique(&Detalhe::DBEdit6Exit);
  DBEdit10->OnExit = clique(&Detalhe::DBEdit10Exit);
  dbedtDestinoAbate->OnExit = clique(&Detalhe::dbedtDestinoAbateExit);
  DBEdit4->OnKeyDown = tecla(&Detalhe::DBEdit4KeyDown);
  DBEdit5->OnKeyDown = tecla(&Detalhe::DBEdit5KeyDown);
  DBEdit15->OnKeyDown = tecla(&Detalhe::DBEdit15KeyDown);
  DBEdit14->OnKeyDown = tecla(&Detalhe::DBEdit14KeyDown);
  dbeComprador->OnKeyDown = tecla(&Detalhe::dbeCompradorKeyDown);
  DBEdit12->OnKeyDown = tecla(&Detalhe::DBEdit12KeyDown);
  DBEdit6->OnKeyDown = tecla(&Detalhe::DBEdit6KeyDown);
  DBEdit11->OnKeyDown = tecla(&Detalhe::DBEdit11KeyDown);
  DBEdit8->OnKeyDown = tecla(&Detalhe::DBEdit8KeyDown);
  DBEdit10->OnKeyDown = tecla(&Detalhe::DBEdit10KeyDown);
  edtPortoDestino->OnKeyDown = tecla(&Detalhe::edtPortoDestinoKeyDown);
  DBEdit16->OnKeyDown = tecla(&Detalhe::DBEdit16KeyDown);
  dbedtDestinoAbate->OnKeyDown = tecla(&Detalhe::dbedtDestinoAbateKeyDown);
}

void Detalhe::LigaCamposVenda(TDataSource* Ordem) {
  for (TDBEdit* e :
       {DBEdit10, dbeReferenciaFrigorifico, dbeReferenciaCliente, dbeMarca, dbeShipper, dbeValidity,
        dbeTemperature, dbePacking, dbeInsurance, dbeInspetor, dbeLicencaImportacao})
    e->SetDataSource(Ordem);
  for (TDBMemo* m : {dbmShippingMarks, dbmObservacaoIncoterms, dbmObservacaoCondicao, DBMemo2, DBMemo3,
                     DBMemo4, dbmOutrasInstrucoes, edtObservacaoExigencia})
    m->SetDataSource(Ordem);
  for (TDBRadioGroup* g : {AdrockDBRadioGroup1, rgPrePagamento}) g->SetDataSource(Ordem);
  for (TDBCheckBox* c : {chkExigencia, chkRequerInspecao}) c->SetDataSource(Ordem);
  for (TcxDBSpinEdit* s : {speShipAnoInicio, speShipAnoFinal}) s->DataBinding.SetDataSource(Ordem);
  for (TDBLookupComboBox* c : {cbShipSemanaInicio, cbShipSemanaFinal}) {
    c->SetDataSource(Ordem);
    c->ListSource = F_OrdemVendaExportacao->dsSemanas;
  }
  for (TDBText* t : {dbtBrand, txtProforma}) t->SetDataSource(Ordem);
}

// ---- lookups ------------------------------------------------------------------------------

void Detalhe::PesquisaCodigo(TDBEdit* Campo, const char* Coluna, const std::string& Sql, TObject* Botao,
                             void (Detalhe::*Saida)(TObject*), int ResultField, int DefaultField) {
  Campo->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(Sql, ResultField, DefaultField, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  MainTable->FieldByName(Coluna)->SetValue(v);
  if (Saida != nullptr) (this->*Saida)(Botao);
}

// Importer, consignee and notified party are all picked among the clients with an entity.
constexpr const char* kSqlClientes =
    "/*PRG# 7313*/ select c.codigo_cliente \"Código\", c.razao_social \"Razão Social\"\n"
    "  from korva_fin.cliente c, korva_ven.v_entidade e\n"
    " where c.id_entidade = e.id_entidade";

void Detalhe::b_clienteClick(TObject* Sender) {
  PesquisaCodigo(DBEdit4, "CODIGO_CLIENTE", kSqlClientes, Sender, &Detalhe::DBEdit4Exit);
}

void Detalhe::b_consignatarioClick(TObject* Sender) {
  PesquisaCodigo(DBEdit5, "CODIGO_CONSIGNATARIO", kSqlClientes, Sender, &Detalhe::DBEdit5Exit);
}

void Detalhe::b_notificadoClick(TObject* Sender) {
  PesquisaCodigo(DBEdit15, "CODIGO_NOTIFICADO", kSqlClientes, Sender, &Detalhe::DBEdit15Exit);
}

void Detalhe::b_despachanteClick(TObject* Sender) {
  PesquisaCodigo(DBEdit14, "CODIGO_DESPACHANTE",
                 "/*PRG# 7313*/ select f.codigo_fornecedor \"Código\", f.razao_social \"Razão Social\"\n"
                 "  from korva_mat.fornecedor f, korva_ven.v_entidade e\n"
                 " where f.id_entidade = e.id_entidade",
                 Sender, &Detalhe::DBEdit14Exit);
}

void Detalhe::b_CompradorClick(TObject* Sender) {
  PesquisaCodigo(dbeComprador, "CODIGO_COMPRADOR",
                 "select e.id_entidade \"Código\", e.nome \"Nome\"\n"
                 "  from korva_ven.v_entidade e",
                 Sender, &Detalhe::dbeCompradorExit);
}

void Detalhe::b_agenteClick(TObject* Sender) {
  PesquisaCodigo(DBEdit12, "CODIGO_AGENTE",
                 "/*PRG# 7313*/ select r.codigo_representante \"Código\", r.razao_social \"Razão Social\"\n"
                 "  from korva_fin.representante r, korva_ven.v_entidade e\n"
                 " where r.id_entidade = e.id_entidade\n"
                 " order by r.razao_social",
                 Sender, &Detalhe::DBEdit12Exit);
}

void Detalhe::b_paisClick(TObject* Sender) {
  PesquisaCodigo(DBEdit6, "CODIGO_PAIS",
                 "/*PRG# 7313*/ select codigo_pais \"Código\", descricao \"Nome\"\n"
                 "  from korva_fis.pais",
                 Sender, &Detalhe::DBEdit6Exit);
}

void Detalhe::b_moedaClick(TObject* Sender) {
  PesquisaCodigo(DBEdit11, "CODIGO_MOEDA",
                 "/*PRG# 7313*/ select codigo_indice \"Código\", descricao \"Descrição\"\n"
                 "  from korva_fin.indice",
                 Sender, &Detalhe::DBEdit11Exit);
}

void Detalhe::b_incotermsClick(TObject* Sender) {
  PesquisaCodigo(DBEdit8, "CODIGO_INCOTERMS",
                 "/*PRG# 7313*/ select codigo_incoterms \"Código\", descricao \"Descrição\"\n"
                 "  from korva_ven.incoterms",
                 Sender, &Detalhe::DBEdit8Exit);
}

void Detalhe::b_FormaPagamentoClick(TObject* Sender) {
  PesquisaCodigo(
      DBEdit10, "CODIGO_FORMA_PAGAMENTO",
      "/*PRG# 7313*/ select f.codigo_forma_pagamento \"Código\", f.descricao \"Descrição\"\n"
      "  from korva_ven.forma_pagamento_exportacao f\n"
      " where (NVL(F.TODAS_EMPRESAS,1) = 1\n"
      "        or exists (select 1 from korva_ven.forma_pagamento_exportacao_emp fe\n"
      "                    where fe.id_forma_pagamento_exportacao = f.id_forma_pagamento_exportacao\n"
      "                      and fe.codigo_empresa = " +
          Inteiro(MainTable->FieldByName("codigo_empresa")) + "))",
      Sender, &Detalhe::DBEdit10Exit);
}

void Detalhe::btnPortoDestinoClick(TObject* Sender) {
  TField* pais = MainTable->FieldByName("CODIGO_PAIS");
  if (Vazio(pais)) {
    MessageDlg("Informe o País de Origem!", mtError, {mbOK}, 0);
    return;
  }
  PesquisaCodigo(edtPortoDestino, "porto_destino",
                 "/*PGR# 8564*/ select p.sequencial_porto \"Código\", p.descricao \"Porto\"\n"
                 "  from korva_ven.porto p, korva_fis.pais pais\n"
                 " where p.id_pais = pais.id_pais\n"
                 "   and pais.codigo_pais = " +
                     Inteiro(pais),
                 Sender, &Detalhe::edtPortoDestinoExit);
}

void Detalhe::b_bancoClick(TObject* Sender) {
  PesquisaCodigo(DBEdit16, "CODIGO_BANCO",
                 "/*PRG# 7313*/ select codigo_banco \"Código\", nome \"Nome\"\n"
                 "  from korva_fin.banco",
                 Sender, &Detalhe::DBEdit16Exit);
}

void Detalhe::btnIdiomaClick(TObject* Sender) {
  PesquisaCodigo(edtIdioma, "ID_IDIOMA",
                 "select i.id_idioma \"Código\", i.descricao \"Descrição\"\n"
                 "  from korva_pcp.idioma i",
                 Sender, &Detalhe::edtIdiomaExit);
}

// ---- F3 -----------------------------------------------------------------------------------

namespace {

void F3(uint16_t Key, TSpeedButton* Botao) {
  if (Key == VK_F3 && Botao->Enabled()) Botao->Click();
}

}  // namespace

void Detalhe::DBEdit4KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_cliente);
}
void Detalhe::DBEdit5KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_consignatario);
}
void Detalhe::DBEdit15KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_notificado);
}
void Detalhe::DBEdit14KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_despachante);
}
void Detalhe::dbeCompradorKeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_Comprador);
}
void Detalhe::DBEdit12KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_agente);
}
void Detalhe::DBEdit6KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_pais);
}
void Detalhe::DBEdit11KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_moeda);
}
void Detalhe::DBEdit8KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_incoterms);
}
void Detalhe::DBEdit10KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_FormaPagamento);
}
void Detalhe::edtPortoDestinoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, btnPortoDestino);
}
void Detalhe::DBEdit16KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_banco);
}
void Detalhe::dbedtDestinoAbateKeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, btnDestinoAbate);
}

// ---- exits --------------------------------------------------------------------------------

void Detalhe::Escreve(const char* Coluna, const Variant& Valor) {
  TField* f = MainTable->FieldByName(Coluna);
  if (f->IsNull() == Valor.IsNullOrEmpty() && (f->IsNull() || f->AsString() == VarToStr(Valor))) return;
  if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) return;  // a locked window
  f->SetValue(Valor.IsNullOrEmpty() ? Variant::Null() : Valor);
}

void Detalhe::LiberaDestinoAbate(bool Livre) {
  dbedtDestinoAbate->SetReadOnly(!Livre);
  dbedtDestinoAbate->Color = Livre ? clWindow : clBtnFace;
  btnDestinoAbate->SetEnabled(Livre);
}

void Detalhe::DBEdit6Exit(TObject* Sender) {
  TField* pais = MainTable->FieldByName("codigo_pais");
  if (pais->IsNull() || pais->AsFloat() == 0) {
    Escreve("ID_DESTINO_ABATE", Variant::Null());
    Escreve("DESCRICAO_DESTINO_ABATE", Variant::Null());
    LiberaDestinoAbate(true);
    return;
  }
  const Variant nome = BuscaValor("korva_fis.pais", "descricao", "codigo_pais", "", pais->Value());
  if (nome.IsNull()) {
    MessageDlg("País não cadastrado no Sistema", mtWarning, {mbOK}, 0);
    for (const char* c : {"DESCRICAO_PAIS", "codigo_pais", "ID_DESTINO_ABATE", "DESCRICAO_DESTINO_ABATE"})
      Escreve(c, Variant::Null());
    LiberaDestinoAbate(true);
    return;
  }
  Escreve("descricao_pais", nome);
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  // Ordered by description, so that the destination offered first is always the same one.
  q->SQL()->SetText(
      "select d.id_destino_abate, d.descricao, count(1) over() qtde\n"
      "  from korva_pec.destino_abate_pais dp, korva_pec.destino_abate d, korva_fis.pais p\n"
      " where dp.id_destino_abate = d.id_destino_abate\n"
      "   and dp.id_pais = p.id_pais\n"
      "   and d.ativo = 1\n"
      "   and p.codigo_pais = :codigo_pais\n"
      " order by d.descricao, d.id_destino_abate");
  q->ParamByName("codigo_pais")->SetValue(pais->Value());
  q->Open();
  const int qtde = q->IsEmpty() ? 0 : q->FieldByName("qtde")->AsInteger();
  if (qtde == 0) {
    Escreve("ID_DESTINO_ABATE", Variant::Null());
    Escreve("DESCRICAO_DESTINO_ABATE", Variant::Null());
  } else {
    // With several, a destination already chosen among them stays.
    if (qtde > 1) {
      const std::string atual = MainTable->FieldByName("ID_DESTINO_ABATE")->AsString();
      for (q->First(); !q->Eof() && !atual.empty(); q->Next())
        if (q->FieldByName("id_destino_abate")->AsString() == atual) break;
      if (q->Eof()) q->First();
    }
    Escreve("ID_DESTINO_ABATE", q->FieldByName("id_destino_abate")->Value());
    Escreve("DESCRICAO_DESTINO_ABATE", q->FieldByName("descricao")->Value());
  }
  LiberaDestinoAbate(qtde != 1);
  dbedtDestinoAbateExit(Sender);
}

namespace {

// The destination markets offered to an order of a country: the country's code is the
// row's number, written as a whole number.
std::string MercadosDoPais(TField* Pais) {
  return "d.tipo_destino = 'D'\n"
         "   and nvl(d.ativo, 1) = 1\n"
         "   and exists (select 1\n"
         "                 from korva_pec.destino_abate_pais dp, korva_fis.pais p\n"
         "                where dp.id_destino_abate = d.id_destino_abate\n"
         "                  and dp.id_pais = p.id_pais\n"
         "                  and p.codigo_pais = " +
         Inteiro(Pais) + ")";
}

// Moving the focus from inside the exit leaves the field again: that exit does nothing.
bool saindoDoDestino = false;

}  // namespace

void Detalhe::dbedtDestinoAbateExit(TObject* Sender) {
  if (saindoDoDestino) return;
  struct Guarda {
    Guarda() { saindoDoDestino = true; }
    ~Guarda() { saindoDoDestino = false; }
  } guarda;
  TField* destino = MainTable->FieldByName("ID_DESTINO_ABATE");
  if (destino->IsNull() || destino->AsFloat() == 0) {
    for (const char* c : {"DESCRICAO_DESTINO_ABATE", "EXIGE_CONTROLE_CONTRA_MARCA",
                          "QUANTIDADE_MAXIMA_VOLUME", "QUANTIDADE_MAXIMA_PESO"})
      Escreve(c, Variant::Null());
  } else {
    TField* pais = MainTable->FieldByName("CODIGO_PAIS");
    if (pais->IsNull() || Trim(pais->AsString()).empty()) {
      MessageDlg("Informe o País", mtWarning, {mbOK}, 0);
      if (DBEdit6->CanFocus()) DBEdit6->SetFocus();
      Abort();
    }
    const std::unique_ptr<TParams> mercado =
        BuscaRegistro("korva_pec.destino_abate d",
                      "d.descricao, d.exige_controle_contra_marca, d.volume_maximo_contra_marca, "
                      "d.peso_maximo_contra_marca",
                      "d.id_destino_abate", MercadosDoPais(pais), destino->Value());
    if (mercado != nullptr) {
      auto valor = [&mercado](const char* c) {
        const std::string t = mercado->ParamByName(c)->AsString();
        return t.empty() ? Variant::Null() : Variant(t);
      };
      Escreve("DESCRICAO_DESTINO_ABATE", valor("DESCRICAO"));
      Escreve("EXIGE_CONTROLE_CONTRA_MARCA", valor("EXIGE_CONTROLE_CONTRA_MARCA"));
      // A market without counter-marks leaves the order's limits as they were.
      if (MainTable->FieldByName("EXIGE_CONTROLE_CONTRA_MARCA")->AsInteger() == 1) {
        Escreve("QUANTIDADE_MAXIMA_VOLUME", valor("VOLUME_MAXIMO_CONTRA_MARCA"));
        Escreve("QUANTIDADE_MAXIMA_PESO", valor("PESO_MAXIMO_CONTRA_MARCA"));
      }
    } else {
      ShowMessage("Destino não cadastrado ou inativo!");
      for (const char* c : {"ID_DESTINO_ABATE", "DESCRICAO_DESTINO_ABATE", "EXIGE_CONTROLE_CONTRA_MARCA"})
        Escreve(c, Variant::Null());
      tbContraMarca->SetTabVisible(false);
      // Left by the user, the field keeps the focus; run by the country's exit or the
      // lookup, the exit just ends.
      if (Sender == dbedtDestinoAbate) Abort();
      return;
    }
  }
  tbContraMarca->SetTabVisible(MainTable->FieldByName("EXIGE_CONTROLE_CONTRA_MARCA")->AsInteger() == 1);
}

void Detalhe::btnDestinoAbateClick(TObject* Sender) {
  TField* pais = MainTable->FieldByName("CODIGO_PAIS");
  if (pais->IsNull() || pais->AsFloat() == 0) {
    MessageDlg("Informe um País", mtWarning, {mbOK}, 0);
    Abort();
  }
  PesquisaCodigo(dbedtDestinoAbate, "ID_DESTINO_ABATE",
                 "select d.id_destino_abate \"Código\", d.descricao \"Descrição\", d.sigla \"Sigla\"\n"
                 "  from korva_pec.destino_abate d\n"
                 " where " +
                     MercadosDoPais(pais),
                 Sender, &Detalhe::dbedtDestinoAbateExit);
}

void Detalhe::DBEdit10Exit(TObject*) {
  TField* codigo = MainTable->FieldByName("codigo_forma_pagamento");
  if (!Vazio(codigo)) {
    const Variant id = BuscaValor("korva_ven.forma_pagamento_exportacao", "id_forma_pagamento_exportacao",
                                  "codigo_forma_pagamento", "", codigo->Value());
    if (!id.IsNullOrEmpty() && id.AsFloat() > 0) {
      auto q = std::make_unique<TQuery>(nullptr);
      q->SetDatabaseName("Data_Base");
      q->SQL()->SetText(
          "select /*PRG# 7313*/ f.descricao\n"
          "  from korva_ven.forma_pagamento_exportacao f\n"
          " where f.id_forma_pagamento_exportacao = :ID_forma_pagamento_exportacao\n"
          "   and (NVL(F.TODAS_EMPRESAS,1) = 1\n"
          "        or exists (select 1 from korva_ven.forma_pagamento_exportacao_emp fe\n"
          "                    where fe.id_forma_pagamento_exportacao = f.id_forma_pagamento_exportacao\n"
          "                      and fe.codigo_empresa = :codigo_empresa))");
      q->ParamByName("ID_forma_pagamento_exportacao")->SetValue(id);
      q->ParamByName("codigo_empresa")->SetValue(MainTable->FieldByName("codigo_empresa")->Value());
      q->Open();
      Escreve("descricao_forma_pagamento",
              q->IsEmpty() ? Variant::Null() : q->FieldByName("descricao")->Value());
      DTVInvoiceVALOR_MOEDA_VENDA->SetCaption("Valor " + MainTable->FieldByName("cifra_moeda")->AsString());
    } else {
      // An unknown form, as the other unknown codes: no description, no message.
      Escreve("descricao_forma_pagamento", Variant::Null());
    }
  }
  HabilitaPrePagamento();
}

void Detalhe::HabilitaPrePagamento() {
  TField* codigo = MainTable->FieldByName("CODIGO_FORMA_PAGAMENTO");
  TField* proforma = MainTable->FindField("ID_PROFORMA");
  bool habilita = !Vazio(codigo) && (proforma == nullptr || proforma->IsNull() || proforma->AsFloat() == 0);
  if (habilita) {
    const Variant adiantamento = BuscaValor("korva_ven.forma_pagamento_exportacao", "percentual_adiantamento",
                                            "codigo_forma_pagamento", "", codigo->Value());
    habilita = !adiantamento.IsNullOrEmpty() && adiantamento.AsFloat() > 0;
  }
  rgPrePagamento->SetEnabled(habilita);
}

// ---- text pickers -------------------------------------------------------------------------

void Detalhe::btnBancoClienteClick(TObject*) {
  DBMemo3->SetFocus();
  const Variant banco = F_PesquisaGlobal5->Open(
      "/*PRG #7313*/ select o.codigo_banco \"Banco\", substr(o.observacao, 1, 250) \"Observação\"\n"
      "  from korva_ven.ordem_venda_obs_banco o",
      1, 1, 3, pgWordSearch, "");
  if (banco.IsNull()) return;
  DBMemo3->Lines().Clear();
  MainTable->FieldByName("BANCO_EXTERIOR")
      ->SetValue(BuscaValor("korva_ven.ordem_venda_obs_banco", "observacao", "codigo_banco", "", banco));
}

void Detalhe::btnObservacaoExigenciaClick(TObject*) {
  edtObservacaoExigencia->SetFocus();
  const Variant id = F_PesquisaGlobal5->Open(
      "select o.id_ORDEM_VENDA_EXIGENCIA \"Código\", substr(o.observacao, 1, 250) \"Observação\"\n"
      "  from KORVA_VEN.ORDEM_VENDA_EXIGENCIA o",
      1, 1, 3, pgWordSearch, "");
  if (id.IsNull()) return;
  edtObservacaoExigencia->Lines().Clear();
  MainTable->FieldByName("OBSERVACAO_EXIGENCIA")
      ->SetValue(
          BuscaValor("KORVA_VEN.ORDEM_VENDA_EXIGENCIA", "OBSERVACAO", "id_ORDEM_VENDA_EXIGENCIA", "", id));
}
