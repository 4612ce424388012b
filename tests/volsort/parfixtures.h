// The PAR files the build writes for the tests (tests/data/par/make_par_fixtures.py): real
// PAR 2.0 sets from the par2 tool under real/, and files written from the layouts. The
// folder is named relative to the test's working folder, its build folder, so that the
// same path serves natively and under Wine.
#pragma once

#include <algorithm>
#include <string>

#include "platform/path.h"

inline std::string ParFixture(const std::string& name) {
  std::string path = std::string(QORV_PAR_FIXTURES) + "/" + name;
  std::replace(path.begin(), path.end(), '/', platform::PathDelim);
  return path;
}
