# vl_module(<Name> [DIRS <subfolder>...] [DEPS <module>...] [LIBS <library>...] [TEST_LIBS <library>...])
#
# One module is one static library made of the *.cpp files of its folder (or
# of the listed subfolders), without the *Test.cpp files. Those build into one
# test program per module, registered with CTest. Modules are linked whole so
# that no start-up registration is dropped by the linker.
function(vl_module name)
  cmake_parse_arguments(VM "" "" "DIRS;DEPS;LIBS;TEST_LIBS" ${ARGN})
  if(NOT VM_DIRS)
    set(VM_DIRS ".")
  endif()
  set(sources "")
  set(tests "")
  foreach(dir IN LISTS VM_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    foreach(f IN LISTS found)
      if(f MATCHES "Test\\.cpp$")
        list(APPEND tests ${f})
      else()
        list(APPEND sources ${f})
      endif()
    endforeach()
  endforeach()
  string(REPLACE "." "_" target "${name}")
  if(NOT sources)
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp")
    file(WRITE ${stub} "")
    set(sources ${stub})
  endif()
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES VL_MODULE_NAME "${name}")
  # Dependencies are linked whole wherever they are used, so that every
  # program gets every module's start-up registrations.
  set(deps "")
  foreach(dep IN LISTS VM_DEPS)
    string(REPLACE "." "_" d "${dep}")
    list(APPEND deps "$<LINK_LIBRARY:WHOLE_ARCHIVE,${d}>")
  endforeach()
  target_link_libraries(${target} PUBLIC ${deps} ${VM_LIBS} Threads::Threads)
  if(tests)
    set(test_target "${target}_Tests")
    add_executable(${test_target} ${tests})
    target_link_libraries(${test_target} PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>"
      ${VM_TEST_LIBS} VlTestMain GTest::gtest GTest::gmock)
    gtest_discover_tests(${test_target} DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300
      ENVIRONMENT "VL_TEST=1")
  endif()
endfunction()

# vl_bench(<Name> SOURCES <file>... DEPS <module>... [LIBS <library>...])
function(vl_bench name)
  cmake_parse_arguments(VB "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  add_executable(${name} ${VB_SOURCES})
  foreach(dep IN LISTS VB_DEPS)
    string(REPLACE "." "_" d "${dep}")
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${d}>")
  endforeach()
  target_link_libraries(${name} PRIVATE ${VB_LIBS} benchmark::benchmark Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY VL_BENCHMARKS ${name})
endfunction()

# vl_fuzz(<Name> DEPS <module>... [LIBS <library>...] [SOURCES <file>...])
#
# The fuzz target Tests/Fuzz/<Name>Fuzz.cpp (one function of bytes, see
# Tests/Fuzz/FuzzTarget.h). Under the fuzz configuration it builds into the
# libFuzzer program fuzz_<Name>; under the test configuration into the test
# program Tests_Fuzz_<Name>_Replay, which replays Tests/Fuzz/corpus/<Name>.
function(vl_fuzz name)
  cmake_parse_arguments(VF "" "" "DEPS;LIBS;SOURCES" ${ARGN})
  set(dir "${CMAKE_SOURCE_DIR}/Tests/Fuzz")
  set(sources "${dir}/${name}Fuzz.cpp" "${dir}/FuzzSupport.cpp" ${VF_SOURCES})
  if(VL_CONFIG STREQUAL "fuzz")
    set(target "fuzz_${name}")
    add_executable(${target} ${sources} "${dir}/FuzzMain.cpp")
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY VL_FUZZ_TARGETS ${target})
  else()
    set(target "Tests_Fuzz_${name}_Replay")
    add_executable(${target} ${sources} "${dir}/FuzzReplayTest.cpp")
    target_compile_definitions(${target} PRIVATE VL_FUZZ_CORPUS="${dir}/corpus/${name}")
    target_link_libraries(${target} PRIVATE GTest::gtest)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_PREFIX "Fuzz.${name}."
      PROPERTIES TIMEOUT 300 ENVIRONMENT "VL_TEST=1")
  endif()
  # The modules come in through one interface library, as a module's own
  # dependencies do, so that one reached twice is linked once.
  add_library(${target}_Deps INTERFACE)
  foreach(dep IN LISTS VF_DEPS)
    string(REPLACE "." "_" d "${dep}")
    target_link_libraries(${target}_Deps INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${d}>")
  endforeach()
  target_link_libraries(${target} PRIVATE ${target}_Deps ${VF_LIBS} Threads::Threads)
endfunction()
