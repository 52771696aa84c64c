# Cross build for 64-bit ARM (Debian's crossbuild-essential-arm64 and the
# arm64 multiarch -dev packages). Test programs run through qemu user mode.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and pkg-config data from the arm64 multiarch folders; headers
# that are the same on every architecture (glm, nlohmann-json) from /usr/include.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr/lib/aarch64-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# ctest and add_test run the ARM programs through this.
find_program(CARRUNNER_QEMU NAMES qemu-aarch64-static qemu-aarch64)
if(CARRUNNER_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CARRUNNER_QEMU} -L /usr/aarch64-linux-gnu)
endif()
