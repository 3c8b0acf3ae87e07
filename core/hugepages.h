#pragma once

namespace core {

// A whole school's year in a list fills hundreds of megabytes of fresh heap. In 4 kB pages each page is a fault of
// its own, and on a virtual machine the faults cost more than filling the pages. glibc's malloc asks the kernel for
// transparent huge pages (where the system leaves them to the program, as Debian does) only when its tunable says
// so as the process starts, so the program starts itself once more with it set. Nothing happens when the
// environment already names the tunable (a user's own choice, or the restarted program), off Linux and glibc, or
// when the restart fails: the program then goes on as it is. Call first thing in main, with main's argv.
void startWithHugePageHeap(char **argv);

} // namespace core
