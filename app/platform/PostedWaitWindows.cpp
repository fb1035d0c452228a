// On Windows the pause keeps to its slices: the event loop there is the system's message queue,
// which this seam does not wait on.
#include "PostedWait.h"

std::unique_ptr<PostedWait> PostedWait::ForThisThread() {
    return nullptr;
}
