# Installation beside the programs (man pages, the listing reference, the
# samples) and the Debian package that CPack builds from it:
#   cmake --install <build> --prefix <dir>
#   cpack --config <build>/CPackConfig.cmake        -> vex-ripscrip_1.10_<arch>.deb
include(GNUInstallDirs)

set(VEX_PACKAGE_NAME vex-ripscrip)
set(VEX_PACKAGE_MAINTAINER "Quillfeather <vex@quillfeather.invalid>" CACHE STRING
    "Maintainer field of the Debian package")
set(VEX_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VEX_PACKAGE_NAME})

# Man pages go out compressed, as man-db reads them and Debian expects them;
# -n keeps the name and time out of the archive so builds are reproducible.
find_program(VEX_GZIP gzip REQUIRED)
set(vex_man_pages)
set(vex_pages vexlist.1 vexpack.1)
if(VEX_DRAWING)
  list(APPEND vex_pages vexdraw.1)
endif()
foreach(page ${vex_pages})
  set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/man/${page} ${PROJECT_BINARY_DIR}/man/${page}
    COMMAND ${VEX_GZIP} -9nf ${PROJECT_BINARY_DIR}/man/${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}
    COMMENT "Compressing the man page ${page}"
    VERBATIM)
  list(APPEND vex_man_pages ${compressed})
endforeach()
add_custom_target(vex_man_pages ALL DEPENDS ${vex_man_pages})

install(FILES ${vex_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/listing-format.md
        DESTINATION ${VEX_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/ DESTINATION ${VEX_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.lst" PATTERN "*.rip")

# Debian's copyright file, in the machine-readable format, made from LICENSE so
# that the two cannot disagree: the holder from its copyright line, the terms
# from "Permission" on, each line indented and a blank line written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE vex_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" vex_copyright_line "${vex_license}")
set(vex_copyright "${CMAKE_MATCH_1}")
string(FIND "${vex_license}" "Permission" vex_terms_start)
string(SUBSTRING "${vex_license}" ${vex_terms_start} -1 vex_license_terms)
string(STRIP "${vex_license_terms}" vex_license_terms)
string(REPLACE "\n\n" "\n.\n" vex_license_terms "${vex_license_terms}")
string(REPLACE "\n" "\n " vex_license_terms "${vex_license_terms}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${VEX_PACKAGE_NAME}

Files: *
Copyright: ${vex_copyright}
License: Expat
 ${vex_license_terms}
")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${VEX_INSTALL_DOCDIR})

# The package's changelog, compressed as Debian keeps it. The version has no
# Debian revision, so this is a native package, whose changelog is
# changelog.gz. Its newest entry must be the version being built, so a new
# version cannot ship without one.
set(vex_changelog_source ${PROJECT_SOURCE_DIR}/cmake/changelog.in)
file(STRINGS ${vex_changelog_source} vex_changelog_top LIMIT_COUNT 1)
if(NOT vex_changelog_top MATCHES "^${VEX_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/changelog.in has no entry for ${PROJECT_VERSION} on top")
endif()
set(vex_changelog ${PROJECT_BINARY_DIR}/changelog)
configure_file(${vex_changelog_source} ${vex_changelog} @ONLY)
add_custom_command(
  OUTPUT ${vex_changelog}.gz
  COMMAND ${VEX_GZIP} -9nkf ${vex_changelog}
  DEPENDS ${vex_changelog}
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(vex_changelog ALL DEPENDS ${vex_changelog}.gz)
install(FILES ${vex_changelog}.gz DESTINATION ${VEX_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VEX_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quillfeather)
set(CPACK_PACKAGE_CONTACT ${VEX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converters between RIPscrip screens and editable text listings")
set(CPACK_PACKAGE_DESCRIPTION
    "RIPscrip is the vector-graphics script that bulletin-board systems send to
graphical terminals. vexlist decodes a RIPscrip file into a command listing,
one command per line with its parameters as decimal numbers, which can be read
and changed with any text editor. vexpack encodes a listing back into RIPscrip
and can move drawings on the screen with nested RIP.TRANSLATE offsets.
vexdraw draws a screen or a listing as the PNG picture a RIPscrip client
shows, and tells which command drew a pixel.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VEX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are read off the programs where dpkg-dev is there to do it.
find_program(VEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
# vexdraw reads its fonts at run time from three data packages, which no library
# link names.
set(VEX_FONT_PACKAGES "console-setup-linux, console-data, hershey-fonts-data")
if(VEX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${VEX_FONT_PACKAGES}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libspng0, zlib1g, ${VEX_FONT_PACKAGES}")
endif()
include(CPack)
