// dupvault_test's own entry point, so that the program can also play the second program
// of the test that needs one (child.h).
#include <gtest/gtest.h>

#include <string_view>

#include "child.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == kDupvaultChildSwitch)
    return RunDupvaultChild(argc - 2, argv + 2);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
