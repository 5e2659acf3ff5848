#pragma once
// Field maps from the boleto datasets' columns to the boleto service's JSON documents.
// Built once when the library loads, freed when it unloads; read by nothing yet.
#include <string>

#include "platform/core/classes.h"

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON : public TObject {
  KORVA_CLASS(TDeDadosParaJSON)
 public:
  TDeDadosParaJSON(const std::string& ANomeColunaDataSet, const std::string& ANomeColunaAPI,
                   TJSONTipoCampo ATipoDoCampoJSon);

  const std::string& NomeColunaDataSet() const { return FNomeColunaDataSet; }
  const std::string& NomeColunaAPI() const { return FNomeColunaAPI; }
  TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
  void SetNomeColunaDataSet(const std::string& Value);
  void SetNomeColunaAPI(const std::string& Value);
  void SetTipoDoCampoJSON(TJSONTipoCampo Value);

 private:
  std::string FNomeColunaDataSet;
  std::string FNomeColunaAPI;
  TJSONTipoCampo FTipoDoCampoJSON;
};

// Each entry: text = the map key, object = a TDeDadosParaJSON owned by the map.
extern TStringList* MapaTitulo;
extern TStringList* MapaTipoImpressao;
extern TStringList* MapaCedente;
extern TStringList* MapaConta;
extern TStringList* MapaConvenio;

// The unit's initialization and finalization; the library runs them at load and unload.
// Both are safe to repeat.
void UDeDadosParaJSON_Initialization();
void UDeDadosParaJSON_Finalization();

// The item of the first entry whose key is Chave (the list's IndexOf), nullptr when none.
TDeDadosParaJSON* ItemDoMapa(const TStringList* Mapa, const std::string& Chave);
