# Helpers shared by every folder's CMakeLists.txt.

find_package(GTest REQUIRED)

# kavet_add_test(NAME name SOURCES ... LIBS ... [GUI | WIDGETS])
# One GoogleTest executable; each TEST becomes its own CTest case. GUI
# tests (fonts, text) run under a main that makes a QGuiApplication, WIDGETS
# tests (windows, dialogs) under one that makes a QApplication.
function(kavet_add_test)
  cmake_parse_arguments(T "GUI;WIDGETS" "NAME" "SOURCES;LIBS" ${ARGN})
  if(T_WIDGETS)
    add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/WidgetTestMain.cpp
      ${PROJECT_SOURCE_DIR}/tests/common/FontconfigLeaks.cpp)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Widgets GTest::gtest GTest::gmock)
  elseif(T_GUI)
    add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/GuiTestMain.cpp
      ${PROJECT_SOURCE_DIR}/tests/common/FontconfigLeaks.cpp)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Gui GTest::gtest GTest::gmock)
  else()
    add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/FontconfigLeaks.cpp)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    KAVET_DATA_DIR="${KAVET_DATA_DIR}" KAVET_FIXTURES_DIR="${KAVET_FIXTURES_DIR}")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# kavet_add_fuzz(NAME name SOURCES ... LIBS ... CORPUS dir)
# With KAVET_FUZZ (clang) the target is a libFuzzer binary. Otherwise it is
# built with a small driver that feeds every file of its seed corpus once,
# and that run is a test, so every build exercises the target.
function(kavet_add_fuzz)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  if(KAVET_FUZZ)
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/driver/standalone_main.cpp)
    add_test(NAME fuzz.${F_NAME} COMMAND ${F_NAME} ${F_CORPUS})
    set_tests_properties(fuzz.${F_NAME} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endif()
endfunction()

# kavet_add_library(NAME name SOURCES ... PUBLIC_LIBS ... PRIVATE_LIBS ...)
function(kavet_add_library)
  cmake_parse_arguments(L "" "NAME" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${L_NAME} STATIC ${L_SOURCES})
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${L_NAME} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
endfunction()
