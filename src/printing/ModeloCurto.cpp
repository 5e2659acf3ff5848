#include "printing/ModeloCurto.h"

#include <memory>

#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"
#include "printing/ConsultasCertificado.h"
#include "printing/Rotinas.h"

namespace modelo_curto {
namespace {

const char* const kVerificacao[] = {
    "  FROM KORVA_MAT.NOTA_SAIDA         NOTA,",
    "       KORVA_VEN.ITEM_SAIDA_PRODUTO ITEM,",
    "       KORVA_VEN.PRODUTO            PROD",
    " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
    "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
    "   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE=0)",
};

const char* const kCarimboItens[] = {
    "               AND IP.SEQUENCIAL_PEDIDO IN (select numero from korva.clausula_in where chave = 0))",
};
constexpr auto kCarimbo =
    consultas_certificado::MontaCarimbo("FOR REG IN (SELECT LE.ID_LOTE_ENTRADA", kCarimboItens);

using consultas_certificado::NovaQuery;

// One document: the routine's working state and its nested trailer.
class Impressao {
 public:
  Impressao(TF_CertificadoInspecao* form, const Modelo& m) : f_(form), m_(m) {}

  void Executa() {
    if (!m_.ObservacaoDaPrimeiraLinha) return Corre();
    // The run's observation is joined to Memo1 for the print only; every way out leaves
    // Memo1 as the run's end does.
    const std::string guardada = JuntaLinhas(f_->Memo1->Text());
    try {
      Corre();
    } catch (...) {
      f_->Memo1->SetText(JuntaLinhas(guardada));
      throw;
    }
    f_->Memo1->SetText(JuntaLinhas(guardada));
  }

 private:
  void Corre() {
    comestivel_ = m_.PrimeiraLinhaVerificacao ? VerificaComestivel() : 1;
    geo_ = (!m_.EscolheLayout || comestivel_ == 1) ? m_.Comestivel : m_.NaoComestivel;
    base_ = m_.BaseMetodoC && rodape_janela::MetodoC() ? -10 : 0;
    linha_ = geo_.PrimeiraLinha;
    ZeraTotais();

    TQuery* q = f_->Q_Relatorio;
    q->First();
    consignatario1_ = q->IsEmpty() ? std::string() : Campo("CONSIGNATARIO");
    destino1_ = q->IsEmpty() ? std::string() : Campo("DESTINO");
    if (m_.Consignatario != Regra::PrimeiraLinha)
      consignatario1_ = PeloEdit(f_->edit_consignatario, "CONSIGNATARIO");
    if (m_.RemetenteDoEdit) {
      remetente_ = PeloEdit(f_->edit_remetente, "REMETENTE");
      embarcador_ = PeloEdit(f_->edit_embarcador, "EMBARCADOR");
      emissao_ = f_->edit_data_emissao->Date() > 0 ? f_->edit_data_emissao->Date() : Date();
    }
    if (m_.ObservacaoDaPrimeiraLinha && !q->IsEmpty()) {
      std::string obs = Trim(Campo("OBSERVACAO_CERTIFICADO"));
      if (!obs.empty())
        f_->Memo1->SetText(Trim(Trim(f_->Memo1->Text()) + " " + Campo("OBSERVACAO_CERTIFICADO")));
    }
    tipo_ = f_->AdrockRadioGroup1->ItemIndex() == 0 ? "G" : "C";
    if (!q->IsEmpty()) CarimbaLotes();

    while (!q->Eof()) {
      VerificaQuebra();
      int s = geo_.Deslocamento + base_;
      Imp(linha_, m_.ColunaDescricao + (m_.BaseMetodoC ? base_ : 0), Campo("DESCRICAO"));
      Imp(linha_, m_.ColunaPeso + s, Alinha(m_.PesoCorpo, q->FieldByName("PESO")->AsFloat()));
      Imp(linha_, m_.ColunaQuantidade + s,
          Alinha(m_.QuantidadeCorpo, q->FieldByName("QUANTIDADE")->AsFloat()));
      Imp(linha_, m_.ColunaNatureza + s, Campo("NATUREZA_VOLUME"));
      quantidade_ += q->FieldByName("QUANTIDADE")->AsFloat();
      peso_ += q->FieldByName("PESO")->AsFloat();
      q->Next();
      ultimaLinha_ = linha_;
      ++impressas_;
      ++linha_;
      f_->UltimoConsignatario = consignatario1_;
      f_->UltimoDestino = destino1_;
      f_->QuantidadeTotal = quantidade_;
      f_->PesoTotal = peso_;
      VerificaDiversos(f_);
    }

    switch (m_.Fim) {
      case Fecho::FatiasPreenchidas:
        FatiasPreenchidas();
        break;
      case Fecho::LinhasMemo:
        Separador();
        LinhasMemo();
        break;
      case Fecho::FatiasMemo:
        if (m_.Finalizado && impressas_ >= 10) Imp(ultimaLinha_, m_.ColunaContinua + base_, "FINALIZADO   ");
        Separador();
        FatiasMemo();
        break;
    }
    RodapePagina();
  }

