// korva-host --serve as a page talks to it: the session's token, host and origin checks,
// the login, actions refused without changing anything, and a clerk's road that saves an
// order, answering the box it shows, checked in the database.
#include <gtest/gtest.h>

#include "e2e/served_host.h"
#include "suite/host/host/web_server.h"

namespace e2e {
namespace {

using nlohmann::json;

const char* const kMarkupRows = R"(
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA) VALUES (502, 1, '<b>Pedido</b> & <script>x()</script>', 20, 'C');
)";

// The texts of a grid's column (by caption) in its rows' order.
std::vector<std::string> Column(const json& window, const std::string& grid, const std::string& caption) {
  std::vector<std::string> out;
  const json* g = TreeNode(window, grid);
  if (!g) return out;
  const json& v = (*g)["view"];
  size_t i = 0;
  while (i < v["columns"].size() && v["columns"][i]["caption"] != caption) ++i;
  for (const json& r : v["rows"])
    if (i < r["cells"].size()) out.push_back(r["cells"][i]);
  return out;
}

class WebHost : public HostFolder {
 protected:
  std::string ServeArgs() { return Args("note \"preparado\"\n", std::string(kOrderRows) + kMarkupRows); }
  json LogIn(ServedHost& h) {
    return h.Send("/api/login", {{"user", "korva"}, {"password", "Db-Secret-5519"}, {"company", 1}, {"language", 1}});
  }
  std::string Sql(const std::string& query) {
    return RunHost("--db " + Db() + Library() + " --script " + Write("q.script", "sql \"" + query + "\"\n")).out;
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
};

TEST_F(WebHost, EveryRequestCarriesTheTokenFromTheServedOriginAndHost) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  EXPECT_EQ(h.Token().size(), 64u);
  const std::string origin = h.Origin();
  // the page itself, with its token, under its security policy
  auto page = h.Get("/?token=" + h.Token(), {});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<main id=\"desk\">"), std::string::npos);
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'nonce-"), std::string::npos);
  // its only pictures are the report pages it fetched itself
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("img-src data: blob:;"), std::string::npos);
  EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");
  const struct {
    const char* what;
    std::string path;
    httplib::Headers headers;
    bool post;
  } refused[] = {
      {"the page without its token", "/", {}, false},
      {"the page with another token", "/?token=" + std::string(64, 'a'), {}, false},
      {"the state without the token", "/api/state", {{"Origin", origin}}, false},
      {"the state with a wrong token", "/api/state", {{"X-Korva-Token", std::string(64, '0')}}, false},
      {"another origin", "/api/state", {{"X-Korva-Token", h.Token()}, {"Origin", "http://evil.example"}}, false},
      {"another site", "/api/state", {{"X-Korva-Token", h.Token()}, {"Sec-Fetch-Site", "cross-site"}}, false},
      {"another host name", "/api/state", {{"X-Korva-Token", h.Token()}, {"Host", "evil.example:80"}}, false},
      {"a report page without the token", "/api/page?window=F_Preview&control=ppViewer1&page=1", {{"Origin", origin}},
       false},
      {"a post without its origin", "/api/login", {{"X-Korva-Token", h.Token()}}, true},
      {"a post from another origin", "/api/login", {{"X-Korva-Token", h.Token()}, {"Origin", "http://localhost.evil:1"}},
       true},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    auto answer = r.post ? h.Post(r.path, "{}", r.headers) : h.Get(r.path, r.headers);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 403);
    EXPECT_TRUE(ServedHost::Json(answer).contains("error"));
  }
  // a form's post (no JSON) is refused even with the token and origin
  auto form = h.Post("/api/login", "user=korva", h.PageHeaders(), "application/x-www-form-urlencoded");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 403);
  // the page's own requests go through; localhost names the loopback too
  EXPECT_EQ(h.State()["phase"], "login");
  // a report page before the login: none is shown, nothing is drawn
  auto picture = h.Get("/api/page?window=F_Preview&control=ppViewer1&page=1", h.PageHeaders());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 404);
  EXPECT_EQ(ServedHost::Json(picture)["error"], "Entre no sistema primeiro.");
  auto local = h.Get("/api/state", {{"X-Korva-Token", h.Token()}, {"Host", "localhost:" + std::to_string(h.Port())}});
  ASSERT_TRUE(local);
  EXPECT_EQ(local->status, 200);
  EXPECT_EQ(h.Send("/api/logout", json::object())["phase"], "closed");
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  // the token is not in the transcript of the out folder
  EXPECT_EQ(ReadAll(dir_ / "out" / "transcript.txt").find(h.Token()), std::string::npos);
}

