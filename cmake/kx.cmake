# Helpers shared by every folder's CMakeLists.txt.
#
#   kx_library(NAME [SHARED] [DIR d] LIBS ...)     sources: DIR/*.cpp|*.c (default: the current folder)
#     DIRS a b ...                                  instead of DIR: the sources of these subfolders of the
#                                                   current folder (a library kept in rooms of its own)
#     TOOLKIT                                       *_wx.cpp and the toolkit with KX_GUI, else *_headless.cpp
#     HEADLESS                                      never *_wx.cpp, whatever KX_GUI says (a folder of
#                                                   wx code only, such as wx/, takes neither)
#   kx_tests(NAME LIBS ... LOADS MACRO=target ...)  tests/*_test.cpp; *_gui_test.cpp get label gui, the toolkit
#                                                   and its test start (platform/testing/wx),
#                                                   *_external_test.cpp label external, the rest unit;
#                                                   LOADS: each test program gets MACRO="<target's file>"
#                                                   and is built after the target (plug-ins, hosts)
#   kx_exports(TARGET NAME VERSION_SCRIPT file)     export only the listed C entry points
#   kx_fuzz(NAME SOURCES ... LIBS ... SEEDS ... [WRITES_SEEDS])  libFuzzer target plus a short ctest run
#                                                   (KX_FUZZ only) from the seed folders fuzz/seeds/<SEEDS>;
#                                                   WRITES_SEEDS: the target writes more seeds of its own
#   kx_bench(NAME SOURCES ... LIBS ... LOADS ...)   benchmark program (not run by ctest)
#   kx_version_block(TARGET description)           the version block compiled from a description
#   kx_embed_file(TARGET file symbol)               a file's bytes as `const unsigned char symbol[]`
#   kx_wxwidgets                                    the toolkit target (KX_GUI only)

include(test_fonts)

