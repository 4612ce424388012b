// Runs a program with arguments and collects its exit status and output, for the tests
// that drive kessel-cli from outside. Backends: runprogram_posix.cpp, runprogram_win32.cpp.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  int Status = -1;  // -1 when the program could not be started
  std::string Out;  // bytes as written (UTF-8 from kessel-cli)
  std::string Err;
};

// Arguments and the program's path are code page 932; output files go to work_folder.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& work_folder);
