#pragma once
// What a reader loses of a laid-out report: the texts that their boxes cut. A line wider
// than its item loses whole characters on the side its alignment lets go, and a line that
// starts below the item's height is not drawn; this lists every such text of the pages,
// with what prints of it.
#include <string>
#include <vector>

#include "platform/report/quickrpt.h"
#include "platform/report/reporttext.h"

namespace report_fit {

inline std::vector<std::string> CutTexts(const std::vector<TQRPreparedPage>& pages) {
  std::vector<std::string> cut;
  for (const TQRPreparedPage& page : pages) {
    for (const TQRPageItem& it : page.Items) {
      if (it.Text.empty() || it.AutoSize || it.Kind == "band") continue;
      const std::string where = "page " + std::to_string(page.Number) + " " + it.Name + ": ";
      const int lh = ReportLineHeight(it.Font);
      int n = 0;
      for (size_t ini = 0;; ++n) {
        const size_t fim = it.Text.find('\n', ini);
        const std::string line =
            ReportValidText(it.Text.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini));
        if (n * lh >= it.H && !line.empty())
          cut.push_back(where + "\"" + line + "\" below the box");
        else if (const std::string shown = ReportFitText(line, it.W, it.Font, it.Alignment); shown != line)
          cut.push_back(where + "\"" + line + "\" prints \"" + shown + "\"");
        if (fim == std::string::npos) break;
        ini = fim + 1;
      }
    }
  }
  return cut;
}

}  // namespace report_fit
