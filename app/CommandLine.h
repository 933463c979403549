#pragma once

#include <optional>

// Names the program to Qt and to the desktop, then answers --help and --version and refuses
// what it does not know. Uses nothing of the window system, so it works without a display.
// Returns the exit code when the program should end here.
std::optional<int> AnswerCommandLine(int argc, char* argv[]);
