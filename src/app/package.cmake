# The Debian package: `cpack -G DEB` in a Release build makes sorimbel_<version>_<arch>.deb
# from the install rules. Its dependencies come from the binary's libraries, plus what the
# program needs at run time that no library names.
include(GNUInstallDirs)

# Whoever builds a package to hand out names themselves here; the default says plainly that
# nobody did.
set(SORIMBEL_MAINTAINER "Unnamed Maintainer (placeholder) <set-SORIMBEL_MAINTAINER@sorimbel.invalid>"
    CACHE STRING "The package's Maintainer, \"Name <mail>\"")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorimbel)
set(CPACK_PACKAGE_VENDOR "The Sorimbel developers")
set(CPACK_PACKAGE_CONTACT "${SORIMBEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SORIMBEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture quiz viewer")
# Debian wants the lines of the long description within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the JPEG pictures of a folder as a click-through quiz in random\n\
order, with an optional title picture and question/answer pairs. Made for\n\
a projector in a classroom or at a party. The interface is Japanese.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Japanese font draws the cards and captions: without it they are empty boxes. Qt's
# Japanese texts and the Wayland plugin make it better but are not needed to run.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")

# The documents Debian asks of every package: the changelog and the manual pages, gzipped
# at the highest level and without a time stamp, and a machine-readable copyright.
set(doc ${CMAKE_INSTALL_DATADIR}/doc/sorimbel)
set(packaged ${PROJECT_BINARY_DIR}/packaged)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${packaged}/changelog @ONLY)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^MIT License\n\nCopyright \\(c\\) [^\n]*\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(WRITE ${packaged}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Sorimbel
Upstream-Contact: ${SORIMBEL_MAINTAINER}

Files: *
Copyright: 2026 The Sorimbel developers
License: Expat
 ${licence}
")
set(gzipped ${packaged}/changelog.gz ${packaged}/man/sorimbel.1.gz ${packaged}/man/ja/sorimbel.1.gz)
add_custom_command(
  OUTPUT ${gzipped}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${packaged}/man/ja
  COMMAND gzip -9nc ${packaged}/changelog > ${packaged}/changelog.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/man/sorimbel.1 > ${packaged}/man/sorimbel.1.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/man/ja/sorimbel.1 > ${packaged}/man/ja/sorimbel.1.gz
  DEPENDS ${packaged}/changelog ${PROJECT_SOURCE_DIR}/man/sorimbel.1 ${PROJECT_SOURCE_DIR}/man/ja/sorimbel.1
  VERBATIM)
add_custom_target(packaged_docs DEPENDS ${gzipped})
add_dependencies(sorimbel packaged_docs)
install(FILES ${packaged}/changelog.gz ${packaged}/copyright DESTINATION ${doc})
install(FILES ${packaged}/man/sorimbel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaged}/man/ja/sorimbel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)

# Debian strips the compiler's notes (.comment) along with the symbols; the strip CPack runs
# leaves them, so they go here, after it.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/sorimbel\"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"objcopy could not remove .comment from sorimbel\")
    endif()
  endif()")
include(CPack)
