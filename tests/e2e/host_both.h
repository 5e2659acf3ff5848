#pragma once
// A korva-host road run twice: on a database file of the embedded engine, and on a
// database of the test server (--db postgresql://...), each with the same rows and checks.
// A fresh run on the server is a new copy of the loaded suite with the rows written into it;
// without a server the second run is skipped, saying why.
#include <memory>

#include "tests/e2e/host_run.h"
#include "tests/e2e/server_db.h"

namespace e2e {

class HostOnBoth : public HostFolder, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    HostFolder::SetUp();
    if (GetParam() != Backend::Postgres) return;
    std::string why;
    if (TestServerUrl(why).empty()) GTEST_SKIP() << "no PostgreSQL server: " << why;
    onServer_ = true;
  }
  void TearDown() override {
    server_.reset();
    HostFolder::TearDown();
  }
  std::string DbArgs(const std::string& rows, bool fresh, const std::string& name) override {
    if (!onServer_) return HostFolder::DbArgs(rows, fresh, name);
    if (fresh || !server_) {
      server_.reset();
      server_ = std::make_unique<ServerDatabase>();
      setenv("KORVA_DB_SERVER", server_->Url().c_str(), 1);
      server_->Load(rows);
    }
    return "--db '" + server_->Url() + "'";
  }
  bool onServer_ = false;
  std::unique_ptr<ServerDatabase> server_;
};

}  // namespace e2e

#define INSTANTIATE_HOST_ON_BOTH(suite)                                                                    \
  INSTANTIATE_TEST_SUITE_P(Both, suite, ::testing::Values(e2e::Backend::Engine, e2e::Backend::Postgres), \
                           e2e::BackendName)
