# The browser build's libraries (emscripten, offline: nothing is downloaded at build time).
#   Box2D, zlib: built here from Debian's source packages, which scripts/web-sources.sh fetches
#          into build/web-sources/ (Debian ships the libraries for the host only).
#   The online board's requests go through the browser's fetch (emscripten's Fetch API), so the
#          desktop's cpp-httplib is not needed.
#   nlohmann-json, stb: Debian's header-only packages, copied beside the build so that the host's
#          /usr/include (and its C library) never reaches the compiler.
#   Assets: the native build's generator writes them (it runs on the host); see WebAssets.cmake.
set(KUBRELO_BOX2D_SOURCE "${PROJECT_SOURCE_DIR}/build/web-sources/box2d" CACHE PATH
    "Box2D's source tree (Debian's source package) for the browser build")
if(NOT EXISTS "${KUBRELO_BOX2D_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "Box2D's sources are missing in ${KUBRELO_BOX2D_SOURCE}: run bash scripts/web-sources.sh")
endif()
set(BOX2D_BUILD_UNIT_TESTS OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_TESTBED OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_DOCS OFF CACHE BOOL "" FORCE)
add_subdirectory("${KUBRELO_BOX2D_SOURCE}" box2d EXCLUDE_FROM_ALL)
add_library(box2d::box2d ALIAS box2d)

set(KUBRELO_ZLIB_SOURCE "${PROJECT_SOURCE_DIR}/build/web-sources/zlib" CACHE PATH
    "zlib's source tree (Debian's source package) for the browser build")
if(NOT EXISTS "${KUBRELO_ZLIB_SOURCE}/zlib.h")
  message(FATAL_ERROR "zlib's sources are missing in ${KUBRELO_ZLIB_SOURCE}: run bash scripts/web-sources.sh")
endif()
enable_language(C)
set(_zlib adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees
    uncompr zutil)
list(TRANSFORM _zlib PREPEND "${KUBRELO_ZLIB_SOURCE}/")
list(TRANSFORM _zlib APPEND ".c")
add_library(kubrelo_web_zlib STATIC ${_zlib})
target_include_directories(kubrelo_web_zlib SYSTEM PUBLIC "${KUBRELO_ZLIB_SOURCE}")
target_compile_options(kubrelo_web_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS kubrelo_web_zlib)
# find_package(ZLIB) then finds this one (it makes no ZLIB::ZLIB of its own when one exists).
set(ZLIB_INCLUDE_DIR "${KUBRELO_ZLIB_SOURCE}" CACHE PATH "" FORCE)
set(ZLIB_LIBRARY kubrelo_web_zlib CACHE STRING "" FORCE)

set(_headers "${CMAKE_BINARY_DIR}/web-include")
find_path(KUBRELO_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_path(KUBRELO_STB_INCLUDE stb/stb_truetype.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KUBRELO_NLOHMANN_INCLUDE OR NOT KUBRELO_STB_INCLUDE)
  message(FATAL_ERROR "The web build needs Debian's nlohmann-json3-dev and libstb-dev")
endif()
file(COPY "${KUBRELO_NLOHMANN_INCLUDE}/nlohmann" DESTINATION "${_headers}")
file(COPY "${KUBRELO_STB_INCLUDE}/stb/stb_truetype.h" "${KUBRELO_STB_INCLUDE}/stb/stb_image.h"
     DESTINATION "${_headers}/stb")
add_library(kubrelo_web_json INTERFACE)
target_include_directories(kubrelo_web_json SYSTEM INTERFACE "${_headers}")
add_library(nlohmann_json::nlohmann_json ALIAS kubrelo_web_json)
add_library(kubrelo_stb INTERFACE)
target_include_directories(kubrelo_stb SYSTEM INTERFACE "${_headers}")

# The game's save reader and settings parser catch exceptions: keep them working in wasm.
add_compile_options(-fexceptions)
# What the C++ library of Debian's emscripten lacks (std::bit_cast, <coroutine>, floating-point
# to_chars and from_chars) is filled in by
# the headers in cmake/web-include.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/cmake/web-include")
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)

# The native build whose asset generator makes the pictures and sounds packed into the page.
set(KUBRELO_HOST_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/release" CACHE PATH
    "A native build tree (configured with the release preset when missing) for the asset generator")
