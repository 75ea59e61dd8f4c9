# What the Debian package holds and declares. scripts/package builds it.

install(TARGETS velmora RUNTIME DESTINATION bin)
file(GLOB velmora_schema_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/schema/*.sql)
install(FILES ${velmora_schema_scripts} DESTINATION share/velmora/schema)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/dbserver DESTINATION share/velmora)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/velmora.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/velmora.svg DESTINATION share/icons/hicolor/scalable/apps)

# The package is made from what is built already (scripts/package builds what it holds), never
# by building every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "Velmora <soporte@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "facturación para pequeñas empresas")
set(CPACK_PACKAGE_DESCRIPTION
  "Albaranes y facturas con sus líneas, impresión, listados a hoja de cálculo, traspaso a contabilidad, entradas de mercancía y trazabilidad de lotes, sobre una base de datos MariaDB compartida por varios PC.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Qt, the MariaDB client library, libxlsxwriter, as linked
# What the program needs beyond the libraries it links: Qt's windowing plugins, its Spanish
# translations, the authorities the tax agency's service is checked against, the fonts the report
# templates are measured with, and the client that loads the
# schema when a database is created.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, qt6-translations-l10n, ca-certificates, fonts-liberation, fonts-liberation2, fonts-crosextra-carlito, fonts-urw-base35, fonts-dejavu-core, fontconfig, mariadb-client")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mariadb-server")
include(CPack)

# The build tree mirrors the installed share folder beside the program's folder, so a program run
# from either finds its schema and its private-server script the same way.
set(velmora_share_copies)
foreach(f ${velmora_schema_scripts} ${CMAKE_SOURCE_DIR}/scripts/dbserver)
  get_filename_component(n ${f} NAME)
  set(to ${CMAKE_BINARY_DIR}/share/velmora/${n})
  if(n MATCHES "\\.sql$")
    set(to ${CMAKE_BINARY_DIR}/share/velmora/schema/${n})
  endif()
  add_custom_command(OUTPUT ${to} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${to} DEPENDS ${f})
  list(APPEND velmora_share_copies ${to})
endforeach()
add_custom_target(velmora_share_files ALL DEPENDS ${velmora_share_copies})
