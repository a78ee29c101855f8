# Build step: compiles a text file into a C++ source as a NUL-terminated string.
#
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAME=<variable> -P embed_text.cmake
#
# The string is `brassnote::embedded::<NAME>`, declared in src/lib/embedded.h. Every byte is
# written as a hex escape, so that no text in the file can end or change the literal.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
# 32 bytes a line, each line a literal of its own (the compiler joins them).
string(LENGTH "${escaped}" length)
set(lines "")
foreach(at RANGE 0 ${length} 128)
  string(SUBSTRING "${escaped}" ${at} 128 line)
  if(NOT line STREQUAL "")
    string(APPEND lines "    \"${line}\"\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} by tools/embed_text.cmake: do not edit.\n"
  "namespace brassnote::embedded {\n"
  "extern const char ${NAME}[];\n"
  "const char ${NAME}[] =\n${lines}    \"\";\n"
  "}  // namespace brassnote::embedded\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
