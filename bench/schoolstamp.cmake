# Writes OUT: the SHA-256 of the files in INPUTS together, the stamp of what builds a benchmark school.
set(_all "")
foreach(_f IN LISTS INPUTS)
    file(SHA256 "${_f}" _h)
    string(APPEND _all "${_h}")
endforeach()
string(SHA256 _stamp "${_all}")
file(WRITE "${OUT}.tmp" "${_stamp}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
