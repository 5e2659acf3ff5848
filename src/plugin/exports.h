#pragma once
// The library's exported entry points as the host calls them (found by name with dlsym).
#include "platform/sql/session.h"

extern "C" {
// Session hand-over: the second argument is the host's open database session; the
// first and third are not read.
using DBSyncProc = void (*)(void* Reserved1, sql::Session* Handle, void* Reserved2);
// Shut-down, before the host unloads the library.
using LibExitProc = void (*)();
// Window entry points: the first argument is not read, the second is the modal flag.
using WindowEntryProc = void (*)(void* Reserved, bool Modal);
}
