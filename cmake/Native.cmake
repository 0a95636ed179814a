# Native build: the engine against the stand-in host model, with GoogleTest.
find_package(GTest REQUIRED)
include(GoogleTest)

# The portable pieces of the bar's components (ex tokenizer and command table,
# settings store, find options and search steps, history lists and their
# value codec); the DLL compiles the same files with the components' Win32
# parts.
add_library(zandrel_bar_core STATIC
  ${CMAKE_SOURCE_DIR}/src/cmdline/ExCommands.cpp
  ${CMAKE_SOURCE_DIR}/src/cmdline/MapCommands.cpp
  ${CMAKE_SOURCE_DIR}/src/cmdline/ExLines.cpp
  ${CMAKE_SOURCE_DIR}/src/cmdline/ExRange.cpp
  ${CMAKE_SOURCE_DIR}/src/cmdline/ExRun.cpp
  ${CMAKE_SOURCE_DIR}/src/cmdline/LineMarks.cpp
  ${CMAKE_SOURCE_DIR}/src/cmdline/Replacement.cpp
  ${CMAKE_SOURCE_DIR}/src/cmdline/ScriptText.cpp
  ${CMAKE_SOURCE_DIR}/src/cmdline/Substitute.cpp
  ${CMAKE_SOURCE_DIR}/src/cmdline/VimPattern.cpp
  ${CMAKE_SOURCE_DIR}/src/settings/ProfileStore.cpp
  ${CMAKE_SOURCE_DIR}/src/findbar/FindFlags.cpp
  ${CMAKE_SOURCE_DIR}/src/findbar/Search.cpp
  ${CMAKE_SOURCE_DIR}/src/findbar/ToolbarTable.cpp
  ${CMAKE_SOURCE_DIR}/src/history/HistoryList.cpp
  ${CMAKE_SOURCE_DIR}/src/history/HistoryValue.cpp)
# PCRE2 with 16-bit code units, from Debian's libpcre2-dev.
find_path(PCRE2_INCLUDE_DIR pcre2.h REQUIRED)
find_library(PCRE2_16_LIBRARY pcre2-16 REQUIRED)
target_include_directories(zandrel_bar_core PRIVATE ${PCRE2_INCLUDE_DIR})
# :normal reads its keys in the replay notation (hostsim/model/KeyNotation).
target_link_libraries(zandrel_bar_core PUBLIC zandrel_engine hostsim_model ${PCRE2_16_LIBRARY})

# The key reference (docs/keys.md), printed from the tables: make_keys, and
# the library the drift test shares with it.
add_library(zandrel_keys STATIC ${CMAKE_SOURCE_DIR}/tools/keys/KeyReference.cpp)
target_link_libraries(zandrel_keys PUBLIC zandrel_bar_core zandrel_engine hostsim_model)
add_executable(make_keys tools/make_keys.cpp)
target_link_libraries(make_keys PRIVATE zandrel_keys)

file(GLOB NATIVE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/native/*.cpp)
add_executable(native_tests ${NATIVE_TEST_SOURCES})
target_link_libraries(native_tests PRIVATE zandrel_keys zandrel_bar_core zandrel_engine hostsim_model GTest::gtest GTest::gtest_main)
target_compile_definitions(native_tests PRIVATE
  ZANDREL_RESOURCE_DIR="${CMAKE_SOURCE_DIR}/src/resources"
  ZANDREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  ZANDREL_MAKE_BITMAPS="$<TARGET_FILE:make_bitmaps>")
gtest_discover_tests(native_tests DISCOVERY_TIMEOUT 60)

add_executable(zandrel-replay hostsim/native/ReplayNative.cpp)
target_link_libraries(zandrel-replay PRIVATE zandrel_engine hostsim_model)

add_executable(make_bitmaps tools/make_bitmaps.cpp)
add_dependencies(native_tests make_bitmaps)

if(ZANDREL_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  add_executable(zandrel_bench ${BENCH_SOURCES})
  target_link_libraries(zandrel_bench PRIVATE zandrel_bar_core zandrel_engine hostsim_model benchmark::benchmark)
endif()
