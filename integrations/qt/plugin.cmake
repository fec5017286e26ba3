# One Qt major version's build of the CZ plug-in and its reader test; included
# by qt5/ and qt6/ with VESMAR_QT set to 5 or 6 and Qt${VESMAR_QT}::Gui found.
set(target vesmar_cz_qt${VESMAR_QT})
add_library(${target} MODULE ${CMAKE_CURRENT_LIST_DIR}/cz_image_plugin.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/cz_image_plugin.h)
set_target_properties(${target} PROPERTIES AUTOMOC ON OUTPUT_NAME vesmar_cz
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/plugins/imageformats
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(${target} PRIVATE ${VESMAR_WARNINGS})
target_link_libraries(${target} PRIVATE vesmar_api Qt${VESMAR_QT}::Gui)
if(NOT VESMAR_SANITIZE)
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
endif()
install(TARGETS ${target} LIBRARY DESTINATION ${VESMAR_QT_PLUGIN_DESTINATION}/imageformats)
set_property(GLOBAL APPEND PROPERTY VESMAR_DESKTOP_INSTALLED
             "${VESMAR_QT_PLUGIN_DESTINATION}/imageformats/libvesmar_cz.so")

if(VESMAR_TESTS AND TARGET vesmar_samples)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(test vesmar_qt${VESMAR_QT}_tests)
  add_executable(${test} ${CMAKE_SOURCE_DIR}/tests/integrations/qt_reader_test.cpp)
  target_compile_options(${test} PRIVATE ${VESMAR_FIXTURE_WARNINGS})
  target_link_libraries(${test} PRIVATE vesmar_api vesmar_samples Qt${VESMAR_QT}::Gui GTest::gtest)
  add_dependencies(${test} ${target})
  target_compile_definitions(${test} PRIVATE
    VESMAR_E2E_SAMPLES="${CMAKE_BINARY_DIR}/tests/e2e/samples"
    VESMAR_MAKE_SAMPLES="$<TARGET_FILE:make_samples>"
    VESMAR_QT_PLUGIN_PATH="${CMAKE_CURRENT_BINARY_DIR}/plugins")
  gtest_discover_tests(${test} DISCOVERY_TIMEOUT 60 TEST_PREFIX "qt${VESMAR_QT}." NO_PRETTY_VALUES
                       PROPERTIES FIXTURES_REQUIRED e2e_samples)
endif()

# The reader the package test runs in a fresh root (not installed).
if(VESMAR_TESTS)
  add_executable(vesmar_qt${VESMAR_QT}_read ${CMAKE_SOURCE_DIR}/tests/integrations/qt_read_tool.cpp)
  target_compile_options(vesmar_qt${VESMAR_QT}_read PRIVATE ${VESMAR_FIXTURE_WARNINGS})
  target_link_libraries(vesmar_qt${VESMAR_QT}_read PRIVATE Qt${VESMAR_QT}::Gui)
endif()