TEST_F(WebHost, ByDefaultItListensOnTheLoopbackOnAFreePortWithATokenOfItsOwn) {
  ServedHost h(ServeArgs(), false);
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  EXPECT_NE(h.Url().rfind("http://127.0.0.1:", 0), std::string::npos) << h.Url();
  EXPECT_GT(h.Port(), 0);
  // no other address of the machine answers: only the loopback is bound
  EXPECT_EQ(h.Output().find("0.0.0.0"), std::string::npos) << h.Output();
  ServedHost other(Args("note \"outro\"\n", "", false, "b"), false);
  ASSERT_TRUE(other.Serving()) << other.Finish().out;
  EXPECT_NE(other.Port(), h.Port());
  EXPECT_NE(other.Token(), h.Token());
  // one session's token does not open the other's
  auto crossed = other.Get("/api/state", {{"X-Korva-Token", h.Token()}});
  ASSERT_TRUE(crossed);
  EXPECT_EQ(crossed->status, 403);
  EXPECT_EQ(other.Send("/api/logout", json::object())["phase"], "closed");
  EXPECT_EQ(h.Send("/api/logout", json::object())["phase"], "closed");
  EXPECT_EQ(h.Finish().code, 0);
  EXPECT_EQ(other.Finish().code, 0);
}

TEST_F(WebHost, TheLoginIsTheSuitesAndHandsTheSessionOver) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  EXPECT_EQ(h.State()["user"], "KORVA");
  json wrong = h.Send("/api/login", {{"user", "korva"}, {"password", "Db-Secret-551"}});
  EXPECT_EQ(wrong["phase"], "login");
  EXPECT_EQ(wrong["error"], "The user name or the password is wrong.");
  json other = h.Send("/api/login", {{"user", "outro"}, {"password", "Db-Secret-5519"}});
  EXPECT_EQ(other["phase"], "login");
  EXPECT_EQ(h.Send("/api/act", {{"window", "F_X"}, {"line", "click B"}})["error"], "Entre no sistema primeiro.");
  json desk = LogIn(h);
  ASSERT_EQ(desk["phase"], "desk") << desk.dump();
  EXPECT_EQ(desk["user"], "KORVA");
  ASSERT_EQ(desk["entries"].size(), 4u);
  EXPECT_EQ(desk["entries"][0]["entry"], "Ex_F_OrdemVendaExportacao");
  EXPECT_EQ(desk["entries"][3]["entry"], "F_CertificadoInspecao");
  EXPECT_EQ(desk["entriesOpen"], true);
  // reading the state changes nothing: a page that polls sees "unchanged" until something does
  const long version = desk["version"];
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(ServedHost::Json(h.Get("/api/state?since=" + std::to_string(version), h.PageHeaders())),
              json({{"unchanged", true}}));
  EXPECT_EQ(LogIn(h)["error"], "this session is already logged in");
  EXPECT_NE(h.State()["version"], version);
  EXPECT_EQ(h.Send("/api/logout", json::object())["phase"], "closed");
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(run.Has("host: DBSync done")) << run.out;
  EXPECT_TRUE(run.Has("host: KORVA logged in (company 1, language 1)")) << run.out;
  EXPECT_FALSE(run.Has("Db-Secret-5519")) << run.out;
  // the library took the hand-over rows
  EXPECT_NE(Sql("SELECT COUNT(*) N FROM KORVA.KORVA_SESSION").find("\n  0\n"), std::string::npos);
}

