#pragma once
// The user's temporary folder, as the system's call for the temporary-files path gives it.
#include <string>

// The folder TMPDIR names (else /tmp) as an absolute path ending in '/': a relative TMPDIR
// is taken from the current folder at the call, so a path made from it names the same file
// wherever it is used. Empty when TMPDIR names no folder (the caller's fallback then holds).
std::string GetTempPath();
