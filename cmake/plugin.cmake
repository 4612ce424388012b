# qorv_version_resource(target VERSION a.b.c.d PRODUCT .. DESCRIPTION .. COMMENTS ..
#                       [COPYRIGHT ..] [FLAGS n]): the version block every deliverable
# carries, with its string table in block 041103A4 (Japanese, code page 932).
set(QORV_COPYRIGHT "Copyright (C) 2026 Qorv companion suite developers")

function(qorv_version_resource target)
  cmake_parse_arguments(V "" "VERSION;PRODUCT;DESCRIPTION;COMMENTS;COPYRIGHT;FLAGS;FILENAME" "" ${ARGN})
  string(REPLACE "." ";" parts "${V_VERSION}")
  list(GET parts 0 V_MAJOR)
  list(GET parts 1 V_MINOR)
  list(GET parts 2 V_RELEASE)
  list(GET parts 3 V_BUILD)
  if(NOT V_COPYRIGHT)
    set(V_COPYRIGHT "${QORV_COPYRIGHT}")
  endif()
  if(NOT V_FLAGS)
    set(V_FLAGS 0)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set(V_FILETYPE VFT_DLL)
  else()
    set(V_FILETYPE VFT_APP)
  endif()
  set(V_NAME ${target})
  set(V_FILENAME "${V_FILENAME}")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
endfunction()

find_program(QORV_OBJDUMP NAMES i686-w64-mingw32-objdump objdump)

# qorv_add_plugin(name SOURCES .. LIBS .. VERSION .. PRODUCT .. DESCRIPTION .. COMMENTS ..):
# a plug-in DLL named name.dll: the sources define the plug-in's description, the frame
# supplies the entry points, exported undecorated through a generated .def file.
function(qorv_add_plugin name)
  cmake_parse_arguments(P "" "VERSION;PRODUCT;DESCRIPTION;COMMENTS;FLAGS" "SOURCES;LIBS" ${ARGN})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/plugin.def.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.def @ONLY)
  add_library(${name} SHARED ${P_SOURCES} ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_link_libraries(${name} PRIVATE plugin_entry plugin_frame ${P_LIBS})
  qorv_version_resource(${name} VERSION ${P_VERSION} PRODUCT "${P_PRODUCT}"
                        DESCRIPTION "${P_DESCRIPTION}" COMMENTS "${P_COMMENTS}"
                        FLAGS "${P_FLAGS}" FILENAME "${name}.dll")
  # The host takes exactly the two undecorated entry points and runs without any
  # compiler runtime DLL: check the built file.
  add_test(NAME ${name}_pe_exports
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${QORV_OBJDUMP} -DFILE=$<TARGET_FILE:${name}>
                   -P ${CMAKE_SOURCE_DIR}/cmake/check_plugin_pe.cmake)
endfunction()
