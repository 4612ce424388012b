cmake_minimum_required(VERSION 3.25)
# cmake -DOBJDUMP=.. -DFILE=x.dll -P check_plugin_pe.cmake
# Fails unless FILE is a PE32 i386 DLL exporting exactly QorvPlugin_Initialize and
# QorvPlugin_Uninitialize and importing only DLLs that ship with Windows.
# objdump translates its headings under a Japanese locale (the Wine test environment).
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${FILE}")
endif()
if(NOT dump MATCHES "file format pei-i386")
  message(FATAL_ERROR "${FILE} is not PE32 i386")
endif()

# Export names: the lines after "[Ordinal/Name Pointer] Table".
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\][^\n]*\n)*)" _ "${dump}")
set(table "${CMAKE_MATCH_1}")
# Brackets would upset CMake's lists: drop the "[   0]" columns before splitting.
string(REGEX REPLACE "\\[[ 0-9]+\\]" "" table "${table}")
string(REGEX MATCHALL "[^ \t\n]+" names "${table}")
list(SORT names)
if(NOT names STREQUAL "QorvPlugin_Initialize;QorvPlugin_Uninitialize")
  message(FATAL_ERROR "${FILE} exports [${names}], expected exactly the two entry points")
endif()

set(system_dlls advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll
    ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll ws2_32.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(line IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls AND NOT dll MATCHES "^api-ms-win-")
    message(FATAL_ERROR "${FILE} imports ${dll}, which is not a system DLL")
  endif()
endforeach()
message(STATUS "${FILE}: exports and imports as required")
