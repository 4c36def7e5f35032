# Helpers shared by the subsystem folders: every folder globs its own
# sources, so adding a file needs no edit here.

# tw_library(NAME DEPS...) - static library from the folder's *.cpp.
function(tw_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# tw_wx(TARGET) - compile and link a target against wxWidgets.
function(tw_wx target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(${target} INTERFACE ${wxWidgets_DEFINITIONS})
    target_link_libraries(${target} INTERFACE ${wxWidgets_LIBRARIES})
  else()
    target_include_directories(${target} SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(${target} PUBLIC ${wxWidgets_DEFINITIONS})
    target_compile_options(${target} PUBLIC ${wxWidgets_CXX_FLAGS})
    target_link_libraries(${target} PUBLIC ${wxWidgets_LIBRARIES})
  endif()
endfunction()

# tw_tests(NAME DEPS...) - the folder's tests as two GoogleTest programs:
# NAME from *_test.cpp, and NAME_mt from *_mt_test.cpp (tests that use
# threads; labelled "thread" so the ThreadSanitizer build runs just them).
# Set TW_TESTS_NEED_DISPLAY in a folder whose tests open windows.
function(tw_tests name)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB mt CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_mt_test.cpp)
  set(st ${all})
  if(mt)
    list(REMOVE_ITEM st ${mt})
  endif()
  foreach(kind IN ITEMS st mt)
    if(NOT ${kind})
      continue()
    endif()
    set(exe ${name})
    set(label plain)
    if(kind STREQUAL "mt")
      set(exe ${name}_mt)
      set(label thread)
      add_dependencies(thread_tests ${exe})
    endif()
    add_executable(${exe} ${${kind}})
    target_link_libraries(${exe} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    # Windowed tests share one X display: run them one at a time so no test
    # takes focus from another's window.
    set(lock "")
    if(TW_TESTS_NEED_DISPLAY)
      set(lock RESOURCE_LOCK display)
    endif()
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${label} TIMEOUT 300 ${lock})
  endforeach()
endfunction()
