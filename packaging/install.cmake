# SPDX-License-Identifier: Apache-2.0
# What `cmake --install` puts where (GNUInstallDirs), and the Debian package CPack makes of it.
include(GNUInstallDirs)

set(TOVELIX_MAINTAINER "Tovelix maintainers <maintainers@tovelix.example>")

# Debian wants the manual page and the changelog compressed, without a time stamp in the
# header, so that two builds of the same tree give the same bytes.
set(TOVELIX_PACKAGE_FILES ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${TOVELIX_PACKAGE_FILES})
configure_file(${CMAKE_SOURCE_DIR}/packaging/tovelix.1.in ${TOVELIX_PACKAGE_FILES}/tovelix.1 @ONLY)
function(tovelix_gzip source target)
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not compress ${source}")
  endif()
endfunction()
tovelix_gzip(${TOVELIX_PACKAGE_FILES}/tovelix.1 ${TOVELIX_PACKAGE_FILES}/tovelix.1.gz)
tovelix_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog ${TOVELIX_PACKAGE_FILES}/changelog.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/packaging/changelog)

install(TARGETS tovelix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# strip keeps the .comment section (the compiler versions that built each object); a stripped
# install, as the package is, drops it too: nothing reads it, and lintian asks for it gone.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tovelix\"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR \"could not remove the .comment section of tovelix\")
    endif()
  endif()")
install(FILES ${TOVELIX_PACKAGE_FILES}/tovelix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/tovelix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/tovelix-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME tovelix.xml)
install(FILES packaging/tovelix.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/copyright ${TOVELIX_PACKAGE_FILES}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovelix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TOVELIX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TOVELIX_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "full-screen viewer for raw YUV and y4m video
Tovelix shows a raw, headerless YUV video sequence (4:2:0, 4:2:2, 4:4:4 or
gray, planar or packed) or a YUV4MPEG2 (y4m) file full screen, or two
sequences side by side, so that a decoded sequence can be compared with its
original by eye. It steps through the frames or plays them at a chosen rate,
zooms 1x to 4x or fits the screen, and switches between colour, luma, chroma
and an amplified luma difference of the two sequences.
.
Picture sizes from QCIF to 2160p and 8- to 16-bit samples are taken from the
options, from a y4m file's header or from the file names that test sequences
usually carry.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
