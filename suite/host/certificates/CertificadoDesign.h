#pragma once
// Design-time values of the host's certificate windows: printer geometries, the database
// their queries run on, and the default texts of the report queries.
#include <string>

#include "platform/textprinter/rdprint.h"

class TDataSource;

struct TRDprintDesign {
  int Linhas;
  int Colunas;
  int LPP;
  int Fonte;
  TRDAcentuacao Acentuacao;
};

// First printer: 44 lines by 136 columns, 6 lines and 17 characters per inch, accents left out.
inline constexpr TRDprintDesign kRDprint1Design{44, 136, lpp6, cpp17, acSemAcento};
// Second printer: 50 lines by 92 columns, 6 lines and 10 characters per inch.
inline constexpr TRDprintDesign kRDprint2Design{50, 92, lpp6, cpp10, acTransliterate};

inline void DesignPrinter(TRDprint& p, const TRDprintDesign& d) {
  p.TamanhoQteLinhas.Design(d.Linhas);
  p.TamanhoQteColunas.Design(d.Colunas);
  p.TamanhoQteLPP.Design(d.LPP);
  p.FonteTamanhoPadrao.Design(d.Fonte);
  p.Acentuacao = d.Acentuacao;
}

// Characters a line of the windows' memos shows.
inline constexpr int kMemoColunas = 64;

// The text printers' refusals without an error event go to the platform's error box.
void UsaCaixaDeErro();

// The database name the window's queries use; the host attaches a database of that name
// to its session (it is the name the library's data module uses too).
inline constexpr const char* kCertificadoDatabase = "Data_Base";

extern const char* const kSqlEmpresa;
extern const char* const kSqlRelatorio;
extern const char* const kSqlPedidos;
extern const char* const kSqlVerificaImprimeDados;
extern const char* const kSqlSIF;
