# Writes a header that defines NAME as the SHA-1 of the files in FILES (separated by "|"), in
# order. The header is rewritten only when the hash changes, so what includes it compiles again
# only then.
#   cmake -DOUTPUT=<header> -DNAME=<macro> "-DFILES=<a>|<b>|..." -P hashfiles.cmake
string(REPLACE "|" ";" files "${FILES}")
set(all "")
foreach(file IN LISTS files)
    file(SHA1 "${file}" hash)
    string(APPEND all "${hash}")
endforeach()
string(SHA1 key "${all}")
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "#pragma once\n#define ${NAME} \"${key}\"\n" @ONLY)
