# The benchmarks are for developers: VESMAR_BENCH=AUTO builds them when Google
# Benchmark and libpng are installed and skips them quietly otherwise, so the
# demo and plain builds need neither; ON makes them required, OFF leaves them out.

set(VESMAR_BENCH AUTO CACHE STRING "Build the benchmarks in bench/: AUTO, ON or OFF")
set_property(CACHE VESMAR_BENCH PROPERTY STRINGS AUTO ON OFF)

if(WIN32 OR VESMAR_BENCH STREQUAL "OFF" OR NOT EXISTS ${CMAKE_SOURCE_DIR}/bench/CMakeLists.txt)
  return()
endif()
if(VESMAR_BENCH STREQUAL "ON")
  find_package(benchmark REQUIRED)
  find_package(PNG REQUIRED)
elseif(VESMAR_BENCH STREQUAL "AUTO")
  find_package(benchmark QUIET)
  find_package(PNG QUIET)
  if(NOT benchmark_FOUND OR NOT PNG_FOUND)
    message(STATUS "Benchmarks not built: Google Benchmark or libpng is missing "
                   "(scripts/install-deps.sh installs them; -DVESMAR_BENCH=ON requires them)")
    return()
  endif()
else()
  message(FATAL_ERROR "VESMAR_BENCH is '${VESMAR_BENCH}': use AUTO, ON or OFF")
endif()
add_subdirectory(${CMAKE_SOURCE_DIR}/bench ${CMAKE_BINARY_DIR}/bench)