  void FatiasPreenchidas() {
    std::string obs =
        JuntaLinhas(Trim(f_->edObsGeral->Text()) + Trim(f_->Memo1->Text()) + Trim(f_->DBMemo1->Text()));
    if (!Trim(obs).empty()) obs = "OBS: " + obs;
    const int largura = m_.LarguraObservacao;
    while (!obs.empty()) {
      VerificaQuebra();
      std::string fatia = Copy(obs, 1, largura);
      fatia += ReplicaCaractere(u'*', largura - Length(fatia));
      obs = Delete(obs, 1, largura);
      Imp(linha_, m_.ColunaObservacao, fatia);
      ++linha_;
    }
    while (Usadas() < geo_.TamanhoCorpo) {
      Imp(linha_, m_.ColunaObservacao, ReplicaCaractere(u'*', largura));
      ++linha_;
    }
  }

  void Separador() {
    if (f_->Memo1->Lines().Count() == 0 && Usadas() >= m_.SeparadorAbaixoDe) return;
    VerificaQuebra();
    if (linha_ == geo_.PrimeiraLinha) return;
    Imp(linha_, m_.ColunaSeparador + base_, ReplicaCaractere(u'*', m_.LarguraSeparador), kAtributoData);
    ++linha_;
  }

  void LinhasMemo() {
    const TStringList& linhas = f_->Memo1->Lines();
    for (int i = 0; i < linhas.Count(); ++i) {
      VerificaQuebra();
      if (i == 0 || linha_ == geo_.PrimeiraLinha) Imp(linha_, m_.ColunaObservacao, "OBS : ", kAtributoData);
      Imp(linha_, m_.ColunaObservacao, "      " + linhas[i], kAtributoData);
      ++linha_;
    }
  }

  // Counted and cut on the trimmed text, so leading blanks or an empty first line cost
  // nothing at the end.
  void FatiasMemo() {
    const std::string obs = Trim(f_->Memo1->Text());
    const int largura = m_.LarguraObservacao;
    for (int k = 0; k < 3 && Length(obs) > k * largura; ++k) {
      VerificaQuebra();
      Imp(linha_, m_.ColunaObservacao + base_,
          RemoveQuebraLinha(f_, Trim(Copy(obs, k * largura + 1, largura))));
      ++linha_;
    }
  }

  std::string PeloEdit(TEdit* edit, const char* coluna) const {
    std::string t = edit->Text();
    if (Trim(t).empty()) return f_->Q_Relatorio->IsEmpty() ? std::string() : Campo(coluna);
    return m_.Consignatario == Regra::EditAparado && edit == f_->edit_consignatario ? Trim(t) : t;
  }

  void VerificaQuebra() {
    if (m_.QuebraPagina && Usadas() == geo_.TamanhoCorpo) QuebraPagina();
  }

  void RodapePagina() {
    if (!m_.RodapePagina) return Rodape();
    rodape_janela::Contexto c;
    c.Peso = peso_;
    c.Quantidade = quantidade_;
    c.Consignatario = consignatario1_;
    c.Remetente = remetente_;
    c.Embarcador = embarcador_;
    c.RemetenteProprio = m_.RemetenteDoEdit;
    c.Data = emissao_;
    m_.RodapePagina(f_, c);
  }

  int VerificaComestivel() {
    auto q = NovaQuery();
    q->SQL()->Add(m_.PrimeiraLinhaVerificacao);
    for (const char* l : kVerificacao) q->SQL()->Add(l);
    consultas_certificado::ExigeProdutos(*q);
    return q->FieldByName("COMESTIVEL")->AsInteger();
  }

  void CarimbaLotes() {
    auto q = NovaQuery();
    for (const char* l : kCarimbo) q->SQL()->Add(l == kCarimbo[1] && m_.LinhaCarimbo ? m_.LinhaCarimbo : l);
    q->ParamByName("TIPO_DOCUMENTO")->SetAsString(tipo_);
    q->ParamByName("NUMERO_DOCUMENTO")->SetAsInteger(f_->NumeroDocumento);
    q->ExecSQL();
  }

  int Usadas() const { return linha_ - geo_.PrimeiraLinha; }
  void ZeraTotais() { quantidade_ = peso_ = 0; }
  std::string Campo(const char* nome) const { return f_->Q_Relatorio->FieldByName(nome)->AsString(); }
  static std::string Alinha(const Numero& n, double v) {
    return AlinhaDireita(FormatFloat(n.Mascara, v), n.Largura);
  }
  void Imp(int linha, int coluna, const std::string& texto, int atributo = kAtributo) {
    f_->RDprint1->ImpF(linha, coluna, texto, atributo, TRDprint::DefaultColor);
  }

  void QuebraPagina() {
    RodapePagina();
    if (m_.ContinuaNaUltimaLinha) {
      Imp(ultimaLinha_, m_.ColunaContinua + base_, "CONTINUA...");
    } else if (m_.ColunaContinua != 0) {
      Imp(linha_, m_.ColunaContinua, "CONTINUA...");
    }
    linha_ = geo_.PrimeiraLinha;
    f_->RDprint1->NovaPagina();
    ZeraTotais();
  }

