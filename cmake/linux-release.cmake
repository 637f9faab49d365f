# The hardening of the Linux programs that are packaged (the preset linux-release), as Debian's own
# packages get it from dpkg-buildflags: the stack protector, fortified C calls (the build type's
# optimisation lets them be checked), full RELRO and immediate binding, on every object, since the
# static libraries are most of the program. Debian's gcc makes position-independent executables by
# default. Included once from the top-level CMakeLists.txt, before any target, when packaging.
add_compile_options(-fstack-protector-strong -D_FORTIFY_SOURCE=3)
add_link_options(LINKER:-z,relro LINKER:-z,now)
