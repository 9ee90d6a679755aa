# Every project target builds with warnings as errors.
add_library(skydrop_warnings INTERFACE)
target_compile_options(skydrop_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror
  -Wno-missing-field-initializers)
# g++ 12 reports a vector's own deallocation as a free of a non-heap pointer once enough of a batch
# inlines into one function (a known false positive of its -O2 analysis).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(skydrop_warnings INTERFACE -Wno-free-nonheap-object)
endif()

if(SKYDROP_SANITIZE)
  set(sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
  # g++ 12 reports these falsely under ASan instrumentation.
  target_compile_options(skydrop_warnings INTERFACE -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow)
endif()
