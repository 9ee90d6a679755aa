# Libraries come from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 CONFIG QUIET)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

# GLM ships a CMake package on Debian, but headers alone are all it needs.
find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)
add_library(skydrop_glm INTERFACE)
target_include_directories(skydrop_glm SYSTEM INTERFACE ${GLM_INCLUDE_DIR})
target_compile_definitions(skydrop_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

find_path(CLI11_INCLUDE_DIR CLI/CLI.hpp REQUIRED)
add_library(skydrop_cli11 INTERFACE)
target_include_directories(skydrop_cli11 SYSTEM INTERFACE ${CLI11_INCLUDE_DIR})
