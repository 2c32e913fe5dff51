#pragma once

#include "kiln/core/String.h"

#include <optional>

namespace Echowood::Logic {

// What the saved games need of the profile store: the current player's name. The store
// implements it; the name is asked for at every save operation, so switching profiles switches
// the set of saves.
class ProfileView {
public:
    virtual ~ProfileView() = default;
    // The name of the profile at the active index, or nothing when no profile is current.
    virtual std::optional<Kiln::WideString> CurrentProfileName() const = 0;
};

} // namespace Echowood::Logic
