# The Debian package (scripts/package, or cpack in the build folder):
# zol, zol-admin and zol-sefaz-sim in /usr/bin, the menu entry and the icon.
# The schemas are compiled into the programs; Path.ini is looked for in
# $ZOL_CONFIG, ~/.config/zol, /etc/zol and beside the program (README).

# cpack installs what is built; it does not build every test first
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS zol zol-admin RUNTIME DESTINATION bin)
if(TARGET zol-sefaz-sim)
  install(TARGETS zol-sefaz-sim RUNTIME DESTINATION bin)
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zol.desktop DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zol.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION share/doc/zol)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian's changelog, compressed the reproducible way (no name, no time)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
set(ZOL_PACKAGING_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION share/doc/zol)
# the manual pages, compressed the same way
foreach(page zol zol-admin zol-sefaz-sim)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/${page}.1 > ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${page}.1)
  list(APPEND ZOL_PACKAGING_GZ ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz DESTINATION share/man/man1)
endforeach()
add_custom_target(zol_changelog ALL DEPENDS ${ZOL_PACKAGING_GZ})

# PNG sizes of the icon, rendered from the SVG
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(ZOL_ICON_SIZES 16 24 32 48 64 128 256)
  set(ZOL_ICON_PNGS)
  foreach(size IN LISTS ZOL_ICON_SIZES)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/zol.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_CURRENT_LIST_DIR}/zol.svg
      DEPENDS ${CMAKE_CURRENT_LIST_DIR}/zol.svg
      COMMENT "Icon ${size}x${size}")
    list(APPEND ZOL_ICON_PNGS ${png})
  endforeach()
  add_custom_target(zol_icons ALL DEPENDS ${ZOL_ICON_PNGS})
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION share/icons/hicolor)
else()
  message(STATUS "rsvg-convert not found: the package carries the SVG icon only")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zol)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZOL System")
set(CPACK_PACKAGE_CONTACT "ZOL System <suporte@zolsystem.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "manager of a used-vehicle dealership")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ZOL System buys and sells vehicles with one deal record per vehicle,
settles sales, pays bills, issues NF-e and keeps customers. Includes
zol-admin, the store set-up tool, and zol-sefaz-sim, an NF-e authoriser
for training and homologation.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_FILE_NAME "zol_${PROJECT_VERSION}_amd64.deb")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# loaded at run time, so shlibdeps cannot see them: the embedded Firebird
# engine and the MariaDB client library
# libqt6svg6: the menu's icons are SVG, drawn by its image plugin; fonts-liberation: the DANFE's fonts
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, libmariadb3, libqt6svg6, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
