# korvex_module(NAME folder [DEPS ...]): a static library of every .cpp below the folder.
# Each engine service is its own library so that one service builds and links alone.
function(korvex_module name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# korvex_test(NAME folder LIBS ...): one GoogleTest binary of every .cpp below a test folder.
# With SHARED_NAVCACHE, its tests share one navmesh bake cache in the build tree, warmed once
# before them (the play scenes' navmesh takes seconds to bake).
function(korvex_test name folder)
  cmake_parse_arguments(ARG "SHARED_NAVCACHE" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvex_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # Test names carry their binary ("korvex_tests_ui.UiRectTest.Anchors") so that
  # ctest -R korvex_tests_<module> picks one module.
  if(ARG_SHARED_NAVCACHE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
                         PROPERTIES ENVIRONMENT "KORVEX_CACHE_DIR=${KORVEX_NAVCACHE_DIR}"
                                    FIXTURES_REQUIRED navcache)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}.")
  endif()
  target_compile_definitions(${name} PRIVATE KORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()
