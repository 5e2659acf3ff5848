#pragma once
// Starting a program on one document and waiting until it ends, as a window does that
// hands a document to an editor and goes on once the user has closed it. The program and
// the document are separate arguments; no shell reads them.
#include <string>

#include "platform/core/sysutils.h"

KORVA_EXCEPTION(EProgramaNaoIniciado, Exception);

// Starts Program with Document as its one argument and waits for it to end; returns its
// exit status. EProgramaNaoIniciado when the program cannot be started (the message names
// it), so a wait never outlives a program that never ran.
int ExecutaEEspera(const std::string& Program, const std::string& Document);
