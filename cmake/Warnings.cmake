# Every project target builds with warnings as errors.
add_library(skydrop_warnings INTERFACE)
target_compile_options(skydrop_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)

if(SKYDROP_SANITIZE)
  set(sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
  # g++ 12 reports these falsely under ASan instrumentation.
  target_compile_options(skydrop_warnings INTERFACE -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow)
endif()
