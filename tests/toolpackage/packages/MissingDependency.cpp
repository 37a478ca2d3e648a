// A library that the missing-dependency package links and that is not in
// the package's search path at run time.
extern "C" __attribute__((visibility("default"))) int kel_test_vanished()
{
    return 1;
}
