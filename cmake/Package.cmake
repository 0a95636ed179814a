# The release package, built by CPack's ZIP generator:
#
#   cmake --build build/win32 --target package      (or scripts/package.sh)
#
# writes build/win32/dist/Zandrel-<label>-win32.zip, holding Zandrel.dll,
# README.txt, KEYS.txt, _zandrelrc.example, LICENSE.txt and CHANGELOG.txt at
# its top level, and SHA256SUMS beside it. The label is the project version
# (CMakeLists.txt) for a release; scripts/package.sh sets
# ZANDREL_PACKAGE_LABEL to <version>-dev+<commit> for a snapshot.
set(ZANDREL_PACKAGE_LABEL "" CACHE STRING
    "The package's version label: empty for the release (the project version), <version>-dev+<commit> for a snapshot")
set(ZANDREL_RELEASE ${PROJECT_VERSION})
if(NOT ZANDREL_PACKAGE_LABEL STREQUAL "")
  set(ZANDREL_RELEASE ${ZANDREL_PACKAGE_LABEL})
endif()
# README.txt's title, "Zandrel <label>", underlined to its length.
string(LENGTH "Zandrel ${ZANDREL_RELEASE}" title_length)
string(REPEAT "=" ${title_length} ZANDREL_TITLE_RULE)

# The documents as Windows text files (CR LF line breaks, .txt names).
# README.txt is a template that names the version; the others are copies
# (KEYS.txt the plain-text key reference make_keys prints beside docs/keys.md).
set(ZANDREL_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/package-docs)
function(zandrel_package_text source target)
  file(READ ${source} text)
  if(source MATCHES "\\.in$")
    string(CONFIGURE "${text}" text @ONLY)
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${ZANDREL_PACKAGE_DOCS}/${target}.new "${text}")
  file(COPY_FILE ${ZANDREL_PACKAGE_DOCS}/${target}.new ${ZANDREL_PACKAGE_DOCS}/${target} ONLY_IF_DIFFERENT)
  file(REMOVE ${ZANDREL_PACKAGE_DOCS}/${target}.new)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
zandrel_package_text(${CMAKE_SOURCE_DIR}/docs/README.txt.in README.txt)
zandrel_package_text(${CMAKE_SOURCE_DIR}/docs/keys.txt KEYS.txt)
zandrel_package_text(${CMAKE_SOURCE_DIR}/docs/_zandrelrc.example _zandrelrc.example)
zandrel_package_text(${CMAKE_SOURCE_DIR}/LICENSE LICENSE.txt)
zandrel_package_text(${CMAKE_SOURCE_DIR}/CHANGELOG.md CHANGELOG.txt)

# The DLL as it was built (no strip on the way), so its hash in the package
# is the build's.
install(FILES $<TARGET_FILE:Zandrel> DESTINATION .)
install(FILES
  ${ZANDREL_PACKAGE_DOCS}/README.txt
  ${ZANDREL_PACKAGE_DOCS}/KEYS.txt
  ${ZANDREL_PACKAGE_DOCS}/_zandrelrc.example
  ${ZANDREL_PACKAGE_DOCS}/LICENSE.txt
  ${ZANDREL_PACKAGE_DOCS}/CHANGELOG.txt
  DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Zandrel)
set(CPACK_PACKAGE_VENDOR "the Zandrel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vi-style modal editing for the Corvane text editor")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Zandrel-${ZANDREL_RELEASE}-win32)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/dist)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageChecksums.cmake)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
