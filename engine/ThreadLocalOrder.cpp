// The order in which a thread's thread-local data is torn down with MinGW's runtime.
//
// There each thread's thread-local variables live in blocks the runtime frees through one
// thread key, and the destructors of those variables run through another; a thread's keys are
// served in the order they were made. Whichever comes first in the process makes its key first,
// and a thread-local variable is always touched before its destructor is registered: the blocks
// go first, and every destructor then runs on freed memory. Under a heap that fills what it
// frees, one of them faults; Wine drops a fault in a thread's exit callback silently, and that
// thread ends still holding the runtime's key lock, on which the key's removal at the process's
// exit then waits for ever. Registering one empty destructor before anything else runs makes
// the destructors' key first, so they run while the data is still there.
#if defined(__MINGW32__)

extern "C" int __cxa_thread_atexit(void (*destructor)(void*), void* object, void* module);
extern "C" void* __dso_handle;

namespace {

void NothingToDestroy(void*) {}

// Before every other static constructor: one of those may touch a thread-local variable.
__attribute__((constructor(101))) void MakeTheDestructorsKeyFirst()
{
    __cxa_thread_atexit(&NothingToDestroy, nullptr, &__dso_handle);
}

}  // namespace

#endif
