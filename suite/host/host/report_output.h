#pragma once
// What the host does with every banded report the library generates (preview, print job,
// PDF file): NAME.txt (the pages as text) and NAME.pdf into the output folder, and one
// transcript line each. The printer device's folder lies under the output folder. A
// document the library opens on the desktop gets an `open` line and counts as opened.
#include <functional>
#include <string>

namespace host {

// Prints each document the library opens (`open app=APP file=FILE`; a shell call adds its
// verb and show mode) instead of opening it; nullptr puts the desktop's opener back.
void PrintDocumentOpenings(std::function<void(const std::string&)> line);

// Starts writing reports into outDir ("" stops); line receives each transcript line.
void WriteReportsInto(const std::string& outDir, std::function<void(const std::string&)> line);

}  // namespace host
