# Run by CPack after it has written the package, before it copies it to
# CPACK_PACKAGE_DIRECTORY: SHA256SUMS there, beside the archive, in the format
# `sha256sum -c SHA256SUMS` checks.
set(sums "")
foreach(file IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 ${file} hash)
  get_filename_component(name ${file} NAME)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${sums}")
