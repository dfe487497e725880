// Linked into every program of a sanitizer build: a sanitizer report (AddressSanitizer, its
// leak checker, UndefinedBehaviorSanitizer) ends the program with exit status 86, which cannot
// be taken for a command's own answers (0 ok, 1 a check or scenario failed, 2 usage or input).
// Settings given in ASAN_OPTIONS / UBSAN_OPTIONS still apply on top.

extern "C" const char* __asan_default_options() { return "exitcode=86"; }
extern "C" const char* __lsan_default_options() { return "exitcode=86"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=86:print_stacktrace=1"; }
