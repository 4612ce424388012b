# Third-party libraries as imported targets: qorv::gtest, qorv::gtest_main (and later
# qorv::sqlite3, qorv::pcre2). Natively from Debian's packages; for win32 from the
# prefix that scripts/setup.sh builds.
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

if(QORV_WIN32)
  find_library(QORV_SQLITE3_LIB NAMES libsqlite3.a sqlite3 REQUIRED)
  find_path(QORV_SQLITE3_INC sqlite3.h REQUIRED)
  find_library(QORV_PCRE2_LIB NAMES libpcre2-8.a pcre2-8 pcre2-8-static REQUIRED)
  find_path(QORV_PCRE2_INC pcre2.h REQUIRED)
  add_library(qorv_sqlite3 INTERFACE)
  target_link_libraries(qorv_sqlite3 INTERFACE ${QORV_SQLITE3_LIB})
  target_include_directories(qorv_sqlite3 SYSTEM INTERFACE ${QORV_SQLITE3_INC})
  add_library(qorv_pcre2 INTERFACE)
  target_link_libraries(qorv_pcre2 INTERFACE ${QORV_PCRE2_LIB})
  target_include_directories(qorv_pcre2 SYSTEM INTERFACE ${QORV_PCRE2_INC})
  target_compile_definitions(qorv_pcre2 INTERFACE PCRE2_STATIC PCRE2_CODE_UNIT_WIDTH=8)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QORV_SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
  pkg_check_modules(QORV_PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
  add_library(qorv_sqlite3 INTERFACE)
  target_link_libraries(qorv_sqlite3 INTERFACE PkgConfig::QORV_SQLITE3)
  add_library(qorv_pcre2 INTERFACE)
  target_link_libraries(qorv_pcre2 INTERFACE PkgConfig::QORV_PCRE2)
  target_compile_definitions(qorv_pcre2 INTERFACE PCRE2_CODE_UNIT_WIDTH=8)
endif()
add_library(qorv::sqlite3 ALIAS qorv_sqlite3)
add_library(qorv::pcre2 ALIAS qorv_pcre2)

# qorv_add_test(name SOURCES ... [THREADS ...] LIBS ...): one GoogleTest executable,
# registered with CTest. Under win32 CTest runs it through Wine
# (CMAKE_CROSSCOMPILING_EMULATOR). THREADS names the sources whose tests start threads
# (and what they need to run): the ThreadSanitizer build makes the program of those alone.
function(qorv_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;THREADS;LIBS" ${ARGN})
  if(QORV_SANITIZE STREQUAL "thread")
    if(NOT T_THREADS)
      return()
    endif()
    set(T_SOURCES ${T_THREADS})
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  # A hang (a window that never shows, a lost wake-up) fails in minutes, not in CTest's
  # default 25; a test that needs longer says so itself.
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "QORV_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;${QORV_SANITIZER_ENV}")
endfunction()
