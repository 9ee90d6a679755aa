# Source checks that make test runs beside the suites. They read the sources, not a build, so only the
# regular tree registers them.
if(NOT SKYDROP_SANITIZE)
  # The game reaches SDL, OpenGL, ENet, Bullet, SQLite, Recast, OpenAL, libsodium, ImGui and msgpack
  # only through src/platform/.
  add_test(NAME check_includes COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-includes)
  # Every tracked source as the repository's .clang-format (clang-format 14) writes it.
  add_test(NAME check_format COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-format)
endif()
