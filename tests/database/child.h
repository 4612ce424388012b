// The parts of database_test that run in a child process: `database_test <switch> ...`.
#pragma once

#include <cstdio>
#include <string>

inline constexpr char kChildWriterSwitch[] = "--child-writer";
inline constexpr char kChildReadOnlySwitch[] = "--child-read-only";
// The exit code of a child that could not give up root's rights.
inline constexpr int kChildCannotDropRights = 77;

// The child's side of the two-program test (concurrency_test.cpp): <path in hex>.
int RunChildWriter(int argc, char** argv);
// The read-only file test run without root's rights (collection_test.cpp):
// <path in hex> <collection id>.
int RunChildReadOnly(int argc, char** argv);

// Paths travel to a child in hexadecimal, so that no code page can alter them.
inline std::string ToHex(const std::string& s) {
  std::string out;
  char buf[3];
  for (const unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}

inline std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}
