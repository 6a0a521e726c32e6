#pragma once
// The standard descriptors 0, 1 and 2 of a program started with one of them
// closed (`kivro song 2>&-`): each closed one is opened on /dev/null, so the
// next file the program opens (the terminal) cannot land there and be taken
// for standard input, output or error by the program or a library.

namespace kivro {

// Call first in main, before anything opens a file.
void OpenClosedStandardDescriptors() noexcept;

}  // namespace kivro
