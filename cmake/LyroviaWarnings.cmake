# Warnings for every target of the project; errors in CI.
add_compile_options(-Wall -Wextra -Wshadow=local -Wnon-virtual-dtor)
if(LYROVIA_WERROR)
    add_compile_options(-Werror)
endif()

if(LYROVIA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
