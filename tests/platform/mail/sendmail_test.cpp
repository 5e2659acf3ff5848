/*
 * Sends mail through Enviar to an SMTP sink on this machine, then compares what the sink recorded
 * with what was sent. The sending tests share a fixture whose environment supplies the settings
 * and a temporary folder; a result of 1 means sent and 0 means not sent. Each of them stops the
 * sink before reading its messages, logins or sessions. The last two tests need no server: they
 * take passwords through Encrypt and Decrypt, which depend on the key held in the KORVA_MAIL_KEY
 * environment variable.
 */
#include "platform/mail/sendmail.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/mail/mail_env.h"
#include "platform/mail/smtp_sink.h"

using mailtest::MailEnvironment;
using mailtest::SinkOptions;
using mailtest::SmtpSink;

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class Sending : public ::testing::Test {
 protected:
  // Enviar as the documents' e-mail dialog calls it, on the sink's port.
  int Send(uint16_t port, const std::string& to, const std::string& subject, const std::string& body,
           const std::string& attachment, int login, int secure,
           const std::string& from = "vendas@korva.test", const std::string& password = "",
           const std::string& host = "127.0.0.1") {
    // The sender's address doubles as the user name and the same host and password serve both
    // server entries, so a test varies only what it passes to Send.
    return Enviar(host, 110, from, password, host, port, from, password, from, "", to, subject, attachment,
                  body, login, secure, "text/plain", 0, 1);
  }
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    // The unnamed stream closes at the end of its statement, so the bytes are on disk before the
    // path is returned. The file goes away with the folder of env.
    std::string path = env.Dir() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  MailEnvironment env;
};

TEST_F(Sending, TheServerReceivesSenderRecipientSubjectBodyAndAttachment) {
  SmtpSink sink({});
  ASSERT_TRUE(sink.Listening());
  // Each repeat is 13 characters but 15 bytes in UTF-8, 289 bytes in all, too long for one encoded
  // word, so the header has to be split and joined again without damaging a character.
  const std::string subject = Repeat("Certificação ", 19) + "ãé";  // 249 characters, many accented
  // The line starting with a dot must survive SMTP's dot escaping, and the repeated word makes a
  // single line of 5200 bytes, beyond the 998 that SMTP allows, so the body needs a transfer
  // encoding.
  const std::string body =
      "Segue o certificado.\r\n.linha com ponto\r\n" + Repeat("Exportação ", 400) + "\r\nfim";
  std::string bytes = "%PDF-1.4\n";
  // Runs through all 256 byte values more than eleven times, NUL, CR and LF included, so an
  // attachment handled as text would come out changed.
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i % 256);
  const std::string file = WriteFile("Certificado Sanitário.pdf", bytes);

  EXPECT_EQ(Send(sink.Port(), "cliente@importadora.test", subject, body, file, 0, 0), 1);
  sink.Stop();
  auto got = sink.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].from, "vendas@korva.test");
  EXPECT_EQ(got[0].to, std::vector<std::string>{"cliente@importadora.test"});
  EXPECT_FALSE(got[0].overTls);
  mailtest::Message m = mailtest::Parse(got[0].data);
  EXPECT_EQ(m.headers["from"], "vendas@korva.test");
  EXPECT_EQ(m.headers["to"], "cliente@importadora.test");
  EXPECT_FALSE(m.headers["date"].empty());
  EXPECT_EQ(m.subject, subject);
  EXPECT_EQ(m.parts, 2);
  EXPECT_EQ(m.textType, "text/plain; charset=UTF-8");
  EXPECT_EQ(m.text, body);
  EXPECT_EQ(m.attachmentName, "Certificado Sanitário.pdf");
  // Compared inside EXPECT_TRUE so that a failure prints the size and not 3009 binary bytes.
  EXPECT_TRUE(m.attachment == bytes) << "attachment of " << m.attachment.size() << " bytes differs";
}

TEST_F(Sending, PlainSubjectsStayReadableAndNoAttachmentGivesTheTextAlone) {
  SmtpSink sink({});
  EXPECT_EQ(Send(sink.Port(), "a@b.test", "Invoice 12/2024", "x", "", 0, 0), 1);
  sink.Stop();
  ASSERT_EQ(sink.Messages().size(), 1u);
  mailtest::Message m = mailtest::Parse(sink.Messages()[0].data);
  // An ASCII subject must appear literally in the header, without encoding.
  EXPECT_EQ(m.headers["subject"], "Invoice 12/2024");
  EXPECT_EQ(m.parts, 1);
  EXPECT_EQ(m.text, "x");
}

