# Linux with musl instead of glibc, cross-compiled with Zig's C++ compiler,
# which brings musl, its own C++ library and linker: static programs that
# run here, for the tests to drive (PEOPLE_PROGRAM_DIR). The environment
# names the wrappers that run Zig: PEOPLE_ZIG_CXX ("zig c++ -target
# x86_64-linux-musl"), PEOPLE_ZIG_AR ("zig ar") and PEOPLE_ZIG_RANLIB
# ("zig ranlib").
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER $ENV{PEOPLE_ZIG_CXX})
set(CMAKE_AR $ENV{PEOPLE_ZIG_AR})
set(CMAKE_RANLIB $ENV{PEOPLE_ZIG_RANLIB})
