// FLINT's abort, which would end the process when FLINT gives up (a failed allocation or an
// internal error), made an error of the library instead.
#ifndef ZARTA_LIBRARY_FLINTABORT_H
#define ZARTA_LIBRARY_FLINTABORT_H

#include "Zarta/error.h"

namespace Zarta {

// What FLINT's abort raises once InstallFlintAbortHandler has run: the library's out-of-memory
// error (NotEnoughMemoryMessage, where "FLINT"), so that a caller that knows only ErrorInfo
// reports it.  NB it passes through FLINT's C frames, which carry unwind tables; the
// temporaries FLINT had allocated within the failed call are lost.
class FlintFailure : public ErrorInfo
{
public:
    FlintFailure();
};

// Makes FLINT's abort raise FlintFailure instead of ending the process.  Idempotent; the
// library runs it as it is loaded, so every FLINT call of it is covered.
void InstallFlintAbortHandler();

} // namespace Zarta

#endif
