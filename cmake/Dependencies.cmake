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

# Physics (the float build of Bullet: never mix in the double define), navigation, audio, transport
# and the wire codec. Imported targets' headers are SYSTEM, so -Werror does not apply to them.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
find_package(msgpack CONFIG REQUIRED NAMES msgpack msgpackc-cxx)

# Match report pictures.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

# glTF 2.0 models; Debian builds the library with its own JSON and image code inside.
find_package(TinyGLTF REQUIRED)

# Recast ships neither pkg-config nor a CMake package.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
add_library(skydrop_recast INTERFACE)
target_include_directories(skydrop_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(skydrop_recast INTERFACE Recast Detour DetourCrowd)

# The windowed front end: SDL2 window and input, GLEW, Dear ImGui (Debian's static library holds the
# SDL2 and OpenGL3 backends), stb's image writer (libstb holds the implementations).
pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
pkg_check_modules(GLEW IMPORTED_TARGET glew)
pkg_check_modules(IMGUI IMPORTED_TARGET imgui)
find_package(OpenGL COMPONENTS OpenGL)
