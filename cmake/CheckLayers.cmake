# Fails when a source file includes a header of a layer above its own (run by CTest as
# `layers`). The layers, bottom up: kit, sdk, the records (every file in a records/ folder, as
# src/CMakeLists.txt selects them), the request layer, the screen kit (screen/), the core
# helpers, extensions and code scanner (app/), the subsystems' screens, the shell. Screens
# reach the shell only through the routes it installs (screen/AppShell.h).
#
#   cmake -DSOURCE_DIR=<repo>/src -P CheckLayers.cmake

set(records "[a-z]+/records/")
set(subsystems "account|payment|delivery|goods|orders|team|content")

# What the layer of `file` (a path relative to src/) may include.
function(allowed_pattern file out)
  if(file MATCHES "^kit/")
    set(${out} "^kit/" PARENT_SCOPE)
  elseif(file MATCHES "^sdk/")
    set(${out} "^(kit|sdk)/" PARENT_SCOPE)
  elseif(file MATCHES "^${records}")
    set(${out} "^(kit/|sdk/|${records})" PARENT_SCOPE)
  elseif(file MATCHES "^api/")
    set(${out} "^(kit/|sdk/|api/|${records})" PARENT_SCOPE)
  elseif(file MATCHES "^screen/")
    set(${out} "^(kit/|sdk/|api/|screen/|${records})" PARENT_SCOPE)
  elseif(file MATCHES "^app/")
    set(${out} "^(kit/|sdk/|api/|screen/|app/|${records})" PARENT_SCOPE)
  elseif(file MATCHES "^(${subsystems})/")
    set(${out} "^(kit|sdk|api|screen|app|${subsystems})/" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)  # the shell and the program include what they need
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(problems "")
foreach(file ${files})
  allowed_pattern(${file} allowed)
  if(allowed STREQUAL "")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include \"")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "${allowed}")
      string(APPEND problems "  ${file} includes ${header}\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes across layers, from below to above:\n${problems}")
endif()
