// The part of database_test that runs in a child process: `database_test <switch> ...`.
#pragma once

inline constexpr char kChildWriterSwitch[] = "--child-writer";

// Runs the child's side of the two-program test (concurrency_test.cpp); the exit code is
// 0 when every operation succeeded.
int RunChildWriter(int argc, char** argv);