TEST_F(WebHost, AnswersGoCompressedWhenTheBrowserAcceptsItAndReadTheSame) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  ASSERT_EQ(LogIn(h)["phase"], "desk");
  ASSERT_EQ(h.Send("/api/open", {{"entry", "Ex_F_OrdemVendaExportacao"}})["phase"], "desk");
  // the answer as it comes over the wire, undecoded
  auto wire = [&](const char* accepted) {
    httplib::Client c("127.0.0.1", h.Port());
    c.set_read_timeout(60, 0);
    c.set_decompress(false);
    httplib::Headers headers = h.PageHeaders();
    headers.emplace("Accept-Encoding", accepted);
    return c.Get("/api/state", headers);
  };
  auto plain = wire("identity");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  EXPECT_EQ(plain->get_header_value("Content-Type"), "application/json; charset=utf-8");
  const json desk = ServedHost::Json(plain);
  ASSERT_EQ(desk["phase"], "desk") << plain->body;
  for (const char* accepted : {"gzip, deflate", "gzip, deflate, br"}) {
    SCOPED_TRACE(accepted);
    auto packed = wire(accepted);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->status, 200);
    EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
    // what the page counts as the answer's size is what crossed the wire
    EXPECT_EQ(packed->get_header_value("Content-Length"), std::to_string(packed->body.size()));
    EXPECT_LT(packed->body.size() * 3, plain->body.size());
  }
  // a short answer goes as it is
  httplib::Client c("127.0.0.1", h.Port());
  c.set_decompress(false);
  httplib::Headers small = h.PageHeaders();
  small.emplace("Accept-Encoding", "gzip");
  auto unchanged = c.Get("/api/state?since=" + std::to_string(desk["version"].get<long>()), small);
  ASSERT_TRUE(unchanged);
  EXPECT_FALSE(unchanged->has_header("Content-Encoding"));
  EXPECT_EQ(ServedHost::Json(unchanged), json({{"unchanged", true}}));
  // decoded, it is the same desk
  httplib::Headers gzip = h.PageHeaders();
  gzip.emplace("Accept-Encoding", "gzip");
  auto decoded = h.Get("/api/state", gzip);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(ServedHost::Json(decoded), desk);
  h.Act("F_OrdemVendaExportacao", "click B_Sair");
  EXPECT_EQ(h.Send("/api/logout", json::object())["phase"], "closed");
  EXPECT_EQ(h.Finish().code, 0);
}

