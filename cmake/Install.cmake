# Desktop integration: the install layout, the menu entry, icon and metainfo, the Debian
# package, the icon's drawing tool, and the tests that check all of them.

include(GNUInstallDirs)

# The program finds resources/ and image/ in ../share/lumora relative to bin/.
set(LUMORA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/lumora)
install(TARGETS lumora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS lumora_movies lumora_player LIBRARY DESTINATION ${LUMORA_MOVIE_MODULE_DIR})
# A stripped install (the package, cmake --install --strip) also drops the compilers' notes in
# .comment, as Debian's own tools strip them.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(binary ${CMAKE_INSTALL_BINDIR}/lumora ${LUMORA_MOVIE_MODULE_DIR}/lumora-movies.so
                   ${LUMORA_MOVIE_MODULE_DIR}/lumora-player.so)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${binary}\")
    endforeach()
  endif()")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${LUMORA_DATA_DIR}/resources)
install(FILES ${LUMORA_MANUAL_PNG} DESTINATION ${LUMORA_DATA_DIR}/resources)
# The sample folder's note is documentation: it goes where a package keeps documentation.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/sample/image/ DESTINATION ${LUMORA_DATA_DIR}/image
  PATTERN notes.txt EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/sample/image/notes.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumora
  RENAME sample-notes.txt)

