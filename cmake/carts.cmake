# Assembles test and demo cartridges: 68000 sources with the GNU m68k assembler, linked flat
# at address 0 into a raw image, and Z80 sources with z80asm into raw blobs.
tralvin_find_program(M68K_AS m68k-linux-gnu-as binutils-m68k-linux-gnu)
tralvin_find_program(M68K_LD m68k-linux-gnu-ld binutils-m68k-linux-gnu)
tralvin_find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy binutils-m68k-linux-gnu)
tralvin_find_program(M68K_OBJDUMP m68k-linux-gnu-objdump binutils-m68k-linux-gnu)
tralvin_find_program(Z80ASM z80asm z80asm)

# add_z80_blob(<target> <source.asm> [DEPENDS files...]): builds ${CMAKE_CURRENT_BINARY_DIR}/<target>.bin
function(add_z80_blob target src)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.bin)
  get_filename_component(srcabs ${src} ABSOLUTE)
  get_filename_component(srcdir ${srcabs} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${Z80ASM} -I${srcdir} -o ${out} ${srcabs}
    DEPENDS ${srcabs} ${ARG_DEPENDS}
    WORKING_DIRECTORY ${srcdir}
    COMMENT "z80asm ${target}")
  add_custom_target(${target} ALL DEPENDS ${out})
  set_target_properties(${target} PROPERTIES OUTPUT_FILE ${out})
endfunction()

# add_m68k_cart(<target> <source.s> [DEPENDS files...] [INCLUDES dirs...]):
# builds ${CMAKE_CURRENT_BINARY_DIR}/<target>.bin, a raw image linked at address 0.
# The source may .incbin files from its own folder or from the INCLUDES folders (the build
# folder of a Z80 blob, for example); list those in DEPENDS.
function(add_m68k_cart target src)
  cmake_parse_arguments(ARG "" "" "DEPENDS;INCLUDES" ${ARGN})
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/${target}.o)
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${target}.elf)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.bin)
  get_filename_component(srcabs ${src} ABSOLUTE)
  get_filename_component(srcdir ${srcabs} DIRECTORY)
  set(incs -I${srcdir} -I${CMAKE_CURRENT_BINARY_DIR})
  foreach(d ${ARG_INCLUDES})
    list(APPEND incs -I${d})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${M68K_AS} -m68000 --register-prefix-optional ${incs} -o ${obj} ${srcabs}
    COMMAND ${M68K_LD} -Ttext=0 -e 0 --no-warn-rwx-segments -o ${elf} ${obj}
    COMMAND ${M68K_OBJCOPY} -O binary -j .text ${elf} ${out}
    DEPENDS ${srcabs} ${ARG_DEPENDS}
    COMMENT "m68k-as ${target}")
  add_custom_target(${target} ALL DEPENDS ${out})
  set_target_properties(${target} PROPERTIES OUTPUT_FILE ${out})
endfunction()
