#pragma once
// The tables of the entries cmake/LazyLibraries.cmake writes, and the call
// their first-call stubs make.

extern "C" {
// One slot a function: where its entry jumps.
extern void* clockhop_lazy_slots[];
// The libraries (by the name the loader knows them by), and their count.
extern const char* const clockhop_lazy_libraries[];
extern const unsigned clockhop_lazy_library_count;
// Each slot's function name and the number of the library it comes from.
extern const char* const clockhop_lazy_names[];
extern const unsigned char clockhop_lazy_owner[];
extern const unsigned clockhop_lazy_count;

// Opens the library of function `index` when it is not open yet, points the
// slots of all its functions at them, and returns function `index`. A library
// that cannot be opened, or that lacks the function, ends the program with a
// line on standard error, as the loader would have at launch.
void* clockhop_lazy_resolve(unsigned index);
}