TEST_F(WebHost, AMalformedOrUnknownActionIsRefusedAndChangesNothing) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  ASSERT_EQ(LogIn(h)["phase"], "desk");
  json list = h.Send("/api/open", {{"entry", "Ex_F_OrdemVendaExportacao"}});
  ASSERT_NE(ShownWindow(list, "F_OrdemVendaExportacao"), nullptr) << list.dump();
  const json before = *ShownWindow(list, "F_OrdemVendaExportacao");
  auto bad = h.Post("/api/act", "{\"window\": ", h.PageHeaders());
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(ServedHost::Json(bad)["error"], "malformed request: its body is no JSON");
  const struct {
    const char* what;
    json body;
    const char* error;
  } cases[] = {
      {"no line", {{"window", "F_OrdemVendaExportacao"}}, "Uma ação indica a sua janela e o que fazer nela."},
      {"a number for a line", {{"window", "F_OrdemVendaExportacao"}, {"line", 5}}, "Uma ação indica a sua janela e o que fazer nela."},
      {"an unterminated quote", {{"window", "F_OrdemVendaExportacao"}, {"line", "type DBEdit1 \"abc"}},
       "Ação malformada: unterminated quoted text"},
      {"a host command", {{"window", "F_OrdemVendaExportacao"}, {"line", "sql \"DELETE FROM KORVA_VEN.ORDEM_VENDA\""}},
       "Ação desconhecida: \"sql\"."},
      {"a call", {{"window", "F_OrdemVendaExportacao"}, {"line", "call Ex_F_OrdemPagamento"}}, "Ação desconhecida: \"call\"."},
      {"a window not shown", {{"window", "F_Nada"}, {"line", "click B_Sair"}}, "Esta janela já foi fechada."},
      {"a missing control", {{"window", "F_OrdemVendaExportacao"}, {"line", "click B_Nada"}},
       "A janela \"Ordem Venda de Exportação\" não tem \"B_Nada\"."},
      {"a hidden control", {{"window", "F_OrdemVendaExportacao"}, {"line", "click B_Print"}},
       "\"Imprime\" não está à vista na janela."},
      {"a row the grid lacks", {{"window", "F_OrdemVendaExportacao"}, {"line", "pick grdOV 99"}},
       "A lista não tem a linha 100 (tem 3)."},
      {"a row of a view it lacks", {{"window", "F_OrdemVendaExportacao"}, {"line", "pick grdOVDBTableView1 -2"}},
       "A lista não tem a linha -2 (tem 3)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json answer = h.Send("/api/act", c.body);
    ASSERT_TRUE(answer.contains("error")) << answer.dump();
    if (c.error) {
      EXPECT_EQ(answer["error"], c.error);
    }
    ASSERT_NE(ShownWindow(answer, "F_OrdemVendaExportacao"), nullptr);
    EXPECT_EQ(*ShownWindow(answer, "F_OrdemVendaExportacao"), before);
  }
  // a print is the certificate window's only, with its edition and its orders
  const struct {
    const char* what;
    json body;
    const char* error;
  } prints[] = {
      {"from another window", {{"entry", "ex_impressao_certificado_sanitario_kelvina"}, {"orders", {900}}},
       "A janela de certificados não está aberta."},
      {"no body", json::array(), "A janela de certificados não está aberta."},
  };
  for (const auto& c : prints) {
    SCOPED_TRACE(c.what);
    json answer = h.Send("/api/print", c.body);
    EXPECT_EQ(answer["error"], c.error);
    EXPECT_EQ(*ShownWindow(answer, "F_OrdemVendaExportacao"), before);
  }
  EXPECT_EQ(h.Send("/api/open", {{"entry", "ex_impressao_certificado_sanitario_kelvina"}})["error"],
            "A lista de janelas não tem \"ex_impressao_certificado_sanitario_kelvina\".");
  EXPECT_EQ(h.Send("/api/open", {{"entry", "Ex_F_OrdemPagamento"}})["error"], "Uma janela espera a sua resposta.");
  EXPECT_EQ(h.Send("/api/answer", {{"result", 1}})["error"], "Nenhuma mensagem espera resposta.");
  // open windows keep the session: their own close roads come first
  EXPECT_EQ(h.Send("/api/logout", json::object())["error"],
            "Feche primeiro as janelas abertas (o Sair de cada uma, ou o botão de fechar).");
  json closed = h.Act("F_OrdemVendaExportacao", "click B_Sair");
  EXPECT_EQ(closed["windows"].size(), 0u) << closed.dump();
  EXPECT_EQ(h.Send("/api/logout", json::object())["phase"], "closed");
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(run.Has("person: F_OrdemVendaExportacao: click B_Sair")) << run.out;
  EXPECT_FALSE(run.Has("DELETE FROM KORVA_VEN")) << run.out;
  EXPECT_NE(Sql("SELECT COUNT(*) N FROM KORVA_VEN.ORDEM_VENDA").find("\n  3\n"), std::string::npos);
}

TEST_F(WebHost, APrintFromTheCertificateWindowWantsAnEditionAndOrdersAndElseChangesNothing) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  ASSERT_EQ(LogIn(h)["phase"], "desk");
  json desk = h.Send("/api/open", {{"entry", "F_CertificadoInspecao"}});
  const json* cert = ShownWindow(desk, "F_CertificadoInspecao");
  ASSERT_NE(cert, nullptr) << desk.dump();
  EXPECT_EQ((*cert)["modal"], true);
  ASSERT_EQ(desk["prints"].size(), 2u) << desk.dump();
  EXPECT_EQ(desk["prints"][0]["entry"], "ex_impressao_certificado_sanitario_kelvina");
  EXPECT_FALSE(desk.contains("report"));
  const json before = *cert;
  const struct {
    const char* what;
    json body;
    const char* error;
  } cases[] = {
      {"no orders", {{"entry", "ex_impressao_certificado_sanitario_kelvina"}}, "Uma impressão indica a sua edição e as suas ordens."},
      {"orders as text", {{"entry", "ex_impressao_certificado_sanitario_kelvina"}, {"orders", "900"}},
       "Uma impressão indica a sua edição e as suas ordens."},
      {"an order that is no number", {{"entry", "ex_impressao_certificado_sanitario_kelvina"}, {"orders", {"900"}}},
       "As ordens são números."},
      {"a negative order", {{"entry", "ex_impressao_certificado_sanitario_kelvina"}, {"orders", {-1}}},
       "As ordens são números."},
      {"an empty list", {{"entry", "ex_impressao_certificado_sanitario_kelvina"}, {"orders", json::array()}},
       "Quais ordens? (os seus números)"},
      {"another entry point", {{"entry", "Ex_F_OrdemPagamento"}, {"orders", {900}}},
       "A edição \"Ex_F_OrdemPagamento\" não se imprime pela janela de certificados."},
      {"a file name for an edition", {{"entry", "../transcript"}, {"orders", {900}}},
       "A edição \"../transcript\" não se imprime pela janela de certificados."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json answer = h.Send("/api/print", c.body);
    EXPECT_EQ(answer["error"], c.error);
    ASSERT_NE(ShownWindow(answer, "F_CertificadoInspecao"), nullptr);
    EXPECT_EQ(*ShownWindow(answer, "F_CertificadoInspecao"), before);
    EXPECT_FALSE(answer.contains("report"));
  }
  EXPECT_FALSE(fs::exists(dir_ / "out" / "certificado-1.txt"));
  // the window's close box closes it; the host keeps it for the next print
  desk = h.Act("F_CertificadoInspecao", "closebox");
  EXPECT_EQ(desk["windows"].size(), 0u) << desk.dump();
  EXPECT_FALSE(desk.contains("prints"));
  EXPECT_EQ(h.Send("/api/print", {{"entry", "ex_impressao_certificado_sanitario_kelvina"}, {"orders", {900}}})["error"],
            "A janela de certificados não está aberta.");
  EXPECT_EQ(h.Send("/api/logout", json::object())["phase"], "closed");
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_FALSE(run.Has("host: print ex_")) << run.out;
}

