# Warning and sanitizer flags shared by every target of the project.

add_library(orvo_compiler_options INTERFACE)
target_compile_options(orvo_compiler_options INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(orvo_compiler_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_FOREACH)

if(ORVO_SANITIZE)
    set(_orvo_sanitize -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    # Sanitizers apply to every target so that objects agree on the runtime.
    add_compile_options(${_orvo_sanitize})
    add_link_options(-fsanitize=address,undefined)
endif()