TEST_F(Sending, LoginWithTheUsersAddressAndPassword) {
  const std::string password = MailEnvironment::RandomPassword();
  SinkOptions o;
  o.user = "vendas@korva.test";
  o.password = password;
  SmtpSink sink(o);
  EXPECT_EQ(Send(sink.Port(), "a@b.test", "s", "b", "", 1, 0, "vendas@korva.test", password), 1);
  EXPECT_EQ(Send(sink.Port(), "a@b.test", "s", "b", "", 1, 0, "vendas@korva.test", password + "x"), 0);
  // Without the login flag the server's demand for one is not met.
  EXPECT_EQ(Send(sink.Port(), "a@b.test", "s", "b", "", 0, 0, "vendas@korva.test", password), 0);
  sink.Stop();
  // Three sends but two entries: the one without the login flag never tried to log in.
  EXPECT_EQ(sink.Logins(), (std::vector<std::string>{"ok", "refused"}));
  EXPECT_EQ(sink.Messages().size(), 1u);
}

TEST_F(Sending, StartTlsIsRequiredAndTheCertificateAndNameAreVerified) {
  const auto good = mailtest::MakeCertificate(env.Dir(), "sink", "DNS:localhost,IP:127.0.0.1");
  const auto otherName = mailtest::MakeCertificate(env.Dir(), "other", "DNS:mail.other.test");
  struct Case {
    const char* what;
    mailtest::Certificate served;
    std::string trusted;  // "" trusts nothing extra
    SinkOptions::Tls tls;
    int expected;
  } cases[] = {
      {"trusted certificate", good, good.certFile, SinkOptions::StartTls, 1},
      {"certificate not trusted", good, "", SinkOptions::StartTls, 0},
      {"another host's certificate", otherName, otherName.certFile, SinkOptions::StartTls, 0},
      {"server without STARTTLS", good, good.certFile, SinkOptions::None, 0},
  };
  const std::string password = MailEnvironment::RandomPassword();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The variable belongs to the whole process, so it has to be cleared here or the CA of the
    // previous case would still be trusted.
    if (c.trusted.empty())
      unsetenv("KORVA_MAIL_CA_FILE");
    else
      env.TrustCa(c.trusted);
    SinkOptions o;
    o.tls = c.tls;
    o.certificate = c.served;
    o.user = "vendas@korva.test";
    o.password = password;
    SmtpSink sink(o);
    EXPECT_EQ(Send(sink.Port(), "a@b.test", "s", "b", "", 1, 1, "vendas@korva.test", password), c.expected);
    sink.Stop();
    // Asserted, not expected, because the first message is indexed right below.
    ASSERT_EQ(sink.Messages().size(), c.expected == 1 ? 1u : 0u);
    if (c.expected == 1) {
      EXPECT_TRUE(sink.Messages()[0].overTls);
      EXPECT_EQ(sink.Logins(), std::vector<std::string>{"ok"});
    } else {
      EXPECT_TRUE(sink.Logins().empty()) << "no login may go out before the connection is secure";
    }
  }
}

// The secure flag is the same 1 as in the STARTTLS test; here the port decides that TLS begins
// before any SMTP command.
TEST_F(Sending, Port465SpeaksTlsFromTheStart) {
  const auto cert = mailtest::MakeCertificate(env.Dir(), "sink", "DNS:localhost,IP:127.0.0.1");
  SinkOptions o;
  o.tls = SinkOptions::Implicit;
  o.certificate = cert;
  o.port = 465;
  SmtpSink sink(o);
  // Binding a port below 1024 often needs extra rights, and another program may hold it, so the
  // test is skipped rather than failed.
  if (!sink.Listening()) GTEST_SKIP() << "port 465 is not free here";
  env.TrustCa(cert.certFile);
  EXPECT_EQ(Send(465, "a@b.test", "s", "b", "", 0, 1), 1);
  sink.Stop();
  ASSERT_EQ(sink.Messages().size(), 1u);
  EXPECT_TRUE(sink.Messages()[0].overTls);
}

TEST_F(Sending, RefusedRecipientOrStoppedServerIsNotSent) {
  SinkOptions o;
  o.refusedRecipient = "ninguem@b.test";
  SmtpSink sink(o);
  EXPECT_EQ(Send(sink.Port(), "ninguem@b.test", "s", "b", "", 0, 0), 0);
  sink.Stop();
  EXPECT_TRUE(sink.Messages().empty());
  // One session shows that the refusal came from the server, not from a check made before
  // connecting.
  EXPECT_EQ(sink.Sessions(), 1);
  // Nothing listens on the port of a stopped sink.
  EXPECT_EQ(Send(sink.Port(), "a@b.test", "s", "b", "", 0, 0), 0);
}

