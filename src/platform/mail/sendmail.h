#pragma once
// The outside e-mail library: one message with one attachment sent through an SMTP server,
// and the reversible protection of a remembered mail password.
//
// Texts are UTF-8. Nothing here shows, prints or logs anything, least of all a password.
#include <string>

// Settings read by this library (docs/settings.md).
inline constexpr const char* kSettingMailKey = "KORVA_MAIL_KEY";         // 32 bytes, base64
inline constexpr const char* kSettingMailCaFile = "KORVA_MAIL_CA_FILE";  // extra trusted CA

// Sends one message. Returns 1 exactly when the server accepted it, 0 for any other
// outcome (refused arguments, connection, TLS, login, recipient or data refused); it
// never throws.
// - The POP3 arguments (1 to 4), the tenth and the last two are accepted and not used.
// - Login with UsuarioSmtp / SenhaSmtp when Autenticacao is 1.
// - ConexaoSegura 1: implicit TLS on port 465, STARTTLS required on any other port; the
//   server's certificate and host name are always verified.
// - A line break in the sender, recipient, subject or content type refuses the message
//   before any connection: no header can be injected.
// - Corpo is the whole body, sent as TipoConteudo in UTF-8; Anexo (a file path, may be
//   empty) becomes a MIME part under its file name.
int Enviar(const std::string& HostPop3, int PortaPop3, const std::string& UsuarioPop3,
           const std::string& SenhaPop3, const std::string& HostSmtp, int PortaSmtp,
           const std::string& UsuarioSmtp, const std::string& SenhaSmtp, const std::string& Remetente,
           const std::string& Reservado10, const std::string& Destinatario, const std::string& Assunto,
           const std::string& Anexo, const std::string& Corpo, int Autenticacao, int ConexaoSegura,
           const std::string& TipoConteudo, int Reservado18, int Reservado19);

// Authenticated encryption under the key of KORVA_MAIL_KEY, a fresh nonce every time; the
// result is base64 of nonce and box. Without a usable key the result is empty (nothing
// worth storing).
std::string Encrypt(const std::string& Senha);

// The inverse of Encrypt. Empty for an empty value and for a value it cannot open
// (another key, another form, damaged); never an error.
std::string Decrypt(const std::string& SenhaProtegida);
