#include "suite/host/host/report_output.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/os/shellapi.h"
#include "platform/report/ppreport.h"

namespace host {

void PrintDocumentOpenings(std::function<void(const std::string&)> line) {
  if (!line) {
    SetDocumentOpener(nullptr);
    return;
  }
  // Documents the library opens on the desktop (a workbook, a file handed to the shell) are
  // shown as lines instead; nothing starts.
  SetDocumentOpener([line = std::move(line)](const TDocumentOpening& a) {
    std::string l = "open app=" + a.Application;
    if (a.Application == kShellApplication) l += " verb=" + a.Verb + " show=" + std::to_string(a.ShowCmd);
    line(l + " file=" + a.File);
    return true;
  });
}

void WriteReportsInto(const std::string& outDir, std::function<void(const std::string&)> line) {
  if (outDir.empty()) {
    SetReportOutputObserver(nullptr);
    PrintDocumentOpenings(nullptr);
    return;
  }
  const std::filesystem::path out(outDir);
  // The host is the library's whole environment: its printer prints into the folder.
  setenv(kSettingPrinterFolder, (out / "printer").c_str(), 1);
  PrintDocumentOpenings(line);
  auto vezes = std::make_shared<std::map<std::string, int>>();
  SetReportOutputObserver([out, line = std::move(line), vezes](const TppOutput& o) {
    std::string nome = o.Report.empty() ? std::string("report") : o.Report;
    if (const int n = ++(*vezes)[nome]; n > 1) nome += "-" + std::to_string(n);
    const std::filesystem::path texto = out / (nome + ".txt"), pdf = out / (nome + ".pdf");
    std::ofstream(texto, std::ios::binary) << ReportPagesText(o.PageList);
    WriteReportPdf(o.PageList, pdf.string());
    line("report " + nome + " device=" + o.Device + " pages=" + std::to_string(o.Pages) +
         " file=" + (o.File.empty() ? "-" : o.File));
  });
}

}  // namespace host
