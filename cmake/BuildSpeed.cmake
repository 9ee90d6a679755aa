# What a build costs. Three measures, each switchable so a slow case can be checked without it:
#  - ccache, keyed so that a clone in another folder (CI's clean clone) hits what this one compiled;
#  - one precompiled header a kind (libraries and programs, test suites) for the heavy third-party
#    headers, reused by every target of that kind;
#  - batches: a target's sources compiled a few at a time through generated files that #include them.
# Include this after Warnings.cmake and Dependencies.cmake and before the first target; call
# skydrop_speed_up_all() once every target exists.

option(SKYDROP_CCACHE "Compile through ccache when it is installed" ON)
option(SKYDROP_PCH "Precompile the heavy third-party headers" ON)
set(SKYDROP_BATCH_SIZE 8 CACHE STRING "Sources compiled as one translation unit (1: each on its own)")

# ccache's settings travel with the compile command, not with the user's ccache.conf: the base
# directory is this source tree, so paths inside it are hashed relative and the same commit compiles
# to the same keys wherever it is cloned; the working directory stays out of the hash for the same
# reason (debug info then names the first clone's folder, which only a debugger notices); and the
# sloppiness a precompiled header needs, since ccache cannot see through one what macros a source uses.
# /usr/bin/env costs less per compile than `cmake -E env`.
find_program(SKYDROP_CCACHE_PROGRAM ccache)
find_program(SKYDROP_ENV_PROGRAM env)
if(SKYDROP_CCACHE AND SKYDROP_CCACHE_PROGRAM AND SKYDROP_ENV_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${SKYDROP_ENV_PROGRAM}
    CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
    CCACHE_NOHASHDIR=true
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${SKYDROP_CCACHE_PROGRAM})
endif()

