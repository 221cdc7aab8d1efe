# What every library and program of the project is compiled and linked with: one interface target,
# bm_build_options, that brindlemoor_link_build_options() links into each of them (the libraries
# and programs other projects bring in, GoogleTest's sources in the cross builds, keep their own).

option(BRINDLEMOOR_WERROR "Treat every warning as an error" OFF)
option(BRINDLEMOOR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(bm_build_options INTERFACE)
# The game's arithmetic is fixed to the bit: no fused multiply-adds, no reassociation, and SSE
# float maths (never x87 excess precision).
target_compile_options(bm_build_options INTERFACE -ffp-contract=off -fno-fast-math -Wall -Wextra -Wshadow
                       $<$<BOOL:${BRINDLEMOOR_WERROR}>:-Werror>)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "i.86")
  target_compile_options(bm_build_options INTERFACE -msse2 -mfpmath=sse)
endif()
# The web build has WebAssembly's vector instructions, as every current browser does (the page
# says so to one that has not): the loops that go a whole vector at a time natively (the craft's
# keyed blit, every frame) do so there too, instead of a byte at a time. Its copies and fills
# (the frame cleared and kept every iteration) are single instructions of the machine's, which
# every browser with the vector instructions has too, rather than loops and calls out to the page.
if(EMSCRIPTEN)
  target_compile_options(bm_build_options INTERFACE -msimd128 -mbulk-memory)
  target_link_options(bm_build_options INTERFACE -msimd128 -mbulk-memory)
endif()
# A sanitizer build stops at the first report.
if(BRINDLEMOOR_SANITIZE)
  set(sanitize -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(bm_build_options INTERFACE ${sanitize})
  target_link_options(bm_build_options INTERFACE ${sanitize})
endif()
# The libretro core is a shared library made of the project's libraries: where it is built (not
# on Windows, whose libraries need no such code, nor the web), everything is position-independent,
# the calls within the project still made directly (nothing can interpose them), as fast as before.
if(NOT WIN32 AND NOT EMSCRIPTEN)
  set_property(TARGET bm_build_options PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
  target_compile_options(bm_build_options INTERFACE -fno-semantic-interposition)
endif()
# Every file names its includes from src/ (and the version header from the build tree).
target_include_directories(bm_build_options INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)

# brindlemoor_link_build_options(DIR): links bm_build_options into every library and program made in
# DIR and the folders below it that belong to the project.
function(brindlemoor_link_build_options dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_link_libraries(${target} PRIVATE bm_build_options)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    string(FIND "${subdir}/" "${CMAKE_SOURCE_DIR}/" at)
    if(at EQUAL 0)
      brindlemoor_link_build_options(${subdir})
    endif()
  endforeach()
endfunction()
