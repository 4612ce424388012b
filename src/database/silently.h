// How the collection operations keep their failures quiet. A failure of what the code
// works on (SQLite, the file, a text conversion, memory) gives the operation's failure
// value, as designed. A std::logic_error is a fault of the code itself (a statement whose
// values do not match its format) and is not caught: it reaches the caller, where a test
// sees it, instead of passing for a missing file.
#pragma once

#include <new>
#include <stdexcept>

namespace database {

template <typename Result, typename Body>
Result Silently(Result failure, Body&& body) {
  try {
    return body();
  } catch (const std::runtime_error&) {
    return failure;
  } catch (const std::bad_alloc&) {
    return failure;
  }
}

template <typename Body>
void Silently(Body&& body) {
  try {
    body();
  } catch (const std::runtime_error&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace database
