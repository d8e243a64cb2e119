# Warning and sanitizer flags shared by every target of the project.

add_library(orvo_compiler_options INTERFACE)
target_compile_options(orvo_compiler_options INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(orvo_compiler_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_FOREACH)

if(ORVO_SANITIZE)
    # float-cast-overflow is not part of "undefined": a double too large for
    # the integer it is converted to is undefined behaviour all the same.
    set(_orvo_sanitizers address,undefined,float-cast-overflow)
    set(_orvo_sanitize -fsanitize=${_orvo_sanitizers} -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined,float-cast-overflow)
    # Sanitizers apply to every target so that objects agree on the runtime.
    add_compile_options(${_orvo_sanitize})
    add_link_options(-fsanitize=${_orvo_sanitizers})
endif()

# Each test program links the whole program with its debug information
# (the sanitized libraries weigh some 700 MB), where GNU ld is slow: use
# mold, else gold, where the machine has one. ORVO_LINKER names another
# (bfd for GNU ld).
set(ORVO_LINKER "" CACHE STRING "Linker for -fuse-ld= (empty: mold, else gold, else the default)")
set(_orvo_linker ${ORVO_LINKER})
if(NOT _orvo_linker)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=mold ORVO_HAVE_MOLD)
    check_linker_flag(CXX -fuse-ld=gold ORVO_HAVE_GOLD)
    if(ORVO_HAVE_MOLD)
        set(_orvo_linker mold)
    elseif(ORVO_HAVE_GOLD)
        set(_orvo_linker gold)
    endif()
endif()
if(_orvo_linker)
    add_link_options(-fuse-ld=${_orvo_linker})
endif()
