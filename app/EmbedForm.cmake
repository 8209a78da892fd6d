# Writes a C++ source defining `std::string_view FUNCTION()` that returns the bytes of INPUT.
# Usage: cmake -DINPUT=form.kfm -DOUTPUT=form.cpp -DFUNCTION=Name -P EmbedForm.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${name}; do not edit.\n"
  "#include <string_view>\n"
  "namespace {\n"
  "const unsigned char kData[] = {${bytes} 0};\n"
  "}\n"
  "std::string_view ${FUNCTION}() { return std::string_view(reinterpret_cast<const char*>(kData), ${size}); }\n")
# configure_file leaves an unchanged output alone, so its dependents are not rebuilt.
configure_file("${OUTPUT}.tmp" "${OUTPUT}" COPYONLY)
file(REMOVE "${OUTPUT}.tmp")
