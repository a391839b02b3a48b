# The installed program keeps its executable, assets and Qt translations in one folder, because it
# finds every shipped file beside the executable. On Linux that folder is private and bin/ holds a
# link to it; on Windows the install prefix is that folder.
set(UV_PACKAGE_NAME uv-vestra)
if(WIN32)
    set(UV_PRIVATE_DIR .)
    set_target_properties(uv_vestra PROPERTIES WIN32_EXECUTABLE ON)
    target_sources(uv_vestra PRIVATE packaging/windows/uv_vestra.rc)
else()
    set(UV_PRIVATE_DIR lib/${UV_PACKAGE_NAME})
endif()

install(TARGETS uv_vestra RUNTIME DESTINATION ${UV_PRIVATE_DIR})
install(DIRECTORY assets DESTINATION ${UV_PRIVATE_DIR})

# Qt's own texts (standard buttons, file dialogs) in Russian, so the program does not depend on the
# system's translations package.
get_target_property(_uv_qmake Qt6::qmake IMPORTED_LOCATION)
execute_process(COMMAND ${_uv_qmake} -query QT_INSTALL_TRANSLATIONS
    OUTPUT_VARIABLE UV_QT_TRANSLATIONS_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
if(EXISTS ${UV_QT_TRANSLATIONS_DIR}/qtbase_ru.qm)
    install(FILES ${UV_QT_TRANSLATIONS_DIR}/qtbase_ru.qm DESTINATION ${UV_PRIVATE_DIR}/translations)
else()
    message(WARNING "qtbase_ru.qm not found in '${UV_QT_TRANSLATIONS_DIR}': the installed program "
        "falls back to the system's Qt translations")
endif()

if(WIN32)
    return()
endif()

# A relative link, so the layout works under any prefix and inside an unpacked package.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ../${UV_PRIVATE_DIR}/uv_vestra ${CMAKE_BINARY_DIR}/packaging/uv_vestra SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/uv_vestra DESTINATION bin)
install(FILES packaging/linux/uv-vestra.desktop DESTINATION share/applications)
install(FILES assets/branding/korvana_icon.png DESTINATION share/icons/hicolor/256x256/apps
    RENAME uv-vestra.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${UV_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Корвана")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Корвана Beta: pricing, orders and proposals for a UV-printing shop")
set(CPACK_PACKAGE_CONTACT "UV Vestra developers <uv-vestra@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION office)
# dpkg-shlibdeps names the runtime libraries the executable links (Qt, libvips, libzip, SQLite,
# libcurl ..., and libpq5 once the store reaches the server through store/sql/) from their packages'
# symbols files; their -dev packages are scripts/setup.sh's. Every screen is Russian, hence a
# Cyrillic font; the browser opens the printable forms.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "chromium | firefox-esr | x-www-browser")
include(CPack)