  bool Vale(Quando c) const {
    switch (c) {
      case Quando::Comestivel:
        return comestivel_ == 1;
      case Quando::NaoComestivel:
        return comestivel_ != 1;
      default:
        return true;
    }
  }

  std::string Parte(const std::string& edit, const char* coluna) const {
    return f_->CheckBox2->Checked() ? edit : Campo(coluna);
  }

  void Rodape() {
    if (m_.RodapeSempreDesce || comestivel_ == 0) ++linha_;
    const int L = linha_;
    TDateTime hoje = Date();
    for (const ItemRodape& it : m_.Rodape) {
      if (!Vale(it.Condicao)) continue;
      int linha = L + it.Linha;
      int coluna = it.Coluna + (it.Desloca ? geo_.Deslocamento : 0);
      std::string texto;
      switch (it.Item) {
        case Conteudo::Notas:
          texto = f_->edit_notas->Text().empty() ? Campo("NOTAS") : f_->edit_notas->Text();
          break;
        case Conteudo::Serie:
          texto = f_->edSerie->Text();
          break;
        case Conteudo::PesoTotal:
          texto = Alinha(m_.PesoRodape, peso_);
          break;
        case Conteudo::QuantidadeTotal:
          texto = Alinha(m_.QuantidadeRodape, quantidade_);
          break;
        case Conteudo::Grau:
          texto = f_->edGrau1->Text() + " " + f_->edGrau2->Text();
          break;
        case Conteudo::PontoEmbarque:
          texto = Parte(f_->edtPontoEmbarque->Text(), "PONTO_EMBARQUE");
          break;
        case Conteudo::Marca:
          texto = Parte(f_->edtMarca->Text(), "MARCA");
          break;
        case Conteudo::Origem:
          if (f_->CheckBox2->Checked()) {
            texto = f_->edtEstabelecimentoOrigem->Text();
          } else if (!Campo("ESTABELECIMENTO_ORIGEM").empty()) {
            texto = Campo("ESTABELECIMENTO_ORIGEM");
          } else {
            texto = Campo("MARCA") + " - S.I.F " + Campo("SIF");
          }
          break;
        case Conteudo::Rodoviario:
          texto = "RODOVIARIO - " + Campo("PLACA_VEICULO");
          break;
        case Conteudo::HoraLacre:
          if (f_->AdrockDateTimeEdit3->Time() == 0) continue;
          texto = FormatDateTime(FormatSettings.LongTimeFormat, f_->AdrockDateTimeEdit3->Time());
          break;
        case Conteudo::NumeroLacre:
          texto = Campo("NUMERO_LACRE");
          break;
        case Conteudo::Remetente:
          texto = Parte(f_->edtRemetente->Text(), "REMETENTE");
          break;
        case Conteudo::Consignatario:
          texto = !f_->edit_consignatario->Text().empty() ? f_->edit_consignatario->Text()
                  : f_->Diversos                          ? "DIVERSOS"
                                                          : consignatario1_;
          break;
        case Conteudo::Embarcador:
          texto = Parte(f_->edtEmbarcador->Text(), "EMBARCADOR");
          break;
        case Conteudo::Destino:
          texto = !f_->edit_destino->Text().empty() ? f_->edit_destino->Text()
                  : f_->Diversos                    ? "DIVERSOS"
                                                    : Campo("DESTINO");
          break;
        case Conteudo::Vias:
          texto = FormatFloat("00", f_->edVias->Value());
          break;
        case Conteudo::Cidade:
          texto = AlinhaDireita(f_->Q_Empresa->FieldByName("CIDADE")->AsString() + ",", 30);
          break;
        case Conteudo::Dia:
          texto = FormatDateTime("DD", hoje);
          break;
        case Conteudo::Mes:
          texto = NomeMes(static_cast<uint8_t>(DecompoeDataHora(hoje).Mes));
          break;
        case Conteudo::Ano:
          texto = FormatDateTime("YY", hoje);
          break;
        case Conteudo::ReabreSIF:
          f_->Q_SIF->Close();
          f_->Q_SIF->Open();
          continue;
      }
      Imp(linha, coluna, texto, it.Atributo);
    }
  }

  TF_CertificadoInspecao* f_;
  const Modelo& m_;
  int comestivel_ = 0;
  Geometria geo_{};
  int linha_ = 0;
  int base_ = 0;
  int ultimaLinha_ = 0;
  int impressas_ = 0;
  std::string remetente_;
  std::string embarcador_;
  TDateTime emissao_ = 0;
  double quantidade_ = 0;
  double peso_ = 0;
  std::string consignatario1_;
  std::string destino1_;
  std::string tipo_;
};

}  // namespace

void Imprime(TF_CertificadoInspecao* Form, const Modelo& m) {
  Impressao(Form, m).Executa();
}

}  // namespace modelo_curto
