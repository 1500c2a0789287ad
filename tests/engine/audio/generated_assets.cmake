# kubrelo_generated_asset_test(target): the test reads the game's generated assets. The generator's
# target may be defined after the tests, so the wiring waits for the end of the configuration;
# without a generator in the build the test skips itself.
function(kubrelo_wire_generated_asset_test target)
  if(TARGET kubrelo_assets)
    add_dependencies(${target} kubrelo_assets)
    target_compile_definitions(${target} PRIVATE
      KUBRELO_ASSETS_BUILT=1 KUBRELO_ASSET_DIR="${KUBRELO_ASSET_DIR}")
  endif()
endfunction()
function(kubrelo_generated_asset_test target)
  # A deferred call expands its arguments when it runs: bake the target's name in now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL kubrelo_wire_generated_asset_test [[${target}]])")
endfunction()
