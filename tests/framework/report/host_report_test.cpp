// korva-host writes every report the library generates as NAME.txt and NAME.pdf, with
// one transcript line each; the printer prints into a folder under the output folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/data/clientdataset.h"
#include "platform/os/shellapi.h"
#include "platform/report/ppreport.h"
#include "suite/host/host/report_output.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, so a missing output fails the comparison
// instead of throwing.
std::string Le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(HostReportOutput, EveryReportAsTextAndPdfWithATranscriptLine) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const fs::path out = fs::temp_directory_path() / ("host_report_" + std::to_string(::getpid()));
  fs::create_directories(out);
  std::vector<std::string> linhas;
  host::WriteReportsInto(out.string(), [&](const std::string& l) { linhas.push_back(l); });

  // Owns the report and, through it, the band and the label, so nothing is deleted by hand.
  TComponent owner(nullptr);
  auto* rep = new TppReport(&owner);
  rep->SetName("Ficha");
  auto* det = new TppDetailBand(rep);
  det->SetReport(rep);
  auto* l = new TppLabel(rep);
  l->Caption = "Ficha técnica";
  l->Width = 3;
  l->SetBand(det);
  rep->PrintToScreen();  // laid out only: not an output
  rep->DeviceType = "Screen";
  rep->Print();
  rep->DeviceType = "Printer";
  rep->ShowPrintDialog = false;
  rep->Print();
  rep->DeviceType = "PDFFile";
  rep->TextFileName = (out / "exportado.pdf").string();
  rep->Print();
  EXPECT_TRUE(OpenDocument("/tmp/planilha.xlsx", "Excel.Application"));
  // An empty folder name switches the output off again, which the last Print then proves.
  host::WriteReportsInto("", nullptr);
  rep->DeviceType = "Screen";
  rep->Print();  // no longer written

  // Three printed reports and one opened document. The layout on screen and the Print after
  // switching off add no line.
  ASSERT_EQ(linhas.size(), 4u);
  EXPECT_EQ(linhas[3], "open app=Excel.Application file=/tmp/planilha.xlsx");
  EXPECT_EQ(linhas[0], "report Ficha device=Screen pages=1 file=-");
  // Repeated outputs of one report get "-2" and "-3" in the output folder. The printer numbers its
  // own files, so its first is Ficha-1.pdf although this is the second report.
  EXPECT_EQ(linhas[1],
            "report Ficha-2 device=Printer pages=1 file=" + (out / "printer" / "Ficha-1.pdf").string());
  EXPECT_EQ(linhas[2], "report Ficha-3 device=PDFFile pages=1 file=" + (out / "exportado.pdf").string());
  for (const char* n : {"Ficha", "Ficha-2", "Ficha-3"}) {
    EXPECT_NE(Le(out / (std::string(n) + ".txt")).find("Ficha técnica"), std::string::npos) << n;
    EXPECT_EQ(Le(out / (std::string(n) + ".pdf")).substr(0, 5), "%PDF-") << n;
  }
  EXPECT_EQ(Le(out / "printer" / "Ficha-1.pdf").substr(0, 5), "%PDF-");
  EXPECT_FALSE(fs::exists(out / "Ficha-4.txt"));
  // An environment setting belongs to the whole process and would reach the tests that run after
  // this one.
  unsetenv(kSettingPrinterFolder);
  fs::remove_all(out);
}

}  // namespace
