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
    comestivel_ = VerificaComestivel();
    geo_ = (!m_.EscolheLayout || comestivel_ == 1) ? m_.Comestivel : m_.NaoComestivel;
    linha_ = geo_.PrimeiraLinha;
    ZeraTotais();

    TQuery* q = f_->Q_Relatorio;
    q->First();
    consignatario1_ = q->IsEmpty() ? std::string() : Campo("CONSIGNATARIO");
    destino1_ = q->IsEmpty() ? std::string() : Campo("DESTINO");
    tipo_ = f_->AdrockRadioGroup1->ItemIndex() == 0 ? "G" : "C";
    if (!q->IsEmpty()) CarimbaLotes();

    while (!q->Eof()) {
      if (Usadas() == geo_.TamanhoCorpo) QuebraPagina();
      int s = geo_.Deslocamento;
      Imp(linha_, m_.ColunaDescricao, Campo("DESCRICAO"));
      Imp(linha_, m_.ColunaPeso + s, Alinha(m_.PesoCorpo, q->FieldByName("PESO")->AsFloat()));
      Imp(linha_, m_.ColunaQuantidade + s,
          Alinha(m_.QuantidadeCorpo, q->FieldByName("QUANTIDADE")->AsFloat()));
      Imp(linha_, m_.ColunaNatureza + s, Campo("NATUREZA_VOLUME"));
      quantidade_ += q->FieldByName("QUANTIDADE")->AsFloat();
      peso_ += q->FieldByName("PESO")->AsFloat();
      q->Next();
      ++linha_;
      f_->UltimoConsignatario = consignatario1_;
      f_->UltimoDestino = destino1_;
      f_->QuantidadeTotal = quantidade_;
      f_->PesoTotal = peso_;
      VerificaDiversos(f_);
    }

    std::string obs =
        JuntaLinhas(Trim(f_->edObsGeral->Text()) + Trim(f_->Memo1->Text()) + Trim(f_->DBMemo1->Text()));
    if (!Trim(obs).empty()) obs = "OBS: " + obs;
    const int largura = m_.LarguraObservacao;
    while (!obs.empty()) {
      if (Usadas() == geo_.TamanhoCorpo) QuebraPagina();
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
    Rodape();
  }

 private:
  int VerificaComestivel() {
    auto q = NovaQuery();
    q->SQL()->Add(m_.PrimeiraLinhaVerificacao);
    for (const char* l : kVerificacao) q->SQL()->Add(l);
    consultas_certificado::ExigeProdutos(*q);
    return q->FieldByName("COMESTIVEL")->AsInteger();
  }

  void CarimbaLotes() {
    auto q = NovaQuery();
    for (const char* l : kCarimbo) q->SQL()->Add(l);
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
    Rodape();
    Imp(linha_, m_.ColunaContinua, "CONTINUA...");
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
