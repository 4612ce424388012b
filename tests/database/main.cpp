// database_test's own entry point, so that the program can also play a child process
// in the tests that need one (child.h). Being defined here, it is the main the linker takes rather
// than GoogleTest's.
#include <gtest/gtest.h>

#include <string_view>

#include "child.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == kChildWriterSwitch) {
    return RunChildWriter(argc - 2, argv + 2);
  }
  if (argc >= 2 && std::string_view(argv[1]) == kChildReadOnlySwitch) {
    return RunChildReadOnly(argc - 2, argv + 2);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