TEST_F(WebHost, AClerkSavesANewOrderAnsweringTheBoxOnTheWay) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  ASSERT_EQ(LogIn(h)["phase"], "desk");
  json desk = h.Send("/api/open", {{"entry", "Ex_F_OrdemVendaExportacao"}});
  const json* list = ShownWindow(desk, "F_OrdemVendaExportacao");
  ASSERT_NE(list, nullptr) << desk.dump();
  EXPECT_EQ((*list)["modal"], true);
  EXPECT_EQ((*list)["actionable"], true);
  std::vector<std::string> descriptions = Column(*list, "grdOV", "Descrição");
  EXPECT_EQ(descriptions, (std::vector<std::string>{"<b>Pedido</b> & <script>x()</script>", "Pedido Japão", "Pedido China"}));
  EXPECT_EQ(desk["entriesOpen"], false);

  // a new order: its record window opens modally over the list, which waits
  desk = h.Act("F_OrdemVendaExportacao", "click B_Novo");
  const json* detail = ShownWindow(desk, "F_OrdemVendaExportacaoDetalhe");
  ASSERT_NE(detail, nullptr) << desk.dump();
  EXPECT_EQ((*detail)["actionable"], true);
  EXPECT_EQ((*ShownWindow(desk, "F_OrdemVendaExportacao"))["actionable"], false);
  EXPECT_EQ(h.Act("F_OrdemVendaExportacao", "click B_Sair")["error"],
            "A janela \"Ordem Venda de Exportação\" espera até que a janela aberta sobre ela seja fechada.");
  // saving without a description shows the warning, which waits for its answer
  desk = h.Act("F_OrdemVendaExportacaoDetalhe", "click B_Grava");
  ASSERT_TRUE(desk.contains("box")) << desk.dump();
  EXPECT_EQ(desk["box"]["text"], "ATENÇÃO: É necessário informar o Descrição da Ordem de Venda.");
  EXPECT_EQ(h.Act("F_OrdemVendaExportacaoDetalhe", "type DBEdit1 \"x\"")["error"],
            "Uma mensagem espera a sua resposta.");
  EXPECT_EQ(h.Send("/api/answer", {{"result", 7}})["error"], "A mensagem não tem o botão 7.");
  const int ok = desk["box"]["buttons"][0]["result"];
  h.Send("/api/answer", {{"result", ok}});
  desk = h.State();
  EXPECT_FALSE(desk.contains("box")) << desk.dump();
  ASSERT_NE(ShownWindow(desk, "F_OrdemVendaExportacaoDetalhe"), nullptr);
  for (const char* line : {"choose rdgTipo \"Exportação Indireta (Estoque)\"", "type DBEdit1 \"Ordem do navegador\"",
                           "type DBEdit6 \"160\""}) {
    desk = h.Act("F_OrdemVendaExportacaoDetalhe", line);
    EXPECT_FALSE(desk.contains("error")) << line << ": " << desk.dump();
  }
  EXPECT_EQ((*TreeNode(*ShownWindow(desk, "F_OrdemVendaExportacaoDetalhe"), "DBEdit1"))["value"], "Ordem do navegador");
  desk = h.Act("F_OrdemVendaExportacaoDetalhe", "click B_Grava");
  EXPECT_EQ(ShownWindow(desk, "F_OrdemVendaExportacaoDetalhe"), nullptr) << desk.dump();
  list = ShownWindow(desk, "F_OrdemVendaExportacao");
  ASSERT_NE(list, nullptr);
  descriptions = Column(*list, "grdOV", "Descrição");
  EXPECT_NE(std::find(descriptions.begin(), descriptions.end(), "Ordem do navegador"), descriptions.end());
  h.Act("F_OrdemVendaExportacao", "click B_Sair");
  EXPECT_EQ(h.Send("/api/logout", json::object())["phase"], "closed");
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(run.Has("screen: MessageDlg [Advertência] ATENÇÃO: É necessário informar o Descrição da Ordem de Venda.")) << run.out;
  const std::string saved = Sql("SELECT DESCRICAO || '|' || TIPO || '|' || PAIS_DESTINO FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = 'Ordem do navegador'");
  EXPECT_NE(saved.find("Ordem do navegador|IE|20"), std::string::npos) << saved;
}

