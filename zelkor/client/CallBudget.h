#pragma once

#include <chrono>

namespace zelkor {

// How long one call may take: `tries` sends of the same request, each waiting `tryTimeout`.
struct CallBudget {
    int tries = 3;
    std::chrono::milliseconds tryTimeout{300};

    std::chrono::milliseconds total() const { return tryTimeout * tries; }
};

} // namespace zelkor
