# The package: a kiv::<name> target per library (the library's name without kiv_), kiv::kiv for all
# of them, the same in this build tree (add_subdirectory, FetchContent) as in an installed prefix.
# Installed, it is the CMake package `kiv` with the components `headless` (the components, the
# platform layer, the headless backend) and `sdl` (the SDL backend), pkg-config files per
# component, kivform, the licence and the change log.
include(CMakePackageConfigHelpers)

set(kiv_headless_libraries
  kiv_highlight kiv_designer kiv_valuelist kiv_backend_headless
  kiv_stdctrls kiv_controls kiv_win kiv_gdi kiv_classes kiv_base)
set(kiv_sdl_libraries)
if(KIV_SDL)
  set(kiv_sdl_libraries kiv_backend_sdl)
endif()
foreach(target ${kiv_headless_libraries} ${kiv_sdl_libraries})
  string(REGEX REPLACE "^kiv_" "" short ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${short})
  add_library(kiv::${short} ALIAS ${target})
endforeach()

# kiv::kiv: the components, the platform layer and every backend that was built.
add_library(kiv INTERFACE)
# Installed, the SDL backend is a component of its own, which the package adds when it is found.
target_link_libraries(kiv INTERFACE kiv_highlight kiv_designer kiv_valuelist kiv_backend_headless)
if(KIV_SDL)
  target_link_libraries(kiv INTERFACE $<BUILD_INTERFACE:kiv_backend_sdl>)
endif()
add_library(kiv::kiv ALIAS kiv)

set(kiv_version_file ${PROJECT_BINARY_DIR}/kivConfigVersion.cmake)
write_basic_package_version_file(${kiv_version_file} COMPATIBILITY SameMinorVersion)

# FetchContent from CMake 3.24 on (OVERRIDE_FIND_PACKAGE) answers find_package(kiv) with this build
# tree: the version file makes a version asked for count there as it does for an installed kiv.
if(NOT KIV_TOP_LEVEL AND DEFINED CMAKE_FIND_PACKAGE_REDIRECTS_DIR)
  configure_file(${kiv_version_file} ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/kiv-config-version.cmake COPYONLY)
endif()

if(NOT KIV_INSTALL)
  return()
endif()

set(kiv_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kiv)
install(TARGETS ${kiv_headless_libraries} kiv EXPORT kivTargets COMPONENT headless
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT kivTargets NAMESPACE kiv:: DESTINATION ${kiv_package_dir} COMPONENT headless)
if(KIV_SDL)
  install(TARGETS ${kiv_sdl_libraries} EXPORT kivSdlTargets COMPONENT sdl
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT kivSdlTargets NAMESPACE kiv:: DESTINATION ${kiv_package_dir} COMPONENT sdl)
endif()

# Headers: the SDL backend's with its component, the rest with the headless one.
foreach(header ${kiv_public_headers})
  get_filename_component(folder ${header} DIRECTORY)
  set(component headless)
  if(header MATCHES "^platform/backends/sdl/")
    set(component sdl)
  endif()
  install(FILES ${kiv_include_dir}/kiv/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kiv/${folder}
          COMPONENT ${component})
endforeach()
install(FILES ${kiv_include_dir}/kiv/Version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kiv COMPONENT headless)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kivConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/kivConfig.cmake INSTALL_DESTINATION ${kiv_package_dir})
install(FILES ${PROJECT_BINARY_DIR}/kivConfig.cmake ${kiv_version_file}
        DESTINATION ${kiv_package_dir} COMPONENT headless)

# pkg-config: kiv-headless, kiv-sdl and kiv (both). A static library's dependencies are needed by
# whoever links it, a shared one's only by the library itself.
if(BUILD_SHARED_LIBS)
  set(kiv_pc_headless_requires "Requires.private: freetype2 fontconfig libpng")
  set(kiv_pc_sdl_requires "Requires: kiv-headless = ${PROJECT_VERSION}\nRequires.private: sdl2 x11")
else()
  set(kiv_pc_headless_requires "Requires: freetype2 fontconfig libpng")
  set(kiv_pc_sdl_requires "Requires: kiv-headless = ${PROJECT_VERSION} sdl2 x11")
endif()
file(RELATIVE_PATH kiv_pc_prefix "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" kiv_pc_prefix "${kiv_pc_prefix}")
string(REPLACE ";" " -l" kiv_pc_headless_libs "-l${kiv_headless_libraries}")
set(kiv_pc_umbrella kiv-headless)
configure_file(${PROJECT_SOURCE_DIR}/cmake/kiv-headless.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/kiv-headless.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/kiv-headless.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT headless)
if(KIV_SDL)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/kiv-sdl.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/kiv-sdl.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/kiv-sdl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT sdl)
  set(kiv_pc_umbrella "kiv-headless kiv-sdl")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/kiv.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/kiv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/kiv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT headless)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT headless)