// The description of a grid's focused record (empty: none).
std::string FocusedDescription(const json& desk, const std::string& window, const std::string& grid) {
  const json* w = ShownWindow(desk, window);
  const json* g = w ? TreeNode(*w, grid) : nullptr;
  if (!g) return "";
  const std::vector<std::string> texts = Column(*w, grid, "Descrição");
  const json& rows = (*g)["view"]["rows"];
  for (size_t i = 0; i < rows.size() && i < texts.size(); ++i)
    if (rows[i].contains("focused")) return texts[i];
  return "";
}

// A save closes the order window and the list reads its rows again, on its first row: the
// desk that answers the save already shows the list read again, and the row it shows
// focused is the one Altera opens, with no pick in between.
TEST_F(WebHost, AfterASaveTheListShowsFocusedTheOrderItsAlteraOpens) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  ASSERT_EQ(LogIn(h)["phase"], "desk");
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  h.Send("/api/open", {{"entry", "Ex_F_OrdemVendaExportacao"}});
  json desk = h.Act(list, "pick grdOVDBTableView1 2");
  ASSERT_EQ(FocusedDescription(desk, list, "grdOV"), "Pedido China") << desk.dump();
  desk = h.Act(list, "click B_Altera");
  ASSERT_NE(ShownWindow(desk, detail), nullptr) << desk.dump();
  EXPECT_EQ((*TreeNode(*ShownWindow(desk, detail), "DBEdit1"))["value"], "Pedido China");
  desk = h.Act(detail, "click B_Grava");
  ASSERT_EQ(ShownWindow(desk, detail), nullptr) << desk.dump();
  EXPECT_EQ(FocusedDescription(desk, list, "grdOV"), "<b>Pedido</b> & <script>x()</script>") << desk.dump();
  EXPECT_EQ(FocusedDescription(h.State(), list, "grdOV"), FocusedDescription(desk, list, "grdOV"));
  desk = h.Act(list, "click B_Altera");
  ASSERT_NE(ShownWindow(desk, detail), nullptr) << desk.dump();
  EXPECT_EQ((*TreeNode(*ShownWindow(desk, detail), "DBEdit1"))["value"], "<b>Pedido</b> & <script>x()</script>");
  h.Act(detail, "click B_Sair");
  h.Act(list, "click B_Sair");
  EXPECT_EQ(h.Send("/api/logout", json::object())["phase"], "closed");
  EXPECT_EQ(h.Finish().code, 0);
}

