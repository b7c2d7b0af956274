// fontconfig keeps the font sets that Qt's font matching asks for until the
// process ends, which the leak checker of sanitizer builds reports. Those
// allocations are not ours: leaks whose stack runs through fontconfig are
// suppressed, every other leak is still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
