#include "suite/host/host/report_output.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/os/shellapi.h"
#include "platform/report/ppreport.h"

namespace host {

void WriteReportsInto(const std::string& outDir, std::function<void(const std::string&)> line) {
  if (outDir.empty()) {
    SetReportOutputObserver(nullptr);
    SetDocumentOpener(nullptr);
    return;
  }
  const std::filesystem::path out(outDir);
  // The host is the library's whole environment: its printer prints into the folder.
  setenv(kSettingPrinterFolder, (out / "printer").c_str(), 1);
  // Documents the library opens on the desktop (a workbook) are shown as lines instead.
  SetDocumentOpener([line](const std::string& file, const std::string& app) {
    line("open app=" + app + " file=" + file);
    return true;
  });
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
