# Test helpers. Labels: unit (pure logic, fast), device (virtual or real devices, real time),
# gui (Qt offscreen); one per test. The sanitizer build runs the unit label.
find_package(GTest REQUIRED)
include(GoogleTest)

# lyrovia_add_gtest(NAME name SOURCES ... LIBS ... LABELS unit|device|gui [TIMEOUT s])
function(lyrovia_add_gtest)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    # One label per test: the discovered tests' properties pass through a generated script that splits
    # lists, so a second label would swallow the properties after it (the time-out and the device lock).
    list(LENGTH T_LABELS count)
    if(count GREATER 1)
        message(FATAL_ERROR "${T_NAME}: give one label, not ${T_LABELS}")
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${T_NAME} PRIVATE LYROVIA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                 LYROVIA_BINARY_DIR="${PROJECT_BINARY_DIR}"
                                                 LYROVIA_PROGRAM_DIR="${LYROVIA_PROGRAM_DIR}")
    # Device tests share the one sound server (and its volumes): they run one at a time.
    set(lock "")
    if("device" IN_LIST T_LABELS)
        set(lock RESOURCE_LOCK sound_server)
    endif()
    gtest_discover_tests(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ${lock}
                         DISCOVERY_TIMEOUT 60)
endfunction()

# lyrovia_add_fuzzer(NAME name SOURCES ... LIBS ... CORPUS dir)
# Built only with LYROVIA_FUZZ=ON (clang). scripts/test-all runs each for a short while.
function(lyrovia_add_fuzzer)
    cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
    if(NOT LYROVIA_FUZZ)
        return()
    endif()
    add_executable(${F_NAME} ${F_SOURCES})
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz/targets.txt "${F_NAME} ${F_CORPUS}\n")
endfunction()
if(LYROVIA_FUZZ)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/targets.txt "")
endif()
