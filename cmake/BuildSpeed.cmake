# What a build costs. Three measures, each switchable so a slow case can be checked without it:
#  - ccache, keyed so that a clone in another folder (CI's clean clone) hits what this one compiled;
#  - one precompiled header a kind (libraries and programs, test suites) for the heavy third-party
#    headers, reused by every target of that kind that gets the engine's flags;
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

# Every target whose usage requirements `target` gets: what it links, and what those link publicly.
function(_skydrop_reached target out)
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(seen)
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND pending ${more})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Whether `target` links `wanted`, directly or through the interfaces of what it links.
function(_skydrop_links target wanted out)
  _skydrop_reached(${target} reached)
  if(wanted IN_LIST reached)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The compile options `target` gets from what it links (pkg-config's cflags, -D options among them).
function(_skydrop_interface_options target out)
  _skydrop_reached(${target} reached)
  set(options)
  foreach(item IN LISTS reached)
    get_target_property(more ${item} INTERFACE_COMPILE_OPTIONS)
    if(more)
      list(APPEND options ${more})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES options)
  set(${out} ${options} PARENT_SCOPE)
endfunction()

# Whether `target` may reuse `host`'s precompiled header: it gets the engine's definitions and no
# compile option the host lacks (SDL's -D_REENTRANT, say, changes what the standard headers mean).
function(_skydrop_can_reuse target host out)
  set(${out} FALSE PARENT_SCOPE)
  _skydrop_links(${target} skydrop_engine has_engine)
  if(NOT has_engine AND NOT target STREQUAL "skydrop_engine")
    return()
  endif()
  _skydrop_interface_options(${target} options)
  _skydrop_interface_options(${host} host_options)
  foreach(option IN LISTS options)
    if(NOT option IN_LIST host_options)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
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

# Replaces a target's sources by batch files of up to `size` sources each, in the target's order.
# CMake's own UNITY_BUILD writes absolute paths into its batch files, which makes every batch a
# cache miss in another clone; these files include their sources by paths relative to themselves.
# Left on their own: sources marked SKIP_UNITY_BUILD_INCLUSION and sources with compile properties of
# their own. (Under ccache __FILE__ is relative to the build tree: a test finds repository files
# through a definition that names them, as SKYDROP_FUZZ_CORPUS does, never from __FILE__.) Sources whose
# names would clash go into different batches (cmake/BatchNames.awk finds the names; it reads the
# code the way it is formatted here, so mark a source it misses SKIP_UNITY_BUILD_INCLUSION).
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
    list(APPEND batchable ${path})
  endforeach()
  list(LENGTH batchable count)
  if(count LESS 2)
    return()
  endif()

  # The names each source defines at namespace scope (cmake/BatchNames.awk), by the source's index.
  execute_process(COMMAND awk -f ${SKYDROP_BATCH_NAMES_SCRIPT} ${batchable}
    OUTPUT_VARIABLE found RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cmake/BatchNames.awk failed on ${target}'s sources")
  endif()
  string(REPLACE "\n" ";" found "${found}")
  foreach(entry IN LISTS found)
    if(entry MATCHES "^(.+)\\|(.+)\\|(internal|external)$")
      list(FIND batchable ${CMAKE_MATCH_1} index)
      list(APPEND _${CMAKE_MATCH_3}_${index} ${CMAKE_MATCH_2})
    endif()
  endforeach()

  # Each source goes into the first batch with room that none of its names clashes with: two sources
  # clash on a name that one of them gives internal linkage (a redefinition, or an overload that
  # changes which function a call picks).
  set(batches 0)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    set(chosen "")
    set(open_batches)
    if(batches GREATER 0)
      foreach(batch RANGE 1 ${batches})
        if(_size_${batch} LESS size)
          list(APPEND open_batches ${batch})
        endif()
      endforeach()
    endif()
    foreach(batch IN LISTS open_batches)
      set(clash FALSE)
      foreach(name IN LISTS _internal_${index})
        if(name IN_LIST _internal_of_${batch} OR name IN_LIST _external_of_${batch})
          set(clash TRUE)
          break()
        endif()
      endforeach()
      foreach(name IN LISTS _external_${index})
        if(name IN_LIST _internal_of_${batch})
          set(clash TRUE)
          break()
        endif()
      endforeach()
      if(NOT clash)
        set(chosen ${batch})
        break()
      endif()
    endforeach()
    if(chosen STREQUAL "")
      math(EXPR batches "${batches} + 1")
      set(chosen ${batches})
      set(_size_${chosen} 0)
    endif()
    list(GET batchable ${index} path)
    list(APPEND _members_${chosen} ${path})
    list(APPEND _internal_of_${chosen} ${_internal_${index}})
    list(APPEND _external_of_${chosen} ${_external_${index}})
    math(EXPR _size_${chosen} "${_size_${chosen}} + 1")
  endforeach()

  set(batch_dir ${binary_dir}/batch/${target})
  set(batch_files)
  foreach(batch RANGE 1 ${batches})
    set(members ${_members_${batch}})
    list(LENGTH members length)
    if(length LESS 2)
      continue() # a lone source compiles as itself
    endif()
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
  if(NOT batch_files)
    return()
  endif()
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
    if(is_test)
      set(host skydrop_pch_tests)
      set(headers ${SKYDROP_PCH_TEST_HEADERS})
    else()
      set(host skydrop_pch)
      set(headers ${SKYDROP_PCH_HEADERS})
    endif()
    _skydrop_can_reuse(${target} ${host} reuse)
    if(reuse)
      target_precompile_headers(${target} REUSE_FROM ${host})
    else()
      target_precompile_headers(${target} PRIVATE ${headers})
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
