// The C++ runtime's error ends, in place of libstdc++'s, for every program that ships, and for the
// native static tool, which is built to run as the shipped one does. The runtime's own
// verbose terminate handler links the demangler and, through it, mingw-w64's printf; its
// __throw_* functions live in one object that brings the string-based exception classes and
// std::random_device. Together they were most of each program's bytes.
//
// An uncaught exception now ends in abort without printing its type first. The bad_* functions
// throw as before, since the tools catch std::bad_alloc; the others name exceptions that nothing
// here catches, so they end as such an uncaught throw would, in std::terminate. All fifteen
// functions of libstdc++'s object are defined: linked ahead of the runtime, that object is left
// out, and a future runtime with a sixteenth would pull it in again and fail the link on the
// duplicates rather than change the size quietly.
#include <bits/functexcept.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <typeinfo>

namespace __gnu_cxx {

// eh_terminate.o names this handler itself, so replacing only the handler pointer saves nothing.
void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }

void __throw_logic_error(const char*) { terminate(); }
void __throw_domain_error(const char*) { terminate(); }
void __throw_invalid_argument(const char*) { terminate(); }
void __throw_length_error(const char*) { terminate(); }
void __throw_out_of_range(const char*) { terminate(); }
void __throw_out_of_range_fmt(const char*, ...) { terminate(); }
void __throw_runtime_error(const char*) { terminate(); }
void __throw_range_error(const char*) { terminate(); }
void __throw_overflow_error(const char*) { terminate(); }
void __throw_underflow_error(const char*) { terminate(); }

}  // namespace std