// Each case spoils a single argument and keeps the rest valid. A line break let through would end
// its header and turn the rest into a header of its own, such as a Bcc. Zero sessions at the end
// proves that the checks run before the connection.
TEST_F(Sending, RefusedBeforeAnyConnection) {
  SmtpSink sink({});
  const std::string file = WriteFile("doc.pdf", "x");
  struct Case {
    const char* what;
    std::string host, from, to, subject, attachment;
    int port;
  } cases[] = {
      {"line feed in the recipient", "127.0.0.1", "v@k.test", "a@b.test\nBcc: x@evil.test", "s", file,
       sink.Port()},
      {"carriage return in the recipient", "127.0.0.1", "v@k.test", "a@b.test\r", "s", file, sink.Port()},
      {"line break in the subject", "127.0.0.1", "v@k.test", "a@b.test", "s\r\nBcc: x@evil.test", file,
       sink.Port()},
      {"line break in the sender", "127.0.0.1", "v@k.test\r\nX: y", "a@b.test", "s", file, sink.Port()},
      {"no recipient", "127.0.0.1", "v@k.test", "", "s", file, sink.Port()},
      {"no sender", "127.0.0.1", "", "a@b.test", "s", file, sink.Port()},
      {"no server", "", "v@k.test", "a@b.test", "s", file, sink.Port()},
      {"no port", "127.0.0.1", "v@k.test", "a@b.test", "s", file, 0},
      {"attachment missing", "127.0.0.1", "v@k.test", "a@b.test", "s", env.Dir() + "/none.pdf", sink.Port()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        Send(static_cast<uint16_t>(c.port), c.to, c.subject, "b", c.attachment, 0, 0, c.from, "", c.host), 0);
  }
  sink.Stop();
  EXPECT_EQ(sink.Sessions(), 0);
}

TEST(Protection, RoundTripsAndEveryStoredFormDiffers) {
  MailEnvironment env;
  // The two long entries have 255 characters each, but the accented one takes 510 bytes, so a
  // limit counted in bytes would show.
  const std::string passwords[] = {"",
                                   "senha",
                                   "Çedilha ãõé €",
                                   std::string(255, 'x'),
                                   Repeat("ç", 255),
                                   MailEnvironment::RandomPassword()};
  for (const std::string& p : passwords) {
    SCOPED_TRACE(std::to_string(p.size()) + " bytes");
    const std::string stored = Encrypt(p);
    // Even the empty password gives a non-empty stored text, which keeps it distinct from the
    // empty result of a failed Encrypt.
    ASSERT_FALSE(stored.empty());
    // EXPECT_TRUE keeps the password out of the failure output; the trace above gives only its
    // size.
    EXPECT_TRUE(Decrypt(stored) == p);
    EXPECT_NE(Encrypt(p), stored) << "a fresh nonce every time";
    // Searching for an empty string succeeds at position 0, so the check makes sense only for a
    // non-empty password.
    if (!p.empty()) {
      EXPECT_EQ(stored.find(p), std::string::npos);
    }
  }
}

TEST(Protection, WhatCannotBeOpenedReadsAsNoPassword) {
  MailEnvironment env;
  const std::string stored = Encrypt("segredo");
  std::string tampered = stored;
  // Choosing B when the character is already A guarantees a change, and both belong to the base64
  // alphabet, so the text still decodes and must be refused for its content.
  tampered[30] = tampered[30] == 'A' ? 'B' : 'A';
  for (const std::string& v : {std::string(), std::string("não é base64!"), std::string("c2VncmVkbw=="),
                               tampered, std::string("segredo")}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(Decrypt(v), "");
  }
  // The same process now holds a different key, so Decrypt has to read the variable again and not
  // keep the earlier key.
  env.NewKey();
  EXPECT_EQ(Decrypt(stored), "") << "another key";
  unsetenv("KORVA_MAIL_KEY");
  EXPECT_EQ(Decrypt(stored), "");
  EXPECT_EQ(Encrypt("segredo"), "") << "nothing worth storing without a key";
  // A key of the wrong length counts as no key: Encrypt returns an empty text here too.
  setenv("KORVA_MAIL_KEY", "curta", 1);
  EXPECT_EQ(Encrypt("segredo"), "");
}

}  // namespace
