# packaging.cmake - installing and packaging, included by the top CMakeLists.txt.
#
# cmake --install BUILD --prefix P puts the programs in P/bin (with lower-case
# links), their help files in P/share/vellumate (where the help engine looks, from
# the program's folder, in ../share/vellumate), and the desktop data of desktop/:
# menu entries, the card file type, icons drawn from the programs' own pictures,
# AppStream data and manual pages. cpack -G DEB in a Release build makes the package.
include(GNUInstallDirs)

# Installing and packaging take what was built: cpack does not build the whole
# tree again (the tests make a package from the build they run in).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(VELLUMATE_DESKTOP ${CMAKE_SOURCE_DIR}/desktop)
set(VELLUMATE_STAGE ${CMAKE_BINARY_DIR}/desktop)
set(VELLUMATE_DATADIR ${CMAKE_INSTALL_DATADIR}/vellumate)


# --- icons ---------------------------------------------------------------------
# The tool runs on the build machine only, so it is built without the sanitizers.
add_executable(win16icons ${CMAKE_SOURCE_DIR}/packaging/icons.cpp)
target_link_libraries(win16icons PRIVATE Qt6::Gui)
set_target_properties(win16icons PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools
  COMPILE_OPTIONS "-Wall;-Wextra" LINK_OPTIONS "")

set(pictures ${CMAKE_SOURCE_DIR}/resources/pictures)
set(icon_stamp ${VELLUMATE_STAGE}/icons.stamp)
add_custom_command(OUTPUT ${icon_stamp}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    $<TARGET_FILE:win16icons> app ${pictures}/vellumat.xpm ${VELLUMATE_STAGE}/icons org.vellumate.Vellumat
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    $<TARGET_FILE:win16icons> app ${pictures}/cliptor.xpm ${VELLUMATE_STAGE}/icons org.vellumate.Framelet
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    $<TARGET_FILE:win16icons> document ${pictures}/vellumat.xpm ${VELLUMATE_STAGE}/icons application-x-vellumate-card
  COMMAND ${CMAKE_COMMAND} -E touch ${icon_stamp}
  DEPENDS win16icons ${pictures}/vellumat.xpm ${pictures}/cliptor.xpm
  COMMENT "Drawing the desktop icons"
  VERBATIM)

# --- manual pages, metainfo, changelog -----------------------------------------------
set(desktop_outputs ${icon_stamp})
foreach(page VELLUMAT FRAMELET)
  configure_file(${VELLUMATE_DESKTOP}/${page}.1.in ${VELLUMATE_STAGE}/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${VELLUMATE_STAGE}/${page}.1.gz
    COMMAND gzip -9nf -k ${VELLUMATE_STAGE}/${page}.1
    DEPENDS ${VELLUMATE_DESKTOP}/${page}.1.in
    VERBATIM)
  list(APPEND desktop_outputs ${VELLUMATE_STAGE}/${page}.1.gz)
endforeach()
foreach(app Vellumat Framelet)
  configure_file(${VELLUMATE_DESKTOP}/org.vellumate.${app}.metainfo.xml.in
    ${VELLUMATE_STAGE}/org.vellumate.${app}.metainfo.xml @ONLY)
endforeach()
configure_file(${VELLUMATE_DESKTOP}/changelog.in ${VELLUMATE_STAGE}/changelog @ONLY)
add_custom_command(OUTPUT ${VELLUMATE_STAGE}/changelog.gz
  COMMAND gzip -9nf -k ${VELLUMATE_STAGE}/changelog
  DEPENDS ${VELLUMATE_DESKTOP}/changelog.in
  VERBATIM)
list(APPEND desktop_outputs ${VELLUMATE_STAGE}/changelog.gz)

# Lower-case names for the programs and their pages, as links.
file(MAKE_DIRECTORY ${VELLUMATE_STAGE}/links)
file(CREATE_LINK VELLUMAT ${VELLUMATE_STAGE}/links/vellumat SYMBOLIC)
file(CREATE_LINK FRAMELET ${VELLUMATE_STAGE}/links/framelet SYMBOLIC)
file(CREATE_LINK VELLUMAT.1.gz ${VELLUMATE_STAGE}/links/vellumat.1.gz SYMBOLIC)
file(CREATE_LINK FRAMELET.1.gz ${VELLUMATE_STAGE}/links/framelet.1.gz SYMBOLIC)

add_custom_target(desktop_data ALL DEPENDS ${desktop_outputs})

# --- install rules ---------------------------------------------------------------
install(TARGETS VELLUMAT FRAMELET RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VELLUMATE_STAGE}/links/vellumat ${VELLUMATE_STAGE}/links/framelet
  DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB help_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/help/*.hlp ${CMAKE_SOURCE_DIR}/resources/help/*.HLP)
install(FILES ${help_files} DESTINATION ${VELLUMATE_DATADIR})
install(FILES ${VELLUMATE_DESKTOP}/org.vellumate.Vellumat.desktop ${VELLUMATE_DESKTOP}/org.vellumate.Framelet.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELLUMATE_DESKTOP}/vellumate-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME vellumate.xml)
install(DIRECTORY ${VELLUMATE_STAGE}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${VELLUMATE_STAGE}/org.vellumate.Vellumat.metainfo.xml ${VELLUMATE_STAGE}/org.vellumate.Framelet.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VELLUMATE_STAGE}/VELLUMAT.1.gz ${VELLUMATE_STAGE}/FRAMELET.1.gz
  ${VELLUMATE_STAGE}/links/vellumat.1.gz ${VELLUMATE_STAGE}/links/framelet.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VELLUMATE_DESKTOP}/copyright ${VELLUMATE_STAGE}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vellumate)

# --- the Debian package -------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumate)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vellumate developers")
set(CPACK_PACKAGE_CONTACT "The Vellumate developers <developers@vellumate.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "card designer for business cards, index cards and invitations")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VELLUMAT lays out one card at a time at true size, with one black and white
picture from the clipboard and up to 32 lines of text in the printer's fonts,
and prints sheets of ten business or index cards or four invitations, with
automatic numbers and text read from a file. It keeps cards in .vmd files and
prints them from the command line too. FRAMELET captures a rectangle of the
screen to the clipboard, ready to paste into a card.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the cards are laid out with by default; libcups, which the CUPS driver
# opens when it first hands a job to a queue, so that dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcups2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups")
include(CPack)