# The window icon is read from resources/; the desktop finds the same pictures in hicolor.
set(LUMORA_ICON_SIZES 16 24 32 48 64 128 256)
foreach(size ${LUMORA_ICON_SIZES})
  install(FILES ${CMAKE_SOURCE_DIR}/resources/LumoraIcon${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME lumora.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/LumoraIcon.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME lumora.svg)
install(FILES ${CMAKE_SOURCE_DIR}/data/lumora.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/example.lumora.Lumora.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The licence, the changelog and the manual pages, as Debian keeps them: compressed with gzip
# -9n (no name, no time stamp), so the package is the same whenever it is built.
# Who built the package, as Debian's own tools take it (DEBFULLNAME, DEBEMAIL). The format needs
# an address; without one the reserved domain "invalid" says plainly that there is none.
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(LUMORA_MAINTAINER_NAME "the Lumora developers")
  if(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(LUMORA_MAINTAINER_NAME "$ENV{DEBFULLNAME}")
  endif()
  set(LUMORA_MAINTAINER "${LUMORA_MAINTAINER_NAME} <$ENV{DEBEMAIL}>")
else()
  set(LUMORA_MAINTAINER "the Lumora developers <no-address@lumora.invalid>")
endif()

set(LUMORA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/lumora)
set(LUMORA_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/package-docs)
configure_file(${CMAKE_SOURCE_DIR}/data/changelog.in ${LUMORA_PACKAGE_DOCS}/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/lumora.1 ${LUMORA_PACKAGE_DOCS}/en/lumora.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/lumora.ja.1 ${LUMORA_PACKAGE_DOCS}/ja/lumora.1 @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
set(LUMORA_COMPRESSED_DOCS)
foreach(doc changelog en/lumora.1 ja/lumora.1)
  add_custom_command(OUTPUT ${LUMORA_PACKAGE_DOCS}/${doc}.gz
    COMMAND ${GZIP_PROGRAM} -9nkf ${LUMORA_PACKAGE_DOCS}/${doc}
    DEPENDS ${LUMORA_PACKAGE_DOCS}/${doc}
    VERBATIM)
  list(APPEND LUMORA_COMPRESSED_DOCS ${LUMORA_PACKAGE_DOCS}/${doc}.gz)
endforeach()
add_custom_target(lumora_package_docs ALL DEPENDS ${LUMORA_COMPRESSED_DOCS})
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${LUMORA_PACKAGE_DOCS}/changelog.gz
  DESTINATION ${LUMORA_DOC_DIR})
install(FILES ${LUMORA_PACKAGE_DOCS}/en/lumora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LUMORA_PACKAGE_DOCS}/ja/lumora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)

# Debian's build flags (hardening: fortified functions, stack protector, read-only relocations
# bound at start) for the program and its libraries, as a Debian package is built. Left out of
# unoptimised builds, where fortifying does nothing but warn, and of the sanitizer builds.
option(LUMORA_DEBIAN_BUILDFLAGS "Build with the flags of dpkg-buildflags (hardening=+all)" ON)
set(LUMORA_HARDENING plain) # what the package test expects of the program
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
string(TOUPPER "${CMAKE_BUILD_TYPE}" LUMORA_BUILD_TYPE)
if(LUMORA_DEBIAN_BUILDFLAGS AND DPKG_BUILDFLAGS AND LUMORA_BUILD_TYPE MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$"
   AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type already chooses the optimisation and debug information.
    list(FILTER flags EXCLUDE REGEX "^(-O[0-9s]?|-g|-ffile-prefix-map=.*)$")
    set(LUMORA_DEB_${kind} ${flags})
  endforeach()
  foreach(target lumora lumora_core lumora_ui lumora_movies lumora_player)
    target_compile_options(${target} PRIVATE ${LUMORA_DEB_CPPFLAGS} ${LUMORA_DEB_CXXFLAGS})
  endforeach()
  target_link_options(lumora PRIVATE ${LUMORA_DEB_LDFLAGS})
  target_link_options(lumora_movies PRIVATE ${LUMORA_DEB_LDFLAGS})
  target_link_options(lumora_player PRIVATE ${LUMORA_DEB_LDFLAGS})
  set(LUMORA_HARDENING hardened)
  message(STATUS "Debian build flags: ${LUMORA_DEB_CPPFLAGS} ${LUMORA_DEB_CXXFLAGS} ${LUMORA_DEB_LDFLAGS}")
endif()

# Redraws the application icon into the source tree's resources/ (the files are committed):
# cmake --build <dir> --target lumora_icon_art
add_executable(lumora_make_icon EXCLUDE_FROM_ALL tools/make_icon.cpp)
target_link_libraries(lumora_make_icon PRIVATE Qt6::Gui)
add_custom_target(lumora_icon_art
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime
          $<TARGET_FILE:lumora_make_icon> ${CMAKE_SOURCE_DIR}/resources
  DEPENDS lumora_make_icon
  COMMENT "Drawing the application icon into resources/"
  VERBATIM)

# The Debian package: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VENDOR "the Lumora developers")
set(CPACK_PACKAGE_CONTACT "${LUMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture viewer that walks a folder tree")
# Extended description (CPack puts the summary above it): lines of at most 80 characters, as
# Debian's tools show them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lumora shows the pictures below a base folder one at a time, fitted to the
window and turned upright by their EXIF orientation. It steps across folder
boundaries by hand or as a slideshow, and shows movies met on the way.
.
Its interface is in Japanese.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries linked (Qt 6, FFmpeg) are found by dpkg-shlibdeps; these are loaded at run
# time: Qt's extra image decoders and the Japanese font. Pictures show without GStreamer; only
# the movie player needs its plugins, so they are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, libqt6svg6, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav")
include(CPack)

# Tests: the install into a temporary DESTDIR started under Xvfb, the package's contents, and
# the command line of the real binary.
add_test(NAME e2e.install COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/install.sh ${CMAKE_BINARY_DIR})
add_test(NAME e2e.package
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/package.sh ${CMAKE_BINARY_DIR} ${LUMORA_HARDENING})
add_test(NAME e2e.command_line
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/command_line.sh $<TARGET_FILE:lumora> ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e.install e2e.package e2e.command_line PROPERTIES TIMEOUT 300
  ENVIRONMENT "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime")
# One at a time with the start-up test too: its fixed waits do not survive a busy machine
# (a second viewer, cpack) and the install tests share the build folder's install files.
set_tests_properties(e2e.install e2e.package e2e.command_line e2e.startup
  PROPERTIES RESOURCE_LOCK lumora_e2e)
