#pragma once
// The certificate window's trailer blocks as tables: each row is printed at an absolute line
// and at the column base plus its column, in table order, by one routine.
#include <span>
#include <string>

#include "platform/core/datetime.h"
#include "printing/U_CertificadoInspecao.h"

namespace rodape_janela {

enum class Dado {
  Notas,          // edit_notas, else NOTAS
  Serie,          // edSerie
  Peso,           // the trailer's weight total, ",0.000" right-aligned in Largura
  Quantidade,     // the trailer's quantity total, ",0.00" right-aligned in Largura
  Grau,           // edGrau1 " " edGrau2
  Campo,          // the report column Texto
  Empresa,        // the Q_Empresa column Texto
  Fixo,           // Texto itself
  ObsGeral,       // edObsGeral
  Rodoviario,     // "Rodoviário - " MEIO_TRANSPORTE
  ComSIF,         // Texto followed by the report's SIF
  PontoEmbarque,  // edtPontoEmbarque when ticked, else PONTO_EMBARQUE
  Remetente,      // edtRemetente when ticked, else the sender
  RemetenteEdit,  // edtRemetente when ticked, else edit_remetente, else REMETENTE
  Marca,          // edtMarca when ticked, else the report column Texto or the fixed text
  Consignatario,  // edit_consignatario, "DIVERSOS", the fallback consignee
  OrigemGuia,     // edtEstabelecimentoOrigem when ticked; outside METODO_C the origin or brand and SIF
  Origem,         // edtEstabelecimentoOrigem when ticked, else ESTABELECIMENTO_ORIGEM
  OrigemOuSIF,    // ESTABELECIMENTO_ORIGEM, else Texto followed by SIF
  ListaSIF,       // every Q_SIF row after the separator Texto, the base stepped by 5
  Embarcador,     // edtEmbarcador when ticked, else the shipper
  Destino,        // edit_destino, "DIVERSOS", DESTINO
  LacreSIF,       // NUMERO_LACRE " / S.I.F " SIF
  HoraLacre,      // the seal time, when not zero
  Vias,           // edVias "00"
  ViasPositivas,  // edVias "00", only when above 0
  Fatia1,         // the observation's first 82 characters
  Fatia2,         // the next 82
  Cidade,         // the report's CIDADE right-aligned in Largura
  Dia,            // "DD"
  Mes,            // the month's name
  Ano,            // "YYYY"
  Ano2,           // "YY"
};

// Each test of the billing method reads the configuration anew.
enum class Se { Sempre, MetodoC, NaoMetodoC, ImprimeDados, NaoImprimeDados };

struct Item {
  int Linha;
  int Coluna;  // added to the column base
  Dado O;
  int Atributo;
  Se Quando = Se::Sempre;
  const char* Texto = nullptr;
  int Largura = 0;
};

struct Contexto {
  double Peso = 0;
  double Quantidade = 0;
  std::string Consignatario;  // when neither the edit nor "DIVERSOS" applies
  std::string Remetente;      // the sender and shipper when the edits are not ticked
  std::string Embarcador;     // (empty Campo: the report's REMETENTE and EMBARCADOR)
  bool RemetenteProprio = false;
  TDateTime Data = 0;   // the date printed
  int* Base = nullptr;  // the column base the SIF list steps
};

bool MetodoC();
// The guides' full trailer, unless IMPRIME_DADOS_CERTIFICADO is 1 and SOMA_FRETE_NOTA 0.
bool RodapeCompleto(TF_CertificadoInspecao* Form);
void Imprime(TF_CertificadoInspecao* Form, std::span<const Item> tabela, Contexto& c);

}  // namespace rodape_janela
