# Helpers: one library per folder, one test executable per area, the public headers under kiv/.
include(GNUInstallDirs)

# The public headers: every header of platform/ and components/ but those that only the sources of
# their own layer include; the SDL backend's only when that backend is built.
file(GLOB_RECURSE kiv_public_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/components/*.h)
list(FILTER kiv_public_headers EXCLUDE REGEX
     "Internal\\.h$|^platform/gdi/(CacheFile|FaceCache|FontEngine|GlyphCache|Raster)\\.h$|^platform/backends/sdl/X11Clipboard\\.h$")
if(NOT KIV_SDL)
  list(FILTER kiv_public_headers EXCLUDE REGEX "^platform/backends/sdl/")
endif()

# What a public header declares is exported from a shared library only between KIV_API_BEGIN and
# KIV_API_END (platform/base/Api.h); a header without them would build and then fail to link.
set(kiv_check_level WARNING)
if(KIV_WERROR)
  set(kiv_check_level FATAL_ERROR)
endif()
foreach(header ${kiv_public_headers})
  file(READ ${PROJECT_SOURCE_DIR}/${header} text)
  if(NOT header STREQUAL "platform/base/Api.h" AND NOT text MATCHES "KIV_API_BEGIN.*KIV_API_END")
    message(${kiv_check_level} "${header}: a public header puts its declarations between KIV_API_BEGIN and "
            "KIV_API_END (#include \"platform/base/Api.h\"), or is named *Internal.h when only its layer's sources include it")
  endif()
endforeach()

# Users include them as <kiv/platform/...> and <kiv/components/...>, installed or not: copies in
# <build>/include/kiv/ whose own includes carry the kiv/ prefix too, so that nothing of a user's own
# platform/ or components/ folders can stand in for them. kiv/Version.h is made beside them.
set(kiv_include_dir ${PROJECT_BINARY_DIR}/include)
set(kiv_header_copies)
foreach(header ${kiv_public_headers})
  set(copy ${kiv_include_dir}/kiv/${header})
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${header} -DOUTPUT=${copy}
            -P ${PROJECT_SOURCE_DIR}/cmake/PrefixIncludes.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${header} ${PROJECT_SOURCE_DIR}/cmake/PrefixIncludes.cmake
    VERBATIM)
  list(APPEND kiv_header_copies ${copy})
endforeach()
add_custom_target(kiv_public_headers ALL DEPENDS ${kiv_header_copies})
configure_file(${PROJECT_SOURCE_DIR}/cmake/Version.h.in ${kiv_include_dir}/kiv/Version.h @ONLY)

# kiv_library(<name> [INTERNAL] DEPS <libs...> PRIVATE_DEPS <libs...>): a library of every .cpp
# in the current folder. Static or shared as BUILD_SHARED_LIBS says, exporting only what the public
# headers declare (KIV_API_BEGIN ... KIV_API_END in each). INTERNAL: a static library of the
# project's own programs and tests, which include the sources' headers directly.
function(kiv_library name)
  cmake_parse_arguments(ARG "INTERNAL" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_INTERNAL)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  else()
    add_library(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}
      PUBLIC $<BUILD_INTERFACE:${kiv_include_dir}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                          VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
    add_dependencies(${name} kiv_public_headers)
  endif()
  set_target_properties(${name} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_features(${name} PUBLIC cxx_std_20)
  # GCC 12 at -O3 reports overlapping copies inside libstdc++'s own string assignment (GCC bug
  # 105329), also where kiv is a subproject built with the parent's -Werror.
  target_compile_options(${name} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# kiv_test(<area> DEPS <libs...>): tests/<area>/*.cpp as one GoogleTest executable, registered
# with CTest test by test.
function(kiv_test area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${area} ${sources})
  set_target_properties(test_${area} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_include_directories(test_${area} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(test_${area} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock kiv_test_main)
  target_compile_definitions(test_${area} PRIVATE KIV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(test_${area} TEST_PREFIX "${area}." DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "KIV_BACKEND=headless;KIV_FONT_CACHE=off")
endfunction()

# kiv_fuzzer(<name> SOURCES <files> DEPS <libs>)
function(kiv_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# kiv_window_program(<target>): a program that opens windows links the C++ runtime in where the
# kiv libraries are static. Loading and relocating the shared libstdc++ and libgcc_s costs about
# 1.5 ms of such a program's start (some 40 ms under X), and nothing else in the process is C++.
# FreeType, fontconfig and libpng come from their static archives too, where these are installed
# (platform/gdi/CMakeLists.txt; about 1 ms more). With shared kiv libraries the program and they
# share the shared libraries, as they must; the sanitizer builds keep the runtime their own
# libraries are made for.
function(kiv_window_program name)
  if(NOT BUILD_SHARED_LIBS AND NOT KIV_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
    set_target_properties(${name} PROPERTIES KIV_STATIC_FONTS ON)
  endif()
endfunction()
