# The Debian package: `cpack -G DEB` in a Release build makes sorimbel_<version>_<arch>.deb
# from the install rules. Its dependencies come from the binary's libraries, plus what the
# program needs at run time that no library names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorimbel)
set(CPACK_PACKAGE_VENDOR "The Sorimbel developers")
set(CPACK_PACKAGE_CONTACT "Sorimbel developers <maintainer@sorimbel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture quiz viewer")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the JPEG pictures of a folder as a click-through quiz in random order, with an\n\
optional title picture and question/answer pairs. The interface is Japanese.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Japanese font draws the cards and captions; the translation puts Qt's own texts in
# Japanese; the Wayland plugin makes it a native window on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
