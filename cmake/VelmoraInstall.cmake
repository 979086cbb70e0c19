# What `cmake --install` puts under its prefix: the library (the archive, or the shared object with
# its SONAME's link and the link the linker finds, whichever kind was built), the routines' header
# at the top of the include directory (C and C++ programs write #include <velmora.h>), the class
# library's headers under include/velmora/ in their folders (their own include lines name those
# folders), a CMake package and a pkg-config file. Both describe the same two include directories,
# link line and compile options, so a program gets one build whichever way it finds the library.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VELMORA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/velmora)
set(VELMORA_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The class headers are C++20; the routines' header alone would need no standard.
target_compile_features(velmora INTERFACE cxx_std_20)

# Programs built beside the library in one tree see the routines' header on its own, as they will
# in an installed prefix: the whole interface/ folder on their include path would put its private
# headers (session.h, startup.h, ...) in front of same-named ones of theirs.
configure_file(${PROJECT_SOURCE_DIR}/interface/velmora.h ${PROJECT_BINARY_DIR}/include/velmora.h
  COPYONLY)

install(TARGETS velmora EXPORT velmora-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} ${CMAKE_INSTALL_INCLUDEDIR}/velmora)
install(FILES ${PROJECT_SOURCE_DIR}/interface/velmora.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(folder runtime interface mpcore numbers elements containers decomp)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmora FILES_MATCHING PATTERN "*.h")
endforeach()

install(EXPORT velmora-targets NAMESPACE velmora:: DESTINATION ${VELMORA_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/velmora-config.cmake.in
  ${PROJECT_BINARY_DIR}/velmora-config.cmake INSTALL_DESTINATION ${VELMORA_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/velmora-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/velmora-config.cmake
  ${PROJECT_BINARY_DIR}/velmora-config-version.cmake DESTINATION ${VELMORA_CMAKE_DIR})

# The .pc file finds its directories from where it lies (in the library directory's pkgconfig/),
# so `cmake --install --prefix` may put the package anywhere after configuring.
file(RELATIVE_PATH VELMORA_PC_INCLUDEDIR ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
  ${CMAKE_INSTALL_FULL_INCLUDEDIR})
list(JOIN VELMORA_CONSUMER_OPTIONS " " VELMORA_PC_CFLAGS)
# The C++ runtime is the shared object's own dependency, and only a static link needs it named.
# An archive is all there is to link in a static build, though, and pkg-config adds the private
# libraries only when asked for --static: there the link line names them itself, so that the
# README's gfortran line works with either kind.
if(VELMORA_KIND STREQUAL "SHARED_LIBRARY")
  set(VELMORA_PC_LIBS "")
  set(VELMORA_PC_LIBS_PRIVATE "-lstdc++ -lm")
else()
  set(VELMORA_PC_LIBS " -lstdc++ -lm")
  set(VELMORA_PC_LIBS_PRIVATE "")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/velmora.pc.in ${PROJECT_BINARY_DIR}/velmora.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/velmora.pc DESTINATION ${VELMORA_PKGCONFIG_DIR})
