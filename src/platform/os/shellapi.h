#pragma once
// The shell's execution of a file: a verb ("open") and a show mode. While a recorder is set
// (the scripted user sets one: tests, korva-host, the demo) the call is handed to it and
// nothing starts; otherwise the file goes to the desktop's opener (xdg-open) as its one
// argument, with no shell between.
#include <functional>
#include <string>

enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3 };

struct TShellExecucao {
  std::string Verb;
  std::string File;
  int ShowCmd = SW_SHOWNORMAL;
};

// Returns the recorder's result, or for the opener a value above 32 when it started and
// 2 (file not found) or 31 (no association) otherwise, as the platform's call does.
using TShellRecorder = std::function<int(const TShellExecucao&)>;
TShellRecorder& ShellRecorder();

int ShellExecute(void* Handle, const std::string& Operation, const std::string& File,
                 const std::string& Parameters, const std::string& Directory, int ShowCmd);