# The headers every kind precompiles: what most sources include, and what costs most to parse.
set(SKYDROP_PCH_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstdint> <filesystem> <functional> <map> <memory>
  <optional> <stdexcept> <string> <string_view> <unordered_map> <utility> <vector>
  <fmt/format.h> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
set(SKYDROP_PCH_TEST_HEADERS ${SKYDROP_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# A precompiled header is only used with the macros and code options it was built with. The hosts get
# what every target linking the engine gets (GLM's and fmt's definitions, the warnings, the
# sanitizers), and only such targets reuse them; any other target precompiles its own. A flag that
# still differs fails loudly: -Winvalid-pch under -Werror.
function(_skydrop_pch_host name)
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Only here to build the precompiled header that other targets reuse.\n")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE
    skydrop_glm fmt::fmt spdlog::spdlog nlohmann_json::nlohmann_json skydrop_warnings ${ARGN})
endfunction()

if(SKYDROP_PCH)
  # ccache's preprocessor mode then hashes the header's .gch instead of expanding the header.
  add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fpch-preprocess>)
  _skydrop_pch_host(skydrop_pch)
  target_precompile_headers(skydrop_pch PRIVATE ${SKYDROP_PCH_HEADERS})
  _skydrop_pch_host(skydrop_pch_tests GTest::gtest GTest::gmock)
  target_precompile_headers(skydrop_pch_tests PRIVATE ${SKYDROP_PCH_TEST_HEADERS})
endif()

# Whether `target` links `wanted`, directly or through the interfaces of what it links.
function(_skydrop_links target wanted out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(seen)
  while(pending)
    list(POP_FRONT pending item)
    if(item STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND pending ${more})
    endif()
  endwhile()
endfunction()

# A target property switched off on purpose (unset means on).
function(_skydrop_opted_out target property out)
  get_target_property(value ${target} ${property})
  if(value MATCHES "NOTFOUND$" OR value)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(SKYDROP_BATCH_NAMES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/BatchNames.awk)

# Replaces a target's sources by batch files of about `size` sources each, in the target's order.
# CMake's own UNITY_BUILD writes absolute paths into its batch files, which makes every batch a
# cache miss in another clone; these files include their sources by paths relative to themselves.
# Left on their own: sources marked SKIP_UNITY_BUILD_INCLUSION, sources with compile properties of
# their own, sources that find files from their own path (__FILE__ would change), and sources that
# give a name internal linkage that another source of the target gives too (cmake/BatchNames.awk
# finds most; mark the rest SKIP_UNITY_BUILD_INCLUSION).
function(_skydrop_batch target size)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(batchable)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    get_source_file_property(skip ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(defs ${path} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    get_source_file_property(opts ${path} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    get_source_file_property(generated ${path} TARGET_DIRECTORY ${target} GENERATED)
    if(skip OR defs OR opts OR generated OR NOT EXISTS ${path})
      continue()
    endif()
    file(STRINGS ${path} own_path REGEX "__FILE__")
    if(own_path)
      continue()
    endif()
    list(APPEND batchable ${path})
  endforeach()
  # Sources that give the same name internal linkage would collide in one batch: those compile alone.
  if(batchable)
    execute_process(COMMAND awk -f ${SKYDROP_BATCH_NAMES_SCRIPT} ${batchable}
      OUTPUT_VARIABLE found RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cmake/BatchNames.awk failed on ${target}'s sources")
    endif()
    string(REPLACE "\n" ";" found "${found}")
    set(names)
    set(clashing)
    foreach(entry IN LISTS found)
      if(entry MATCHES "^(.+)\\|(.+)$")
        set(path ${CMAKE_MATCH_1})
        set(name ${CMAKE_MATCH_2})
        if(DEFINED _owner_${name} AND NOT _owner_${name} STREQUAL path)
          list(APPEND clashing ${path} ${_owner_${name}})
        endif()
        set(_owner_${name} ${path})
      endif()
    endforeach()
    if(clashing)
      list(REMOVE_DUPLICATES clashing)
      list(REMOVE_ITEM batchable ${clashing})
    endif()
  endif()
  list(LENGTH batchable count)
  if(count LESS 2)
    return()
  endif()

  # Even batches, so that the last one is not a lone file that the others wait for.
  math(EXPR batches "(${count} + ${size} - 1) / ${size}")
  set(batch_dir ${binary_dir}/batch/${target})
  set(batch_files)
  foreach(batch RANGE 1 ${batches})
    math(EXPR first "(${batch} - 1) * ${count} / ${batches}")
    math(EXPR length "${batch} * ${count} / ${batches} - ${first}")
    list(SUBLIST batchable ${first} ${length} members)
    set(content "// Generated by cmake/BuildSpeed.cmake: these sources compile as one translation unit.\n")
    foreach(path IN LISTS members)
      file(RELATIVE_PATH relative ${batch_dir} ${path})
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    set(file ${batch_dir}/${batch}.cpp)
    # Rewritten only when it changes, so a reconfigure recompiles nothing.
    set(old "")
    if(EXISTS ${file})
      file(READ ${file} old)
    endif()
    if(NOT old STREQUAL content)
      file(WRITE ${file} "${content}")
    endif()
    list(APPEND batch_files ${file})
    set_source_files_properties(${members} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  # Batches left over from a configure with more of them would only confuse a reader of the tree.
  file(GLOB stale ${batch_dir}/*.cpp)
  list(REMOVE_ITEM stale ${batch_files})
  if(stale)
    file(REMOVE ${stale})
  endif()
  target_sources(${target} PRIVATE ${batch_files})
  # In a batch every source is an included file, so g++ takes a test fixture in an unnamed namespace
  # for one that a header defines.
  set_source_files_properties(${batch_files} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Applies the precompiled header of the target's kind and the batches to one target. Opt out per
# target with the properties SKYDROP_PCH or SKYDROP_BATCH set to OFF.
function(skydrop_speed_up target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
     OR target MATCHES "^skydrop_pch")
    return()
  endif()
  _skydrop_opted_out(${target} SKYDROP_PCH no_pch)
  get_target_property(own_pch ${target} PRECOMPILE_HEADERS)
  get_target_property(reused_pch ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(SKYDROP_PCH AND NOT no_pch AND NOT own_pch AND NOT reused_pch)
    _skydrop_links(${target} GTest::gtest is_test)
    _skydrop_links(${target} skydrop_engine has_engine)
    if(target STREQUAL "skydrop_engine")
      set(has_engine TRUE)
    endif()
    if(is_test AND has_engine)
      target_precompile_headers(${target} REUSE_FROM skydrop_pch_tests)
    elseif(is_test)
      target_precompile_headers(${target} PRIVATE ${SKYDROP_PCH_TEST_HEADERS})
    elseif(has_engine)
      target_precompile_headers(${target} REUSE_FROM skydrop_pch)
    else()
      target_precompile_headers(${target} PRIVATE ${SKYDROP_PCH_HEADERS})
    endif()
  endif()
  _skydrop_opted_out(${target} SKYDROP_BATCH no_batch)
  if(SKYDROP_BATCH_SIZE GREATER 1 AND NOT no_batch)
    _skydrop_batch(${target} ${SKYDROP_BATCH_SIZE})
  endif()
endfunction()

function(_skydrop_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _skydrop_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every compiled target of the project, wherever its CMakeLists.txt is.
function(skydrop_speed_up_all)
  _skydrop_targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    skydrop_speed_up(${target})
  endforeach()
endfunction()

# `skydrop_test_programs`: what ctest runs (every suite and the tools they start), without the
# benchmarks and the other tools; the sanitizer tree builds only this.
function(skydrop_test_programs)
  _skydrop_targets_in(${CMAKE_SOURCE_DIR} targets)
  add_custom_target(skydrop_test_programs)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      _skydrop_links(${target} GTest::gtest is_test)
      if(is_test)
        add_dependencies(skydrop_test_programs ${target})
      endif()
    endif()
  endforeach()
  # The server's process tests start the operations tool beside the server.
  if(TARGET skydrop-relay)
    add_dependencies(skydrop_test_programs skydrop-relay)
  endif()
endfunction()
