# The installer core's sources: freestanding, the same in every build. The host
# and DOS builds and the fuzz targets include this file for CORE_SOURCES;
# scripts/freestanding_check.sh runs it as a script (cmake -P), which prints them.
get_filename_component(CORE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(CORE_PATTERNS
  ${CORE_ROOT}/src/library/*.cpp ${CORE_ROOT}/src/console/*.cpp ${CORE_ROOT}/src/install/*.cpp)

if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB CORE_SOURCES ${CORE_PATTERNS})
  foreach(source ${CORE_SOURCES})
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${source})
  endforeach()
else()
  file(GLOB CORE_SOURCES CONFIGURE_DEPENDS ${CORE_PATTERNS})
endif()
