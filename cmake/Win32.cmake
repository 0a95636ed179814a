# Windows build (mingw-w64, 32-bit): the plug-in DLL, the stand-in host
# program and the Wine test suite, all linked statically so no runtime DLL is
# needed beside them.
enable_language(RC)
set(ZANDREL_STATIC_LINK -static -static-libgcc -static-libstdc++)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# The DLL: the shell and the Win32 parts of the components, over the
# portable libraries of the root CMakeLists.txt.
file(GLOB SHELL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/shell/*.cpp)
add_library(Zandrel SHARED ${SHELL_SOURCES}
  ${CMAKE_SOURCE_DIR}/src/cmdline/CommandLine.cpp
  ${CMAKE_SOURCE_DIR}/src/cmdline/ScriptFile.cpp
  ${CMAKE_SOURCE_DIR}/src/findbar/FindBar.cpp
  ${CMAKE_SOURCE_DIR}/src/findbar/RegexMenu.cpp
  ${CMAKE_SOURCE_DIR}/src/history/ComboBox.cpp
  ${CMAKE_SOURCE_DIR}/src/resources/Zandrel.rc
  ${CMAKE_SOURCE_DIR}/src/resources/Zandrel.def)
set_target_properties(Zandrel PROPERTIES PREFIX "" OUTPUT_NAME Zandrel)
# PCRE2 (16-bit code units, static), built from Debian's source package by
# scripts/pcre2-mingw.sh into the build tree.
set(PCRE2_MINGW_PREFIX ${CMAKE_SOURCE_DIR}/build/pcre2-i686/install)
if(NOT EXISTS ${PCRE2_MINGW_PREFIX}/lib/libpcre2-16.a)
  message(FATAL_ERROR "PCRE2 for mingw is missing: run scripts/setup.sh (it builds ${PCRE2_MINGW_PREFIX})")
endif()
target_include_directories(zandrel_cmdline PRIVATE ${PCRE2_MINGW_PREFIX}/include)
target_compile_definitions(zandrel_cmdline PRIVATE PCRE2_STATIC)
target_link_libraries(zandrel_cmdline PUBLIC ${PCRE2_MINGW_PREFIX}/lib/libpcre2-16.a)
target_link_libraries(Zandrel PRIVATE zandrel_cmdline zandrel_findbar comctl32 imm32 shlwapi shell32 advapi32 gdi32 user32)
target_link_options(Zandrel PRIVATE ${ZANDREL_STATIC_LINK})

# The version block of the resources takes its numbers from the project
# version.
configure_file(${CMAKE_SOURCE_DIR}/src/resources/Version.h.in ${CMAKE_BINARY_DIR}/generated/Version.h @ONLY)
target_include_directories(Zandrel PRIVATE ${CMAKE_BINARY_DIR}/generated)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/resources/Zandrel.rc PROPERTIES
  OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/generated/Version.h)

# The stand-in host's windows, used by the program and the Wine tests.
add_library(hostsim_win32 STATIC ${CMAKE_SOURCE_DIR}/hostsim/win32/HostApp.cpp)
target_link_libraries(hostsim_win32 PUBLIC hostsim_model comctl32 gdi32 user32)

add_executable(ZandrelHost ${CMAKE_SOURCE_DIR}/hostsim/win32/ReplayMain.cpp)
target_link_libraries(ZandrelHost PRIVATE hostsim_win32)
target_link_options(ZandrelHost PRIVATE ${ZANDREL_STATIC_LINK} -municode)
add_dependencies(ZandrelHost Zandrel)

# GoogleTest from Debian's sources, built with mingw.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

file(GLOB WINE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*.cpp)
add_executable(wine_tests ${WINE_TEST_SOURCES})
target_link_libraries(wine_tests PRIVATE hostsim_win32 gtest gtest_main)
target_link_options(wine_tests PRIVATE ${ZANDREL_STATIC_LINK})
target_include_directories(wine_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
target_compile_definitions(wine_tests PRIVATE ZANDREL_DLL_NAME=L"Zandrel.dll")
add_dependencies(wine_tests Zandrel)
gtest_discover_tests(wine_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  PROPERTIES TIMEOUT 60)

# Prints the version block of a DLL as Windows reads it, for the package check.
add_executable(dll_version ${CMAKE_SOURCE_DIR}/tools/dll_version.cpp)
target_link_libraries(dll_version PRIVATE version)
target_link_options(dll_version PRIVATE ${ZANDREL_STATIC_LINK} -municode)

include(cmake/Package.cmake)
