# Desktop integration: the install layout, the menu entry, icon and metainfo, the Debian
# package, the icon's drawing tool, and the tests that check all of them.

include(GNUInstallDirs)

# The program finds resources/ and image/ in ../share/lumora relative to bin/.
set(LUMORA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/lumora)
install(TARGETS lumora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${LUMORA_DATA_DIR}/resources)
install(FILES ${LUMORA_MANUAL_PNG} DESTINATION ${LUMORA_DATA_DIR}/resources)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/sample/image/ DESTINATION ${LUMORA_DATA_DIR}/image)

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
set(CPACK_PACKAGE_VENDOR "Orvane Co")
set(CPACK_PACKAGE_CONTACT "Orvane Co <lumora@lumora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Picture viewer that walks a folder tree")
set(CPACK_PACKAGE_DESCRIPTION
  "Lumora shows the pictures below a base folder one at a time, fitted to the window, turned upright by their EXIF orientation, and steps across folder boundaries by hand or as a slideshow. Its interface is in Japanese.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lumora.example/)
# The libraries linked (Qt 6, FFmpeg) are found by dpkg-shlibdeps; these are loaded at run
# time: Qt's extra image decoders, the movie player's GStreamer plugins and the Japanese font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-image-formats-plugins, libqt6svg6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav, fonts-ipafont-gothic")
include(CPack)

# Tests: the install into a temporary DESTDIR started under Xvfb, the package's contents, and
# the command line of the real binary.
add_test(NAME e2e.install COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/install.sh ${CMAKE_BINARY_DIR})
add_test(NAME e2e.package COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/package.sh ${CMAKE_BINARY_DIR})
add_test(NAME e2e.command_line
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/command_line.sh $<TARGET_FILE:lumora> ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e.install e2e.package e2e.command_line PROPERTIES TIMEOUT 300
  ENVIRONMENT "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime")
# One at a time with the start-up test too: its fixed waits do not survive a busy machine
# (a second viewer, cpack) and the install tests share the build folder's install files.
set_tests_properties(e2e.install e2e.package e2e.command_line e2e.startup
  PROPERTIES RESOURCE_LOCK lumora_e2e)
