#pragma once
// The page korva-host serves (suite/host/web), carried inside the program.
#include <string>

namespace host::web {
extern const std::string kPageHtml;  // page.html: /*PAGE_CSS*/, /*PAGE_JS*/ and PAGE_NONCE are filled in
extern const std::string kPageCss;
extern const std::string kPageJs;
}  // namespace host::web
