# The compiler settings and the core's dependencies, shared by the whole tree
# and by bench/ and fuzz/ when they are configured on their own.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_AUTOMOC ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Sql)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
find_package(Nuspell 5 REQUIRED)

add_compile_options(-Wall -Wextra)
# The test command turns this on, so a new warning fails the build instead
# of piling up; a plain build with a newer compiler still builds.
option(KORLANE_WERROR "Treat the project's warnings as errors" OFF)
if(KORLANE_WERROR)
  add_compile_options(-Werror)
endif()

# The fuzz build turns this on: the project reader's batch and block
# thresholds become small enough for inputs of a few hundred bytes.
option(KORLANE_SMALL_READER_THRESHOLDS "Small batch and block thresholds in the project reader, and a merge and its report in two parts from two strings on" OFF)
# The project reader's texts share large blocks through Qt's internal string
# data, only with the Qt versions that has been tested with (6.4, 6.8); any
# other version, or this option, builds plain copies instead.
option(KORLANE_PLAIN_TEXT_BLOCKS "Plain copies instead of shared text blocks in the project reader" OFF)
