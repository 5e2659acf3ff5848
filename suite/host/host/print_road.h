#pragma once
// The host's print road: the certificate window the host keeps, the set-up a script gives
// it (orders, query texts, fields, page geometry, clocks), the call of a print entry point
// by name, and what the host does with the report afterwards (text and PDF files, the
// printer's call log, the boxes shown, how the call ended, the window's state).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/sysutils.h"
#include "platform/ui/script.h"

class TDatabase;
class TForm;
class TQuery;
class TRDprint;
class TF_CertificadoInspecao;
class TF_CertificadoInspecaoAvulsa;

namespace host {

class HostApp;

class PrintRoad {
 public:
  explicit PrintRoad(HostApp& app);
  ~PrintRoad();
  PrintRoad(const PrintRoad&) = delete;
  PrintRoad& operator=(const PrintRoad&) = delete;

  // The print commands (docs/printing.md); false for any other command.
  bool Command(const TScriptLine& line);

  // The window the host keeps between documents (nullptr before the first one).
  TForm* Window() const;

 private:
  enum class Kind { Certificado, Avulsa };
  struct Geometry {
    int Linhas;
    int Colunas;
  };

  void NewWindow(Kind kind);
  TForm* EnsureWindow(Kind kind, const TScriptLine& line);
  TQuery* Query(const std::string& name, const TScriptLine& line);
  TRDprint* Printer(const std::string& name, const TScriptLine& line);
  void SetField(const std::string& name, const std::vector<std::string>& values, const TScriptLine& line);
  void SetFormat(const std::string& name, const std::string& value, const TScriptLine& line);
  void SetPrinter(const std::string& printer, const std::string& name, const std::string& value,
                  const TScriptLine& line);
  void SetMemo(const std::string& name, const std::string& value, const TScriptLine& line);
  void PreparePrinters(const TScriptLine& line);
  void PlaceQueries(const TScriptLine& line);
  std::vector<std::string> FieldLines(const std::string& name, const TScriptLine& line) const;
  std::vector<std::string> QueryLines(const std::string& name) const;
  std::vector<std::string> PrinterLines(const std::string& name) const;
  std::vector<std::string> MemoLines(const std::string& name) const;
  std::vector<std::string> CallLog(uint64_t since) const;
  std::vector<std::string> PrinterNames() const;
  void SetClocks(std::optional<TDateTime> workstation, std::optional<TDateTime> sysdate);
  void Print(const TScriptLine& line);
  void FillOrders();
  void OpenQueries(Kind kind, const TScriptLine& line);
  void CloseQueries();
  std::unique_ptr<TDatabase> HandOverSession();
  std::vector<std::string> StateLines() const;

  HostApp& app_;
  Kind kind_ = Kind::Certificado;
  // The host's window variables: the entry points get their addresses.
  TF_CertificadoInspecao* certificado_ = nullptr;
  TF_CertificadoInspecaoAvulsa* avulsa_ = nullptr;
  std::optional<std::vector<int>> orders_;      // key 0 of the scratch list
  std::map<std::string, std::string> sql_;      // query name -> the script's text
  std::map<std::string, std::string> default_;  // query name -> the window's own text
  std::vector<int> selected_;                   // the grid's selected orders
  std::map<std::string, Geometry> geometry_;    // printer name -> lines and columns
  // printer name -> page settings written before the report opens, in order
  std::map<std::string, std::vector<std::pair<std::string, int>>> settings_;
  std::set<std::string> error_event_;            // printers whose error event the host assigns
  std::set<uint64_t> event_got_;                 // log entries whose refusal reached an error event
  std::map<std::string, int> rows_;              // query name -> the row it stands on (1-based)
  std::optional<TFormatSettings> saved_format_;  // the workstation's own, while changed
  bool clock_fixed_ = false;
};

}  // namespace host