# The toolkit, for every folder that has wx adapters.
if(KX_GUI)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
  add_library(kx_wxwidgets INTERFACE)
  target_include_directories(kx_wxwidgets SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(kx_wxwidgets INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(kx_wxwidgets INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(kx_wxwidgets INTERFACE ${wxWidgets_LIBRARIES})
  # The toolkit's own widgets, where an adapter needs what wx does not offer (an edit's insertion before it
  # is made, a tool tip asked for when it shows).
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(KX_GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
  target_link_libraries(kx_wxwidgets INTERFACE PkgConfig::KX_GTK3)
endif()

# MACRO=target pairs: the target is built first and its file's path reaches the code as MACRO.
function(kx_loads exe)
  foreach(load IN LISTS ARGN)
    string(REGEX MATCH "^([A-Za-z_][A-Za-z0-9_]*)=(.+)$" ok "${load}")
    if(NOT ok)
      message(FATAL_ERROR "LOADS ${load}: expected MACRO=target")
    endif()
    add_dependencies(${exe} ${CMAKE_MATCH_2})
    target_compile_definitions(${exe} PRIVATE ${CMAKE_MATCH_1}="$<TARGET_FILE:${CMAKE_MATCH_2}>")
  endforeach()
endfunction()

function(kx_library name)
  cmake_parse_arguments(A "SHARED;MODULE;INTERFACE;TOOLKIT;HEADLESS" "DIR;OUTPUT_NAME;SUFFIX"
    "LIBS;PUBLIC_LIBS;EXCLUDE;DIRS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(globs ${A_DIR}/*.cpp ${A_DIR}/*.c)
  if(A_DIRS)
    set(globs "")
    foreach(d IN LISTS A_DIRS)
      list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c)
    endforeach()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  # One convention for the toolkit split: foo_wx.cpp and foo_headless.cpp are the two builds of one part.
  if(A_TOOLKIT AND KX_GUI)
    list(FILTER srcs EXCLUDE REGEX "_headless\\.cpp$")
    list(APPEND A_LIBS kx_wxwidgets)
  elseif(A_TOOLKIT OR A_HEADLESS)
    list(FILTER srcs EXCLUDE REGEX "_wx\\.cpp$")
  endif()
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(A_INTERFACE OR NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_LIBS} ${A_PUBLIC_LIBS})
    return()
  endif()
  if(A_SHARED)
    add_library(${name} SHARED ${srcs})
  elseif(A_MODULE)
    add_library(${name} MODULE ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} PUBLIC ${A_PUBLIC_LIBS})
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(DEFINED A_SUFFIX)
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX "${A_SUFFIX}")
  endif()
endfunction()

# Shared libraries export exactly their entry points: hidden by default, a version script lists the rest.
function(kx_exports target)
  cmake_parse_arguments(A "" "VERSION_SCRIPT" "" ${ARGN})
  set_target_properties(${target} PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON LINK_DEPENDS ${A_VERSION_SCRIPT})
  target_link_options(${target} PRIVATE -Wl,--version-script=${A_VERSION_SCRIPT} -Wl,-z,now)
  # Sanitizer runtimes are linked into executables only, so shared objects keep their references open.
  if(NOT KX_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

function(kx_add_test_exe exe label srcs libs)
  add_executable(${exe} ${srcs} ${PROJECT_SOURCE_DIR}/platform/testing/environment/test_environment.cpp)
  kx_loads(${exe} ${ARGN})
  target_link_libraries(${exe} PRIVATE ${libs} kx_testing GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE KX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Tests that open windows each get a display of their own, so that they run side by side while focus,
  # pointer, clipboard and screenshots stay their own.
  if(label STREQUAL "gui")
    set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR
      ${PROJECT_SOURCE_DIR}/platform/testing/run_on_own_display.sh)
  endif()
  # A skip counts only with its reason; a test skipped because its set-up failed fails (test_environment.cpp).
  gtest_discover_tests(${exe} PROPERTIES LABELS ${label} ENVIRONMENT FONTCONFIG_FILE=${KX_TEST_FONTCONFIG}
    SKIP_REGULAR_EXPRESSION "kx-test: skipped: " FAIL_REGULAR_EXPRESSION "kx-test: FAILED: "
    DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

function(kx_tests name)
  cmake_parse_arguments(A "" "" "LIBS;LOADS" ${ARGN})
  # The fuzzing build runs only the fuzz targets; the unit tests have their own sanitizer build.
  if(KX_FUZZ)
    return()
  endif()
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_fixture.cpp)
  set(gui ${all})
  list(FILTER gui INCLUDE REGEX "_gui_test\\.cpp$")
  set(ext ${all})
  list(FILTER ext INCLUDE REGEX "_external_test\\.cpp$")
  set(unit ${all})
  list(FILTER unit EXCLUDE REGEX "_(gui|external)_test\\.cpp$")
  if(unit)
    kx_add_test_exe(${name}_tests unit "${unit};${helpers}" "${A_LIBS}" ${A_LOADS})
  endif()
  if(ext AND NOT KX_SANITIZE)
    kx_add_test_exe(${name}_external_tests external "${ext};${helpers}" "${A_LIBS}" ${A_LOADS})
  endif()
  if(gui AND KX_GUI AND NOT KX_SANITIZE)
    kx_add_test_exe(${name}_gui_tests gui "${gui};${helpers}" "${A_LIBS};kx_wxwidgets;kx_testing_wx" ${A_LOADS})
  endif()
endfunction()

function(kx_fuzz name)
  cmake_parse_arguments(A "WRITES_SEEDS" "RUNS" "SOURCES;LIBS;SEEDS" ${ARGN})
  if(NOT KX_FUZZ)
    return()
  endif()
  if(NOT A_RUNS)
    set(A_RUNS 20000)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(seeds)
  foreach(s IN LISTS A_SEEDS)
    list(APPEND seeds ${PROJECT_SOURCE_DIR}/fuzz/seeds/${s})
  endforeach()
  # Lists go to the script joined by "|": a ";" would split the argument.
  list(JOIN seeds "|" seeds_arg)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus)
  set(env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/fuzz/leak_suppressions.txt")
  # The target writes its seeds into the working corpus (LLVMFuzzerInitialize), after the script emptied it.
  if(A_WRITES_SEEDS)
    list(APPEND env "KX_FUZZ_SEEDS=${work}")
  endif()
  add_test(NAME fuzz.${name} COMMAND ${CMAKE_COMMAND} -DTARGET=$<TARGET_FILE:${name}>
    -DWORK=${work} "-DSEEDS=${seeds_arg}"
    "-DOPTIONS=-seed=1|-runs=${A_RUNS}|-max_total_time=30|-rss_limit_mb=2048"
    -P ${PROJECT_SOURCE_DIR}/cmake/run_fuzz.cmake)
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz ENVIRONMENT "${env}")
endfunction()

function(kx_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LOADS" ${ARGN})
  if(NOT KX_BENCH OR KX_SANITIZE)
    return()
  endif()
  add_executable(bench_${name} ${A_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${A_LIBS})
  kx_loads(bench_${name} ${A_LOADS})
  set_target_properties(bench_${name} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# Build-time resources, compiled by kx_rescomp (shell/shellcfg/tools).
function(kx_version_block target desc)
  get_filename_component(desc_abs ${desc} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp)
  add_custom_command(OUTPUT ${out} COMMAND kx_rescomp version ${desc_abs} ${out}
    DEPENDS kx_rescomp ${desc_abs} VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

function(kx_embed_file target file symbol)
  get_filename_component(file_abs ${file} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${symbol}.cpp)
  add_custom_command(OUTPUT ${out} COMMAND kx_rescomp blob ${file_abs} ${out} ${symbol}
    DEPENDS kx_rescomp ${file_abs} VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
