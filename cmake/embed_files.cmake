# cmake -DOUTPUT=file.cpp -DNAMESPACE=ns -DINPUTS="name=path|..." -P embed_files.cmake
# Writes each file's bytes as a std::string constant NAME of the namespace, so that a
# program carries them without looking for files at run time.
file(WRITE "${OUTPUT}.tmp" "// Generated from the files named below; do not edit.\n#include <string>\n\nnamespace ${NAMESPACE} {\n")
string(REPLACE "|" ";" inputs "${INPUTS}")
foreach(pair IN LISTS inputs)
  string(FIND "${pair}" "=" eq)
  string(SUBSTRING "${pair}" 0 ${eq} name)
  math(EXPR from "${eq} + 1")
  string(SUBSTRING "${pair}" ${from} -1 path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR bytes "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
  string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){24})" "\\1\n  " body "${body}")
  file(APPEND "${OUTPUT}.tmp" "// ${path}\nstatic const char ${name}_bytes[] = {\n  ${body}'\\0'};\nextern const std::string ${name}(${name}_bytes, ${bytes});\n")
endforeach()
file(APPEND "${OUTPUT}.tmp" "}  // namespace ${NAMESPACE}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