TEST_F(WebHost, TheCloseRoadAsksAboutUnsavedChangesCancelKeepsThemNoDropsThem) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  ASSERT_EQ(LogIn(h)["phase"], "desk");
  h.Send("/api/open", {{"entry", "Ex_F_OrdemVendaExportacao"}});
  json desk = h.Act("F_OrdemVendaExportacao", "pick grdOVDBTableView1 1");
  ASSERT_FALSE(desk.contains("error")) << desk.dump();
  desk = h.Act("F_OrdemVendaExportacao", "click B_Altera");
  const std::string detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NE(ShownWindow(desk, detail), nullptr) << desk.dump();
  const std::string stored = (*TreeNode(*ShownWindow(desk, detail), "DBEdit1"))["value"];
  ASSERT_FALSE(h.Act(detail, "type DBEdit1 \"Alterada sem gravar\"").contains("error"));
  // the close box asks; the window stays drawn under the question
  for (const char* close : {"closebox", "click B_Sair"}) {
    SCOPED_TRACE(close);
    desk = h.Act(detail, close);
    ASSERT_TRUE(desk.contains("box")) << desk.dump();
    EXPECT_EQ(desk["box"]["text"], "Dados alterados. Deseja gravar o registro?");
    ASSERT_NE(ShownWindow(desk, detail), nullptr);
    EXPECT_EQ((*ShownWindow(desk, detail))["actionable"], false);
    // Cancela: the window stays, with what was typed
    h.Send("/api/answer", {{"result", 2}});
    desk = h.State();
    ASSERT_NE(ShownWindow(desk, detail), nullptr) << desk.dump();
    EXPECT_EQ((*TreeNode(*ShownWindow(desk, detail), "DBEdit1"))["value"], "Alterada sem gravar");
  }
  // Não: the window closes and the order is as it was
  h.Act(detail, "click B_Sair");
  h.Send("/api/answer", {{"result", 7}});
  desk = h.State();
  EXPECT_EQ(ShownWindow(desk, detail), nullptr) << desk.dump();
  h.Act("F_OrdemVendaExportacao", "click B_Sair");
  EXPECT_EQ(h.Send("/api/logout", json::object())["phase"], "closed");
  EXPECT_EQ(h.Finish().code, 0);
  EXPECT_NE(Sql("SELECT COUNT(*) N FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = 'Alterada sem gravar'").find("\n  0\n"),
            std::string::npos);
  EXPECT_NE(Sql("SELECT COUNT(*) N FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = '" + stored + "'").find("\n  1\n"),
            std::string::npos)
      << stored;
}

TEST_F(WebHost, ASignalEndsTheSessionWithoutSavingWhatWasTyped) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  ASSERT_EQ(LogIn(h)["phase"], "desk");
  h.Send("/api/open", {{"entry", "Ex_F_OrdemVendaExportacao"}});
  h.Act("F_OrdemVendaExportacao", "click B_Novo");
  json desk = h.Act("F_OrdemVendaExportacaoDetalhe", "type DBEdit1 \"Nunca gravada\"");
  ASSERT_FALSE(desk.contains("error")) << desk.dump();
  // a closed tab ends nothing: the state is there for the next request
  EXPECT_EQ((*TreeNode(*ShownWindow(h.State(), "F_OrdemVendaExportacaoDetalhe"), "DBEdit1"))["value"], "Nunca gravada");
  h.Stop();
  const HostRun run = h.Finish();
  EXPECT_TRUE(run.Has("host: the session ends; closing F_OrdemVendaExportacaoDetalhe")) << run.out;
  EXPECT_TRUE(run.Has("host: the session is closed")) << run.out;
  EXPECT_TRUE(run.Has("library unloaded")) << run.out;
  EXPECT_NE(Sql("SELECT COUNT(*) N FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = 'Nunca gravada'").find("\n  0\n"),
            std::string::npos);
}

TEST(WebAnswers, GzipGoesWhereTheBrowserTakesIt) {
  const struct {
    const char* header;
    bool takes;
  } cases[] = {{"gzip, deflate, br", true}, {"br, GZIP", true},      {"deflate;q=1, gzip;q=0.5", true},
               {"*", true},                 {"", false},             {"identity", false},
               {"br, deflate", false},      {"gzip;q=0", false},     {"gzip; q=0.000, *", false},
               {"*;q=0, gzip", true},       {"x-gzip", false},       {"gzip ; Q = 0.1", true}};
  for (const auto& c : cases) EXPECT_EQ(host::AcceptsGzip(c.header), c.takes) << c.header;
  // gzip's magic first, and a desk's repeated keys take little room
  std::string desk;
  for (int i = 0; i < 200; ++i) desk += R"({"kind":"edit","name":"DBEdit)" + std::to_string(i) + R"(","visible":true},)";
  const std::string packed = host::Gzip(desk);
  ASSERT_GE(packed.size(), 18u);
  EXPECT_EQ(packed.substr(0, 2), "\x1f\x8b");
  EXPECT_LT(packed.size() * 5, desk.size());
  EXPECT_EQ(host::Gzip("").substr(0, 2), "\x1f\x8b");
}

