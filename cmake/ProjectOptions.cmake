# Warnings for the project's own code: every target of ours calls kubrelo_warnings(). The project
# builds warning-free with GCC 12 and clang 14 and its CI keeps warnings as errors; a newer compiler
# may warn of new things, so -DKUBRELO_WERROR=OFF keeps them warnings.
option(KUBRELO_WERROR "Treat compiler warnings in the project's own code as errors" ON)
function(kubrelo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KUBRELO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 reports -Wrestrict inside libstdc++'s string concatenation at -O3 (a known false
  # positive in the library's inlined memcpy, not in our code).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# The asan preset turns this on for every target, libraries of ours included.
option(KUBRELO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KUBRELO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Tests and tools find the shared reference data and the project root through this.
set(KUBRELO_SOURCE_ROOT "${PROJECT_SOURCE_DIR}")

# Debian's hardening for everything built: fortified libc calls (in optimised builds, where
# _FORTIFY_SOURCE works), the stack protector, and full RELRO with symbols bound at start.
# Sanitizer builds do without (the sanitizers replace the same calls).
option(KUBRELO_HARDENING "Build with Debian's hardening flags" ON)
if(KUBRELO_HARDENING AND NOT KUBRELO_SANITIZE)
  add_compile_options(-fstack-protector-strong
                      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
