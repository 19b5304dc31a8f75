// Under AddressSanitizer a single allocation of 1 GiB or more fails the test binary: no
// soundfont fixture may make the loader ask for memory sized from an unchecked count.
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=1024:allocator_may_return_null=1";
}
