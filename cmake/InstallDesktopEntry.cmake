# Runs at install time, when the prefix is known (`cmake --install build --prefix P`):
# writes the desktop entry with the full path of the installed program, so that the menu
# starts it whether or not the prefix's bin folder is on PATH.
# Given: QB_SOURCE_DIR, QB_BINARY_DIR, QB_BINDIR, QB_DATAROOTDIR.
foreach(dir QB_BINDIR QB_DATAROOTDIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()

# An Exec path with blanks or quoting characters is written in double quotes, with the
# characters the entry format reserves inside them escaped.
set(program "${QB_BINDIR}/quarrybend-sync")
if(program MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\\\\\" program "${program}")
  string(REPLACE "\"" "\\\\\"" program "${program}")
  string(REPLACE "`" "\\\\`" program "${program}")
  string(REPLACE "$" "\\\\$" program "${program}")
  set(program "\"${program}\"")
endif()
string(REPLACE "%" "%%" program "${program}")
set(QB_DESKTOP_EXEC "${program}")

set(entry "${QB_BINARY_DIR}/quarrybend-sync.desktop")
configure_file("${QB_SOURCE_DIR}/resources/desktop/quarrybend-sync.desktop.in" "${entry}" @ONLY)
file(INSTALL DESTINATION "${QB_DATAROOTDIR}/applications" TYPE FILE FILES "${entry}")