TEST(WebListen, AddressesAndPorts) {
  const struct {
    const char* text;
    const char* address;
    int port;
  } cases[] = {{"127.0.0.1:8080", "127.0.0.1", 8080}, {":9000", "127.0.0.1", 9000}, {"0.0.0.0", "0.0.0.0", 0},
               {"[::1]:7000", "::1", 7000}};
  for (const auto& c : cases) {
    host::ServeOptions o;
    host::ParseListen(c.text, o);
    EXPECT_EQ(o.Address, c.address) << c.text;
    EXPECT_EQ(o.Port, c.port) << c.text;
  }
  for (const char* bad : {"127.0.0.1:http", "127.0.0.1:70000", ":-1"}) {
    host::ServeOptions o;
    EXPECT_THROW(host::ParseListen(bad, o), std::runtime_error) << bad;
  }
}

TEST(WebRequests, TheChecksBeforeEveryRoute) {
  const std::string token(64, 'c');
  const std::vector<std::string> origins = {"http://127.0.0.1:5000", "http://localhost:5000"};
  host::RequestFacts ok{"GET", "/api/state", "127.0.0.1:5000", "", "", "", token};
  EXPECT_EQ(host::RequestRefusal(ok, token, origins), "");
  host::RequestFacts post{"POST", "/api/act", "localhost:5000", "http://localhost:5000", "same-origin",
                          "application/json", token};
  EXPECT_EQ(host::RequestRefusal(post, token, origins), "");
  const struct {
    const char* what;
    std::function<void(host::RequestFacts&)> change;
    const char* why;
  } cases[] = {
      {"no token", [](host::RequestFacts& r) { r.Token.clear(); }, "the session's token is missing or wrong"},
      {"a shorter token", [](host::RequestFacts& r) { r.Token.pop_back(); }, "the session's token is missing or wrong"},
      {"another token", [](host::RequestFacts& r) { r.Token[10] = 'd'; }, "the session's token is missing or wrong"},
      {"another host", [](host::RequestFacts& r) { r.Host = "evil.example:5000"; }, "unknown host"},
      {"another port", [](host::RequestFacts& r) { r.Host = "127.0.0.1:5001"; }, "unknown host"},
      {"another origin", [](host::RequestFacts& r) { r.Origin = "http://evil.example"; },
       "requests from another origin are refused"},
      {"a null origin", [](host::RequestFacts& r) { r.Origin = "null"; }, "requests from another origin are refused"},
      {"another site", [](host::RequestFacts& r) { r.FetchSite = "cross-site"; }, "requests from another site are refused"},
      {"a post without origin", [](host::RequestFacts& r) { r.Origin.clear(); }, "requests from another origin are refused"},
      {"a post of a form", [](host::RequestFacts& r) { r.ContentType = "text/plain"; }, "an action is sent as JSON"},
  };
  for (const auto& c : cases) {
    host::RequestFacts r = post;
    c.change(r);
    EXPECT_EQ(host::RequestRefusal(r, token, origins), c.why) << c.what;
  }
}

TEST(WebPage, StyleAndScriptCarryTheNonce) {
  const std::string html = host::PageHtml("abc123");
  EXPECT_NE(html.find("<script nonce=\"abc123\">"), std::string::npos);
  EXPECT_NE(html.find("<style nonce=\"abc123\">"), std::string::npos);
  EXPECT_EQ(html.find("PAGE_NONCE"), std::string::npos);
  EXPECT_EQ(html.find("/*PAGE_JS*/"), std::string::npos);
  // the page sets texts as text: it never writes markup from a value
  EXPECT_EQ(html.find("innerHTML"), std::string::npos);
  EXPECT_EQ(html.find("insertAdjacentHTML"), std::string::npos);
}

}  // namespace
}  // namespace e2e
