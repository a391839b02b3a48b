# Every target links this: the language level, warnings and Qt defines in one place.
add_library(project_options INTERFACE)
target_compile_features(project_options INTERFACE cxx_std_20)
target_compile_options(project_options INTERFACE
    -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast)
target_compile_definitions(project_options INTERFACE
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    QT_NO_KEYWORDS
    UV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}"
    UV_VESTRA_REPORTING_URL_DEFAULT="${UV_VESTRA_REPORTING_URL}")
target_include_directories(project_options INTERFACE ${CMAKE_SOURCE_DIR})

# CI builds files in batches; a test fixture in an anonymous namespace then looks like one in a
# header to GCC, which is harmless here. Clang has no such warning.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(project_options INTERFACE -Wno-subobject-linkage)
endif()

option(UV_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(UV_WARNINGS_AS_ERRORS)
    target_compile_options(project_options INTERFACE -Werror)
endif()

option(UV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(UV_SANITIZE)
    target_compile_options(project_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR UV_WARNINGS_AS_ERRORS)
    target_compile_definitions(project_options INTERFACE _GLIBCXX_ASSERTIONS)
endif()

set(CMAKE_AUTOMOC ON)
