// The engine's own library frees some of its objects through a base of another size, which
// AddressSanitizer reports as a type mismatch, and keeps objects to the end of the process:
// those two checks are off here, every other check stays on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:new_delete_type_mismatch=0"; }
