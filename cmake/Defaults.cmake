# Compile settings shared by every target of ours.
if(TALL_SANITIZE)
  # Line tables are enough for the sanitizers' stack traces and much cheaper to build than full debug info.
  set(CMAKE_CXX_FLAGS_DEBUG "-O0 -g1")
  # The libraries, where the tests spend their time, at -O1: their code at -O0 runs the tests two to three times
  # slower, and compiling them at -O1 costs far less than that. The test programs stay at -O0.
  set(TALL_LIBRARY_OPTIONS $<$<CONFIG:Debug>:-O1>)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TALL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

option(TALL_PCH "Precompile the common standard and library headers" ON)
option(TALL_UNITY "Compile the libraries' sources in batches (one compiler run per batch)" OFF)

# Warnings are errors on our own code only; third-party headers come in as system includes.
function(tall_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# The common headers (cmake/Precompiled.h, or another header given), parsed once per target, or once per
# GROUP of targets: the group's first target precompiles them and later ones reuse its result. A group's
# targets must agree on their compile options and definitions (both compilers check): the engine's chain of
# libraries is one group; the backend, built without the engine, is apart.
function(tall_precompile target)
  cmake_parse_arguments(ARG "" "HEADER;GROUP" "" ${ARGN})
  if(NOT TALL_PCH)
    return()
  endif()
  set(header ${PROJECT_SOURCE_DIR}/cmake/Precompiled.h)
  if(ARG_HEADER)
    set(header ${ARG_HEADER})
  endif()
  if(ARG_GROUP)
    string(MAKE_C_IDENTIFIER "${header}_${ARG_GROUP}" key)
    get_property(first GLOBAL PROPERTY TALL_PCH_${key})
  endif()
  if(first)
    target_precompile_headers(${target} REUSE_FROM ${first})
  else()
    target_precompile_headers(${target} PRIVATE ${header})
    if(ARG_GROUP)
      set_property(GLOBAL PROPERTY TALL_PCH_${key} ${target})
    endif()
  endif()
  # GCC 12 forgets that precompiled headers are system headers, so its known false -Warray-bounds, -Wstringop-overflow/-overread and -Wrestrict reports
  # on std::string copies, normally hidden inside the library, then land on our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
  endif()
endfunction()

# Batches of a target's sources compiled as one unit: the shared headers' inline code is then compiled and
# optimised once per batch instead of once per file, so sixteen files take about a fifth of their time
# apart. A file whose file-level names would meet another file's in a batch (anonymous namespaces, statics,
# constants, using-declarations, macros) is compiled on its own.
function(tall_unity target)
  if(NOT TALL_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    file(STRINGS ${source} file_level REGEX "^(namespace {|static |using |#define |constexpr |const |typedef )")
    if(file_level)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# A library made of every source file below the given folders; PCH_GROUP: whose precompiled headers it
# shares (the engine's chain unless given).
function(tall_library name)
  cmake_parse_arguments(ARG "" "PCH_GROUP" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_PCH_GROUP)
    set(ARG_PCH_GROUP engine)
  endif()
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/Empty.cpp)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  tall_defaults(${name})
  target_compile_options(${name} PRIVATE ${TALL_LIBRARY_OPTIONS})
  tall_precompile(${name} GROUP "${ARG_PCH_GROUP}")
  tall_unity(${name})
endfunction()
