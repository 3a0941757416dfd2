# Warnings for every target of the project; errors unless LYROVIA_WERROR is turned off.
add_compile_options(-Wall -Wextra -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wshadow=local>)
else()
    add_compile_options(-Wshadow-uncaptured-local)
endif()
if(LYROVIA_WERROR)
    add_compile_options(-Werror)
endif()

if(LYROVIA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing: every target gets coverage instrumentation, so the fuzzers see into the libraries they drive;
# the fuzz targets themselves add libFuzzer's main.
if(LYROVIA_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
