// Run-time defaults of the sanitizer builds (ROVASTEL_SANITIZE), linked into every program they
// make. Options in ASAN_OPTIONS add to these and win over them; a program that defines its own
// __asan_default_options replaces them (this one is weak).
//
// intercept_tls_get_addr=0: the runtime records the thread-local blocks of libraries loaded while
// the program runs by watching __tls_get_addr, and reads the bounds of such a block from the 16
// bytes before it, where the C library's own allocator keeps its header. But the block came from
// the sanitizer's allocator, so the bounds are made up (0xe78 to 0x18...), and at exit the leak
// check walks them and faults ("Tracer caught signal 11", a fatal error that fails the test). It
// depends on the memory layout: the same render test passes with one environment and fails with
// another. Without the interception those blocks are not scanned for pointers; none of our code is
// loaded that way, so everything we allocate is still found and checked.

#if defined(__SANITIZE_ADDRESS__)
#define ROVASTEL_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROVASTEL_ADDRESS_CHECKED 1
#endif
#endif

#ifdef ROVASTEL_ADDRESS_CHECKED
extern "C" __attribute__((weak, visibility("default"))) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif
