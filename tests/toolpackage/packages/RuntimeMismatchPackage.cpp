// A package built with a sanitizer the test program lacks: its runtime must
// be the first library of a process, so dlopen would end the program.
extern "C" __attribute__((visibility("default"))) bool _CreateHubbo30Tools(void *)
{
    return true;
}
