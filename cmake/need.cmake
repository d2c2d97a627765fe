# A missing dependency stops the configuration with the Debian package that brings it, so a
# machine without it gets a clear error rather than a smaller build that passes its tests.
# (scripts/setup installs every one of them.)

# tralvin_need(<found> <package> <what> [<option>]): stops unless <found> is true; <option>
# names the switch that builds without the part that needs it.
function(tralvin_need found package what)
  if(NOT ${found})
    set(off "")
    if(ARGC GREATER 3)
      set(off " (or configure with -D${ARGV3}=OFF to build without it)")
    endif()
    message(FATAL_ERROR "${what} not found: install the Debian package ${package}; "
      "scripts/setup installs everything the build needs${off}")
  endif()
endfunction()

# tralvin_find_program(<var> <name> <package> [<option>]): find_program that must find it.
function(tralvin_find_program var name package)
  find_program(${var} ${name})
  tralvin_need(${var} ${package} "The program ${name}" ${ARGN})
endfunction()
