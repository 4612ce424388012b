# Native sanitizer builds. Every library and test is compiled with the sanitizer, so a
# race or an overflow anywhere fails the tests. With QORV_FUZZ the libraries also carry
# libFuzzer's coverage instrumentation: the fuzz targets link the very libraries the
# product uses, and the unit tests of the same build run against them too.
if(QORV_SANITIZE STREQUAL "")
  if(QORV_FUZZ)
    message(FATAL_ERROR "QORV_FUZZ needs QORV_SANITIZE=address")
  endif()
  return()
endif()
if(QORV_WIN32)
  message(FATAL_ERROR "sanitizer builds are native only")
endif()

set(QORV_SANITIZER_FLAGS -fno-omit-frame-pointer)
if(QORV_SANITIZE STREQUAL "address")
  list(APPEND QORV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(QORV_SANITIZE STREQUAL "thread")
  list(APPEND QORV_SANITIZER_FLAGS -fsanitize=thread)
  if(QORV_FUZZ)
    message(FATAL_ERROR "QORV_FUZZ needs QORV_SANITIZE=address")
  endif()
else()
  message(FATAL_ERROR "QORV_SANITIZE must be address or thread, not ${QORV_SANITIZE}")
endif()
add_compile_options(${QORV_SANITIZER_FLAGS})
add_link_options(${QORV_SANITIZER_FLAGS})

if(QORV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QORV_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Errors end the test with a failure; reports name their source lines.
set(QORV_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
