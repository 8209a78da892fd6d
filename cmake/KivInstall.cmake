# Installing: the libraries, their headers under include/kiv/ and the CMake package `kiv`, so
# that another project writes find_package(kiv) and links kiv::kiv.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The installed libraries, each kiv::<name without kiv_> in the package. A new library is one
# more name here (and its dependencies in kivConfig.cmake.in when it brings new ones).
set(kiv_installed
  kiv_base kiv_classes kiv_gdi kiv_win kiv_controls kiv_stdctrls
  kiv_backend_headless kiv_backend_sdl
  kiv_highlight kiv_designer kiv_valuelist)
set(kiv_present)
foreach(target ${kiv_installed})
  if(TARGET ${target})
    string(REGEX REPLACE "^kiv_" "" short ${target})
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${short})
    add_library(kiv::${short} ALIAS ${target})
    list(APPEND kiv_present ${target})
  endif()
endforeach()

# kiv::kiv: the components, the platform layer under them and the SDL backend for a real window.
add_library(kiv INTERFACE)
foreach(part kiv_highlight kiv_designer kiv_valuelist kiv_backend_sdl)
  if(TARGET ${part})
    target_link_libraries(kiv INTERFACE ${part})
  endif()
endforeach()
add_library(kiv::kiv ALIAS kiv)

# Installed headers include one another as "kiv/platform/..." and "kiv/components/...", so that
# nothing of a user's own platform/ or components/ folders can stand in for them. The copies are
# made in the build folder with their include lines rewritten.
file(GLOB_RECURSE kiv_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/components/*.h)
set(kiv_header_copies)
foreach(header ${kiv_headers})
  set(copy ${PROJECT_BINARY_DIR}/include/kiv/${header})
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${header} -DOUTPUT=${copy}
            -P ${PROJECT_SOURCE_DIR}/cmake/PrefixIncludes.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${header} ${PROJECT_SOURCE_DIR}/cmake/PrefixIncludes.cmake
    VERBATIM)
  list(APPEND kiv_header_copies ${copy})
endforeach()
add_custom_target(kiv_installed_headers ALL DEPENDS ${kiv_header_copies})

install(TARGETS ${kiv_present} kiv EXPORT kivTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_BINARY_DIR}/include/kiv DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(kiv_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kiv)
install(EXPORT kivTargets NAMESPACE kiv:: DESTINATION ${kiv_package_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kivConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/kivConfig.cmake INSTALL_DESTINATION ${kiv_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kivConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kivConfig.cmake ${PROJECT_BINARY_DIR}/kivConfigVersion.cmake
        DESTINATION ${kiv_package_dir})
