# cmake -DSOURCE_DIR=... -DHOST_BUILD_DIR=... -DOUTPUT=<web build>/data -P WebAssets.cmake
# Has the native build's asset generator bring the game's pictures and sounds up to date (the
# generator runs on the host, so the browser build cannot build it itself), then copies them
# into the browser build's data folder, the music loops made mono at half the rate on the way
# (tools/webmusic: a quarter of the download). Unchanged files keep their time stamps, so the
# page's data is packed again only when an asset changed.
if(NOT EXISTS "${HOST_BUILD_DIR}/CMakeCache.txt")
  message(STATUS "Configuring the native build in ${HOST_BUILD_DIR} for the asset generator")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${HOST_BUILD_DIR}" -G Ninja
                          -DCMAKE_BUILD_TYPE=Release
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot configure the native build in ${HOST_BUILD_DIR}")
  endif()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${HOST_BUILD_DIR}" --target kubrelo_assets kubrelo_web_music
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the native build's asset generator failed")
endif()
file(COPY "${HOST_BUILD_DIR}/data/assets" DESTINATION "${OUTPUT}" PATTERN "BGM" EXCLUDE)
file(MAKE_DIRECTORY "${OUTPUT}/assets/Sounds/BGM")
file(GLOB music RELATIVE "${HOST_BUILD_DIR}/data/assets/Sounds/BGM" "${HOST_BUILD_DIR}/data/assets/Sounds/BGM/*.wav")
foreach(name IN LISTS music)
  set(from "${HOST_BUILD_DIR}/data/assets/Sounds/BGM/${name}")
  set(to "${OUTPUT}/assets/Sounds/BGM/${name}")
  if("${from}" IS_NEWER_THAN "${to}")
    file(COPY_FILE "${from}" "${to}")
    execute_process(COMMAND "${HOST_BUILD_DIR}/tools/webmusic/kubrelo_web_music" "${to}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      file(REMOVE "${to}")
      message(FATAL_ERROR "cannot make ${name} for the browser")
    endif()
  endif()
endforeach()
