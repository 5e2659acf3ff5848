// korva-host: the host application stand-in (see suite/host/host/host_app.h).
#include <exception>
#include <iostream>

#include "suite/host/host/host_app.h"

// Hands the run to HostMain and returns its exit code; an escaping exception becomes a message,
// with secrets masked, and exit code 2.
int main(int argc, char** argv) {
  try {
    return host::HostMain(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "korva-host: " << host::MaskSecrets(e.what(), host::HostSecrets()) << "\n";
    return 2;
  } catch (...) {
    std::cerr << "korva-host: stopped by an unknown error\n";
    return 2;
  }
}
